// The page's batch run: the row count the page answers, and the output data file against
// torivect's own batch run of the same file.

#include "web/page_batch.h"

#include <gtest/gtest.h>

#include <string>

#include "support/answers.h"
#include "support/program_run.h"

namespace torivect::web {
namespace {

using testing::enterScratchDirectory;
using testing::leaveScratchDirectory;
using testing::readFile;
using testing::writeFile;

struct ScratchDirectory {
  testing::ScratchWorkingDirectory scratch = enterScratchDirectory();
  ~ScratchDirectory() { leaveScratchDirectory(scratch); }
};

struct RowCase {
  std::string bytes;
  std::int64_t rows;
};

TEST(PageBatch, CountsTheRowsTheBatchRulesReadWhole) {
  const RowCase cases[] = {
      {"", 0},
      {" \n\t\n", 0},
      {"1 2 3 4\n", 1},
      {"1 2 3 4", 1},
      {"1 2 3 4\r\n5 6 7 8\r\n", 2},
      {"1 2 3 4\n5 6", 1}, // the file's end cuts the last row short
      {"1 2 3 4\n5 6 7", 1},
      {"1 2\n3 4\n", 1},        // one row over two lines
      {"1 2 3 4 5 6 7 8\n", 1}, // the rest of a row's line is thrown away
      {"1,,3,4\n,2,,4\n", 2},   // null values
      {"1,,3,4\n,2,,\n", 1},    // a last comma asks for a value the file has not
      {"1 2 3 4\n/\n5 /\n", 3}, // slashes end rows
      {"4*1\n2*2 2*3\n", 2},    // repeat counts
      {"1 2 3 4\n\n\n5 6 7 8\n\n", 2},
  };
  for (const RowCase& c : cases) {
    ScratchDirectory dir;
    writeFile("rows.dat", c.bytes);
    EXPECT_EQ(completeRows("rows.dat"), c.rows) << "\"" << c.bytes << "\"";
  }
}

TEST(PageBatch, WritesTheBytesTorivectWritesForTheSameFile) {
  const std::string rows = "1.00 90 0.50 90\n"
                           "0.75,80\n0.25 85\n"
                           "1.25 100 ,, 95\n"
                           "-0.5 180 0.25 10 99\n"
                           "2*1 1 /\n"
                           "0 0 0 0\r\n"
                           "nan 1 inf 2\n"
                           "1.5 45";
  std::string page;
  {
    ScratchDirectory dir;
    writeFile("in.dat", rows);
    const BatchOutcome outcome = runBatch("in.dat", "out.dat");
    EXPECT_TRUE(outcome.ran) << outcome.message;
    EXPECT_EQ(outcome.rows, 7);
    page = readFile("out.dat");
  }
  testing::TempDirectory console;
  writeFile(console.file("in.dat"), rows);
  const testing::ProgramResult run = testing::runBatch(console.path, "in.dat\n7\nout.dat\n");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(page, readFile(console.file("out.dat")));
  EXPECT_EQ(page.size(), 7u * 14u);
}

TEST(PageBatch, RefusesMoreRowsThanTheBatchRunTakesWithItsText) {
  for (const int rows : {0, 2001}) {
    ScratchDirectory dir;
    std::string bytes;
    for (int i = 0; i < rows; ++i) {
      bytes += "1 2 3 4\n";
    }
    writeFile("in.dat", bytes);
    const BatchOutcome outcome = runBatch("in.dat", "out.dat");
    EXPECT_FALSE(outcome.ran);
    EXPECT_EQ(outcome.rows, rows);
    EXPECT_EQ(outcome.message, "n should be 1,2,...,2000");
    EXPECT_FALSE(testing::pathExists("out.dat"));
  }
  ScratchDirectory dir;
  std::string bytes;
  for (int i = 0; i < 2000; ++i) {
    bytes += "1 2 3 4\n";
  }
  writeFile("in.dat", bytes + "5 6\n");
  const BatchOutcome outcome = runBatch("in.dat", "out.dat");
  EXPECT_TRUE(outcome.ran) << outcome.message;
  EXPECT_EQ(readFile("out.dat").size(), 2000u * 14u);
}

} // namespace
} // namespace torivect::web
