// torivect-report with the standard streams and signal dispositions it inherits: an output
// that refuses a write for the moment (O_NONBLOCK) is waited for, and a signal that was
// ignored when the run started stays ignored.

#include <gtest/gtest.h>

#ifdef _WIN32

TEST(OutputStreams, NeedsPosix) {
  GTEST_SKIP()
      << "non-blocking pipes, signals held and ignored, a child stopped mid-write: POSIX only";
}

#else

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "program/report/report_run.h"

extern char** environ;

namespace torivect::testing {
namespace {

// Starts the tool in `directory` with the given descriptors as standard input, output and
// error, and `ignored` set to SIG_IGN (as nohup or a shell's background job leaves it); every
// other signal at its default and none blocked.
pid_t startWith(const std::string& directory, const std::vector<std::string>& arguments, int in,
                int out, int err, int ignored = 0) {
  std::vector<std::string> words = {TORIVECT_REPORT_EXECUTABLE};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = argvOf(words);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  for (int signal : {SIGPIPE, SIGHUP, SIGINT, SIGTERM}) {
    if (signal != ignored) {
      sigaddset(&signals, signal);
    }
  }
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // A disposition the child keeps from its parent: SIG_IGN, set here for the start only.
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  if (ignored != 0) {
    ::sigaction(ignored, &ignore, &saved);
  }
  pid_t pid = -1;
  int started = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  if (ignored != 0) {
    ::sigaction(ignored, &saved, nullptr);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string manyRows(int rows) {
  std::string text;
  for (int i = 0; i < rows; ++i) {
    text += "1.25 " + std::to_string(i % 180) + " 0.5 " + std::to_string((i * 7) % 180) + "\n";
  }
  return text;
}

// Standard output a pipe with O_NONBLOCK on it, whose reader is slow: the CSV written to
// /dev/stdout (standard output's own pipe) and then the summary fill the pipe over and over,
// and each write that cannot go on at once is waited for. Nothing is lost or repeated.
TEST(OutputStreams, NonBlockingStandardOutputIsWaitedFor) {
  if (underEmulator()) {
    GTEST_SKIP() << "starts the tool directly, not through the emulator";
  }
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), manyRows(5000));
  ProgramResult plain = runReport(dir.path, {"--csv", "plain.csv", "rows.txt"});
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  const std::string expected = readFile(dir.file("plain.csv")) + plain.out;

  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK), 0);
  ::fcntl(pipeFds[1], F_SETPIPE_SZ, 4096); // the smallest pipe: many full pipes
  int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  std::string errPath = dir.file("err.txt");
  int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_t pid = startWith(dir.path, {"--csv", "/dev/stdout", "rows.txt"}, in, pipeFds[1], err);
  ::close(pipeFds[1]);
  ::close(in);
  ::close(err);
  ASSERT_GT(pid, 0);
  std::string out;
  char block[1024];
  for (;;) {
    ::usleep(200); // slower than the tool: its writes find the pipe full
    ssize_t n = ::read(pipeFds[0], block, sizeof block);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    out.append(block, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = waitFor(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(readFile(errPath), "");
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
}

// HUP, INT and TERM: ignored when the run starts, the signal changes nothing and the run
// writes its outputs; at its default it ends the run, which leaves no file behind. The run
// waits on a FIFO for its rows while the signal comes.
TEST(OutputStreams, IgnoredSignalStaysIgnored) {
  if (underEmulator()) {
    GTEST_SKIP() << "starts the tool directly, not through the emulator";
  }
  struct Case {
    int signal;
    bool ignored;
  };
  const Case cases[] = {{SIGHUP, true},  {SIGINT, true},  {SIGTERM, true},
                        {SIGHUP, false}, {SIGINT, false}, {SIGTERM, false}};
  for (const Case& c : cases) {
    const std::string name = std::string(strsignal(c.signal)) + (c.ignored ? ", ignored" : "");
    TempDirectory dir;
    ASSERT_EQ(::mkfifo(dir.file("rows.fifo").c_str(), 0600), 0);
    int writer = ::open(dir.file("rows.fifo").c_str(), O_RDWR | O_CLOEXEC);
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t pid = startWith(dir.path, {"--csv", "hup.csv", "rows.fifo"}, null, null, null,
                          c.ignored ? c.signal : 0);
    ::close(null);
    ASSERT_GT(pid, 0) << name;
    // The temporary CSV exists once the tool has set up its signals.
    bool started = false;
    for (int wait = 0; wait < 1000 && !started; ++wait) {
      started = directoryEntries(dir.path).size() == 2;
      if (!started) {
        ::usleep(10'000);
      }
    }
    EXPECT_TRUE(started) << name;
    ::kill(pid, c.signal);
    ::usleep(50'000);
    const std::string rows = "1 90 2 90\n";
    EXPECT_EQ(::write(writer, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    ::close(writer);
    int status = waitFor(pid);
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": " << status;
      EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"hup.csv", "rows.fifo"}))
          << name;
      EXPECT_NE(readFile(dir.file("hup.csv")).find("\nrows.fifo,1,1,90,2,90,"), std::string::npos)
          << name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << name << ": " << status;
      EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"rows.fifo"}) << name;
    }
  }
}

// Whether the process is in a write to its standard output (as /proc shows its system call).
bool writingStandardOutput(pid_t pid) {
  std::string call = readFile("/proc/" + std::to_string(pid) + "/syscall");
  return call.rfind(std::to_string(SYS_write) + " 0x1 ", 0) == 0;
}

// The summary goes to standard output before any output is renamed: an interrupt while the
// summary waits on a full pipe leaves every old output as it was, and no temporary file.
TEST(OutputStreams, InterruptWhileTheSummaryWaitsLeavesTheOldOutputs) {
  if (underEmulator()) {
    GTEST_SKIP() << "starts the tool directly, not through the emulator";
  }
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), manyRows(50));
  writeFile(dir.file("r.csv"), "old csv\n");
  writeFile(dir.file("r.html"), "old page\n");
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  // Filled to the brim, then blocking again: the summary's write waits for a reader.
  ASSERT_EQ(::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK), 0);
  const std::string filler(4096, 'f');
  while (::write(pipeFds[1], filler.data(), filler.size()) > 0) {
  }
  ASSERT_EQ(::fcntl(pipeFds[1], F_SETFL, 0), 0);
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_t pid = startWith(dir.path, {"--csv", "r.csv", "--svg", "p", "--html", "r.html", "rows.txt"},
                        null, pipeFds[1], null);
  ::close(null);
  ASSERT_GT(pid, 0);
  bool waiting = false;
  for (int wait = 0; wait < 1000 && !waiting; ++wait) {
    waiting = writingStandardOutput(pid);
    if (!waiting) {
      ::usleep(10'000);
    }
  }
  EXPECT_TRUE(waiting);
  ::kill(pid, SIGINT);
  int status = waitFor(pid);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(readFile(dir.file("r.csv")) == "old csv\n") << "r.csv replaced";
  EXPECT_TRUE(readFile(dir.file("r.html")) == "old page\n") << "r.html replaced";
  EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"r.csv", "r.html", "rows.txt"}));
}

} // namespace
} // namespace torivect::testing

#endif
