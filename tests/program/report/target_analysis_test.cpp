// The target-based analysis (--target, --target-zero): the worked example against the
// independent calculation kept beside it (tests/report/data/target/target_example.py, whose
// output is target-example.expected), the values that are not defined, the eyes left out of
// it, and the runs refused.

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include "program/report/fifo_feed.h"
#endif
#include "program/report/report_run.h"
#include "program/report/summary_cells.h"

namespace torivect::testing {
namespace {

const std::vector<std::string> kColumns = {
    "--id", "eye_id", "--t0", "pre_cyl,pre_axis", "--t1", "post_cyl,post_axis"};
const std::string kTargetHeader = ",target_magnitude,target_axis,tia_magnitude,tia_axis,"
                                  "sia_magnitude,sia_axis,dv_magnitude,dv_axis,me,ae,ci,ios,fe,"
                                  "fi,torque";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    result.push_back(line);
  }
  return result;
}

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The summary of a run with a target is the summary without one, then the target's tables;
// the CSV's lines are the lines without one, then the target as read and the per-eye values.
TEST(TargetAnalysis, WorkedExampleIsTheIndependentCalculation) {
  TempDirectory dir;
  writeFile(dir.file("t.csv"), reportFixture("target/target-example.csv"));
  const std::string expected = reportFixture("target/target-example.expected");
  // The script's output: the scatter's line, the names, "ID: values" per eye, a blank line,
  // the tables.
  const std::size_t tables = expected.find("target-based analysis");
  ASSERT_NE(tables, std::string::npos);
  std::vector<std::string> perEye = lines(expected.substr(0, tables));
  ASSERT_FALSE(perEye.empty());
  perEye.erase(perEye.begin());

  ProgramResult plain = runReport(dir.path, with(kColumns, {"--csv", "plain.csv", "t.csv"}));
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  ProgramResult target = runReport(dir.path, with(kColumns, {"--target", "target_cyl,target_axis",
                                                             "--csv", "target.csv", "t.csv"}));
  ASSERT_EQ(target.exitStatus, 0) << target.err;
  EXPECT_EQ(target.err, "");
  EXPECT_EQ(target.out, plain.out + "\n" + expected.substr(tables));

  const std::vector<std::string> plainCsv = lines(readFile(dir.file("plain.csv")));
  const std::vector<std::string> targetCsv = lines(readFile(dir.file("target.csv")));
  ASSERT_EQ(plainCsv.size(), 7u);
  ASSERT_EQ(targetCsv.size(), 7u);
  ASSERT_EQ(perEye.size(), 8u); // the names, six eyes, the blank line
  EXPECT_EQ(targetCsv[0], plainCsv[0] + kTargetHeader);
  const char* asRead[] = {"0.25,90", "0.25,180", "1,45", "0,0", "0.25,100", "-0.5,160"};
  for (std::size_t eye = 1; eye <= 6; ++eye) {
    const std::string& script = perEye[eye];
    const std::string id = script.substr(0, script.find(':'));
    EXPECT_EQ(targetCsv[eye],
              plainCsv[eye] + "," + asRead[eye - 1] + "," + script.substr(id.size() + 2))
        << "eye " << id;
  }
}

// One eye each, where the definitions decide: a vector is zero when its magnitude shows as
// 0.00 D (0.0035 D is, 0.0070 D is not), an achieved change opposite the intended one is an
// AE of +90 (never -90), a minus-cylinder target is transposed, and an eye without a target
// has no values and stays out of the SIA figures, though in the change's.
TEST(TargetAnalysis, EdgeCasesPerEye) {
  struct Case {
    const char* row;      // the table's line: id, t0, t1, target
    const char* expected; // the CSV's target cells
  };
  const Case cases[] = {
      {"opposite,1.00,90,2.00,90,0,0",
       "0,0,1.00,0.00,1.00,90.00,2.00,0.00,0.00,90.00,1.00,2.00,-1.00,-1.00,0.00"},
      {"tiny,1.00,0,1.50,0,1.00,0.1", "1,0.1,0.00,-,0.50,0.00,0.50,89.80,0.50,-,-,-,-,-,-"},
      {"small,1.00,0,1.50,0,1.00,0.2",
       "1,0.2,0.01,45.10,0.50,0.00,0.50,89.60,0.49,-45.10,71.62,71.63,0.00,-0.25,-0.50"},
      {"none,1.00,90,0.25,90,,", ",,,,,,,,,,,,,,"},
      {"minus,1.00,90,0.25,90,-0.50,0",
       "-0.5,0,0.50,0.00,0.75,0.00,0.25,90.00,0.25,0.00,1.50,0.50,0.75,1.50,0.00"},
      {"unchanged,0.75,120,0.75,120,0.25,100",
       "0.25,100,0.58,38.03,0.00,-,0.58,38.03,-0.58,-,0.00,1.00,0.00,0.00,0.00"},
      {"half,1.00,90,0.25,90,0.5,", ",,,,,,,,,,,,,,"},
  };
  std::string table = "id,m0,a0,m1,a1,tm,ta\n";
  for (const Case& c : cases) {
    table += std::string(c.row) + "\n";
  }
  TempDirectory dir;
  writeFile(dir.file("edge.csv"), table);
  ProgramResult result =
      runReport(dir.path, {"--id", "id", "--target", "tm,ta", "--csv", "e.csv", "edge.csv"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> csv = lines(readFile(dir.file("e.csv")));
  ASSERT_EQ(csv.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string& line = csv[i + 1];
    // The id, then 12 columns of the readings and the change, then the target's 15.
    std::size_t at = 0;
    for (int comma = 0; comma < 15 && at != std::string::npos; ++comma) {
      at = line.find(',', at + 1);
    }
    ASSERT_NE(at, std::string::npos) << cases[i].row;
    EXPECT_EQ(line.substr(at + 1), cases[i].expected) << cases[i].row;
  }
  const std::vector<std::string> summary = lines(result.out);
  ASSERT_GE(summary.size(), 3u);
  EXPECT_EQ(summary[2], "no target: 2 eyes with an empty target cell, left out of the "
                        "target-based analysis (edge.csv:5 (none), edge.csv:8 (half))");
  using Cells = std::vector<std::string>;
  EXPECT_EQ(summaryCells(result.out, "eyes with a target"), Cells{"5"});
  // SIA of the five: (-1, 0), (0.5, 0) twice, (0.75, 0) and 0 (SD: sqrt(0.55 / 4)); not the
  // change of all seven.
  EXPECT_EQ(summaryCells(result.out, "centroid of SIA (D)"), Cells{"0.150"});
  EXPECT_EQ(summaryCells(result.out, "|SIA| (D)"), (Cells{"5", "0.550", "0.371", "0.500"}));
  EXPECT_EQ(summaryCells(result.out, "|TIA| 0.00 D: no CI, IOS, FE, FI, torque"), Cells{"1"});
  EXPECT_EQ(summaryCells(result.out, "|TIA| or |SIA| 0.00 D: no AE"), Cells{"2"});
  // AE -45.10 and +90.00 at the open ends, 0.00 in [0, 5).
  EXPECT_EQ(summaryCells(result.out, "below -45"), Cells{"1"});
  EXPECT_EQ(summaryCells(result.out, "[0, 5)"), Cells{"1"});
  EXPECT_EQ(summaryCells(result.out, "45 and above"), Cells{"1"});
}

// --target-zero on a batch data file: every target is no astigmatism, so TIA is minus t0.
// The page gets the target's tables too; --skip-bad leaves an eye with a bad target cell out
// of the analysis only, and lists it.
TEST(TargetAnalysis, TargetZeroTheLeftOutAndThePage) {
  TempDirectory dir;
  writeFile(dir.file("z.txt"), "1.00 90 0.50 90\n2.00 180 0.50 0\n");
  ProgramResult zero =
      runReport(dir.path, {"--target-zero", "--csv", "z.csv", "--html", "z.html", "z.txt"});
  ASSERT_EQ(zero.exitStatus, 0) << zero.err;
  const std::vector<std::string> csv = lines(readFile(dir.file("z.csv")));
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(csv[1].substr(csv[1].find(",0,0,")),
            ",0,0,1.00,0.00,0.50,0.00,0.50,0.00,-0.50,0.00,0.50,0.50,0.50,0.50,0.00");
  EXPECT_EQ(csv[2].substr(csv[2].find(",0,0,")),
            ",0,0,2.00,90.00,1.50,90.00,0.50,90.00,-0.50,0.00,0.75,0.25,1.50,0.75,0.00");
  const std::string page = readFile(dir.file("z.html"));
  EXPECT_NE(page.find("<th>target-based analysis</th>"), std::string::npos);
  EXPECT_NE(page.find("<th>CI geometric mean (mean of ln CI)</th><td class=\"value\">0.612</td>"),
            std::string::npos);

  writeFile(dir.file("b.csv"), "m0,a0,m1,a1,tm,ta\n1,90,0.5,90,x,0\n1,90,0.5,90,0,0\n");
  ProgramResult bad = runReport(dir.path, {"--skip-bad", "--target", "tm,ta", "b.csv"});
  ASSERT_EQ(bad.exitStatus, 0) << bad.err;
  const std::vector<std::string> summary = lines(bad.out);
  ASSERT_GE(summary.size(), 3u);
  EXPECT_EQ(summary[2], "bad target cells: 1 eye with a target cell that is not a number, left "
                        "out of the target-based analysis by --skip-bad (b.csv:2)");
}

// The figures of the worked example: the scatter's least-squares line is the independent
// calculation's, the histogram counts the summary's bins, each polar plot names its
// centroid as the summary gives it; and every figure is named after the prefix.
TEST(TargetAnalysis, FiguresOfTheWorkedExample) {
  TempDirectory dir;
  writeFile(dir.file("t.csv"), reportFixture("target/target-example.csv"));
  const std::string expected = reportFixture("target/target-example.expected");
  ProgramResult result = runReport(
      dir.path, with(kColumns, {"--target", "target_cyl,target_axis", "--svg", "p", "t.csv"}));
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string scatter = readFile(dir.file("p-tia-sia.svg"));
  const std::string line = lines(expected)[0].substr(std::string("scatter: ").size());
  EXPECT_NE(scatter.find("; " + line + ".</desc>"), std::string::npos) << line;
  std::string counts;
  for (const char* bin : {"below -45",  "[-45, -40)", "[-40, -35)", "[-35, -30)", "[-30, -25)",
                          "[-25, -20)", "[-20, -15)", "[-15, -10)", "[-10, -5)",  "[-5, 0)",
                          "[0, 5)",     "[5, 10)",    "[10, 15)",   "[15, 20)",   "[20, 25)",
                          "[25, 30)",   "[30, 35)",   "[35, 40)",   "[40, 45)",   "45 and above"}) {
    const std::vector<std::string> cells = summaryCells(expected, bin);
    ASSERT_EQ(cells.size(), 1u) << bin;
    counts += " " + cells[0];
  }
  EXPECT_NE(readFile(dir.file("p-angle-of-error.svg")).find(counts + ".</desc>"), std::string::npos)
      << counts;
  for (const char* name : {"TIA", "SIA", "DV"}) {
    const std::string n = name;
    const std::string file = n == "TIA" ? "p-tia.svg" : n == "SIA" ? "p-sia.svg" : "p-dv.svg";
    const std::string centroid =
        "centroid " + summaryCells(expected, "centroid of " + n + " (D)").at(0) + " D at " +
        summaryCells(expected, "centroid axis of " + n + " (deg)").at(0) + "\u00B0 \u00B1 " +
        summaryCells(expected, "SD of the " + n + " centroid (D)").at(0) + " D (SD)";
    EXPECT_NE(readFile(dir.file(file)).find("6 eyes; " + centroid + ".</desc>"), std::string::npos)
        << centroid;
  }
}

#ifndef _WIN32
// A million eyes with a target, as a table through a pipe, within the memory budget: the
// analysis counts shown values, it keeps none.
TEST(TargetAnalysis, AMillionEyesWithATargetStayWithinTheBudget) {
  std::string why;
  if (!memoryIsMeasurable(why)) {
    GTEST_SKIP() << why;
  }
  const ProgramResult table = runReportOnAMillionRows(
      {"--table", "--target", "tm,ta"}, "m0,a0,m1,a1,tm,ta\n", "1.25,90,0.5,180,0.25,90\n");
  expectMillionRowsWithinBudget(table);
  EXPECT_EQ(summaryCells(table.out, "eyes with a target"), std::vector<std::string>{"1000000"});
}
#endif

TEST(TargetAnalysis, RefusedRuns) {
  const std::string table = "eye,m0,a0,m1,a1,tm,ta\nA,1,90,0.5,90,0.25,90\nB,1,90,0.5,90,abc,9\n";
  const std::string columns =
      "the header's columns are \"eye\", \"m0\", \"a0\", \"m1\", \"a1\", \"tm\", \"ta\"; --t0 "
      "MAG,AXIS and --t1 MAG,AXIS choose the readings by header name or number, --id and --group "
      "the ID and group columns, --target MAG,AXIS the target's columns";
  const RefusedRun cases[] = {
      {"an unknown target column",
       {{"t.csv", table}},
       {"--t0", "m0,a0", "--t1", "m1,a1", "--target", "tx,ta", "t.csv"},
       "t.csv: --target \"tx\": no such column (" + columns + ")"},
      {"a target column past the header's",
       {{"t.csv", table}},
       {"--t0", "m0,a0", "--t1", "m1,a1", "--target", "tm,8", "t.csv"},
       "t.csv: --target 8: no such column, the header has 7 (" + columns + ")"},
      {"a target column that is a reading's",
       {{"t.csv", table}},
       {"--t0", "m0,a0", "--t1", "m1,a1", "--target", "tm,a1", "t.csv"},
       "t.csv: column \"a1\" is chosen twice (by --t1 and another of --t0, --t1, --target, --id, "
       "--group)"},
      {"a target that is one column",
       {{"t.csv", table}},
       {"--target", "tm", "t.csv"},
       "torivect-report: --target: \"tm\" is not MAG,AXIS (two column names or numbers) (see "
       "--help)"},
      {"a target given twice",
       {{"t.csv", table}},
       {"--target", "tm,ta", "--target", "tm,ta", "t.csv"},
       "torivect-report: --target given 2 times (one target, MAG,AXIS, per run) (see --help)"},
      {"a target and no target",
       {{"t.csv", table}},
       {"--target", "tm,ta", "--target-zero", "t.csv"},
       "torivect-report: --target and --target-zero exclude each other (see --help)"},
      {"target columns of a batch data file",
       {{"t.csv", table}, {"b.txt", "1 90 0.5 90\n"}},
       {"--target", "tm,ta", "--csv", "out.csv", "t.csv", "b.txt"},
       "torivect-report: --target: b.txt is a batch data file, which has no target columns "
       "(--target-zero sets every eye's target to no astigmatism)"},
      {"a target cell that is no number",
       {{"t.csv", table}},
       {"--id", "eye", "--target", "tm,ta", "--csv", "out.csv", "t.csv"},
       "t.csv:3: column \"tm\": not a number: \"abc\" (ID \"B\")"},
      {"the columns in order, less the target's, are not four",
       {{"t.csv", "m0,a0,m1,a1,tm\n1,90,0.5,90,0\n"}},
       {"--target", "tm,a1", "t.csv"},
       "t.csv: the header has 3 columns besides --id, --group and --target; without --t0 and --t1 "
       "it must have 4 (the header's columns are \"m0\", \"a0\", \"m1\", \"a1\", \"tm\"; --t0 "
       "MAG,AXIS and --t1 MAG,AXIS choose the readings by header name or number, --id and --group "
       "the ID and group columns, --target MAG,AXIS the target's columns)"},
  };
  for (const RefusedRun& c : cases) {
    expectRefused(c);
  }
}

} // namespace
} // namespace torivect::testing
