// The README's example plots are what the tool makes of the example table in docs/ by the
// README's command, and the table holds the eyes of the example batch data file, value for
// value as written.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program/report/report_run.h"

namespace torivect::testing {
namespace {

TEST(ReportDocs, ExamplePlotsAreAFreshRun) {
  const std::string docs = TORIVECT_REPORT_DOCS_DIR;
  std::string dir = makeTempDirectory();
  // The README's command, run in docs/.
  ProgramResult result =
      runReport(docs, {"--id", "eye_id", "--t0", "pre_cyl,pre_axis", "--t1", "post_cyl,post_axis",
                       "--svg", dir + "/report-example", "report-example.csv"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  for (const char* reading : {"t0", "t1", "change"}) {
    std::string name = std::string("report-example-") + reading + ".svg";
    EXPECT_EQ(readFile(dir + "/" + name), readFile(docs + "/" + name))
        << name << " differs from a fresh run: make it again with the README's command";
  }
  removeTree(dir);
}

// The four readings of each line after the first, as written: the batch file's whitespace-
// separated fields, or the table's comma-separated columns 4 to 7.
std::vector<std::string> readingsOf(const std::string& text, char separator, std::size_t first) {
  std::vector<std::string> readings;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line); // the names
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    std::string cell;
    if (separator == ' ') {
      while (fields >> cell) {
        cells.push_back(cell);
      }
    } else {
      while (std::getline(fields, cell, separator)) {
        cells.push_back(cell);
      }
    }
    std::string row;
    for (std::size_t i = first; i < first + 4 && i < cells.size(); ++i) {
      row += cells[i] + " ";
    }
    readings.push_back(row + "(" + std::to_string(cells.size()) + " cells)");
  }
  return readings;
}

TEST(ReportDocs, ExampleTableHoldsTheEyesOfTheExampleData) {
  const std::string docs = TORIVECT_REPORT_DOCS_DIR;
  const std::string table = readFile(docs + "/report-example.csv");
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "eye_id,side,age,pre_cyl,pre_axis,post_cyl,post_axis");
  std::vector<std::string> expected = readingsOf(readFile(docs + "/report-example.txt"), ' ', 0);
  for (std::string& row : expected) {
    row.replace(row.find("(4 cells)"), 9, "(7 cells)");
  }
  EXPECT_EQ(readingsOf(table, ',', 3), expected);
}

} // namespace
} // namespace torivect::testing
