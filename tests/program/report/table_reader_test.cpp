// Tables as spreadsheets export them: each fixture of tests/report/data/tables either reads
// exactly the eyes a person sees in the sheet (written out by hand below: the row a
// spreadsheet shows, the ID and group, the four floats bit for bit and which readings are
// there), or the built tool stops with the message that names the line, the column and the
// option that reads it.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "program/report/report_run.h"
#include "report/cohort_input.h"
#include "report/report_options.h"
#include "support/float_bits.h"

namespace torivect::testing {
namespace {

using report::EyeInput;
using report::ReadingState;

constexpr ReadingState P = ReadingState::Present;
constexpr ReadingState M = ReadingState::Missing;
constexpr ReadingState B = ReadingState::Bad;
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();

struct Eye {
  std::int64_t row;
  float m0, a0, m1, a1; // 0 for a reading that is not there
  ReadingState t0 = P;
  ReadingState t1 = P;
  std::string id = {};
  std::string group = {};
};

struct TableCase {
  std::string file;
  std::vector<std::string> options;
  std::vector<Eye> eyes;    // what is read, or
  std::string error;        // the message of a run that fails (status 2)
  std::int64_t skipped = 0; // lines passed over
};

std::string tablesDir() {
  return std::string(TORIVECT_REPORT_TEST_DATA_DIR) + "/tables";
}

// The options as the tool's command line parses them.
report::InputOptions inputOptions(std::vector<std::string> arguments, const std::string& file) {
  arguments.insert(arguments.begin(), "torivect-report");
  arguments.push_back(file);
  std::vector<char*> argv = argvOf(arguments);
  return report::parseReportOptions(static_cast<int>(arguments.size()), argv.data()).input;
}

const char* stateName(ReadingState state) {
  switch (state) {
  case ReadingState::Present:
    return "present";
  case ReadingState::Missing:
    return "missing";
  case ReadingState::Bad:
    return "bad";
  }
  return "?";
}

std::string shown(const Eye& eye) {
  std::ostringstream text;
  text.precision(9);
  text << "row " << eye.row << " id \"" << eye.id << "\" group \"" << eye.group << "\" t0 "
       << stateName(eye.t0) << " " << eye.m0 << " x " << eye.a0 << ", t1 " << stateName(eye.t1)
       << " " << eye.m1 << " x " << eye.a1;
  return text.str();
}

bool same(const Eye& a, const Eye& b) {
  return a.row == b.row && a.id == b.id && a.group == b.group && bits(a.m0) == bits(b.m0) &&
         bits(a.a0) == bits(b.a0) && bits(a.m1) == bits(b.m1) && bits(a.a1) == bits(b.a1) &&
         a.t0 == b.t0 && a.t1 == b.t1;
}

// What differs between the eyes read and the eyes expected; empty when they agree.
std::string readDifference(const TableCase& c) {
  const std::string path = tablesDir() + "/" + c.file;
  std::vector<Eye> read;
  const report::FileReadCounts counts =
      report::readCohortFile(path, inputOptions(c.options, path), [&read](const EyeInput& eye) {
        read.push_back({eye.origin.row, eye.t0Magnitude, eye.t0Axis, eye.t1Magnitude, eye.t1Axis,
                        eye.t0, eye.t1, eye.origin.id, eye.origin.group});
      });
  std::string difference;
  for (std::size_t i = 0; i < std::max(read.size(), c.eyes.size()); ++i) {
    if (i >= read.size()) {
      difference += "\n  not read: " + shown(c.eyes[i]);
    } else if (i >= c.eyes.size()) {
      difference += "\n  read, not expected: " + shown(read[i]);
    } else if (!same(read[i], c.eyes[i])) {
      difference += "\n  read:     " + shown(read[i]) + "\n  expected: " + shown(c.eyes[i]);
    }
  }
  if (counts.skippedLines != c.skipped) {
    difference += "\n  lines skipped: " + std::to_string(counts.skippedLines) + ", expected " +
                  std::to_string(c.skipped);
  }
  return difference;
}

std::string runDifference(const TableCase& c) {
  std::vector<std::string> arguments = c.options;
  arguments.push_back(c.file);
  const ProgramResult result = runReport(tablesDir(), arguments);
  std::string difference;
  if (result.err != c.error + "\n") {
    difference += "\n  message:  " + result.err + "  expected: " + c.error;
  }
  if (result.exitStatus != 2 || !result.out.empty()) {
    difference += "\n  status " + std::to_string(result.exitStatus) + ", output \"" +
                  result.out.substr(0, 200) + "\"";
  }
  return difference;
}

// The same four eyes, written in the styles a spreadsheet exports.
const std::vector<Eye> kFourEyes = {
    {2, 1.25f, 90.0f, 0.5f, 180.0f},
    {3, 2.8f, 89.0f, 0.75f, 95.0f},
    {4, 0.5f, 10.0f, 0.25f, 170.0f},
    {5, 3.75f, 175.0f, 1.5f, 5.0f},
};

const char* const kColumnHint = "--t0 MAG,AXIS and --t1 MAG,AXIS choose the readings by header "
                                "name or number, --id and --group the ID and group columns";
const std::string kSheetColumns =
    "the header's columns are \"patient\", \"eye\", \"age\", \"pre_sph\", \"pre_cyl\", "
    "\"pre_axis\", \"post_sph\", \"post_cyl\", \"post_axis\", \"notes\"";
const std::string kFirstLineNumbers =
    ":1: the first line holds numbers, not column names: a table needs a header line (--batch "
    "reads the file as a batch data file)";

const std::vector<Eye> kSheetEyes = {
    {2, 2.25f, 96.0f, -0.25f, 64.0f, P, P, "P1000", "OD"},
    {3, 1.75f, 12.0f, 0.5f, 170.0f, P, P, "P1001", "OS"},
    {4, 3.5f, 88.0f, 0.0f, 0.0f, P, M, "P1002", "OD"},
};

std::vector<Eye> withoutIdAndGroup(std::vector<Eye> eyes) {
  for (Eye& eye : eyes) {
    eye.id.clear();
    eye.group.clear();
  }
  return eyes;
}

TEST(TableReader, ExportStyles) {
  const std::vector<TableCase> cases = {
      // Plain CSV, tab-separated, every cell quoted, CR-only line ends.
      {"plain.csv", {}, kFourEyes, ""},
      {"plain.tsv", {}, kFourEyes, ""},
      {"quoted.csv", {}, kFourEyes, ""},
      {"cr-only.csv", {}, kFourEyes, ""},
      // Excel's "CSV UTF-8": a byte order mark, CR LF, a trailing empty line.
      {"excel-utf8.csv", {}, kFourEyes, "", 1},
      // Units after the numbers, with and without blanks, in any case; the degree sign in
      // UTF-8 and as the Latin-1 byte 0xB0.
      {"units.csv", {}, kFourEyes, ""},
      // A separator after each line's last cell, as some exports write it: the header's
      // last column has no name and stays empty.
      {"trailing-comma.csv",
       {},
       {{2, 1.25f, 90.0f, 0.5f, 180.0f}, {3, 2.8f, 89.0f, 0.75f, 95.0f}},
       "",
       1},
      // The kind comes from the name in any case, or from --table.
      {"upper.CSV", {}, kFourEyes, ""},
      {"plain-table.txt", {"--table"}, kFourEyes, ""},
      // --batch reads a *.csv file as a batch data file: rows numbered from 1.
      {"no-header.csv",
       {"--batch"},
       {{1, 1.25f, 90.0f, 0.5f, 180.0f},
        {2, 2.8f, 89.0f, 0.75f, 95.0f},
        {3, 0.5f, 10.0f, 0.25f, 170.0f},
        {4, 3.75f, 175.0f, 1.5f, 5.0f}},
       ""},
      // Empty post-op cells of three eyes lost to follow-up: their t1 is missing, and no eye
      // takes another's values.
      {"empty-followup.csv",
       {},
       {{2, 1.25f, 90.0f, 0.5f, 180.0f},
        {3, 2.8f, 89.0f, 0.0f, 0.0f, P, M},
        {4, 0.5f, 10.0f, 0.25f, 170.0f},
        {5, 3.75f, 175.0f, 0.0f, 0.0f, P, M},
        {6, 1.0f, 45.0f, 0.0f, 0.0f, P, M},
        {7, 2.0f, 135.0f, 0.5f, 90.0f}},
       ""},
      // Excel's formatted empty rows, inside and at the end: passed over and counted.
      {"excel-empty-rows.csv",
       {},
       {{2, 1.25f, 90.0f, 0.5f, 180.0f},
        {3, 2.8f, 89.0f, 0.75f, 95.0f},
        {5, 0.5f, 10.0f, 0.25f, 170.0f}},
       "",
       4},
      // Tabs with decimal commas.
      {"tabs-decimal-comma.tsv",
       {},
       {{2, 1.25f, 90.0f, 0.5f, 180.0f}, {3, 2.8f, 89.0f, 0.75f, 95.0f}},
       ""},
      // A gap inside a row: that reading is missing, the other one is read as it stands.
      {"gap.csv",
       {},
       {{2, 0.0f, 0.0f, -0.25f, 64.0f, M, P},
        {3, 1.5f, 30.0f, 0.0f, 0.0f, P, M},
        {4, 0.75f, 120.0f, 0.25f, 110.0f}},
       ""},
      // European: ';' with decimal commas, found or given.
      {"european.csv",
       {},
       {{2, 2.25f, 96.0f, -0.25f, 64.0f},
        {3, 1.5f, 30.0f, 0.75f, 40.0f},
        {4, 3.0f, 170.0f, 1.0f, 10.0f}},
       ""},
      {"european.csv",
       {"--separator", ";", "--decimal-comma"},
       {{2, 2.25f, 96.0f, -0.25f, 64.0f},
        {3, 1.5f, 30.0f, 0.75f, 40.0f},
        {4, 3.0f, 170.0f, 1.0f, 10.0f}},
       ""},
      // The whole sheet: columns by name (exact, in any case) or number, an ID, a group, a
      // quoted note with a comma.
      {"whole-sheet.csv",
       {"--id", "patient", "--group", "eye", "--t0", "pre_cyl,pre_axis", "--t1", "POST_CYL,9"},
       kSheetEyes,
       ""},
      {"whole-sheet.csv", {"--t0", "5,6", "--t1", "8,9"}, withoutIdAndGroup(kSheetEyes), ""},
      // Quoted cells holding the separator, a line end and doubled quotes: the record that
      // holds a line end starts on line 3, the next on line 5.
      {"quoted-inside.csv",
       {"--id", "id"},
       {{2, 1.25f, 90.0f, 0.5f, 180.0f, P, P, "P1, left"},
        {3, 2.8f, 89.0f, 0.75f, 95.0f, P, P, "P2\nsecond line"},
        {5, 0.5f, 10.0f, 0.25f, 170.0f, P, P, "P3 \"x\""},
        {6, 3.75f, 175.0f, 1.5f, 5.0f, P, P, "P4"}},
       ""},
      // An empty cell in every chosen column in turn, an eye with no reading at all (its ID
      // is there), and a line of empty cells.
      {"empty-every-column.csv",
       {"--id", "id"},
       {{2, 0.0f, 0.0f, 0.5f, 180.0f, M, P, "P1"},
        {3, 0.0f, 0.0f, 0.5f, 180.0f, M, P, "P2"},
        {4, 1.25f, 90.0f, 0.0f, 0.0f, P, M, "P3"},
        {5, 1.25f, 90.0f, 0.0f, 0.0f, P, M, "P4"},
        {6, 0.0f, 0.0f, 0.0f, 0.0f, M, M, "P5"},
        {8, 1.25f, 90.0f, 0.5f, 180.0f, P, P, "P6"}},
       "",
       1},
      // Infinities and not-a-numbers as the program reads them, and its other number forms:
      // a bare exponent sign, a D exponent, an E exponent; long mantissas, an underflow to
      // zero and one to the least subnormal.
      {"exceptional.csv",
       {},
       {{2, kInf, 90.0f, kNan, 180.0f},
        {3, -kInf, 0.0f, -kNan, 10.0f},
        {4, 15.0f, 45.0f, 0.2f, 150.0f},
        {5, 0.123456789f, 179.999999999f, 0.0f, 1e-45f}},
       ""},
      // A cell that is no number, left out with --skip-bad.
      {"not-a-number.csv",
       {"--skip-bad"},
       {{2, 1.25f, 90.0f, 0.5f, 180.0f}, {3, 2.8f, 89.0f, 0.0f, 0.0f, P, B}},
       ""},

      // A header and no eye: nothing is read (the run as a whole has no rows).
      {"header-only.csv", {}, {}, "", 1},

      // The files that cannot be read as they stand.
      {"empty.csv", {}, {}, "empty.csv: no header line: the table is empty"},
      {"no-header.csv", {}, {}, "no-header.csv" + kFirstLineNumbers},
      {"bom-no-header.csv", {}, {}, "bom-no-header.csv" + kFirstLineNumbers},
      {"not-a-number.csv",
       {},
       {},
       "not-a-number.csv:3: column \"post_axis\": not a number: \"9O\""},
      {"bad-with-id.csv",
       {"--id", "id"},
       {},
       "bad-with-id.csv:2: column \"a0\": not a number: \"9O\" (ID \"P7\")"},
      {"wrong-unit.csv", {}, {}, "wrong-unit.csv:2: column \"pre_axis\": not a number: \"90 D\""},
      {"mixed-marks.tsv",
       {},
       {},
       "mixed-marks.tsv:3: column \"pre_mag\": \"2.8\" has a decimal point, but line 2 column "
       "\"pre_mag\" has a decimal comma (\"1,25\"): one decimal mark per file (--decimal-comma, "
       "--separator)"},
      {"plain.csv",
       {"--decimal-comma"},
       {},
       "plain.csv:2: column \"pre_mag\": \"1.25\" has a decimal point, but --decimal-comma makes "
       "the comma the decimal mark"},
      {"quoted-comma.csv",
       {},
       {},
       "quoted-comma.csv:2: column \"post_mag\": \"0,5\" has a decimal comma in a comma-separated "
       "table, whose decimal mark is the point (--decimal-comma reads commas, --separator sets "
       "the separator)"},
      {"european.csv",
       {"--separator", ","},
       {},
       "european.csv: the header has 1 column besides --id and --group; without --t0 and --t1 "
       "it must have 4 (the header's columns are \"vor_zyl;vor_achse;nach_zyl;nach_achse\"; " +
           std::string(kColumnHint) + ")"},
      {"whole-sheet.csv",
       {},
       {},
       "whole-sheet.csv: the header has 10 columns besides --id and --group; without --t0 and "
       "--t1 it must have 4 (" +
           kSheetColumns + "; " + kColumnHint + ")"},
      {"whole-sheet.csv",
       {"--t0", "cyl,pre_axis", "--t1", "post_cyl,post_axis"},
       {},
       "whole-sheet.csv: --t0 \"cyl\": no such column (" + kSheetColumns + "; " + kColumnHint +
           ")"},
      {"whole-sheet.csv",
       {"--t0", "5,6", "--t1", "8,11"},
       {},
       "whole-sheet.csv: --t1 11: no such column, the header has 10 (" + kSheetColumns + "; " +
           kColumnHint + ")"},
      {"whole-sheet.csv",
       {"--id", "patient", "--t0", "1,6", "--t1", "8,9"},
       {},
       "whole-sheet.csv: column \"patient\" is chosen twice (by --t0 and another of --t0, --t1, "
       "--id, --group)"},
      {"utf16.txt",
       {"--table"},
       {},
       "utf16.txt: the table is UTF-16 text (as \"Unicode text\" exports are): save it as CSV, in "
       "UTF-8 or Latin-1"},
      {"unnamed-text.csv",
       {},
       {},
       "unnamed-text.csv:3: column 3 has no name in the header but holds text (name it, or "
       "choose the readings with --t0 MAG,AXIS --t1 MAG,AXIS)"},
      {"short-row.csv",
       {},
       {},
       "short-row.csv:3: 3 cells where the header has 4 columns, separated by \",\" "
       "(--separator sets the separator)"},
      {"open-quote.csv",
       {},
       {},
       "open-quote.csv:3: column \"pre_axis\": the quote that opens the cell here is never closed"},
  };
  for (const TableCase& c : cases) {
    std::string options;
    for (const std::string& option : c.options) {
      options += " " + option;
    }
    const std::string difference = c.error.empty() ? readDifference(c) : runDifference(c);
    EXPECT_EQ(difference, "") << c.file << options;
  }
}

} // namespace
} // namespace torivect::testing
