// The process's standard streams as a parent may hand them over: closed (a data file opened
// later must not take the number, and the stream itself still fails as a closed one), or in
// non-blocking mode on a shared pipe (the program waits for input and for room, as on a
// blocking one).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

#include "support/answers.h"
#include "support/program_run.h"
#include "support/screens.h"
#include "support/transcript.h"

namespace torivect::testing {
namespace {

#ifndef _WIN32

// Each closed stream in turn, with a batch run that stops on its input file: the input file is
// read only and never written (the report has nowhere to go with standard error closed), a
// closed standard output or input still stops at its first use with "Bad file descriptor".
TEST(StandardStreams, ClosedStreamIsNeverADataFile) {
  struct Row {
    const char* what;
    int closed;
    int status;
    std::string location; // empty: no report can be seen (standard error is closed)
  };
  const Row rows[] = {
      {"standard error", 2, 2, ""},
      {"standard output", 1, 2, "At writeBlankLines (line \"  \") on channel 6"},
      {"standard input", 0, 2, "At readChoice (answer to \"TORIVECT options:\") on channel 5"},
  };
  const std::string row = "1 90 2 90\n";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ScratchWorkingDirectory scratch = enterScratchDirectory();
    writeFile("eof.txt", row);
    ProgramRun run;
    run.input = kToTheBatch + "eof.txt\n5\nmo.txt\n"; // five rows asked, one there
    run.closedStreams = {r.closed};
    ProgramResult result = runTorivect(run);
    EXPECT_EQ(result.exitStatus, r.status);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(readFile("eof.txt"), row) << "the input file is left as it was";
    if (r.location.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      std::vector<std::string> lines = errorLines(result);
      ASSERT_EQ(lines.size(), 3u) << result.err;
      EXPECT_EQ(lines[0].substr(0, r.location.size()), r.location) << lines[0];
      EXPECT_EQ(lines[2], "TORIVECT run-time error: Bad file descriptor");
    }
    EXPECT_TRUE(leaveScratchDirectory(scratch));
  }
}

void setNonBlocking(int fd) {
  ASSERT_EQ(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
}

// A parent that set O_NONBLOCK on the pipes, types the answers only after a while and reads
// the screens only after the program has filled its output pipe, then slowly: the run is the
// same as on a plain file, screen for screen, and ends with the exit screen. Non-blocking
// input, output and both.
TEST(StandardStreams, NonBlockingPipesAreWaitedFor) {
  if (underEmulator()) {
    GTEST_SKIP() << "the pipe timing is that of the emulator";
  }
  // The main menu again and again (an answer it does not know), then the exit: about 20 KiB
  // of screens, far more than the output pipe holds.
  std::string input;
  for (int i = 0; i < 60; ++i) {
    input += "x\n";
  }
  input += "4\n";
  const ProgramResult expected = runTorivect(input);
  ASSERT_EQ(expected.exitStatus, 0);

  struct Row {
    const char* what;
    bool input;
    bool output;
  };
  const Row rows[] = {{"input", true, false}, {"output", false, true}, {"both", true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    (void)::fcntl(out[1], F_SETPIPE_SZ, 4096);
    if (row.input) {
      setNonBlocking(in[0]);
    }
    if (row.output) {
      setNonBlocking(out[1]);
    }
    int err = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(err, 0);
    const int pid = startProgramOn(ProgramRun{}, in[0], out[1], err);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err);

    // The program meets an empty input pipe at the menu first, and a full output pipe.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A program that stopped has closed its end: the write fails then rather than ending the
    // test.
    void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    std::signal(SIGPIPE, before);
    ::close(in[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string screens;
    char buffer[4096];
    for (;;) {
      ssize_t got = ::read(out[0], buffer, sizeof buffer);
      if (got > 0) {
        screens.append(buffer, static_cast<std::size_t>(got));
        // A slow reader: the program finds the pipe full again and again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else if (got == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(screens == expected.out) << firstDifference(expected.out, screens);
  }
}

#else

TEST(StandardStreams, ClosedStreamIsNeverADataFile) {
  GTEST_SKIP() << "a Windows process is started with its three standard handles";
}

#endif

} // namespace
} // namespace torivect::testing
