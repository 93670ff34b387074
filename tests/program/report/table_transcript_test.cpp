// The whole tool on tables: the worked example exported three ways a spreadsheet writes it
// (a comma CSV with extra columns, an ID and quoted notes; a European ';' file with decimal
// commas, a byte order mark and CR LF; a tab file with units) gives the worked example's
// summary byte for byte, as the batch data file of the same values does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program/report/report_run.h"

namespace torivect::testing {
namespace {

TEST(TableTranscript, WorkedExampleAsSpreadsheetExports) {
  struct Case {
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {{"--id", "patient", "--t0", "pre_cyl,pre_axis", "--t1", "post_cyl,post_axis",
        "worked-sheet.csv"}},
      {{"worked-european.csv"}},
      {{"worked-tabs.tsv"}},
      {{"--separator", "tab", "--table", "worked-tabs.tsv"}},
  };
  const std::string expected = reportFixture("worked-example.out");
  for (const Case& c : cases) {
    const ProgramResult result =
        runReport(std::string(TORIVECT_REPORT_TEST_DATA_DIR) + "/tables", c.arguments);
    const std::string& file = c.arguments.back();
    EXPECT_EQ(result.out, expected) << file;
    EXPECT_EQ(result.err, "") << file;
    EXPECT_EQ(result.exitStatus, 0) << file;
  }
}

// A table that cannot be read is named as a batch data file is: without a line before any of
// it has been read.
TEST(TableTranscript, ADirectoryNamedAsATable) {
  const std::string dir = makeTempDirectory();
  ASSERT_TRUE(std::filesystem::create_directory(dir + "/eyes.csv"));
  const ProgramResult result = runReport(dir, {"eyes.csv"});
  EXPECT_EQ(result.err, std::string("eyes.csv: ") + kDirectoryOpenProblem + "\n");
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  removeTree(dir);
}

} // namespace
} // namespace torivect::testing
