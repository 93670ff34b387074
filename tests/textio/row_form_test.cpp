// Rows read by a form: the one-line form takes four numbers on the line where the row starts
// and stops at the first null value, slash, repeat count or line end before the fourth, with
// the line read to its end (a line over the limit still fails with the record-length text);
// a whole row gives the same floats as the batch run's rules. The free-form rules count the
// targets no value filled.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/memory_console.h"
#include "support/stop_catcher.h"
#include "textio/data_file.h"
#include "textio/fatal_stop.h"
#include "textio/row_reader.h"

namespace torivect {
namespace {

const char* breakName(RowBreak broken) {
  switch (broken) {
  case RowBreak::None:
    return "none";
  case RowBreak::NullValue:
    return "null";
  case RowBreak::Slash:
    return "slash";
  case RowBreak::RepeatCount:
    return "repeat";
  case RowBreak::LineEnd:
    return "line end";
  }
  return "?";
}

// The rows read while text follows, "a b c d@LINE" each (with " -K" for K values left out and
// " +" for a value left on the line), up to a broken row, shown as "KIND I@LINE \"FOUND\"";
// or the stop's problem.
std::string rowsOf(const std::string& input, RowForm form, std::int64_t maxLine = kMaxLineLength) {
  DataFile file;
  testing::openMemoryRows(file, input, LineLimits{maxLine, 3}); // lines split across blocks
  const testing::StopCatcher catcher;
  std::ostringstream shown;
  try {
    RowReader reader = startRows(file);
    RowValues v{};
    while (file.source.skipToText()) {
      const RowOutcome row = readRowChecked(reader, form, v);
      if (row.broken != RowBreak::None) {
        shown << breakName(row.broken) << " " << row.brokenItem << "@" << file.source.lineNumber()
              << " \"" << file.source.location().found << "\"";
        break;
      }
      shown << v[0] << " " << v[1] << " " << v[2] << " " << v[3] << "@" << file.source.lineNumber();
      if (row.valuesLeftOut > 0) {
        shown << " -" << row.valuesLeftOut;
      }
      shown << (row.valueLeft ? " +" : "") << " | ";
    }
  } catch (const testing::CaughtStop& stop) {
    shown << stop.problem;
  }
  file.source.close();
  return shown.str();
}

TEST(RowForm, WholeRowsReadAsByTheFullRules) {
  const std::string inputs[] = {
      "1 2 3 4\n",
      "1 2 3 4",
      "1,2,3,4,\r\n5 6 7 8 / note\n",
      "\n 1.25\t90 -0.5 180 ,/ 5\n",
      "1e1 -2.5D-1 +.5 1.5-1\n",
      "inf -infinity nan(7f) -0\n",
      "123456789012345678901234567890 1e-50 3.4028235e38 1.1754942e-38\n",
      "1 2 3 4 5\n",
      "1 2 3 4\r5 6 7 8\r",
  };
  for (const std::string& input : inputs) {
    EXPECT_EQ(rowsOf(input, RowForm::OneLine), rowsOf(input, RowForm::FreeForm))
        << "input \"" << input << "\"";
  }
}

TEST(RowForm, TheFirstThingThatBreaksARow) {
  struct Case {
    std::string input;
    std::string rows;
  };
  const Case cases[] = {
      {"1 2 3 4\n2.8,89,,\n", "1 2 3 4@1 | null 3@2 \"\""},
      {",1,2,3\n", "null 1@1 \"\""},
      {"1 , , 3 4\n", "null 2@1 \"\""},
      {"4*1\n", "repeat 1@1 \"4*1\""},
      {"1 90 12345*0.75\n", "repeat 3@1 \"12345*0.75\""},
      {"1 2 3 2*\n", "repeat 4@1 \"2*\""},
      {"1 2/ 3 4\n", "slash 3@1 \"\""},
      {"1 2,/\n", "slash 3@1 \"\""},
      {"/\n", "slash 1@1 \"\""},
      {"1 2\n3 4\n", "line end 3@1 \"\""},
      {"1 2 3,\n4\n", "line end 4@1 \"\""},
      {"1 2 3 \r\n4\n", "line end 4@1 \"\""},
      // Judged as by the full rules: a bad number, and the input ending inside the row.
      {"1 2 x 4\n", "Bad real number in item 3 of list input"},
      {"1 2 3", "End of file"},
      {"1 2\n\n", "line end 3@1 \"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowsOf(c.input, RowForm::OneLine), c.rows) << "input \"" << c.input << "\"";
  }
  // The line is read to its end before a break is told: one over the limit fails as such.
  EXPECT_EQ(rowsOf("1,,3 4 5 6 7 8 9 10 11 12 13\n", RowForm::OneLine, 12),
            "Reading more data than the record size (RECL)");
  EXPECT_EQ(rowsOf("1,,3 4\n5 6 7 8\n", RowForm::OneLine, 12), "null 2@1 \"\"");
}

TEST(RowForm, TheFullRulesCountTheTargetsNoValueFilled) {
  struct Case {
    std::string input;
    std::string rows;
  };
  const Case cases[] = {
      {"1 2 3 4\n", "1 2 3 4@1 | "},
      {"1 2 3 4\n,,1/\n", "1 2 3 4@1 | 1 2 1 4@2 -3 | "},
      {"2*,3 4\n", "0 0 3 4@1 -2 | "},
      {"1 2 / 9\n", "1 2 0 0@1 -2 | "},
      {"4*1\n", "1 1 1 1@1 | "},
      {"1 2\n3,\n4\n", "1 2 3 4@3 | "},
      {"1 2\n3,\n,4\n", "1 2 3 0@3 -1 + | "},
      {"1,,,4\n", "1 0 0 4@1 -2 | "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowsOf(c.input, RowForm::FreeForm), c.rows) << "input \"" << c.input << "\"";
  }
}

} // namespace
} // namespace torivect
