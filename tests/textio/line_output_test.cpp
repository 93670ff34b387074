// Number fields and whole lines as they reach the console.

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

#include "support/float_bits.h"
#include "support/memory_console.h"
#include "textio/console.h"
#include "textio/line_output.h"
#include "textio/number_fields.h"

namespace torivect {
namespace {

using testing::fromBits;

// Pins down the exact characters that number fields and console lines consist of. The two table
// tests call the formatters directly: a real takes six characters with two decimals, an integer
// takes the width it is given, and a value that does not fit becomes a field of stars. The
// fixture's test then sends whole lines to a console held in memory and compares every byte, line
// end included, emptying the captured text between writes.
TEST(FormatFixed, FieldTable) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    float value;
    const char* field;
  };
  // 0.125, 0.375 and 0.625 are stored exactly, so they are true ties and go to the even last
  // digit: 0.12, 0.38 and 0.62. Overflow is judged on the rounded text: 99.995 still fits as
  // 100.00, but -99.995 would need the seven characters of -100.00.
  const Row rows[] = {
      {-1.25f, " -1.25"},
      {0.25f, "  0.25"},
      {100.0f, "100.00"},
      {0.0f, "  0.00"},
      {-0.0f, " -0.00"},
      {-0.004f, " -0.00"},
      {0.125f, "  0.12"},
      {0.375f, "  0.38"},
      {0.625f, "  0.62"},
      {0.005f, "  0.00"}, // stored 0.0049999999: the stored value decides
      {0.0051f, "  0.01"},
      {2.675f, "  2.67"},
      {12.345f, " 12.35"},
      {0.996f, "  1.00"},
      {99.995f, "100.00"},
      {999.99f, "999.99"},
      {1000.0f, "******"},
      {-99.99f, "-99.99"},
      {-99.995f, "******"},
      {std::numeric_limits<float>::quiet_NaN(), "   NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "   NaN"},
      {inf, "  +Inf"},
      {-inf, "  -Inf"},
      // Around the overflow edges and far beyond them.
      {999.994f, "999.99"},
      {999.995f, "999.99"}, // stored 999.99499511..., below the half: still fits
      {-99.994f, "-99.99"},
      {999.99505f, "******"}, // the float above 999.995 rounds to 1000.00
      {1e7f, "******"},
      {3.4e38f, "******"},
      {-3.4e38f, "******"},
      {fromBits(0x00000001), "  0.00"},
      {fromBits(0x80000001), " -0.00"},
      {1.005f, "  1.00"}, // stored 1.00499999523
      {-2.5f, " -2.50"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "value bits " << testing::hexBits(testing::bits(row.value)));
    std::string field = formatFixed(row.value);
    EXPECT_EQ(field.size(), 6u);
    EXPECT_EQ(field, row.field);
  }
}

TEST(FormatInteger, FieldTable) {
  struct Row {
    std::int32_t value;
    const char* i3;
    const char* i6;
  };
  // The sign takes a place of its own, so -99 fills width 3 and -100 overflows it.
  const Row rows[] = {
      {5, "  5", "     5"},       {90, " 90", "    90"},         {180, "180", "   180"},
      {0, "  0", "     0"},       {-45, "-45", "   -45"},        {1000, "***", "  1000"},
      {-100, "***", "  -100"},    {-99, "-99", "   -99"},        {999, "999", "   999"},
      {999999, "***", "999999"},  {-99999, "***", "-99999"},     {1000000, "***", "******"},
      {-100000, "***", "******"}, {2147483647, "***", "******"}, {-2147483647 - 1, "***", "******"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(formatInteger(row.value, 3), row.i3);
    EXPECT_EQ(formatInteger(row.value, 6), row.i6);
  }
}

class ConsoleCapture : public ::testing::Test {
protected:
  testing::MemoryConsole console{""};
  // A reference into the console, so clearing it empties the captured text itself.
  std::string& out = console.out;
};

TEST_F(ConsoleCapture, WholeLines) {
  writeTextLine("nice!");
  EXPECT_EQ(out, " nice!\r\n");
  out.clear();
  writeTextLine("      program for calculations on astigmatism      ");
  // One leading blank, the 51 characters of the text and CR LF make 54; the text's own trailing
  // blanks are kept.
  EXPECT_EQ(out.size(), 54u);
  EXPECT_EQ(out.substr(46), "      \r\n");
  out.clear();
  writeBlankLines(1);
  EXPECT_EQ(out, "  \r\n");
  out.clear();
  writeBlankLines(3);
  EXPECT_EQ(out, "  \r\n  \r\n  \r\n");
  out.clear();
  // Unlike writeTextLine, this adds no leading blank: the one expected comes from the first piece.
  writeResultLine({textPiece(" new sphere     "), fixedPiece(-1.25f), textPiece(" D")});
  EXPECT_EQ(out, " new sphere      -1.25 D\r\n");
  out.clear();
  writeResultLine({textPiece(" new cylinder   "), fixedPiece(-0.75f), textPiece(" D at "),
                   integerPiece(5), textPiece(" deg")});
  EXPECT_EQ(out, " new cylinder    -0.75 D at   5 deg\r\n");
  out.clear();
  writeResultLine({textPiece(" change of astigmatism "), fixedPiece(0.625f), textPiece(" D at "),
                   integerPiece(180), textPiece(" deg")});
  EXPECT_EQ(out, " change of astigmatism   0.62 D at 180 deg\r\n");
  EXPECT_EQ(formatFixed(1.25f) + formatInteger(90, 6), "  1.25    90");
}

} // namespace
} // namespace torivect
