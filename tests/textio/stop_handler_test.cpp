// The stop handler: what a caller with messages of its own is handed (the cause, the problem
// text and the location as data), that a handler which returns still ends the process with the
// stop's status, and that such a handler can have the open data file written out.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/memory_console.h"
#include "support/program_run.h"
#include "support/stop_catcher.h"
#include "textio/console.h"
#include "textio/data_file.h"
#include "textio/fatal_stop.h"
#include "textio/line_input.h"
#include "textio/number_reader.h"
#include "textio/row_reader.h"

namespace torivect {
namespace {

// What a handler was handed, copied: the kit's record of a stop (this file tests the hook
// itself, so its handlers are its own).
using SeenStop = testing::CaughtStop;

void recordAndUnwind(const StopEvent& stop) {
  SeenStop seen;
  seen.kind = stop.kind;
  seen.cause = stop.cause;
  seen.problem = std::string(stop.problem);
  seen.operation = std::string(stop.where.operation);
  seen.detail = std::string(stop.where.detail);
  seen.channel = stop.where.channel;
  seen.fileName = stop.where.hasFileName ? std::string(stop.where.fileName) : "<none>";
  seen.lineNumber = stop.where.lineNumber;
  seen.itemNumber = stop.where.itemNumber;
  seen.found = std::string(stop.where.found);
  seen.exitStatus = stop.exitStatus;
  closeOpenDataFile();
  throw seen;
}

// Installs recordAndUnwind for one test and puts the default back after it.
class StopHandlerTest : public ::testing::Test {
protected:
  void SetUp() override { before_ = setStopHandler(recordAndUnwind); }
  void TearDown() override {
    detachConsole();
    setStopHandler(before_);
  }
  StopHandler before_ = nullptr;
};

TEST_F(StopHandlerTest, ConsoleReadFailuresAreHandedOverAsData) {
  struct Row {
    const char* input;
    int reads; // readReal calls; the last one fails
    const char* problem;
    std::int64_t lineNumber;
    const char* found;
  };
  const Row rows[] = {
      {"12x4\n", 1, "Bad real number in item 1 of list input", 1, "12x4"},
      {"1\n\n2.5\n1e\n", 3, "Bad real number in item 1 of list input", 4, "1e"},
      {"1\n0*3\n", 2, "Zero repeat count in item 1 of list input", 2, "0*3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    testing::MemoryConsole console(row.input);
    SeenStop seen;
    bool stopped = false;
    try {
      for (int i = 0; i < row.reads; ++i) {
        float value = 0.0f;
        readReal({}, value);
      }
    } catch (const SeenStop& stop) {
      seen = stop;
      stopped = true;
    }
    ASSERT_TRUE(stopped);
    EXPECT_EQ(seen.kind, StopKind::IoFailure);
    EXPECT_EQ(seen.exitStatus, 2);
    EXPECT_EQ(seen.problem, row.problem);
    EXPECT_EQ(seen.operation, "readReal");
    EXPECT_EQ(seen.channel, 5);
    EXPECT_EQ(seen.fileName, "<none>");
    EXPECT_EQ(seen.lineNumber, row.lineNumber);
    EXPECT_EQ(seen.itemNumber, 1);
    EXPECT_EQ(seen.found, row.found);
    EXPECT_EQ(console.err, "") << "the handler, not the standard report, speaks";
  }
}

TEST_F(StopHandlerTest, MemoryStopIsHandedOverWithItsOwnStatus) {
  IoLocation where;
  where.operation = "read";
  try {
    fatalMemoryStop(where);
    FAIL() << "returned";
  } catch (const SeenStop& seen) {
    EXPECT_EQ(seen.kind, StopKind::OutOfMemory);
    EXPECT_EQ(seen.cause, StopCause::OutOfMemory);
    EXPECT_EQ(seen.exitStatus, 1);
    EXPECT_EQ(seen.problem, "Memory allocation failed");
    EXPECT_EQ(seen.operation, "read");
  }
}

// The cause a handler acts on, for each kind of stop the reads and writes make; the problem
// text beside it is for people and may change.
TEST_F(StopHandlerTest, EveryStopCarriesItsCause) {
  enum class Step { ConsoleReal, ConsoleName, RecordToReadOnlyFile, OpenDirectoryForOutput };
  struct Row {
    Step step;
    const char* input;
    StopCause cause;
  };
  const Row rows[] = {
      {Step::ConsoleReal, "", StopCause::EndOfFile},
      {Step::ConsoleReal, "\n \n", StopCause::EndOfFile},
      {Step::ConsoleName, "", StopCause::EndOfFile},
      {Step::ConsoleReal, "1x\n", StopCause::BadValue},
      {Step::ConsoleReal, "0*1\n", StopCause::BadValue},
      {Step::ConsoleReal, "123456789\n", StopCause::RecordLength},
      {Step::ConsoleName, "123456789\n", StopCause::RecordLength},
      {Step::RecordToReadOnlyFile, "", StopCause::ReadOnlyFile},
      {Step::OpenDirectoryForOutput, "", StopCause::SystemError},
  };
  const std::string dir = testing::makeTempDirectory();
  const std::string readOnly = dir + "/ro";
  testing::writeFile(readOnly, "1 2 3 4\n");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const auto field = [](const std::string& name) {
    NameField f;
    f.fill(' ');
    name.copy(f.data(), name.size());
    return f;
  };
  std::string failed;
  for (const Row& row : rows) {
#ifdef _WIN32
    // Windows keeps no read-only mode from chmod, and opening a directory is its own story
    // there (the platform tests cover it): the console rows only.
    if (row.step == Step::RecordToReadOnlyFile || row.step == Step::OpenDirectoryForOutput) {
      continue;
    }
#endif
    std::string input = row.input;
    std::string out;
    std::string err;
    attachConsole(
        ByteChannel{-1, reinterpret_cast<const unsigned char*>(input.data()), input.size(), 0},
        OutputChannel{-1, &out}, OutputChannel{-1, &err}, LineLimits{8, 4});
    bool stopped = false;
    StopCause cause = StopCause::SystemError;
    try {
      switch (row.step) {
      case Step::ConsoleReal: {
        float value = 0.0f;
        readReal({}, value);
        break;
      }
      case Step::ConsoleName:
        (void)readName();
        break;
      case Step::RecordToReadOnlyFile: {
        DataFile file = openDataFile(field(readOnly), DataFileUse::Output);
        writeDataRecord(file, " -1.00   180");
        break;
      }
      case Step::OpenDirectoryForOutput:
        (void)openDataFile(field(dir), DataFileUse::Output);
        break;
      }
    } catch (const SeenStop& stop) {
      stopped = true;
      cause = stop.cause;
    }
    detachConsole();
    if (!stopped || cause != row.cause) {
      failed +=
          "\n  step " + std::to_string(static_cast<int>(row.step)) + " input \"" + input +
          "\": " + (stopped ? "cause " + std::to_string(static_cast<int>(cause)) : "no stop") +
          ", expected " + std::to_string(static_cast<int>(row.cause));
    }
  }
  testing::removeTree(dir);
  EXPECT_EQ(failed, "");
}

// The standard report goes to the channel handed to the stop, whatever the console's is: the
// console hands its own when attached, and a later hand-over wins.
TEST(StopReport, GoesToTheChannelHandedToTheStop) {
  std::string consoleErr;
  std::string handed;
  attachConsole(ByteChannel{}, OutputChannel{}, OutputChannel{-1, &consoleErr});
  StopEvent stop;
  stop.problem = "Broken pipe";
  stop.where.operation = "writeTextLine";
  stop.where.channel = kConsoleOutputChannel;
  writeStopReport(stop);
  setStopReportChannel(OutputChannel{-1, &handed});
  writeStopReport(stop);
  detachConsole();
  const std::string report =
      "At writeTextLine on channel 6\nNo call trace is available\nTORIVECT run-time error: "
      "Broken pipe\n";
  EXPECT_EQ(consoleErr, report);
  EXPECT_EQ(handed, report);
  setStopReportChannel(OutputChannel{});
}

TEST_F(StopHandlerTest, InstallingReturnsTheHandlerBefore) {
  EXPECT_EQ(setStopHandler(nullptr), recordAndUnwind);
  EXPECT_EQ(setStopHandler(recordAndUnwind), nullptr);
}

// A handler of its own writes one line and returns: the process still ends with status 2,
// without the standard report, and the open output file has its buffered records.
TEST(StopHandler, ReturningHandlerEndsTheProcessWithTheStopsStatus) {
#ifdef _WIN32
  GTEST_SKIP() << "a death test on Windows runs the test again in a new process, in a "
                  "temporary directory of its own, so the file it writes is not this one";
#else
  if (testing::underEmulator()) {
    GTEST_SKIP() << "a death test forks the test process, which never returns as a qemu guest";
  }
  const std::string dir = testing::makeTempDirectory();
  const std::string out = dir + "/out";
  EXPECT_EXIT(
      {
        setStopHandler([](const StopEvent& stop) {
          closeOpenDataFile();
          std::string message = "own message: " + std::string(stop.problem) + "\n";
          (void)!::write(2, message.data(), message.size());
        });
        if (::chdir(dir.c_str()) != 0) {
          std::_Exit(99);
        }
        NameField name;
        name.fill(' ');
        name[0] = 'o';
        name[1] = 'u';
        name[2] = 't';
        DataFile file = openDataFile(name, DataFileUse::Output);
        writeDataRecord(file, " -1.00   180");
        writeDataRecord(file, " -4.00    45");
        IoLocation where;
        where.operation = "test";
        fatalIoStop(StopCause::SystemError, "Broken pipe", where);
      },
      ::testing::ExitedWithCode(2), "^own message: Broken pipe\n$");
  EXPECT_EQ(testing::readFile(out), " -1.00   180\r\n -4.00    45\r\n");
  testing::removeTree(dir);
#endif
}

} // namespace
} // namespace torivect
