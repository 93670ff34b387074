// Batch data files are read strictly unless --free-form is given: each row is four numbers on
// its own line. The exports that the batch run's full rules turn into a wrong cohort without a
// word (empty cells taking the row before's values, a row spread over lines, a decimal comma,
// Excel's empty rows) stop the run with the line and what was found; --free-form reads the
// batch run's rules as before and counts the values they leave out; --header never takes an
// eye for the column names.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program/report/report_run.h"
#include "program/report/summary_cells.h"

namespace torivect::testing {
namespace {

const std::string kHint = "; a row is 4 numbers on one line (--free-form reads the batch run's "
                          "rules)";

TEST(InputStrictBatch, ARowThatIsNotFourNumbersOnItsLineStopsTheRun) {
  using Case = RefusedRun;
  const Case cases[] = {
      {"empty cells of an eye lost to follow-up",
       {{"a.txt", "1.5 10 0.25 100\n2.8,89,,\n1 90 0.5 90\n"}},
       {"a.txt"},
       "a.txt:2: number 3 of 4 is empty (a null value)" + kHint},
      {"a gap inside a row",
       {{"a.txt", "2.25,,-0.25,64\n"}},
       {"a.txt"},
       "a.txt:1: number 2 of 4 is empty (a null value)" + kHint},
      {"an empty first cell",
       {{"a.txt", "1 2 3 4\n,90,0.5,180\n"}},
       {"a.txt"},
       "a.txt:2: number 1 of 4 is empty (a null value)" + kHint},
      {"Excel's formatted empty rows",
       {{"a.txt", "1 2 3 4\r\n,,,\r\n,,,\r\n"}},
       {"a.txt"},
       "a.txt:2: number 1 of 4 is empty (a null value)" + kHint},
      {"a repeat count",
       {{"a.txt", "4*0\n"}},
       {"a.txt"},
       "a.txt:1: a repeat count as number 1 of 4: found \"4*0\"" + kHint},
      {"a repeat count of nulls",
       {{"a.txt", "1 90 2*\n"}},
       {"a.txt"},
       "a.txt:1: a repeat count as number 3 of 4: found \"2*\"" + kHint},
      {"a slash before the fourth number",
       {{"a.txt", "1 90 0.5/ 180\n"}},
       {"a.txt"},
       "a.txt:1: a slash after 3 of 4 numbers" + kHint},
      {"a comma and a slash",
       {{"a.txt", "1 90,/\n"}},
       {"a.txt"},
       "a.txt:1: a slash after 2 of 4 numbers" + kHint},
      {"a row over two lines",
       {{"a.txt", "1 2 3 4\n\n1.25 90\n0.5 180\n"}},
       {"a.txt"},
       "a.txt:3: only 2 of 4 numbers on the line" + kHint},
      {"a separator and the line's end",
       {{"a.txt", "1,90,0.5,\n180\n"}},
       {"a.txt"},
       "a.txt:1: only 3 of 4 numbers on the line" + kHint},
      {"after a header line",
       {{"a.txt", "m0 a0 m1 a1\n1 2 3\n4 5 6 7\n"}},
       {"--header", "a.txt"},
       "a.txt:2: only 3 of 4 numbers on the line" + kHint},
      {"in the second file, with the outputs asked for",
       {{"a.txt", "1 2 3 4\n"}, {"b.txt", "1 2 3 4\n1 2 ,, 4\n"}},
       {"--csv", "r.csv", "--html", "r.html", "a.txt", "b.txt"},
       "b.txt:2: number 3 of 4 is empty (a null value)" + kHint},
      // The input ends inside the row: the same message as by the full rules.
      {"the last line cut short",
       {{"a.txt", "1 2 3 4\n1.25 90"}},
       {"a.txt"},
       "a.txt:2: the last row has only 2 of 4 numbers"},
      // What both rules refuse keeps its message.
      {"tabs with decimal commas",
       {{"a.txt", "1,25\t90\t0,5\t180\n"}},
       {"a.txt"},
       "a.txt:1: more than 4 numbers on one line (the rest would be ignored)"},
      {"a European row",
       {{"a.txt", "2,25;96;-0,25;64\n"}},
       {"a.txt"},
       "a.txt:1: Bad real number in item 2 of list input: found \"25;96;-0\""},
      {"a unit after a number",
       {{"a.txt", "2.25 D 96 -0.25 64\n"}},
       {"a.txt"},
       "a.txt:1: Bad real number in item 2 of list input: found \"D\""},
      // --header on a file without names would drop its first eye.
      {"--header on a first line of numbers",
       {{"a.txt", "1.25 90 0.5 180\n2 45 1 30\n"}},
       {"--header", "a.txt"},
       "a.txt:1: the first line holds numbers, not names"},
      {"--header on numbers in every form the rules read",
       {{"a.txt", "-inf, NaN(7f) 1.5e-3 .5 2d+1 1.5-3 3*  +  2*-1 / names\n1 2 3 4\n"}},
       {"--free-form", "--header", "a.txt"},
       "a.txt:1: the first line holds numbers, not names"},
      {"--header on a CSV-like line of numbers",
       {{"a.txt", "1.25,90,0.5,180\r\n"}},
       {"--header", "a.txt"},
       "a.txt:1: the first line holds numbers, not names"},
  };
  for (const Case& c : cases) {
    expectRefused(c);
  }
}

// A first line with anything that is no number is the names, with or without --free-form;
// a blank first line is passed over as before.
TEST(InputStrictBatch, HeaderLinesThatHoldNames) {
  const std::string rows = "1.25 90 0.5 180\n2 45 1 30\n";
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), rows);
  const ProgramResult plain = runReport(dir.path, {"--csv", "rows.csv", "rows.txt"});
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  const std::string csv = readFile(dir.file("rows.csv"));
  const std::string headers[] = {
      "m0 a0 m1 a1",   "1.25 90 0.5 OD", "t0 t1 (names)", "1.25 90 0.5 180x",
      "inf 90 nan( 1", "1 2 3 4*x",      "1e 2 3 4",      "1..5 2 3 4",
      "2*1* 3",        "infinit 1 2 3",  "nan(7g) 1 2 3", ",,,",
      "/ 1 2 3 4",
  };
  for (const std::string& header : headers) {
    for (const char* form : {"--header", "--free-form"}) {
      writeFile(dir.file("rows.txt"), header + "\n" + rows);
      std::vector<std::string> arguments = {"--header", "--csv", "rows.csv", "rows.txt"};
      if (std::string(form) == "--free-form") {
        arguments.insert(arguments.begin(), form);
      }
      ProgramResult result = runReport(dir.path, arguments);
      EXPECT_EQ(result.exitStatus, 0) << header << ": " << result.err;
      EXPECT_EQ(result.out, plain.out) << header;
      // The rows are numbered after the header line, from 1.
      EXPECT_EQ(readFile(dir.file("rows.csv")), csv) << header;
    }
  }
}

// The values the full rules leave out (null values, those after a slash, repeated nulls) are
// each the row before's; the summary counts them. A file read alike by both rules shows none.
TEST(InputStrictBatch, FreeFormCountsTheValuesItLeavesOut) {
  TempDirectory dir;
  writeFile(dir.file("a.txt"), "1 90 0.5 90\n,,1/\n2*,3 4\n1 2 3 4\n");
  writeFile(dir.file("b.txt"), "1 2\n3 4\n");
  ProgramResult result = runReport(dir.path, {"--free-form", "a.txt", "b.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> lines = splitLines(result.out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "torivect-report 3.1.0: 5 rows from 2 files, 5 in the statistics");
  EXPECT_EQ(lines[1], "left out: none");
  EXPECT_EQ(lines[2], "skipped: 5 values left out by the --free-form rules, each the row before's");
  EXPECT_EQ(lines[3], "");

  writeFile(dir.file("a.txt"), "1 90 0.5 90\n1 2 3 4\n");
  ProgramResult none = runReport(dir.path, {"--free-form", "a.txt", "b.txt"});
  ASSERT_EQ(none.exitStatus, 0) << none.err;
  EXPECT_EQ(splitLines(none.out)[2], "");
}

} // namespace
} // namespace torivect::testing
