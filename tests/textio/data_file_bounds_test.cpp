// The output buffer's write count. It counts every write call of the process, so it runs
// outside the sanitizer build, whose runtime makes write calls of its own.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "support/program_run.h"
#include "textio/console.h"
#include "textio/data_file.h"

namespace torivect {
namespace {

// The number of write calls this process has made so far; -1 when the system does not tell.
long long writeCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "syscw:") {
      return value;
    }
  }
  return -1;
}

TEST(DataFileBounds, TwoThousandRecordsTakeAtMostEightWriteCalls) {
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  const std::string dir = testing::makeTempDirectory();
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  attachConsole(ByteChannel{-1, nullptr, 0, 0}, OutputChannel{-1, nullptr},
                OutputChannel{2, nullptr});

  const std::string record = " -1.00   180";
  NameField name;
  name.fill(' ');
  name[0] = 'o';
  name[1] = 'u';
  name[2] = 't';
  long long before = writeCalls();
  if (before >= 0) {
    DataFile file = openDataFile(name, DataFileUse::Output);
    for (int i = 0; i < 2000; ++i) {
      writeDataRecord(file, record);
    }
    closeDataFile(file);
    long long calls = writeCalls() - before;
    EXPECT_LE(calls, 8);
    EXPECT_GE(calls, 2) << "the first record is written on its own";
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
      expected += record + "\r\n";
    }
    EXPECT_EQ(testing::readFile("out"), expected);
  }

  detachConsole();
  EXPECT_EQ(::chdir(here), 0);
  testing::removeTree(dir);
  if (before < 0) {
    GTEST_SKIP() << "no write-call count in /proc/self/io";
  }
}

} // namespace
} // namespace torivect
