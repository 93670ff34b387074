// The real executable's data files where the system has its say: files with an immutable or
// append-only attribute, FIFOs as input and output, and a file-size limit on standard output.
// Linux only (inode attributes, FIFOs).

#include <gtest/gtest.h>

#ifdef __linux__

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "program/stop_report.h"
#include "support/answers.h"
#include "support/program_run.h"
#include "support/transcript.h"

namespace torivect::testing {
namespace {

const std::string kRow = "1 90 2 90\n";
const std::string kRecord = " -1.00   180\r\n";

// Sets or clears inode flags (FS_IMMUTABLE_FL, FS_APPEND_FL); errno on failure.
bool setInodeFlags(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  int current = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &current) == 0;
  if (done) {
    current = (current & ~(FS_IMMUTABLE_FL | FS_APPEND_FL)) | flags;
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &current) == 0;
  }
  int error = errno;
  ::close(fd);
  errno = error;
  return done;
}

class DataFileSystem : public ::testing::Test {
protected:
  void SetUp() override { dir_ = makeTempDirectory(); }
  void TearDown() override {
    // A file left immutable would make the directory undeletable, even for root.
    for (const std::string& name : flagged_) {
      (void)setInodeFlags(path(name), 0);
    }
    removeTree(dir_);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  ProgramResult batch(const std::string& answers) const { return runBatch(dir_, answers); }
  std::string dir_;
  std::vector<std::string> flagged_;
};

// The system refuses writing even to root; the program then opens for reading only.
TEST_F(DataFileSystem, FilesWithAnAttributeAgainstWritingAreOpenedForReadingOnly) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "setting the immutable or append-only attribute needs root";
  }
  writeFile(path("probe"), "");
  flagged_.push_back("probe");
  if (!setInodeFlags(path("probe"), FS_IMMUTABLE_FL)) {
    GTEST_SKIP() << "the file system of " << dir_
                 << " does not take the immutable attribute: " << std::strerror(errno);
  }
  ASSERT_TRUE(setInodeFlags(path("probe"), 0));
  struct Row {
    const char* what;
    int flag;
    bool asInput;
  };
  const Row rows[] = {
      {"immutable input", FS_IMMUTABLE_FL, true},
      {"append-only input", FS_APPEND_FL, true},
      {"immutable output", FS_IMMUTABLE_FL, false},
      {"append-only output", FS_APPEND_FL, false},
  };
  const std::string old = "an old file\r\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ::unlink(path("out").c_str());
    writeFile(path("in"), kRow);
    writeFile(path("old"), old);
    const std::string flaggedName = row.asInput ? "in" : "old";
    flagged_.push_back(flaggedName);
    ASSERT_TRUE(setInodeFlags(path(flaggedName), row.flag)) << std::strerror(errno);
    if (row.asInput) {
      ProgramResult r = batch("in\n1\nout\n");
      EXPECT_EQ(r.out, transcriptOutput("batch_run"));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.exitStatus, 0);
      EXPECT_EQ(readFile(path("out")), kRecord);
      EXPECT_EQ(readFile(path("in")), kRow);
    } else {
      ProgramResult r = batch("in\n1\nold\n");
      EXPECT_EQ(r.out, transcriptOutput("batch_input_file_missing"));
      expectStopReport(r, "At writeDataRecord (record 1) on channel 13, file \"old\"",
                       "Cannot write to file opened for READ");
      EXPECT_EQ(readFile(path("old")), old);
    }
    EXPECT_TRUE(setInodeFlags(path(flaggedName), 0));
  }
}

// A FIFO input is read to its end: when its writer has closed it, a row more than it gave is
// "End of file" (the program holds no writing end of its own). Should the program wait for
// more instead, a late writer hands it a malformed row after a while, which fails the test
// rather than letting it hang.
TEST_F(DataFileSystem, FifoInputReachesItsEnd) {
  if (underEmulator()) {
    GTEST_SKIP() << "starts the program while a thread of the test runs: a qemu guest with "
                    "threads hangs when it starts another process";
  }
  ASSERT_EQ(::mkfifo(path("fin").c_str(), 0644), 0);
  std::thread writer([this] {
    int fd = ::open(path("fin").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      (void)!::write(fd, kRow.data(), kRow.size());
      ::close(fd);
    }
  });
  std::atomic<bool> ended{false};
  std::thread watchdog([this, &ended] {
    for (int i = 0; i < 100 && !ended; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Succeeds only while someone holds the reading end: the program still waiting.
    int fd = ::open(path("fin").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      (void)!::write(fd, "x\n", 2);
      ::close(fd);
    }
  });
  ProgramResult r = batch("fin\n2\nout\n");
  ended = true;
  watchdog.join();
  writer.join();
  EXPECT_EQ(r.out, transcriptOutput("batch_input_file_missing"));
  expectStopReport(r, "At readRealRow (row 2) on channel 13, file \"fin\"", "End of file");
  struct stat st {};
  EXPECT_NE(::lstat(path("out").c_str(), &st), 0) << "no output file is opened";
}

// A FIFO output waits for its reader and the records reach it. The reader comes late, so a
// program that held the reading end itself would have ended, its records lost, before it.
TEST_F(DataFileSystem, FifoOutputWaitsForItsReader) {
  if (underEmulator()) {
    GTEST_SKIP() << "starts the program while a thread of the test runs: a qemu guest with "
                    "threads hangs when it starts another process";
  }
  writeFile(path("in"), kRow + kRow);
  ASSERT_EQ(::mkfifo(path("fout").c_str(), 0644), 0);
  std::string got;
  std::thread reader([this, &got] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int fd = ::open(path("fout").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      return;
    }
    ::fcntl(fd, F_SETFL, 0);
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
  });
  ProgramResult r = batch("in\n2\nfout\n");
  reader.join();
  EXPECT_EQ(r.out, transcriptOutput("batch_run"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(got, kRecord + kRecord);
}

// Standard output redirected to a file under a file-size limit: the write fails with the
// report instead of the limit's signal ending the process.
TEST_F(DataFileSystem, FileSizeLimitOnStandardOutputEndsInTheReport) {
  writeFile(path("screen"), "");
  ProgramRun run;
  run.input = "4\n";
  run.outputPath = path("screen");
  run.fileSizeLimit = 300;
  ProgramResult r = runTorivect(run);
  expectStopReport(r, "At writeBlankLines (line \"  \") on channel 6", "File too large");
  EXPECT_EQ(readFile(path("screen")), transcriptOutput("menu_exit").substr(0, 300));
}

} // namespace
} // namespace torivect::testing
#endif
