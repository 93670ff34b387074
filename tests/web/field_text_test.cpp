// The page's fields: one number each, refused with a short reason otherwise, and every
// accepted text stored as the console stores the same answer.

#include "web/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/float_bits.h"
#include "support/memory_console.h"
#include "textio/number_reader.h"

namespace torivect::web {
namespace {

using torivect::testing::bits;
using torivect::testing::hexBits;

// An accepted field can carry a message too, the "read as" note for a decimal comma, so message is
// compared for every case, answer for accepted ones.
struct FieldCase {
  std::string text;
  bool accepted;
  std::string answer; // the console's answer line, when accepted
  std::string message;
};

// Both tests use this table: the first checks verdict, answer and message, the second takes the
// accepted texts again for their values. A single comma with no point is a decimal comma, so 1,5
// becomes 1.5, while 1,5,3 and 1,5.2 keep their commas and are refused as several values.
const FieldCase kCases[] = {
    {"1.5", true, "1.5", ""},
    {"  -2.25\t", true, "-2.25", ""},
    {"1,5", true, "1.5", "read as 1.50"},
    {",5", true, ".5", "read as 0.50"},
    {"-0,125", true, "-0.125", "read as -0.12"}, // F6.2's tie to even, sign kept
    {"0,005", true, "0.005", "read as 0.00"},    // 0.005 as a float lies below the tie
    {"1234,5", true, "1234.5", "read as 1234.50"},
    {"1,5e2", true, "1.5e2", "read as 150.00"},
    {"+90", true, "+90", ""},
    {"1e3", true, "1e3", ""},
    {"1D-2", true, "1D-2", ""},
    {"1.e1", true, "1.e1", ""},
    {"1e99", true, "1e99", ""}, // the console's infinity
    {"nan", true, "nan", ""},
    {"-NaN(7f)", true, "-NaN(7f)", ""},
    {"nan()", true, "nan()", ""},
    {"inf", true, "inf", ""},
    {"-Infinity", true, "-Infinity", ""},
    {"", false, "", "a number is needed"},
    {"   ", false, "", "a number is needed"},
    {"1 2", false, "", "one value only"},
    {"1,5,3", false, "", "one value only"},
    {"1,5.2", false, "", "one value only"},
    {"1/", false, "", "one value only"},
    {"/", false, "", "one value only"},
    {"2*1.5", false, "", "one value only"},
    {"abc", false, "", "not a number"},
    {".", false, "", "not a number"},
    {"-", false, "", "not a number"},
    {"1e", false, "", "not a number"},
    {"1e+", false, "", "not a number"},
    {"nan(x)", false, "", "not a number"},
    {"nan(", false, "", "not a number"},
    {"in", false, "", "not a number"},
    {"1.5x", false, "", "nothing may follow the number"},
    {"1.2.3", false, "", "nothing may follow the number"},
    {"1+5", false, "", "nothing may follow the number"},
    {"infx", false, "", "nothing may follow the number"},
    {"nan(1)2", false, "", "nothing may follow the number"},
};

TEST(FieldText, AcceptsOneNumberAndRefusesEverythingElseWithItsReason) {
  for (const FieldCase& c : kCases) {
    const FieldReading reading = readField(c.text);
    EXPECT_EQ(reading.accepted, c.accepted) << "\"" << c.text << "\"";
    EXPECT_EQ(reading.message, c.message) << "\"" << c.text << "\"";
    // A refusal returns before the answer is filled in, so there is no line to compare.
    if (c.accepted) {
      EXPECT_EQ(reading.answer, c.answer) << "\"" << c.text << "\"";
    }
  }
}

// What the field check stores is what the console's reader makes of the answer line.
TEST(FieldText, StoresWhatTheConsoleReadsFromTheAnswer) {
  // Texts at the edges of float: with rounding to nearest, 3.4028235e38 gives the largest finite
  // value and 3.4028236e38 infinity; 1e-45 gives the smallest subnormal and 7e-46, just under half
  // of it, zero; 16777217 is 2^24 + 1, a tie that goes to 16777216.
  const std::string extra[] = {"0.1",          "3.4028235e38", "3.4028236e38", "1e-45",  "7e-46",
                               "0.30000001",   "-0",           "16777217",     "2.5e-1", ".125",
                               "1.00000006e0", "00012.50",     "1d0",          "9e-400"};
  std::vector<std::string> texts(std::begin(extra), std::end(extra));
  for (const FieldCase& c : kCases) {
    if (c.accepted) {
      texts.push_back(c.text);
    }
  }
  for (const std::string& text : texts) {
    const FieldReading reading = readField(text);
    ASSERT_TRUE(reading.accepted) << text;
    // The answer is fed, not the text, since the comma of a text like 1,5 has become a point
    // there.
    testing::MemorySource source(reading.answer + "\n");
    // No text here stands for this value, so a read that stores nothing shows up as a difference.
    float console = 12345.0f;
    readReal(source.source, "", console);
    // Bits rather than values: == would call -0 and 0 equal and a NaN unequal to itself.
    EXPECT_EQ(hexBits(bits(reading.value)), hexBits(bits(console))) << text;
  }
}

} // namespace
} // namespace torivect::web
