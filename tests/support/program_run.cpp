#include "support/program_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace torivect::testing {
namespace {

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

int tempFile() {
  char name[] = "/tmp/torivect-test-XXXXXX";
  int fd = ::mkstemp(name);
  if (fd < 0) {
    throw std::runtime_error("mkstemp failed");
  }
  ::unlink(name);
  return fd;
}

// Keeps a copy of a scripted input for the fuzz seed corpus, named by a hash of its bytes.
void recordInput(const std::string& input) {
  const char* dir = std::getenv("TORIVECT_RECORD_INPUTS");
  if (dir == nullptr || *dir == '\0') {
    return;
  }
  std::uint64_t hash = 14695981039346656037ull; // FNV-1a
  for (char c : input) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "/%016llx", static_cast<unsigned long long>(hash));
  std::ofstream(std::string(dir) + name, std::ios::binary) << input;
}

} // namespace

ProgramResult runTorivect(const std::string& input) {
  ProgramRun run;
  run.input = input;
  return runTorivect(run);
}

ProgramResult runTorivect(const ProgramRun& run) {
  int inFd = -1;
  if (run.inputPath.empty()) {
    recordInput(run.input);
    inFd = tempFile();
    std::size_t done = 0;
    while (done < run.input.size()) {
      ssize_t n = ::write(inFd, run.input.data() + done, run.input.size() - done);
      if (n <= 0) {
        throw std::runtime_error("cannot write the scripted input");
      }
      done += static_cast<std::size_t>(n);
    }
    ::lseek(inFd, 0, SEEK_SET);
  } else {
    inFd = ::open(run.inputPath.c_str(), O_RDONLY);
    if (inFd < 0) {
      throw std::runtime_error("cannot open " + run.inputPath);
    }
  }
  int outFd = -1;
  int pipeFds[2] = {-1, -1};
  if (run.closeOutputPipe) {
    if (::pipe(pipeFds) != 0) {
      throw std::runtime_error("pipe failed");
    }
    ::close(pipeFds[0]); // nobody reads: every write gets EPIPE (or SIGPIPE)
    outFd = pipeFds[1];
  } else if (!run.outputPath.empty()) {
    outFd = ::open(run.outputPath.c_str(), O_WRONLY);
    if (outFd < 0) {
      throw std::runtime_error("cannot open " + run.outputPath);
    }
  } else {
    outFd = tempFile();
  }
  int errFd = tempFile();

  pid_t pid = ::fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    if (run.prepareChild) {
      run.prepareChild();
    }
    ::dup2(inFd, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    if (!run.workingDirectory.empty() && ::chdir(run.workingDirectory.c_str()) != 0) {
      ::_exit(127);
    }
    ::execl(TORIVECT_EXECUTABLE, "torivect", static_cast<char*>(nullptr));
    ::_exit(127);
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
  if (!run.closeOutputPipe && run.outputPath.empty()) {
    result.out = readAllFd(outFd);
  }
  result.err = readAllFd(errFd);
  ::close(inFd);
  ::close(outFd);
  ::close(errFd);
  return result;
}

std::vector<std::string> errorLines(const ProgramResult& result) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(result.err);
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

std::string makeTempDirectory() {
  char name[] = "/tmp/torivect-dir-XXXXXX";
  if (::mkdtemp(name) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  return name;
}

void removeTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::vector<std::string> directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

} // namespace torivect::testing
