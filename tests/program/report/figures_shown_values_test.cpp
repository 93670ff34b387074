// What the summary and the plots show carries meaning: singular words for one eye, axis
// classes by one rule for the readings and the change, no axis for a centroid shown as
// 0.000, no axis 180, no orientation of a round spread, small p values as "< 0.001", and
// columns that never run together.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/report/report_run.h"
#include "program/report/summary_cells.h"

namespace torivect::testing {
namespace {

using Cells = std::vector<std::string>;

struct Outputs {
  std::string out;
  std::string t0Svg;
};

Outputs reportOf(const std::string& rows) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/rows.txt", rows);
  ProgramResult result = runReport(dir, {"--svg", "plot", "rows.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  Outputs run{result.out, readFile(dir + "/plot-t0.svg")};
  removeTree(dir);
  return run;
}

TEST(FiguresShownValues, OneEyeIsOneEye) {
  Outputs run = reportOf("1 90 0 0\n");
  EXPECT_NE(run.t0Svg.find(">n = 1 eye</text>"), std::string::npos) << run.t0Svg;
  EXPECT_NE(run.t0Svg.find(": 1 eye; centroid"), std::string::npos) << run.t0Svg;
  Outputs two = reportOf("1 90 0 0\n1 80 0 0\n");
  EXPECT_NE(two.t0Svg.find(">n = 2 eyes</text>"), std::string::npos);
}

// t1 of a row whose t0 is zero is the same astigmatism as its change, and is classed alike:
// by the plus axis rounded to the whole degree. Halves round up, as the record rounds them.
TEST(FiguresShownValues, AxisClassesByTheWholeDegreeForAllThree) {
  struct Case {
    std::string rows;
    Cells with; // t0, t1, change
    Cells against;
    Cells oblique;
  };
  const Case cases[] = {
      {"0 0 1 59.6\n0 0 1 120.4\n0 0 1 30.4\n0 0 1 149.6\n0 0 1 179.6\n",
       {"0", "2", "2"},
       {"0", "3", "3"},
       {"0", "0", "0"}},
      {"1 59.5 1 59.5\n1 29.5 1 29.5\n1 149.5 1 149.5\n1 120.5 1 120.5\n",
       {"1", "1", "0"},
       {"2", "2", "0"},
       {"1", "1", "0"}},
  };
  for (const Case& c : cases) {
    Outputs run = reportOf(c.rows);
    EXPECT_EQ(summaryCells(run.out, "with the rule (60 to 120)"), c.with) << c.rows;
    EXPECT_EQ(summaryCells(run.out, "against the rule (0 to 30, 150 to 180)"), c.against) << c.rows;
    EXPECT_EQ(summaryCells(run.out, "oblique"), c.oblique) << c.rows;
  }
}

// Each case: the rows, then the label and the t0 cell expected (one row per failing figure).
TEST(FiguresShownValues, FiguresWithoutMeaningAreNotShown) {
  struct Case {
    std::string name;
    std::string rows;
    std::string label;
    std::string t0;
  };
  // Four eyes of 1 D at 0, 45, 90 and 135: a round spread round a centroid of 0.
  const std::string round = "1 0 0 0\n1 45 0 0\n1 90 0 0\n1 135 0 0\n";
  // Eyes near 1 D at 90: a centroid far from zero against its spread.
  const std::string tight = "1 90 0 0\n1.1 88 0 0\n0.9 92 0 0\n1.05 91 0 0\n0.95 89 0 0\n"
                            "1 90.5 0 0\n1.02 89.5 0 0\n";
  const Case cases[] = {
      {"centroid 0.0002", "1 0 0 0\n1.0004 90 0 0\n", "centroid (D)", "0.000"},
      {"centroid 0.0002", "1 0 0 0\n1.0004 90 0 0\n", "centroid axis, plus cylinder (deg)", "-"},
      {"centroid 0.0002", "1 0 0 0\n1.0004 90 0 0\n", "centroid, minus cylinder", "-"},
      {"axis 179.97", "1 179.97 0 0\n", "centroid axis, plus cylinder (deg)", "0.0"},
      {"axis 179.97", "1 179.97 0 0\n", "centroid, minus cylinder", "-1.000 x 90.0"},
      {"axis 89.97", "1 89.97 0 0\n", "centroid, minus cylinder", "-1.000 x 0.0"},
      {"round spread", round, "centroid axis, plus cylinder (deg)", "-"},
      {"round spread", round, "major axis on the plot (deg)", "-"},
      {"round spread", round, "major axis as a cylinder axis (deg)", "-"},
      {"round spread", round, "95% prediction ellipse of the eyes, major semi-axis (D)", "6.892"},
      {"tight", tight, "Hotelling p", "< 0.001"},
  };
  for (const Case& c : cases) {
    Outputs run = reportOf(c.rows);
    Cells cells = summaryCells(run.out, c.label);
    EXPECT_TRUE(!cells.empty() && cells[0] == c.t0)
        << c.name << ": " << c.label << ": " << (cells.empty() ? "(none)" : cells[0]);
  }
  // The legend, in the journals' style, gives no axis for a centroid shown as 0.00, and 0 for
  // one at 179.97.
  EXPECT_NE(reportOf("1 0 0 0\n1.0004 90 0 0\n").t0Svg.find(">centroid 0.00 D \u00B1 "),
            std::string::npos);
  EXPECT_NE(reportOf("1 179.97 0 0\n").t0Svg.find(">centroid 1.00 D @ 0\u00B0</text>"),
            std::string::npos);
}

// Every value ends where its column's heading ends and stands two blanks at least from the
// label or value before it, however long: a magnitude of 1e30 widens its column.
TEST(FiguresShownValues, ColumnsNeverRunTogether) {
  for (const std::string& rows : {std::string("1e30 90 0 0\n1e30 80 0 0\n1 70 1e30 90\n"),
                                  reportFixture("worked-example.txt")}) {
    Outputs run = reportOf(rows);
    std::vector<std::string> lines = splitLines(run.out);
    // The column heading follows the summary's heading lines (as many as its lists need) and
    // a blank line.
    std::size_t first = 0;
    while (first < lines.size() && !lines[first].empty()) {
      ++first;
    }
    first += 1;
    ASSERT_GT(lines.size(), first + 1);
    const std::string& heading = lines[first];
    ASSERT_EQ(summaryCells("x" + heading, "x"), (Cells{"t0", "t1", "change"})) << heading;
    const std::size_t ends[3] = {heading.find("t0") + 2, heading.find("t1") + 2, heading.size()};
    for (std::size_t i = first + 1; i < lines.size() && !lines[i].empty(); ++i) {
      const std::string& line = lines[i];
      EXPECT_EQ(line.size(), ends[2]) << line;
      std::size_t start = 0;
      for (std::size_t column = 0; column < 3; ++column) {
        // The value ends at ends[column]; it begins after a run of two blanks or more.
        std::size_t begin = line.rfind("  ", ends[column] - 1);
        ASSERT_NE(begin, std::string::npos) << line;
        EXPECT_GE(begin, start) << line;
        EXPECT_NE(line[ends[column] - 1], ' ') << line;
        start = ends[column];
      }
    }
  }
}

} // namespace
} // namespace torivect::testing
