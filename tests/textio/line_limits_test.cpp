// The line limits at small values: a line of exactly the maximum length and one over it at
// every kind of read, values and line ends split across input blocks of every small size, and
// the rule that an over-long line fails with the record-length text whatever else is wrong on
// it. The program's own limits (1,000,000,000 characters, 256 KiB blocks) are the same code
// with other parameters; tests/program/menu/long_line_test.cpp runs them on the built program.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "number_reading_support.h"
#include "support/stop_catcher.h"
#include "textio/console.h"
#include "textio/fatal_stop.h"
#include "textio/line_input.h"
#include "textio/number_reader.h"

namespace torivect {
namespace {

using testing::MemoryConsole;

// A stop as the cases show it: the problem (the record-length text shortened), its line, its
// item and what was found there.
std::string shownStop(const testing::CaughtStop& stop) {
  std::ostringstream text;
  text << (stop.problem == "Reading more data than the record size (RECL)" ? "RECL" : stop.problem)
       << " line " << stop.lineNumber << " item " << stop.itemNumber << " [" << stop.found << "]";
  return text.str();
}

enum class Read { Choice, Name, Real, Integer, Row };

// One read of the given kind from the console, then a choice read that shows where the next
// line starts: "value | next choice", or the stop with its location.
std::string readOnce(Read read, const std::string& input, LineLimits limits) {
  MemoryConsole c(input, limits);
  const testing::StopCatcher catcher;
  std::ostringstream shown;
  shown.precision(9); // every float digit that counts
  try {
    switch (read) {
    case Read::Choice:
      shown << readChoice();
      break;
    case Read::Name: {
      const NameField field = readName();
      std::string_view name = nameFieldText(field);
      name = name.substr(0, name.find_last_not_of(' ') + 1);
      shown << "[" << name << "]";
      break;
    }
    case Read::Real: {
      float value = -1.0f;
      readReal({}, value);
      shown << value;
      break;
    }
    case Read::Integer: {
      std::int32_t value = -1;
      readInteger({}, value);
      shown << value;
      break;
    }
    case Read::Row: {
      RowValues v = {-1.0f, -1.0f, -1.0f, -1.0f};
      readRealRow(console().input, {}, v);
      shown << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
      break;
    }
    }
    shown << " | next " << readChoice();
  } catch (const testing::CaughtStop& stop) {
    shown.str(shownStop(stop));
  }
  return shown.str();
}

TEST(LineLimits, EveryReadAtTheLimitAndOneOverAcrossBlockSizes) {
  struct Row {
    Read read;
    std::string input;
    std::string outcome;
  };
  // Maximum line length 8 throughout.
  const Row rows[] = {
      {Read::Choice, "12345678\n4\n", "1 | next 4"},
      {Read::Choice, "123456789\n4\n", "RECL line 1 item 0 [12345678]"},
      {Read::Choice, "12345678\r\n4\n", "1 | next 4"},
      {Read::Choice, "1234567\r\r\n4\n", "1 | next 4"}, // the first CR is a character
      {Read::Choice, "1234567\rx\n4\n", "RECL line 1 item 0 [1234567\r]"},
      {Read::Choice, "12345678", "End of file line 1 item 0 []"}, // read, then no next line
      {Read::Name, "abcdefgh\n4\n", "[abcdefgh] | next 4"},
      {Read::Name, "abcdefghi\n4\n", "RECL line 1 item 0 [abcdefgh]"},
      {Read::Real, "    1.25\n4\n", "1.25 | next 4"},
      {Read::Real, "     1.25\n4\n", "RECL line 1 item 1 [1.2]"},
      {Read::Real, "1.25    \r\n4\n", "1.25 | next 4"},
      {Read::Real, "1.25     \n4\n", "RECL line 1 item 1 [1.25]"},
      {Read::Real, "\n\n  \r\n1.25\n4\n", "1.25 | next 4"},
      {Read::Real, "-1.5e+01\n4\n", "-15 | next 4"},
      {Read::Real, "abc     \n4\n", "Bad real number in item 1 of list input line 1 item 1 [abc]"},
      {Read::Real, "abc      \n4\n", "RECL line 1 item 1 [abc]"},
      {Read::Real, "1e      \n4\n", "Bad real number in item 1 of list input line 1 item 1 [1e]"},
      {Read::Real, "1e       \n4\n", "RECL line 1 item 1 [1e]"},
      {Read::Real, "nan(7G) \n4\n",
       "Bad not-a-number in item 1 of list input line 1 item 1 [nan(7G)]"},
      {Read::Real, "nan(7G)  \n4\n", "RECL line 1 item 1 [nan(7G)]"},
      {Read::Integer, "12345678\n4\n", "12345678 | next 4"},
      {Read::Integer, "123456789\n4\n", "RECL line 1 item 1 [12345678]"},
      {Read::Integer, "0*1     \n4\n",
       "Zero repeat count in item 1 of list input line 1 item 1 [0*1]"},
      {Read::Integer, "0*1      \n4\n", "RECL line 1 item 1 [0*1]"},
      {Read::Integer, "12.5    \n4\n", "Bad integer for item 1 in list input line 1 item 1 [12.5]"},
      {Read::Integer, "12.5     \n4\n", "RECL line 1 item 1 [12.5]"},
      {Read::Row, "1 2 3 45\n4\n", "1 2 3 45 | next 4"},
      {Read::Row, "1 2 3 456\n4\n", "RECL line 1 item 4 [45]"},
      {Read::Row, "1 2\r\n3 4\r\n4\n", "1 2 3 4 | next 4"},
      {Read::Row, "1,2*5,/\n4\n", "1 5 5 -1 | next 4"},
      {Read::Row, "1 2 x 4\n4\n", "Bad real number in item 3 of list input line 1 item 3 [x]"},
      {Read::Row, "1 2 x 4  \n4\n", "RECL line 1 item 3 [x]"},
      {Read::Row, "1 2 3 4 56789\n4\n", "RECL line 1 item 4 [4]"},
      {Read::Row, "1 2\n         3 4\n", "RECL line 2 item 3 [        ]"},
      {Read::Row, "1 2 3\n", "End of file line 1 item 4 []"},
  };
  for (const std::size_t blockSize : {1u, 2u, 3u, 5u, 64u}) {
    for (const Row& row : rows) {
      SCOPED_TRACE("block size " + std::to_string(blockSize) + ", input " +
                   ::testing::PrintToString(row.input));
      EXPECT_EQ(readOnce(row.read, row.input, LineLimits{8, blockSize}), row.outcome);
    }
  }
}

// Numbers of every form, split across blocks at every place, read exactly as in one block.
TEST(LineLimits, NumbersSplitAcrossBlocks) {
  struct Row {
    std::string input;
    std::string outcome;
  };
  const Row rows[] = {
      {"0.30000001192092896 2*-1.5e-1 /\r\n", "0.300000012 -0.150000006 -0.150000006 -1"},
      {"16777217,  +16777219., inf5\n", "16777216 16777220 inf 5"},
      {"-Infinity nan(7f) 3*\n", "-inf nan -1 -1"},
      {"   1.5D2\r\r\n\n 15+2 / 7\n", "150 1500 -1 -1"},
  };
  for (const std::size_t blockSize : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 64u}) {
    for (const Row& row : rows) {
      SCOPED_TRACE("block size " + std::to_string(blockSize) + ", input " +
                   ::testing::PrintToString(row.input));
      EXPECT_EQ(readOnce(Read::Row, row.input + "4\n", LineLimits{1000, blockSize}),
                row.outcome + " | next 4");
    }
  }
}

} // namespace
} // namespace torivect
