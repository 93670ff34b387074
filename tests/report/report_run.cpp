#include "report/report_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef TORIVECT_EMULATOR
#define TORIVECT_EMULATOR "" // the command that runs a target program, words split at '|'
#endif

namespace torivect::testing {
namespace {

int tempFile() {
  char name[] = "/tmp/torivect-report-test-XXXXXX";
  int fd = ::mkostemp(name, O_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error("mkstemp failed");
  }
  ::unlink(name);
  return fd;
}

std::string readAllFd(int fd) {
  std::string data;
  char buf[65536];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      data.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return data;
}

std::vector<std::string> commandLine(const ReportRun& run) {
  std::vector<std::string> words;
  std::string_view list = TORIVECT_EMULATOR;
  while (!list.empty()) {
    std::size_t bar = list.find('|');
    words.emplace_back(list.substr(0, bar));
    list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
  }
  words.emplace_back(TORIVECT_REPORT_EXECUTABLE);
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  return words;
}

} // namespace

ProgramResult runReport(const std::string& workingDirectory, std::vector<std::string> arguments) {
  ReportRun run;
  run.arguments = std::move(arguments);
  run.workingDirectory = workingDirectory;
  return runReport(run);
}

ProgramResult runReport(const ReportRun& run) {
  int inFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int outFd = -1;
  if (run.closeOutputPipe) {
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    ::close(pipeFds[0]);
    outFd = pipeFds[1];
  } else {
    outFd = tempFile();
  }
  int errFd = tempFile();
  std::vector<std::string> words = commandLine(run);
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inFd, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  if (!run.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, run.workingDirectory.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " +
                             std::strerror(spawned));
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  ProgramResult result;
  result.maxRssKb = usage.ru_maxrss;
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  if (!run.closeOutputPipe) {
    result.out = readAllFd(outFd);
  }
  result.err = readAllFd(errFd);
  ::close(inFd);
  ::close(outFd);
  ::close(errFd);
  return result;
}

int startReport(const ReportRun& run) {
  std::vector<std::string> words = commandLine(run);
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  if (!run.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, run.workingDirectory.c_str());
  }
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " +
                             std::strerror(spawned));
  }
  return pid;
}

std::string reportFixture(const std::string& name) {
  return readFile(std::string(TORIVECT_REPORT_TEST_DATA_DIR) + "/" + name);
}

} // namespace torivect::testing
