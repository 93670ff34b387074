// Each input is read once, streamed through the line source, in bounded memory: a pipe of a
// million rows and /dev/zero stay within the 64 MB budget (the zeros end with the
// record-length message), a regular file's bytes are read once, and a file that shrinks
// while it is read is reported at the line where its text now ends.

#include <gtest/gtest.h>

#ifdef _WIN32

TEST(InputStreaming, NeedsPosix) {
  GTEST_SKIP() << "named pipes, /dev/zero, /proc and a file cut while it is read: POSIX only";
}

#else

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "program/report/fifo_feed.h"
#include "program/report/report_run.h"
#include "report/cohort_input.h"

namespace torivect::testing {
namespace {

// A million rows of 80 bytes through a pipe (80 MB, more than the budget): an input held whole
// would not fit.
TEST(InputStreaming, APipeOfAMillionRowsStaysWithinTheBudget) {
  std::string why;
  if (!memoryIsMeasurable(why)) {
    GTEST_SKIP() << why;
  }
  std::string line = "1.25 90 0.5 180";
  line += std::string(79 - line.size(), ' ') + "\n";
  expectMillionRowsWithinBudget(runReportOnAMillionRows({}, "", line));
}

// /dev/zero is one endless line of NULs: the line limit ends it with the record-length message,
// in bounded memory and time.
TEST(InputStreaming, DevZeroEndsWithTheRecordLengthMessage) {
  std::string why;
  if (!memoryIsMeasurable(why)) {
    GTEST_SKIP() << why;
  }
  TempDirectory dir;
  ReportRun run;
  run.arguments = {"/dev/zero"};
  run.workingDirectory = dir.path;
  run.addressSpaceLimit = kMemoryBudget;
  const auto start = std::chrono::steady_clock::now();
  ProgramResult result = runReport(run);
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(errorLines(result),
            std::vector<std::string>{
                "/dev/zero:1: Reading more data than the record size (RECL): found \"" +
                std::string(40, '?') + "\""});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_LT(taken.count(), 30.0);
}

// The bytes the process has read so far ("rchar" of /proc/PID/io), or -1.
long long bytesRead(int pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value) {
    if (key == "rchar:") {
      return value;
    }
  }
  return -1;
}

// Whether the process holds the named file open.
bool holdsOpen(int pid, const std::string& path) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const std::string& name : directoryEntries(fds)) {
    char target[4096];
    const ssize_t n = ::readlink((fds + "/" + name).c_str(), target, sizeof target);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path) {
      return true;
    }
  }
  return false;
}

// A regular file is read once: once the tool has gone on to the next input (a FIFO, where it
// waits), it has read the file's bytes once, not twice.
TEST(InputStreaming, ARegularFileIsReadOnce) {
  if (underEmulator()) {
    GTEST_SKIP() << "the emulator's own reads count among the bytes read";
  }
  TempDirectory dir;
  const std::string rows = [] {
    std::string text;
    for (int i = 0; i < 250'000; ++i) {
      text += "1.25 90 0.5 180\n";
    }
    return text;
  }();
  writeFile(dir.file("a.txt"), rows);
  ASSERT_EQ(::mkfifo(dir.file("b.fifo").c_str(), 0600), 0);
  // Held open for writing (without blocking), so the tool's open succeeds and its read waits.
  int writer = ::open(dir.file("b.fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ReportRun run;
  run.arguments = {"a.txt", "b.fifo"};
  run.workingDirectory = dir.path;
  const int pid = startReport(run);
  bool waiting = false;
  for (int i = 0; i < 3000 && !waiting; ++i) {
    waiting = holdsOpen(pid, dir.file("b.fifo"));
    if (!waiting) {
      ::usleep(10'000);
    }
  }
  const long long read = bytesRead(pid);
  const std::string row = "1 2 3 4\n";
  EXPECT_EQ(::write(writer, row.data(), row.size()), static_cast<ssize_t>(row.size()));
  ::close(writer);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(waiting) << "the tool never opened the FIFO";
  if (read < 0) {
    GTEST_SKIP() << "/proc/PID/io cannot be read here";
  }
  const auto size = static_cast<long long>(rows.size());
  EXPECT_GE(read, size);
  EXPECT_LT(read, size + size / 2) << "the file's " << size << " bytes were read " << read;
}

// A file cut short while it is read (here: by the row handler, once the first block is in)
// ends where its text now ends: inside a row, the message names that row's line; at a row's
// end, the rows before are all there is.
TEST(InputStreamingDeathTest, AFileThatShrinksEndsWhereItsTextEnds) {
  if (!canForkTestProcess()) {
    GTEST_SKIP() << "a death test forks the test process";
  }
  TempDirectory dir;
  const std::string line = "1.25 90 0.5 180\n";
  std::string rows;
  for (int i = 0; i < 100'000; ++i) {
    rows += line;
  }
  const std::string path = dir.file("a.txt");
  struct Cut {
    off_t length;
    int exitCode;
    std::string shown;
  };
  const Cut cuts[] = {
      {49'999 * 16 + 7, 2, path + ":50000: the last row has only 2 of 4 numbers"},
      {50'000 * 16, 0, "rows 50000"},
  };
  for (const Cut& cut : cuts) {
    writeFile(path, rows);
    EXPECT_EXIT(
        {
          torivect::report::installReadFailureMessages();
          std::int64_t count = 0;
          torivect::report::readCohortFile(path, {}, [&](const torivect::report::EyeInput& eye) {
            count = eye.origin.row;
            if (count == 10 && ::truncate(path.c_str(), cut.length) != 0) {
              std::_Exit(3);
            }
          });
          std::fprintf(stderr, "rows %lld\n", static_cast<long long>(count));
          std::exit(0);
        },
        ::testing::ExitedWithCode(cut.exitCode), cut.shown);
  }
}

} // namespace
} // namespace torivect::testing

#endif
