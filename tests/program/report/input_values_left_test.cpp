// No value of an input is thrown away silently: a value on the line where a row ends that no
// row takes (a fifth number or null value, what a repeat count has left) stops the run with a
// message naming the file and the line, and a file whose lines end in CR alone (one line to
// the batch reader) is named as such. Endings the batch reader reads as nothing (blanks, a
// separator at the line's end, anything after a slash, CR LF) read exactly as before, by the
// strict rows and by --free-form (repeat counts and rows over lines need --free-form).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/report/report_run.h"

namespace torivect::testing {
namespace {

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += line;
  }
  return text;
}

const std::string kOverRule = " (the rest would be ignored)";
const std::string kCrAlone = "; the file's lines end in CR alone";

TEST(InputValuesLeft, AValueNoRowTakesStopsTheRun) {
  using Case = RefusedRun;
  const Case cases[] = {
      {"lines ended by CR alone",
       {{"a.txt", repeated("1.25 90 0.5 180\r", 100)}},
       {"a.txt"},
       "a.txt:1: more than 4 numbers on one line" + kOverRule + kCrAlone},
      {"two eyes on one line",
       {{"a.txt", "1 90 0 0\n1.25 90 0.5 180 2 45 1 30\n"}},
       {"a.txt"},
       "a.txt:2: more than 4 numbers on one line" + kOverRule},
      {"a fifth value after a comma",
       {{"a.txt", "1,90,0,0,7\n"}},
       {"a.txt"},
       "a.txt:1: more than 4 numbers on one line" + kOverRule},
      {"a fifth, null value",
       {{"a.txt", "1,90,0,0,,\n"}},
       {"a.txt"},
       "a.txt:1: more than 4 numbers on one line" + kOverRule},
      {"a word after the row",
       {{"a.txt", "1 90 0 0 OD\n"}},
       {"a.txt"},
       "a.txt:1: more than 4 numbers on one line" + kOverRule},
      {"a repeat count beyond the row",
       {{"a.txt", "1 90 0 0\n5*1\n"}},
       {"--free-form", "a.txt"},
       "a.txt:2: more than 4 numbers on one line" + kOverRule},
      {"a value after a repeat that fills the row",
       {{"a.txt", "4*1 2\n"}},
       {"--free-form", "a.txt"},
       "a.txt:1: more than 4 numbers on one line" + kOverRule},
      {"a row over two lines, the second one too long",
       {{"a.txt", "1 90\n\n0 0 3\n"}},
       {"--free-form", "a.txt"},
       "a.txt:3: more than 4 numbers on one line" + kOverRule},
      {"CR LF line ends are no CR alone",
       {{"a.txt", "1 90 0 0\r\n1 90 0 0 9\r\n"}},
       {"a.txt"},
       "a.txt:2: more than 4 numbers on one line" + kOverRule},
      {"a CR inside the line",
       {{"a.txt", "1 90 0 0 9\r8\n"}},
       {"a.txt"},
       "a.txt:1: more than 4 numbers on one line" + kOverRule + kCrAlone},
      {"after a header line",
       {{"a.txt", "m0 a0 m1 a1\n1 90 0 0 1\n"}},
       {"--header", "a.txt"},
       "a.txt:2: more than 4 numbers on one line" + kOverRule},
      {"in the second file, with a CSV asked for",
       {{"a.txt", "1 2 3 4\n"}, {"b.txt", "1 2 3 4\n5 6 7 8 9\n"}},
       {"--csv", "out.csv", "a.txt", "b.txt"},
       "b.txt:2: more than 4 numbers on one line" + kOverRule},
  };
  for (const Case& c : cases) {
    expectRefused(c);
  }
}

// Each variant holds the same two rows as the plain file and gives its summary and CSV byte
// for byte.
TEST(InputValuesLeft, EndingsThatHoldNoValueReadAsThePlainFile) {
  const std::string plain = "1.25 90 0.5 180\n2 45 1 30\n";
  struct Variant {
    std::string text;
    bool strict; // four numbers on each row's line: read alike without --free-form
  };
  const Variant variants[] = {
      {"1.25 90 0.5 180 \t \n2 45 1 30\t\n", true},
      {"1.25,90,0.5,180,\n2,45,1,30 ,\n", true},
      {"1.25 90 0.5 180 / t0 and t1 of OD\n2 45 1 30/7\n", true},
      {"1.25 90 0.5 180 ,/ 9\n2 45 1 30\n", true},
      {"1.25 90 0.5 180\r\n2 45 1 30\r\n\r\n", true},
      {"\n \n1.25 90 0.5 180\n\n\t\n2 45 1 30", true},
      {"1.25 90\n0.5 180\n2 45 1 1*30\n", false},
      {"1.25 90 0.5 180 \r \r\n2 45 1 30\r", true},
  };
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), plain);
  const ProgramResult expected = runReport(dir.path, {"--csv", "rows.csv", "rows.txt"});
  ASSERT_EQ(expected.exitStatus, 0) << expected.err;
  const std::string expectedCsv = readFile(dir.file("rows.csv"));
  for (const Variant& variant : variants) {
    std::vector<std::vector<std::string>> runs = {{"--free-form", "--csv", "rows.csv", "rows.txt"}};
    if (variant.strict) {
      runs.push_back({"--csv", "rows.csv", "rows.txt"});
    }
    for (const std::vector<std::string>& arguments : runs) {
      writeFile(dir.file("rows.txt"), variant.text);
      ProgramResult result = runReport(dir.path, arguments);
      EXPECT_EQ(result.exitStatus, 0) << variant.text << result.err;
      EXPECT_EQ(result.err, "") << variant.text;
      EXPECT_EQ(result.out, expected.out) << variant.text << arguments[0];
      EXPECT_EQ(readFile(dir.file("rows.csv")), expectedCsv) << variant.text << arguments[0];
    }
  }
}

} // namespace
} // namespace torivect::testing
