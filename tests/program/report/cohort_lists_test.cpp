// Eyes with a reading that is not there (an empty cell, or a bad one left out by --skip-bad)
// stay out of that reading's statistics and the change only, and are named; readings no eye
// can have are kept and listed under "check these", or refused; every list names its first
// 10 eyes by file, row and ID and counts all; the CSV keeps the ID and group and leaves the
// cells of a reading that is not there empty. The eyes are made in-process as an input gives
// them, and as batch files where those can hold them.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "program/report/report_run.h"
#include "program/report/summary_cells.h"
#include "report/cohort.h"
#include "report/csv_output.h"
#include "report/plausibility.h"
#include "report/summary_table.h"

namespace torivect::testing {
namespace {

using report::EyeInput;
using report::ReadingState;

EyeInput eye(std::int64_t row, float m0, float a0, float m1, float a1, std::string id = "") {
  EyeInput e;
  e.origin.file = "t.csv";
  e.origin.row = row;
  e.origin.id = std::move(id);
  e.t0Magnitude = m0;
  e.t0Axis = a0;
  e.t1Magnitude = m1;
  e.t1Axis = a1;
  return e;
}

EyeInput without(EyeInput e, bool t0, ReadingState state) {
  (t0 ? e.t0 : e.t1) = state;
  return e;
}

// The summary of the eyes as one cohort of the file t.csv.
std::string summaryOf(const std::vector<EyeInput>& eyes) {
  report::Cohort cohort;
  cohort.files = {"t.csv"};
  for (const EyeInput& e : eyes) {
    report::addRow(cohort, e.origin, report::makeCohortRow(e));
  }
  std::array<report::VectorStatistics, 3> stats;
  for (report::Reading reading : report::kReadings) {
    stats[static_cast<std::size_t>(reading)] = report::summarise(report::sampleOf(cohort, reading));
  }
  return report::summaryText(report::makeSummaryTable(cohort, stats));
}

// The column of one reading (0 t0, 1 t1, 2 change): the cells of every line of the table.
std::vector<std::string> column(const std::string& summary, std::size_t reading) {
  std::vector<std::string> cells;
  const std::vector<std::string> lines = splitLines(summary);
  std::size_t i = 0;
  while (i < lines.size() && !lines[i].empty()) {
    ++i;
  }
  for (i += 2; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string label = lines[i].substr(0, lines[i].find("  "));
    const std::vector<std::string> row = summaryCells(summary, label);
    cells.push_back(label + ": " + (row.size() == 3 ? row[reading] : "?"));
  }
  return cells;
}

// An eye without t1 (its cells hold nothing meaningful: here a not-a-number and 999) counts
// in t0 as if its t1 were there; an eye without t0 counts in t1 alike; the change holds only
// the eyes with both. No eye takes another's values.
TEST(CohortLists, AReadingNotThereStaysOutOfItsStatisticsOnly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<EyeInput> whole = {eye(2, 1.0f, 90, 0.5f, 80), eye(3, 0.75f, 80, 0.25f, 100),
                                       eye(4, 1.25f, 100, 1.0f, 95), eye(5, 0.5f, 180, 0.75f, 10),
                                       eye(6, 1.0f, 95, 0.5f, 45)};
  const EyeInput noT1 = without(eye(7, 2.5f, 30, nan, 999, "P6"), false, ReadingState::Missing);
  const EyeInput badT0 = without(eye(8, nan, 0, 1.75f, 60, "P7"), true, ReadingState::Bad);

  std::vector<EyeInput> mixed = whole;
  mixed.push_back(noT1);
  mixed.push_back(badT0);
  std::vector<EyeInput> t0Only = whole;
  t0Only.push_back(eye(7, 2.5f, 30, 0, 0));
  std::vector<EyeInput> t1Only = whole;
  t1Only.push_back(eye(8, 0, 0, 1.75f, 60));

  const std::string summary = summaryOf(mixed);
  EXPECT_EQ(column(summary, 0), column(summaryOf(t0Only), 0));
  EXPECT_EQ(column(summary, 1), column(summaryOf(t1Only), 1));
  EXPECT_EQ(column(summary, 2), column(summaryOf(whole), 2));
  EXPECT_EQ(summaryCells(summary, "eyes"), (std::vector<std::string>{"6", "6", "5"}));
  const std::vector<std::string> lines = splitLines(summary);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "torivect-report 3.1.0: 7 rows from 1 file, 7 in the statistics");
  EXPECT_EQ(lines[1], "left out: none");
  EXPECT_EQ(lines[2], "missing: 1 eye with an empty reading, left out of that reading and the "
                      "change (t.csv:7 (P6))");
  EXPECT_EQ(lines[3], "bad cells: 1 eye with a cell that is not a number, left out of that "
                      "reading and the change by --skip-bad (t.csv:8 (P7))");
  EXPECT_EQ(lines[4], "");
}

// 1, 10 and 11 eyes in each list: all named up to 10, then ", ..." and the count of all. An
// eye with neither reading is in no statistics; a row with a value that is not finite is left
// out whole and named with its ID.
TEST(CohortLists, ListsNameTheFirstTenAndCountAll) {
  const float inf = std::numeric_limits<float>::infinity();
  for (int n : {1, 10, 11}) {
    std::vector<EyeInput> eyes = {eye(1, 1, 90, 0.5f, 90)};
    std::string missing;
    std::string leftOut;
    std::string odd;
    for (int i = 0; i < n; ++i) {
      const std::string id = "P" + std::to_string(i + 1);
      const std::int64_t row = 10 + i;
      EyeInput both = without(eye(row, 0, 0, 0, 0, id), true, ReadingState::Missing);
      eyes.push_back(without(both, false, ReadingState::Missing));
      eyes.push_back(eye(100 + i, inf, 0, 1, 0, "L" + std::to_string(i + 1)));
      eyes.push_back(eye(200 + i, 1, 190, 1, 90));
      if (i < 10) {
        const std::string sep = i == 0 ? "" : ", ";
        missing += sep + "t.csv:" + std::to_string(row) + " (" + id + ")";
        leftOut += sep + "t.csv:" + std::to_string(100 + i) + " (L" + std::to_string(i + 1) + ")";
        odd += (i == 0 ? "" : "; ") + std::string("t.csv:") + std::to_string(200 + i) +
               ": t0 axis 190 is outside 0 to 180";
      }
    }
    const std::string more = n > 10 ? ", ..." : "";
    const std::string s = n == 1 ? "" : "s";
    const std::string es = n == 1 ? "" : "s";
    const std::vector<std::string> lines = splitLines(summaryOf(eyes));
    ASSERT_GE(lines.size(), 5u) << n;
    EXPECT_EQ(lines[0], "torivect-report 3.1.0: " + std::to_string(3 * n + 1) +
                            " rows from 1 file, " + std::to_string(n + 1) + " in the statistics")
        << n;
    EXPECT_EQ(lines[1], "left out: " + std::to_string(n) + " row" + s +
                            " with a value that is not finite (" + leftOut + more + ")")
        << n;
    EXPECT_EQ(lines[2], "missing: " + std::to_string(n) + " eye" + es +
                            " with an empty reading, left out of that reading and the change (" +
                            missing + more + ")")
        << n;
    EXPECT_EQ(lines[3], "check these: " + std::to_string(n) + " eye" + es +
                            " with a reading no eye can have, kept in the statistics (" + odd +
                            more + ")")
        << n;
    EXPECT_EQ(lines[4], "") << n;
  }
}

// The bounds are plausible; just beyond them is not; the change is judged when both readings
// are there, and the cells of a reading that is not there are not judged at all.
TEST(CohortLists, WhatIsOddAboutAnEye) {
  struct Case {
    EyeInput eye;
    std::string odd;
  };
  const Case cases[] = {
      {eye(1, 10, 0, 10, 180), ""},
      {eye(1, -10, 180, -10, 0), ""},
      {eye(1, 10.01f, 90, 1, 90), "t0 magnitude 10.01 D is above 10 D"},
      {eye(1, 1, 90, -10.5f, 90),
       "t1 magnitude -10.5 D is above 10 D, the change -11.5 D is above 10 D"},
      {eye(1, 1, -0.5f, 1, 180.5f),
       "t0 axis -0.5 is outside 0 to 180, t1 axis 180.5 is outside 0 to 180"},
      {eye(1, 5.5f, 90, 5.5f, 0), "the change -11 D is above 10 D"},
      {without(eye(1, 1, 90, 50, 400), false, ReadingState::Missing), ""},
      {without(eye(1, 12, 360, 1, 90), true, ReadingState::Bad), ""},
      {eye(1, std::numeric_limits<float>::quiet_NaN(), 400, 50, 90), ""},
  };
  for (const Case& c : cases) {
    const report::CohortRow row = report::makeCohortRow(c.eye);
    EXPECT_EQ(report::implausibleReadings(row), c.odd)
        << c.eye.t0Magnitude << " " << c.eye.t0Axis << " " << c.eye.t1Magnitude << " "
        << c.eye.t1Axis;
  }
}

// Odd readings are kept in the statistics and listed in the summary and on the page; with
// --refuse-implausible the first one ends the run with its file, row and value, and leaves no
// output behind.
TEST(CohortLists, CheckTheseAndRefuseImplausible) {
  TempDirectory dir;
  writeFile(dir.file("a.txt"), "1 90 0.5 90\n12.5 90 12.5 90\n1 200 1 20\n");
  ProgramResult result = runReport(dir.path, {"--html", "r.html", "a.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string check =
      "check these: 2 eyes with a reading no eye can have, kept in the statistics (a.txt:2: t0 "
      "magnitude 12.5 D is above 10 D, t1 magnitude 12.5 D is above 10 D; a.txt:3: t0 axis 200 "
      "is outside 0 to 180)";
  const std::vector<std::string> lines = splitLines(result.out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], check);
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(summaryCells(result.out, "eyes"), (std::vector<std::string>{"3", "3", "3"}));
  EXPECT_NE(readFile(dir.file("r.html")).find("<p>" + check + "</p>\n"), std::string::npos);

  ProgramResult refused =
      runReport(dir.path, {"--refuse-implausible", "--csv", "r.csv", "--html", "p.html", "a.txt"});
  EXPECT_EQ(errorLines(refused),
            std::vector<std::string>{"a.txt:2: t0 magnitude 12.5 D is above 10 D, t1 magnitude "
                                     "12.5 D is above 10 D (refused by --refuse-implausible)"});
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"a.txt", "r.html"}));

  // Without an odd reading the option changes nothing.
  writeFile(dir.file("a.txt"), "1 90 0.5 90\n10 180 10 0\n-10 0 -9.5 180\n");
  ProgramResult plain = runReport(dir.path, {"a.txt"});
  ProgramResult strict = runReport(dir.path, {"--refuse-implausible", "a.txt"});
  EXPECT_EQ(strict.exitStatus, 0) << strict.err;
  EXPECT_EQ(strict.out, plain.out);
  EXPECT_EQ(splitLines(plain.out)[2], "");
}

// The ID and the group (quoted where they hold a comma or a quote), the values as read, and
// empty cells for a reading that is not there and for the change then.
TEST(CohortLists, CsvKeepsIdGroupAndEmptyCells) {
  report::CsvColumns both;
  both.id = true;
  both.group = true;
  EXPECT_EQ(report::csvHeader(both),
            "file,row,id,group,t0_magnitude,t0_axis,t1_magnitude,t1_axis,change_magnitude,"
            "change_axis,t0_x,t0_y,t1_x,t1_y,change_x,change_y\n");
  report::CsvColumns idOnly;
  idOnly.id = true;
  EXPECT_EQ(report::csvHeader(idOnly).substr(0, 28), "file,row,id,t0_magnitude,t0_");

  EyeInput whole = eye(2, 2, 30, 1, 30, "P,1");
  whole.origin.group = "toric \"A\"";
  const EyeInput noT1 = without(eye(3, 1, 90, 7, 7, "P2"), false, ReadingState::Missing);
  const EyeInput badT0 = without(eye(4, 9, 9, 0.5f, 180, "P3"), true, ReadingState::Bad);
  struct Case {
    EyeInput eye;
    report::CsvColumns columns;
    std::string line;
  };
  const Case cases[] = {
      {whole, both,
       "t.csv,2,\"P,1\",\"toric \"\"A\"\"\",2,30,1,30,-1.00,30,1.000000,1.732051,0.500000,"
       "0.866025,-0.500000,-0.866025\n"},
      {noT1, idOnly, "t.csv,3,P2,1,90,,,,,-1.000000,0.000000,,,,\n"},
      {badT0, both, "t.csv,4,P3,,,,0.5,180,,,,,0.500000,0.000000,,\n"},
      {noT1, {}, "t.csv,3,1,90,,,,,-1.000000,0.000000,,,,\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(report::csvLine(c.eye.origin, report::makeCohortRow(c.eye), c.columns), c.line);
  }
}

} // namespace
} // namespace torivect::testing
