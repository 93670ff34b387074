// A row read that says whether the line on which the row ends holds a value the row throws
// away: a fifth number or null value as a further target would read it on that line, or what
// a repeat count has left. A separator at the line's end, and whatever follows a slash, is
// none. The values read are those of the plain row read.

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

// The rows read while text follows, "a b c d" each, with " +" when a value was left on the
// row's last line and "@N" for that line's number; or the stop's problem.
std::string rowsOf(const std::string& input) {
  DataFile file;
  testing::openMemoryRows(file, input, LineLimits{kMaxLineLength, 3}); // lines split across blocks
  const testing::StopCatcher catcher;
  std::ostringstream shown;
  try {
    RowReader reader = startRows(file);
    while (file.source.skipToText()) {
      const RowAndRest row = readRowAndRest(reader);
      shown << row.values[0] << " " << row.values[1] << " " << row.values[2] << " " << row.values[3]
            << "@" << file.source.lineNumber() << (row.valueLeft ? " +" : "") << " | ";
    }
  } catch (const testing::CaughtStop& stop) {
    shown << stop.problem;
  }
  file.source.close();
  return shown.str();
}

TEST(RowRest, HarmlessEndingsLeaveNoValue) {
  struct Case {
    std::string input;
    std::string rows;
  };
  const Case cases[] = {
      {"1 2 3 4\n", "1 2 3 4@1 | "},
      {"1 2 3 4", "1 2 3 4@1 | "},
      {"1 2 3 4 \t \r\n", "1 2 3 4@1 | "},
      {"1 2 3 4,\n", "1 2 3 4@1 | "},
      {"1 2 3 4 , \t\n5 6 7 8\n", "1 2 3 4@1 | 5 6 7 8@2 | "},
      {"1 2 3 4/\n", "1 2 3 4@1 | "},
      {"1 2 3 4 / 5 6 note\n", "1 2 3 4@1 | "},
      {"1 2 3 4 /x\n", "1 2 3 4@1 | "},
      {"1 2 3 4 ,/ 5\n", "1 2 3 4@1 | "},
      {"1 2 / 9\n", "1 2 0 0@1 | "},
      {"1 2 3,,\n", "1 2 3 0@1 | "},
      {"1 2 3,/\n", "1 2 3 0@1 | "},
      {"4*1\n", "1 1 1 1@1 | "},
      {"2*1 2*2\n", "1 1 2 2@1 | "},
      {"1 2\n\n3 4\n", "1 2 3 4@3 | "},
      {"1 2 3 4 \r \r\n", "1 2 3 4@1 | "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowsOf(c.input), c.rows) << "input \"" << c.input << "\"";
  }
}

TEST(RowRest, AValueAfterTheFourthIsTold) {
  struct Case {
    std::string input;
    std::string rows;
  };
  const Case cases[] = {
      {"1 2 3 4 5\n", "1 2 3 4@1 + | "},
      {"1 2 3 4 5 6 7 8\n", "1 2 3 4@1 + | "},
      {"1 2 3 4,5\n", "1 2 3 4@1 + | "},
      {"1 2 3 4,,\n", "1 2 3 4@1 + | "},
      {"1 2 3 4 , ,\n", "1 2 3 4@1 + | "},
      {"1 2 3 4 x\n", "1 2 3 4@1 + | "},
      {"5*1\n", "1 1 1 1@1 + | "},
      {"4*1 2\n", "1 1 1 1@1 + | "},
      {"2*1 3*2\n", "1 1 2 2@1 + | "},
      {"1 2 3 5*\n", "1 2 3 0@1 + | "},
      {"1 2 3 4\n5 6\n7 8 9\n", "1 2 3 4@1 | 5 6 7 8@3 + | "},
      {"1 2 3 4\r5 6 7 8\r", "1 2 3 4@1 + | "},
      {"1 2 3 4 5", "1 2 3 4@1 + | "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowsOf(c.input), c.rows) << "input \"" << c.input << "\"";
  }
}

} // namespace
} // namespace torivect
