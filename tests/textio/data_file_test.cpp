// Data files on real files in a temporary working directory: names, access, creation, the cut
// after the first record, buffered writing, devices, and the write-out by a fatal stop.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include "support/name_field.h"
#include "support/program_run.h"
#include "textio/console.h"
#include "textio/data_file.h"
#include "textio/fatal_stop.h"
#include "textio/number_reader.h"

namespace torivect {
namespace {

using testing::nameField;
using testing::readFile;
using testing::writeFile;

const std::string kRecord = " -1.00   180";
const std::string kRecordLine = kRecord + "\r\n";

bool exists(const std::string& name) {
  return testing::pathExists(name);
}

long long sizeOf(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::size_t entryCount() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) {
    ++n;
  }
  return n;
}

std::string repeat(const std::string& s, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += s;
  }
  return out;
}

// A stop reports on standard error (in a death test, the child's).
void reportToStandardError() {
  attachConsole(ByteChannel{-1, nullptr, 0, 0}, OutputChannel{-1, nullptr},
                OutputChannel{2, nullptr});
}

// In a death test: PREPARE (if any) runs, NAME is opened for output and RECORD written as its
// first record; the run must stop with status 2 and the report of that record, ending in the
// error line with PROBLEM.
void expectFirstRecordStop(const std::string& name, void (*prepare)(), const std::string& record,
                           const std::string& problem) {
  EXPECT_EXIT(
      {
        if (prepare != nullptr) {
          prepare();
        }
        DataFile file = openDataFile(nameField(name), DataFileUse::Output);
        writeDataRecord(file, record);
      },
      ::testing::ExitedWithCode(2),
      "^At writeDataRecord \\(record 1\\) on channel 13, file \"" + name +
          "\"\nNo call trace is available\nTORIVECT run-time error: " + problem + "\n$");
}

#ifndef _WIN32
// A death test's child may write files up to 200 bytes (room for a stop's report, which the
// limit holds for too); a write beyond fails with "File too large" instead of a signal.
void limitFileSize() {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit {};
  limit.rlim_cur = 200;
  limit.rlim_max = 200;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}
#endif

// Each test works in a fresh temporary directory as its working directory, so that names
// stay short and relative, as a user types them.
class DataFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    scratch_ = testing::enterScratchDirectory();
    reportToStandardError(); // an unexpected stop shows its report
  }
  void TearDown() override {
    detachConsole();
    EXPECT_TRUE(testing::leaveScratchDirectory(scratch_));
  }
  testing::ScratchWorkingDirectory scratch_;
};

TEST_F(DataFileTest, NameIsTheFieldWithoutTrailingBlanks) {
  struct Row {
    std::string typed;
    std::string file;
  };
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  const Row rows[] = {
      {"data.txt", "data.txt"}, {" data.txt", " data.txt"}, // a leading blank belongs to the name
      {"a b", "a b"},           {"Data.TXT", "Data.TXT"},
#ifndef _WIN32
      {"tab\t", "tab\t"}, // only blanks are removed (Windows names hold no tab)
#endif
      {thirty, thirty},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.typed));
    DataFile file = openDataFile(nameField(row.typed), DataFileUse::Input);
    closeDataFile(file);
    EXPECT_TRUE(exists(row.file));
    EXPECT_EQ(sizeOf(row.file), 0);
    EXPECT_EQ(entryCount(), 1u) << "exactly one file was created";
    ::unlink(row.file.c_str());
  }
}

TEST_F(DataFileTest, MissingFileIsCreatedEmptyWithTheUmask) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no permission bits for the umask to take away";
#endif
  mode_t old = static_cast<mode_t>(::umask(027));
  DataFile file = openDataFile(nameField("new"), DataFileUse::Input);
  ::umask(old);
  EXPECT_EQ(file.access, DataFileAccess::ReadWrite);
  closeDataFile(file);
  struct stat st {};
  ASSERT_EQ(::stat("new", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_size, 0);
}

// The mode decides, not access(): the same for root as for any user.
TEST_F(DataFileTest, ModeWithoutWriteBitsOpensForReadingOnly) {
  struct Row {
    mode_t mode;
    DataFileAccess access;
  };
  const Row rows[] = {
      {0444, DataFileAccess::ReadOnly},
      {0400, DataFileAccess::ReadOnly},
      {0644, DataFileAccess::ReadWrite},
      {0666, DataFileAccess::ReadWrite},
  };
  const std::string content = "1 90 2 90\r\n1.5,10,0.25,100\nrest\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    writeFile("in", content);
    ASSERT_EQ(::chmod("in", row.mode), 0);
    DataFile file = openDataFile(nameField("in"), DataFileUse::Input);
    EXPECT_EQ(file.access, row.access);
    RowValues values = {};
    readRealRow(file.source, {}, values);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[3], 90.0f);
    readRealRow(file.source, {}, values);
    EXPECT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[3], 100.0f);
    closeDataFile(file);
    EXPECT_EQ(readFile("in"), content) << "reading never changes the file";
    ::chmod("in", 0644);
    ::unlink("in");
  }
}

TEST_F(DataFileTest, FirstRecordCutsTheOldContentOffAtOnce) {
  writeFile("out", std::string(1000, 'x'));
  DataFile file = openDataFile(nameField("out"), DataFileUse::Output);
  EXPECT_EQ(readFile("out"), std::string(1000, 'x')) << "opening keeps the old content";
  writeDataRecord(file, kRecord);
  EXPECT_EQ(readFile("out"), kRecordLine) << "the first record is written and the rest cut";
  writeDataRecord(file, " -4.00    45");
  EXPECT_EQ(sizeOf("out"), 14) << "later records wait in the buffer";
  closeDataFile(file);
  EXPECT_EQ(readFile("out"), kRecordLine + " -4.00    45\r\n");
}

TEST_F(DataFileTest, OldFileOfAnyLengthEndsUpHoldingExactlyTheNewRecords) {
  const std::size_t oldSizes[] = {0, 3, 14, 15, 42, 100000};
  for (std::size_t oldSize : oldSizes) {
    SCOPED_TRACE(oldSize);
    writeFile("out", std::string(oldSize, 'o'));
    DataFile file = openDataFile(nameField("out"), DataFileUse::Output);
    for (int i = 0; i < 3; ++i) {
      writeDataRecord(file, kRecord);
    }
    closeDataFile(file);
    EXPECT_EQ(readFile("out"), repeat(kRecordLine, 3));
  }
}

TEST_F(DataFileTest, DevicesAndPipesAreWrittenWithoutCutting) {
#ifdef _WIN32
  GTEST_SKIP() << "no /dev/null and no named pipes in the file system under Wine";
#else
  DataFile null = openDataFile(nameField("/dev/null"), DataFileUse::Output);
  EXPECT_EQ(null.access, DataFileAccess::ReadWrite);
  writeDataRecord(null, kRecord);
  writeDataRecord(null, kRecord);
  closeDataFile(null);

  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  DataFile pipe = openDataFile(nameField("pipe"), DataFileUse::Output);
  writeDataRecord(pipe, kRecord);
  writeDataRecord(pipe, " -4.00    45");
  closeDataFile(pipe);
  char got[64] = {};
  ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0),
            kRecordLine + " -4.00    45\r\n");
#endif
}

// Devices keep reading and writing as output; as input anything but a regular file is read
// only, so that nothing the program holds keeps a FIFO from its end.
TEST_F(DataFileTest, AccessFollowsTheUse) {
  writeFile("plain", "");
  struct Row {
    const char* name;
    DataFileUse use;
    DataFileAccess access;
  };
  const Row rows[] = {
#ifndef _WIN32 // no /dev/null under Wine
      {"/dev/null", DataFileUse::Input, DataFileAccess::ReadOnly},
      {"/dev/null", DataFileUse::Output, DataFileAccess::ReadWrite},
#endif
      {"plain", DataFileUse::Input, DataFileAccess::ReadWrite},
      {"plain", DataFileUse::Output, DataFileAccess::ReadWrite},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.use == DataFileUse::Input ? " in" : " out"));
    DataFile file = openDataFile(nameField(row.name), row.use);
    EXPECT_EQ(file.access, row.access);
    closeDataFile(file);
  }
}

// A running program refuses writing (ETXTBSY): it is opened for reading only, and a record
// to it stops before anything is written.
TEST_F(DataFileTest, RunningProgramIsOpenedForReadingOnly) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no busy-program refusal (ETXTBSY)";
#else
  if (testing::underEmulator()) {
    GTEST_SKIP() << "a death test forks the test process, which never returns as a qemu guest";
  }
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  ASSERT_EQ(::symlink(self, "prog"), 0);
  struct stat before {};
  ASSERT_EQ(::stat("prog", &before), 0);
  EXPECT_EXIT(
      {
        DataFile file = openDataFile(nameField("prog"), DataFileUse::Output);
        if (file.access != DataFileAccess::ReadOnly) {
          std::_Exit(3);
        }
        writeDataRecord(file, kRecord);
      },
      ::testing::ExitedWithCode(2),
      "^At writeDataRecord \\(record 1\\) on channel 13, file \"prog\"\nNo call trace is "
      "available\nTORIVECT run-time error: Cannot write to file opened for READ\n$");
  struct stat after {};
  ASSERT_EQ(::stat("prog", &after), 0);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
#endif
}

TEST_F(DataFileTest, SameExistingFileUnderTwoNames) {
  writeFile("data", "1 2 3 4\n");
  writeFile("other", "1 2 3 4\n");
#ifndef _WIN32
  std::filesystem::create_symlink("data", "link"); // Wine makes no symbolic links
#endif
  std::filesystem::create_hard_link("data", "hard");
  testing::makeDirectory("sub");
  struct Row {
    std::string first;
    std::string second;
    bool same;
  };
  const Row rows[] = {
      {"data", "data", true},     {"data", "./data", true},
#ifndef _WIN32
      {"data", "link", true},
#endif
      {"hard", "data", true},     {"data", "sub/../data", true},   {"data", "other", false},
      {"data", "missing", false}, {"missing", "./missing", false}, {"data", " data", false},
#ifdef _WIN32
      {"data", "Data", true}, // Windows file names ignore letter case
#else
      {"data", "Data", false},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first + " / " + row.second);
    EXPECT_EQ(sameExistingFile(nameField(row.first), nameField(row.second)), row.same);
  }
  EXPECT_FALSE(exists("missing")) << "the check creates nothing";
}

// A stop while the output file is open hands the buffered records over and closes the file;
// the report has no second error from that.
TEST_F(DataFileTest, FatalStopWritesOutTheOpenFile) {
#ifdef _WIN32
  GTEST_SKIP() << "a death test on Windows runs the test again in a new process, in a "
                  "temporary directory of its own, so the file it writes is not this one";
#endif
  if (testing::underEmulator()) {
    GTEST_SKIP() << "a death test forks the test process, which never returns as a qemu guest";
  }
  writeFile("out", std::string(100, 'o'));
  EXPECT_EXIT(
      {
        DataFile file = openDataFile(nameField("out"), DataFileUse::Output);
        for (int i = 0; i < 3; ++i) {
          writeDataRecord(file, kRecord);
        }
        IoLocation where;
        where.operation = "test";
        fatalIoStop(StopCause::SystemError, "Broken pipe", where);
      },
      ::testing::ExitedWithCode(2),
      "^At test on channel 5\nNo call trace is available\nTORIVECT run-time error: Broken "
      "pipe\n$");
  EXPECT_EQ(readFile("out"), repeat(kRecordLine, 3));
}

TEST_F(DataFileTest, RecordToReadOnlyFileStopsAndKeepsTheOldContent) {
  if (testing::underEmulator()) {
    GTEST_SKIP() << "a death test forks the test process, which never returns as a qemu guest";
  }
  writeFile("out", "old content\n");
  ASSERT_EQ(::chmod("out", 0444), 0);
  expectFirstRecordStop("out", nullptr, kRecord, "Cannot write to file opened for READ");
  EXPECT_EQ(readFile("out"), "old content\n");
}

// The first record itself is cut short by a file-size limit: the file is cut to nothing, not
// left with part of a record over the start of its old content.
TEST_F(DataFileTest, FirstRecordCutShortLeavesAnEmptyFile) {
#ifdef _WIN32
  GTEST_SKIP() << "no file-size limit to set on a process under Windows";
#else
  if (testing::underEmulator()) {
    GTEST_SKIP() << "a death test forks the test process, which never returns as a qemu guest";
  }
  writeFile("out", std::string(1000, 'o'));
  expectFirstRecordStop("out", limitFileSize, std::string(300, '9'), "File too large");
  EXPECT_EQ(readFile("out"), "");
#endif
}

#ifndef _WIN32
// The cut-back of a torn record is a step of the failed write itself, taken before the stop:
// a handler of its own that leaves the open file alone still finds the file ending in its last
// whole record. (No file-size limit to set on a process under Windows.)
TEST_F(DataFileTest, TornRecordIsCutBackBeforeTheStopHandlerRuns) {
  if (testing::underEmulator()) {
    GTEST_SKIP() << "a death test forks the test process, which never returns as a qemu guest";
  }
  writeFile("out", std::string(1000, 'o'));
  EXPECT_EXIT(
      {
        limitFileSize();
        setStopHandler([](const StopEvent&) { std::_Exit(3); });
        DataFile file = openDataFile(nameField("out"), DataFileUse::Output);
        writeDataRecord(file, kRecord);
        writeDataRecord(file, std::string(300, '9'));
        closeDataFile(file);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(readFile("out"), kRecordLine);
}
#endif

TEST_F(DataFileTest, WriteRefusedBySystemStopsWithItsDescription) {
#ifdef _WIN32
  GTEST_SKIP() << "no device that refuses every write (/dev/full) under Wine";
#endif
  if (testing::underEmulator()) {
    GTEST_SKIP() << "a death test forks the test process, which never returns as a qemu guest";
  }
  std::filesystem::create_symlink("/dev/full", "full");
  expectFirstRecordStop("full", nullptr, kRecord, "No space left on device");
}

} // namespace
} // namespace torivect
