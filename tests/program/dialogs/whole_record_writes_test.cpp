// The output data file is handed to the system in whole records: a process killed between two
// writes leaves a file (or a FIFO reader) with whole 14-byte records only, and a write the
// system refuses names the first record that did not reach the file.

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "program/stop_report.h"
#include "support/answers.h"
#include "support/name_field.h"
#include "support/program_run.h"
#include "textio/console.h"
#include "textio/data_file.h"
#endif

namespace torivect::testing {
namespace {

#ifndef _WIN32

const std::string kRecord = " -1.00   180\r\n"; // the record of the row 1 90 2 90

std::string records(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kRecord;
  }
  return text;
}

std::string rowsText(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "1 90 2 90\n";
  }
  return text;
}

// A process of the test writes k records to a regular file and is killed (SIGTERM at its
// default) right after the k-th writeDataRecord: the file holds the whole records of the
// blocks written so far, the first record at once and then 585 records (8190 bytes) a block.
TEST(WholeRecordWrites, RegularFileKilledBetweenWritesHoldsWholeRecords) {
  if (!canForkTestProcess()) {
    GTEST_SKIP() << "the test process cannot fork here";
  }
  ScratchWorkingDirectory scratch = enterScratchDirectory();
  for (std::size_t k : {1u, 585u, 586u, 587u, 1170u, 1171u, 2000u}) {
    SCOPED_TRACE("killed after record " + std::to_string(k));
    writeFile("out", "");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string sink;
      attachConsole(ByteChannel{}, OutputChannel{-1, &sink}, OutputChannel{-1, &sink});
      DataFile file = openDataFile(nameField("out"), DataFileUse::Output);
      for (std::size_t i = 0; i < k; ++i) {
        writeDataRecord(file, kRecord.substr(0, 12));
      }
      std::signal(SIGTERM, SIG_DFL);
      ::kill(::getpid(), SIGTERM);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    const std::string kept = readFile("out");
    EXPECT_EQ(kept.size() % 14, 0u) << kept.size() << " bytes";
    // The first record at once; a block goes when the next record no longer fits.
    EXPECT_EQ(kept.size(), 14 * (k == 1 ? 1 : 1 + (k - 2) / 585 * 585));
    EXPECT_TRUE(kept == records(kept.size() / 14)) << "the records, in order";
  }
  EXPECT_TRUE(leaveScratchDirectory(scratch));
}

// Whether the process sleeps (in a write to a full pipe, here).
bool sleeping(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

int bytesWaiting(int fd) {
  int n = 0;
  return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// A batch run of 2000 records into a FIFO of one page whose reader takes the first record and
// the first block, then stops reading: the program writes the next block and waits for room
// for the one after. Returns the program's process id, the reader's descriptor and what it
// read, with the program waiting in its write.
struct StalledFifo {
  int pid = -1;
  int reader = -1;
  std::string read;
};

StalledFifo stallFifoWriter() {
  StalledFifo stalled;
  writeFile("in", rowsText(2000));
  writeFile("answers", kToTheBatch + "in\n2000\nout\n");
  if (::mkfifo("out", 0600) != 0) {
    ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
    return stalled;
  }
  // Open before the program does (so its open finds a reader) and made one page small before
  // anything is written.
  stalled.reader = ::open("out", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (stalled.reader < 0 || ::fcntl(stalled.reader, F_SETPIPE_SZ, 4096) < 0) {
    ADD_FAILURE() << "FIFO reader: " << std::strerror(errno);
    return stalled;
  }
  int in = ::open("answers", O_RDONLY | O_CLOEXEC);
  int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int err = ::open("err", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  stalled.pid = startProgramOn(ProgramRun{}, in, out, err);
  ::close(in);
  ::close(out);
  ::close(err);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  while (stalled.read.size() < 14 + 4088 && std::chrono::steady_clock::now() < deadline) {
    struct pollfd p {
      stalled.reader, POLLIN, 0
    };
    (void)::poll(&p, 1, 100);
    std::size_t want = 14 + 4088 - stalled.read.size();
    ssize_t got = ::read(stalled.reader, buffer, want < sizeof buffer ? want : sizeof buffer);
    if (got > 0) {
      stalled.read.append(buffer, static_cast<std::size_t>(got));
    }
  }
  // The pipe full again and the program asleep in its next write.
  while (!(bytesWaiting(stalled.reader) >= 4088 && sleeping(stalled.pid)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return stalled;
}

TEST(WholeRecordWrites, FifoWriterKilledBetweenWritesLeavesWholeRecords) {
  if (underEmulator()) {
    GTEST_SKIP() << "the process seen asleep would be the emulator";
  }
  ScratchWorkingDirectory scratch = enterScratchDirectory();
  StalledFifo stalled = stallFifoWriter();
  ASSERT_GE(stalled.pid, 0);
  ::kill(stalled.pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(stalled.pid, &status, 0), stalled.pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  // The rest of what the program wrote, to the FIFO's end.
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(stalled.reader, buffer, sizeof buffer);
    if (got > 0) {
      stalled.read.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(stalled.reader);
  EXPECT_EQ(stalled.read.size() % 14, 0u) << stalled.read.size() << " bytes";
  EXPECT_EQ(stalled.read.size(), 14u * (1 + 292 + 292)) << "the first record and two blocks";
  EXPECT_TRUE(stalled.read == records(stalled.read.size() / 14)) << "the records, in order";
  EXPECT_TRUE(leaveScratchDirectory(scratch));
}

// The reader goes away while the program waits for room: the write is refused ("Broken
// pipe") with none of its block taken, and the stop names the first record the pipe did not
// take, after the 1 + 292 + 292 it took.
TEST(WholeRecordWrites, FifoReaderGoneNamesTheFirstRecordNotTaken) {
  if (underEmulator()) {
    GTEST_SKIP() << "the process seen asleep would be the emulator";
  }
  ScratchWorkingDirectory scratch = enterScratchDirectory();
  StalledFifo stalled = stallFifoWriter();
  ASSERT_GE(stalled.pid, 0);
  ::close(stalled.reader);
  int status = 0;
  ASSERT_EQ(::waitpid(stalled.pid, &status, 0), stalled.pid);
  ProgramResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.err = readFile("err");
  expectStopReport(result, "At writeDataRecord (record 586) on channel 13, file \"out\"",
                   "Broken pipe");
  EXPECT_TRUE(leaveScratchDirectory(scratch));
}

// A file system that fills up (a 16 KiB tmpfs): 1170 whole records fit, the torn 1171st is
// cut off again, and the stop names record 1171.
TEST(WholeRecordWrites, FullFileSystemNamesTheFirstRecordNotKept) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "mounting a 16 KiB tmpfs needs root";
  }
  if (underEmulator()) {
    GTEST_SKIP() << "the mount would be the emulator's business";
  }
  ScratchWorkingDirectory scratch = enterScratchDirectory();
  makeDirectory("small");
  if (::mount("tmpfs", "small", "tmpfs", 0, "size=16k") != 0) {
    std::string reason = std::strerror(errno);
    EXPECT_TRUE(leaveScratchDirectory(scratch));
    GTEST_SKIP() << "cannot mount a tmpfs here: " << reason;
  }
  writeFile("in", rowsText(2000));
  ProgramRun run;
  run.input = kToTheBatch + "in\n2000\nsmall/out\n";
  ProgramResult result = runTorivect(run);
  const std::string kept = readFile("small/out");
  (void)::umount("small");
  expectStopReport(result, "At writeDataRecord (record 1171) on channel 13, file \"small/out\"",
                   "No space left on device");
  EXPECT_EQ(kept.size(), 14u * 1170);
  EXPECT_TRUE(kept == records(1170)) << "the records, in order";
  EXPECT_TRUE(leaveScratchDirectory(scratch));
}

#else

TEST(WholeRecordWrites, RegularFileKilledBetweenWritesHoldsWholeRecords) {
  GTEST_SKIP() << "the test process cannot fork under Windows";
}

#endif

} // namespace
} // namespace torivect::testing
