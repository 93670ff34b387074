// The free-form number reader: value syntax, null values, repeats, rows spread over lines,
// the failures with their item numbers, and streaming through very long lines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#ifndef _WIN32
#include <sys/mman.h>
#endif
#include <vector>

#include "number_reading_support.h"
#include "textio/console.h"
#include "textio/fatal_stop.h"
#include "textio/line_input.h"
#include "textio/number_reader.h"

namespace torivect {
namespace {

using testing::bits;
using testing::hexBits;
using testing::MemoryConsole;
using testing::MemorySource;
using testing::runUntilStop;
using testing::stoppedWith;

// Feeds text to readReal, readInteger and readRealRow, from memory or from the console, and checks
// the values stored or the stop that ends the read. Reals are mostly compared as bit patterns, so
// that the sign of a zero and the last bit of a rounding count. Targets start at marker values,
// because a null value leaves its target alone and only a marker makes that visible. A read that
// fails does not return, so those cases run their body through runUntilStop and examine the report
// it hands back.
constexpr float kUnset = 77.25f; // what a target holds before the read
// In a float, exponent bits all set with a zero fraction mean infinity, and the top bit is the
// sign.
constexpr std::uint32_t kPlusInf = 0x7F800000u;
constexpr std::uint32_t kMinusInf = 0xFF800000u;
constexpr std::uint32_t kMinusZero = 0x80000000u;

// Many bit patterns are NaN, so this asks only for a full exponent, a fraction other than zero and
// the wanted sign. The payload is not compared: nan(7F) and plain nan pass alike.
bool isNanWithSign(std::uint32_t bits, bool negative) {
  return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0 &&
         ((bits >> 31) != 0) == negative;
}

// Each call builds a new source, so nothing is carried over from an earlier input. The text is
// taken by value and moved on because some callers pass strings of 50 MB and more.
float readOneReal(std::string text) {
  MemorySource in(std::move(text));
  float value = kUnset;
  readReal(in.source, {}, value);
  return value;
}

// The default start value is not the result of any input in the table below, so getting it back
// means that the target was not written.
std::int32_t readOneInteger(const std::string& text, std::int32_t start = -777) {
  MemorySource in(text);
  std::int32_t value = start;
  readInteger(in.source, {}, value);
  return value;
}

std::string zeros(std::size_t count) {
  return std::string(count, '0');
}

TEST(ReadReal, ValuesAsExactFloatBits) {
  struct Row {
    std::string input;
    std::uint32_t bits;
  };
  // An exponent may follow its sign without a letter: 15+2 is 15 times 100, or 1500, and 12-3 is
  // 0.012. A comma separates values, so 1,5 reads as 1. Above 2 to the 24th floats are 2 apart:
  // 16777219 lies midway between 16777218 and 16777220 and goes to the latter, whose fraction is
  // even. A digit far behind the point still breaks such a tie, so the reader must not round the
  // decimal text before converting it.
  const Row rows[] = {
      {"  12.5  \n", bits(12.5f)},
      {"12.5 abc\n", bits(12.5f)},
      {"\t12.5\r\n", bits(12.5f)},
      {"12.5", bits(12.5f)}, // a last line without LF
      {"\n \n\t\n12.5\n", bits(12.5f)},
      {"5.\n", bits(5.0f)},
      {".5\n", bits(0.5f)},
      {"1.5D2\n", bits(150.0f)},
      {"1.5e3\n", bits(1500.0f)},
      {"1.5E+3\n", bits(1500.0f)},
      {"1.5d3\n", bits(1500.0f)},
      {"15+2\n", bits(1500.0f)},
      {"12-3\n", bits(0.012f)},
      {"-1-1\n", bits(-0.1f)},
      {"1.e1\n", bits(10.0f)},
      {".5e-0001\n", bits(0.05f)},
      {"0.1\n", bits(0.1f)},
      {"-0.1\n", bits(-0.1f)},
      {"1,5\n", bits(1.0f)},
      {"1/5\n", bits(1.0f)},
      {"007.50\n", bits(7.5f)},
      // Rounding to nearest, ties to even, from the exact decimal.
      {"16777217\n", bits(16777216.0f)},
      {"16777219\n", bits(16777220.0f)},
      {"16777221\n", bits(16777220.0f)},
      {"16777218.5\n", bits(16777218.0f)},
      {"16777217.000000000000000000000000000001\n", bits(16777218.0f)},
      {"16777216.999999999999999999999999999999\n", bits(16777216.0f)},
      {"0.30000001192092896\n", 0x3E99999Au},
      {"3.4028234663852886e38\n", 0x7F7FFFFFu},
      {"3.4028235677973365e38\n", 0x7F7FFFFFu},
      {"3.4028235677973366163753939545814256844e38\n", 0x7F7FFFFFu},
      {"3.40282356779733661637539395458142568448e38\n", kPlusInf}, // the tie rounds up
      {"1.17549435e-38\n", 0x00800000u},
      {"1.1754942e-38\n", 0x007FFFFFu},
      {"1.4e-45\n", 0x00000001u},
      {"7.1e-46\n", 0x00000001u},
      {"7e-46\n", 0x00000000u},
      {"-7e-46\n", kMinusZero},
      // Beyond the range.
      {"1e39\n", kPlusInf},
      {"-1e39\n", kMinusInf},
      {"1e-50\n", 0x00000000u},
      {"-1e-50\n", kMinusZero},
      {"1e99999999999999999999999999\n", kPlusInf},
      {"-1e-99999999999999999999999999\n", kMinusZero},
      {"0e99999999999999999999999999\n", 0x00000000u},
      {"1E+0038\n", bits(1e38f)},
      // Mantissas without digits, and negative zero.
      {"-\n", kMinusZero},
      {"+\n", 0x00000000u},
      {".\n", 0x00000000u},
      {"-.\n", kMinusZero},
      {"-e5\n", kMinusZero},
      {"--1\n", kMinusZero},
      {"-0\n", kMinusZero},
      {"-0.000e-7\n", kMinusZero},
      {"+0\n", 0x00000000u},
      // Repeat prefixes on a single target.
      {"3*1.5\n", bits(1.5f)},
      {"200000000*1.5\n", bits(1.5f)},
      {"0003*1.5\n", bits(1.5f)},
      {"3*-2\n", bits(-2.0f)},
      {"2*.5\n", bits(0.5f)},
      {"2*e5\n", 0x00000000u},
      {"2*-\n", kMinusZero},
      // Exceptional forms, in any case, ending without a terminator.
      {"inf\n", kPlusInf},
      {"-Infinity\n", kMinusInf},
      {"+INF\n", kPlusInf},
      {"iNfInItY\n", kPlusInf},
      {"inf5\n", kPlusInf},
      {"infx\n", kPlusInf},
      {"inf", kPlusInf},
  };
  for (const Row& row : rows) {
    // PrintToString writes tabs, CR and LF as escapes, so the trace tells apart inputs that would
    // look the same when printed raw.
    SCOPED_TRACE(::testing::PrintToString(row.input));
    // Comparing floats with == would let -0 pass for +0; the bit patterns keep the two apart, and
    // in hex a mismatch can be read directly.
    EXPECT_EQ(hexBits(bits(readOneReal(row.input))), hexBits(row.bits));
  }
}

TEST(ReadReal, NotANumberForms) {
  struct Row {
    std::string input;
    bool negative;
  };
  // The parentheses may be empty or hold hex digits, and the value ends at the closing one: in
  // nan(1)x the x is not looked at.
  const Row rows[] = {
      {"NaN\n", false},   {"nan\n", false},     {"-nan\n", true},
      {"+NAN\n", false},  {"nan(7F)\n", false}, {"-nan(deadBEEF0123456789)\n", true},
      {"nan()\n", false}, {"nan(1)x\n", false}, {"nan", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.input));
    const std::uint32_t pattern = bits(readOneReal(row.input));
    EXPECT_TRUE(isNanWithSign(pattern, row.negative)) << hexBits(pattern);
  }
}

TEST(ReadReal, NullValuesLeaveTheTarget) {
  // A comma with no value before it makes item 1 null, so the 5 after it is not read. A repeat
  // with nothing directly behind its star stands for nulls, which is why "3* 5" does not yield 5
  // either. In the last input the blank lines are passed over and the slash on the third line ends
  // the read.
  for (const std::string input : {",\n", "/\n", "  ,  5\n", "3*\n", "3* 5\n", "1*,\n", "\n\n/"}) {
    SCOPED_TRACE(::testing::PrintToString(input));
    EXPECT_EQ(bits(readOneReal(input)), bits(kUnset));
  }
}

// Digits beyond the kept ones still decide a tie, and neither leading zeros nor dropped digits
// lose the value's magnitude.
TEST(ReadReal, LongDigitStrings) {
  struct Row {
    std::string input;
    float value;
  };
  // 16777217 is the tie between 16777216 and 16777218.
  const std::string tie = "16777217";
  // The tie has 8 digits, so 791 zeros put the final 1 at digit 800 and 792 zeros put it at digit
  // 801. These two rows sit on either side of the limit and must be moved along with it if the
  // reader keeps another number of digits.
  const std::size_t kept = 800;
  // Digits that are dropped still count toward the exponent: the tie followed by 2000 zeros and
  // e-2000 is the tie again. Leading zeros count the other way: 0. with 3000 zeros before the
  // tie's 8 digits needs e3008 to bring it back. In the last row 1.444e-45 is nearest to the
  // smallest subnormal, which is also what 1e-45f becomes.
  const Row rows[] = {
      {tie + "." + zeros(kept - tie.size() - 1) + "1\n", 16777218.0f}, // last kept digit
      {tie + "." + zeros(kept - tie.size()) + "1\n", 16777218.0f},     // first dropped digit
      {tie + "." + zeros(5000) + "1\n", 16777218.0f},
      {tie + "." + zeros(5000) + "\n", 16777216.0f},
      {tie + zeros(2000) + "e-2000\n", 16777216.0f},
      {tie + zeros(2000) + "1e-2001\n", 16777218.0f},
      {"0." + zeros(3000) + tie + "e3008\n", 16777216.0f},
      {"0." + zeros(3000) + tie + zeros(1000) + "1e3008\n", 16777218.0f},
      {"-" + zeros(3000) + tie + ".0\n", -16777216.0f},
      {"1" + zeros(100000) + "-100000\n", 1.0f},
      {"0." + zeros(100000) + "15d100001\n", 1.5f},
      {std::string(1000, '9') + "e-1000\n", 1.0f},
      {"0." + std::string(1000, '9') + "\n", 1.0f},
      {"0." + zeros(44) + "1" + std::string(900, '4') + "\n", 1e-45f},
  };
  for (const Row& row : rows) {
    // Some inputs run past 100,000 characters, so the trace shows the first 40 and the full
    // length.
    SCOPED_TRACE(row.input.substr(0, 40) + "... (" + std::to_string(row.input.size()) + ")");
    EXPECT_EQ(hexBits(bits(readOneReal(row.input))), hexBits(bits(row.value)));
  }
}

TEST(ReadInteger, Values) {
  struct Row {
    std::string input;
    std::int32_t value;
  };
  // Leading zeros do not count toward overflow, however many there are. Reading stops at the
  // separator, so the x in "  7  x" does no harm. The rows with -777 are null values, a repeat
  // without a value among them: "3*,4" leaves the target alone and does not take the 4.
  const Row rows[] = {
      {"7\n", 7},
      {"+7\n", 7},
      {"007\n", 7},
      {"  7  x\n", 7},
      {"\n\t\n-12\r\n", -12},
      {"-0\n", 0},
      {"2147483647\n", 2147483647},
      {"-2147483647\n", -2147483647},
      {"000000000000000000002147483647\n", 2147483647},
      {"3*5\n", 5},
      {"3*-5\n", -5},
      {"3*+5\n", 5},
      {"200000000*4\n", 4},
      {"12,13\n", 12},
      {"12/\n", 12},
      {"12", 12},
      {",\n", -777},
      {"/\n", -777},
      {"3*\n", -777},
      {"3*,4\n", -777},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.input));
    EXPECT_EQ(readOneInteger(row.input), row.value);
  }
}

// Bits of four targets, each starting as a distinct marker so that an untouched one shows.
constexpr float kMarks[4] = {-11.0f, -22.0f, -33.0f, -44.0f};

// The fixed extent of four makes the compiler reject an array of another length. The hex strings
// let gtest print both whole rows when they differ.
std::vector<std::string> rowBits(std::span<const float, 4> values) {
  std::vector<std::string> out;
  for (float v : values) {
    out.push_back(hexBits(bits(v)));
  }
  return out;
}

// One source serves all the rows, so text or repeats left over from one row would show up in the
// next. The targets are set back to the marks each time; otherwise a null could hide behind the
// value of the row before.
std::vector<std::string> readRows(const std::string& text, std::size_t count) {
  MemorySource in(text);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    RowValues v = {kMarks[0], kMarks[1], kMarks[2], kMarks[3]};
    readRealRow(in.source, {}, v);
    for (const std::string& bits : rowBits(v)) {
      out.push_back(bits);
    }
  }
  return out;
}

TEST(ReadRealRow, FourTargets) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    std::string input;
    float values[4];
  };
  const float m0 = kMarks[0];
  const float m1 = kMarks[1];
  const float m2 = kMarks[2];
  const float m3 = kMarks[3];
  // Blanks around a comma belong to it, so "1 ,, 3 4" has one null, just as "1,,3,4" has. A slash
  // ends the row at once: in "1/2 3 4" only the 1 is stored. "2* 3 4" is two nulls followed by 3
  // and 4. An infinity needs no separator behind it, so "inf5 6 7" holds four values. A CR without
  // LF is a blank, which keeps the digits split by CRs on one line.
  const Row rows[] = {
      {"1.25 90 0.5 180\n", {1.25f, 90, 0.5f, 180}},
      {"1.25,90,0.5,180\n", {1.25f, 90, 0.5f, 180}},
      {"1.25\t90\t0.5\t180\n", {1.25f, 90, 0.5f, 180}},
      {"1.25 , 90 ,0.5,\t180\r\n", {1.25f, 90, 0.5f, 180}},
      {"1.25 90\n0.5 180\n", {1.25f, 90, 0.5f, 180}},
      {"1.25\n\n  \n90\r\n0.5\n180", {1.25f, 90, 0.5f, 180}},
      {"1.25 90 0.5 180 999\n", {1.25f, 90, 0.5f, 180}},
      {"1\r2\r3\r4\r5\r6\n", {1, 2, 3, 4}},
      {",2,3,4\n", {m0, 2, 3, 4}},
      {"1,,3,4\n", {1, m1, 3, 4}},
      {"1 ,, 3 4\n", {1, m1, 3, 4}},
      {"1 2 /\n", {1, 2, m2, m3}},
      {"1, /\n", {1, m1, m2, m3}},
      {"/\n", {m0, m1, m2, m3}},
      {"1/2 3 4\n", {1, m1, m2, m3}},
      {"4*0\n", {0, 0, 0, 0}},
      {"9*-1.5\n", {-1.5f, -1.5f, -1.5f, -1.5f}},
      {"2*1.5 2*90\n", {1.5f, 1.5f, 90, 90}},
      {"2* 3 4\n", {m0, m1, 3, 4}},
      {"1 3*\n", {1, m1, m2, m3}},
      {"1 2*,4\n", {1, m1, m2, 4}},
      {"3*7 /\n", {7, 7, 7, m3}},
      {"inf5 6 7\n", {inf, 5, 6, 7}},
      {"-inf-infinity+inf,INF\n", {-inf, -inf, inf, inf}},
      {"1 2 3 4/\n", {1, 2, 3, 4}},
      {"1 2 3 4", {1, 2, 3, 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.input));
    EXPECT_EQ(readRows(row.input, 1), rowBits(row.values));
  }
}

// Each row starts on a fresh line: the rest of the line, unused repeats and a slash are gone.
TEST(ReadRealRow, RowsFollowOneAnother) {
  struct Row {
    std::string input;
    float values[8];
  };
  const float m2 = kMarks[2];
  const float m3 = kMarks[3];
  // In "5*7" the first row uses four of the five repeats and the fifth is dropped with its line. A
  // row that runs over two lines drops only the rest of the last one: after "1 2" and "3 4 5" the
  // 5 is lost and the next row starts at 6.
  const Row rows[] = {
      {"1 2 3 4 5\n6 7 8 9\n", {1, 2, 3, 4, 6, 7, 8, 9}},
      {"5*7\n1 2 3 4\n", {7, 7, 7, 7, 1, 2, 3, 4}},
      {"1 2 /\n3 4 5 6\n", {1, 2, m2, m3, 3, 4, 5, 6}},
      {"1 2\n3 4 5\n6 7 8 9", {1, 2, 3, 4, 6, 7, 8, 9}},
      {"1 2 3 4\r\n5 6 7 8\r\n", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.input));
    std::vector<std::string> expected;
    for (float v : row.values) {
      expected.push_back(hexBits(bits(v)));
    }
    EXPECT_EQ(readRows(row.input, 2), expected);
  }
}

// The source counts the lines it has started, blank ones and those a row runs over included,
// so a failure can name the line it was found on.
TEST(ReadRealRow, SourceCountsItsLines) {
  MemorySource in("1 2\n\n  \n3 4 5\r\n6 7 8 9 \n\n1\r2\r3\r4\n");
  RowValues r = {};
  // Zero means that no line has been started, so the first line is number 1.
  EXPECT_EQ(in.source.location().lineNumber, 0);
  const std::int64_t expected[] = {4, 5, 7};
  for (const std::int64_t line : expected) {
    readRealRow(in.source, {}, r);
    EXPECT_EQ(in.source.location().lineNumber, line);
  }
}

TEST(ReadFromConsole, ReadsTakeLinesInTurnWithoutOutput) {
  // Both kinds of read share the console's lines, each taking the next line with text and dropping
  // the rest of it, as with "rest" here.
  MemoryConsole c("\n  \t\n12.5 rest\n7\n3*\n-\n,\n");
  float real = kUnset;
  std::int32_t integer = -1;
  readReal({}, real);
  EXPECT_EQ(real, 12.5f);
  readInteger({}, integer);
  EXPECT_EQ(integer, 7);
  readReal({}, real);
  // The answer "3*" is a null value, so the 12.5 from the first read is still there.
  EXPECT_EQ(real, 12.5f);
  readReal({}, real);
  EXPECT_EQ(bits(real), kMinusZero);
  readInteger({}, integer);
  // Null again: the comma leaves the 7 in place.
  EXPECT_EQ(integer, 7);
  // The reads themselves write no prompt or echo; a caller that wants one has to print it.
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.err, "");
}

// One row of the failure table: the operation runs in a child process and must stop there.
struct FailureRow {
  std::string input;
  std::string problem;
};

// The two console entries stand for the overloads that take no source.
enum class Operation { Real, Integer, Row, ConsoleReal, ConsoleInteger };

// The console cases leave the source they are given unused. A Row case reads four targets from it,
// the others one.
void runOperation(Operation operation, MemorySource& in) {
  RowValues r = {};
  std::int32_t i = 0;
  switch (operation) {
  case Operation::Real:
    readReal(in.source, {}, r[0]);
    break;
  case Operation::Integer:
    readInteger(in.source, {}, i);
    break;
  case Operation::Row:
    readRealRow(in.source, {}, r);
    break;
  case Operation::ConsoleReal:
    readReal({}, r[0]);
    break;
  case Operation::ConsoleInteger:
    readInteger({}, i);
    break;
  }
}

void expectFailures(Operation operation, const std::vector<FailureRow>& rows) {
  const bool onConsole =
      operation == Operation::ConsoleReal || operation == Operation::ConsoleInteger;
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.input));
    // The text goes in by one way only: a console read gets it as console input, while the other
    // reads get an empty console, so that a read from the wrong place ends in another problem than
    // the expected one.
    const auto report = runUntilStop(onConsole ? row.input : std::string(), [&] {
      // The source is built inside the body, in the process that reads from it.
      MemorySource in(row.input);
      runOperation(operation, in);
    });
    EXPECT_TRUE(stoppedWith(report, row.problem));
  }
}

TEST(NumberReaderFailures, RealValues) {
  // The repeat count is judged before the value behind it, so "0*x" reports the zero count and not
  // the x. 200000000 is the largest count taken, and one more overflows. A mantissa without digits
  // needs a sign, a point or a repeat in front: "-e5" and "2*e5" are read as zeros above, but a
  // bare "e5" fails. Infinities cannot be repeated. The parentheses after nan must close on the
  // same line.
  expectFailures(
      Operation::Real,
      {
          {"12.5abc\n", "Bad real number in item 1 of list input"},
          {"1e\n", "Bad real number in item 1 of list input"},
          {"1e+\n", "Bad real number in item 1 of list input"},
          {"1+\n", "Bad real number in item 1 of list input"},
          {"1d", "Bad real number in item 1 of list input"},
          {"1e5.\n", "Bad real number in item 1 of list input"},
          {"1e5e\n", "Bad real number in item 1 of list input"},
          {"1.5Q3\n", "Bad real number in item 1 of list input"},
          {"1.5.2\n", "Bad real number in item 1 of list input"},
          {"..\n", "Bad real number in item 1 of list input"},
          {"1;2\n", "Bad real number in item 1 of list input"},
          {"x\n", "Bad real number in item 1 of list input"},
          {"e5\n", "Bad real number in item 1 of list input"},
          {"*\n", "Bad real number in item 1 of list input"},
          {"\xEF\xBB\xBF"
           "1\n",
           "Bad real number in item 1 of list input"},
          {"-2*1\n", "Bad real number in item 1 of list input"},
          {"1.5*2\n", "Bad real number in item 1 of list input"},
          {"3*inf\n", "Bad real number in item 1 of list input"},
          {"3*-inf\n", "Bad real number in item 1 of list input"},
          {"3*3*1\n", "Bad real number in item 1 of list input"},
          {"0*1\n", "Zero repeat count in item 1 of list input"},
          {"000*\n", "Zero repeat count in item 1 of list input"},
          {"0*x\n", "Zero repeat count in item 1 of list input"},
          {"200000001*1\n", "Repeat count overflow in item 1 of list input"},
          {"99999999999999999999999*\n", "Repeat count overflow in item 1 of list input"},
          {"infinite\n", "Bad infinity in item 1 of list input"},
          {"in\n", "Bad infinity in item 1 of list input"},
          {"-ix\n", "Bad infinity in item 1 of list input"},
          {"infin\n", "Bad infinity in item 1 of list input"},
          {"nax\n", "Bad not-a-number in item 1 of list input"},
          {"N\n", "Bad not-a-number in item 1 of list input"},
          {"nan(7G)\n", "Bad not-a-number in item 1 of list input"},
          {"nan( 7)\n", "Bad not-a-number in item 1 of list input"},
          {"nan(7F\n)\n", "Bad not-a-number in item 1 of list input"},
          {"nan(7F", "Bad not-a-number in item 1 of list input"},
          {"", "End of file"},
          {"   ", "End of file"},
          {"\n\n \t\n", "End of file"},
          {"\r\n", "End of file"},
      });
}

TEST(NumberReaderFailures, IntegerValues) {
  // A malformed value outranks one that is too large: 99999999999x is a bad integer, while the
  // same kind of number followed by a blank is an overflow. The range is symmetric, so -2147483648
  // overflows although an int32 could hold it. A sign before a repeat count is malformed.
  expectFailures(Operation::Integer,
                 {
                     {"12.5\n", "Bad integer for item 1 in list input"},
                     {"1e3\n", "Bad integer for item 1 in list input"},
                     {"-\n", "Bad integer for item 1 in list input"},
                     {"+-1\n", "Bad integer for item 1 in list input"},
                     {"-5;\n", "Bad integer for item 1 in list input"},
                     {".5\n", "Bad integer for item 1 in list input"},
                     {"inf\n", "Bad integer for item 1 in list input"},
                     {"3*x\n", "Bad integer for item 1 in list input"},
                     {"3*-\n", "Bad integer for item 1 in list input"},
                     {"-3*1\n", "Bad integer for item 1 in list input"},
                     {"99999999999x\n", "Bad integer for item 1 in list input"},
                     {"2147483648\n", "Integer overflow while reading item 1"},
                     {"-2147483648\n", "Integer overflow while reading item 1"},
                     {"99999999999999999999999999 x\n", "Integer overflow while reading item 1"},
                     {"2*2147483648\n", "Integer overflow while reading item 1"},
                     {"0*5\n", "Zero repeat count in item 1 of list input"},
                     {"300000000*1\n", "Repeat count overflow in item 1 of list input"},
                     {"", "End of file"},
                     {"\n", "End of file"},
                 });
}

TEST(NumberReaderFailures, RowsNameTheItem) {
  // Item numbers count targets, not pieces of text. In "2*1 0*1" the repeat fills items 1 and 2,
  // so the bad count belongs to item 3; in "1,2,,x" the null is item 3 and the x item 4. A comma
  // after the third value does not stand for a fourth: the row goes on looking and meets the end
  // of the file.
  expectFailures(Operation::Row,
                 {
                     {"1 2 x 4\n", "Bad real number in item 3 of list input"},
                     {"1,2,,x\n", "Bad real number in item 4 of list input"},
                     {"2*1 0*1\n", "Zero repeat count in item 3 of list input"},
                     {"1 2*3 200000001*\n", "Repeat count overflow in item 4 of list input"},
                     {"1 2 3 infinite\n", "Bad infinity in item 4 of list input"},
                     {"1 nan(\n", "Bad not-a-number in item 2 of list input"},
                     {"inf inx\n", "Bad infinity in item 2 of list input"},
                     {"1 2\n", "End of file"},
                     {"1 2 3", "End of file"},
                     {"1 2 3,", "End of file"},
                     {"1 2 3\n\n\n", "End of file"},
                 });
}

TEST(NumberReaderFailures, ConsoleReads) {
  // Console reads must name the same problems as reads from a source, so a few rows of each kind
  // are enough here.
  expectFailures(Operation::ConsoleReal,
                 {
                     {"", "End of file"},
                     {"\n \n", "End of file"},
                     {"12.5abc\n", "Bad real number in item 1 of list input"},
                 });
  expectFailures(Operation::ConsoleInteger,
                 {
                     {"", "End of file"},
                     {"12.5\n", "Bad integer for item 1 in list input"},
                     {"2147483648\n", "Integer overflow while reading item 1"},
                 });
}

// The targets before the failing item are written, the failing one is not; the report names
// the operation and the data file.
TEST(NumberReaderFailures, EarlierTargetsAreStoredAndTheFileIsNamed) {
#ifdef _WIN32
  static RowValues page; // the body runs in the test process itself
  RowValues& shared = page;
#else
  // The reads may run in a forked child, whose writes to ordinary memory the parent would not see.
  // A shared anonymous mapping stays common to both after the fork.
  void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  RowValues& shared = *static_cast<RowValues*>(page);
#endif
  const auto run = [&](const std::string& input, int rows) {
    // Setting the marks again before each run keeps values stored by an earlier run from being
    // taken for new ones.
    for (std::size_t i = 0; i < 4; ++i) {
      shared[i] = kMarks[i];
    }
    return runUntilStop("", [&] {
      MemorySource in(input);
      in.source.name(kDataFileChannel, "rows.txt");
      // All rows go into the same targets, so after a stop they hold the last complete row plus
      // what the failing row had stored by then.
      for (int i = 0; i < rows; ++i) {
        readRealRow(in.source, {}, shared);
      }
    });
  };
  auto report = run("1 2 x 4\n", 1);
  EXPECT_TRUE(stoppedWith(report, "Bad real number in item 3 of list input"));
  ASSERT_FALSE(report.lines.empty());
  EXPECT_EQ(report.lines[0], "At readRealRow on channel 13, file \"rows.txt\"");
  EXPECT_EQ(shared[0], 1.0f);
  EXPECT_EQ(shared[1], 2.0f);
  // Item 4 keeps its mark too, although a good 4 stands on the line: nothing behind the failing
  // item is stored.
  EXPECT_EQ(shared[2], kMarks[2]);
  EXPECT_EQ(shared[3], kMarks[3]);

  // A last line without LF is read normally; the next row then finds no line.
  report = run("5 6 7 8", 2);
  EXPECT_TRUE(stoppedWith(report, "End of file"));
  // The second row stopped before its first value, so the 8 of the first row remains.
  EXPECT_EQ(shared[3], 8.0f);

  // Lines ended by CR alone make one line: the second row finds nothing left.
  report = run("1\r2\r3\r4\r5\r6\r7\r8\r", 2);
  EXPECT_TRUE(stoppedWith(report, "End of file"));
  // The first row took 1 to 4 and dropped 5 to 8 with the rest of the line.
  EXPECT_EQ(shared[0], 1.0f);
  EXPECT_EQ(shared[3], 4.0f);

#ifndef _WIN32
  ::munmap(page, 4096);
#endif
}

TEST(NumberReaderFailures, ConsoleReportNamesTheRead) {
  const auto report = runUntilStop("", [] {
    float value = 0;
    readReal({}, value);
  });
  EXPECT_TRUE(stoppedWith(report, "End of file"));
  ASSERT_FALSE(report.lines.empty());
  // The console has no file name, so the report ends at the channel number.
  EXPECT_EQ(report.lines[0], "At readReal on channel 5");
}

// A malformed answer is judged once its line is complete: on a pipe the reader waits for the
// rest of the line (which might be too long) before it reports the bad value.
TEST(NumberReaderFailures, MalformedAnswerOnAPipeIsJudgedWhenItsLineIsComplete) {
  if (!testing::canForkTestProcess()) {
    GTEST_SKIP() << "forks the test process: Windows has no fork, and a forked qemu guest "
                    "never returns";
  }
#ifndef _WIN32
  // One pipe carries the answer to the child, the other brings the child's error output back.
  int input[2];
  int report[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(input[1]);
    ::close(report[0]);
    attachConsole(ByteChannel{input[0], nullptr, 0, 0}, OutputChannel{-1, nullptr},
                  OutputChannel{report[1], nullptr});
    float value = 0.0f;
    // The stop should end the child inside this call; the exit status behind it only shows that
    // the read returned.
    readReal({}, value);
    ::_exit(99); // no stop happened
  }
  ::close(input[0]);
  ::close(report[1]);
  // The bad value is complete enough to be refused, but no LF has been sent yet.
  ASSERT_EQ(::write(input[1], "12.5abc", 7), 7);
  ::usleep(300 * 1000);
  int status = 0;
  // With WNOHANG, 0 means that the child is still running. The pause before it gives a reader that
  // judges too early the time to stop and be noticed.
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "judged before the line was complete";
  ASSERT_EQ(::write(input[1], " def\n", 5), 5);
  ::close(input[1]);
  std::string text;
  char chunk[512];
  // The loop ends when no writing end is open any more. The parent has closed its own copy above;
  // had it not, the last read would wait forever.
  for (ssize_t got = 0; (got = ::read(report[0], chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(report[0]);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status has a meaning only after a normal exit, hence the order. A stop exits with 2.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  EXPECT_EQ(text, "At readReal on channel 5\nNo call trace is available\n"
                  "TORIVECT run-time error: Bad real number in item 1 of list input\n");
#endif
}

// A failed read tells where it was: the line, the list item and the item's text as far as it
// was read (the character that does not fit included, at most 64 bytes). The stop runs its
// clean-up while the failing read is still on the stack, so the clean-up sees the location as
// the stop was handed it.
LineSource* sourceAtStop = nullptr;
// The clean-up takes no arguments, so it finds the source through the global pointer. It writes to
// the console's error channel so that its line becomes part of the report.
void writeLocationAtStop() {
  const IoLocation where = sourceAtStop->location();
  std::string line = "line " + std::to_string(where.lineNumber) + " item " +
                     std::to_string(where.itemNumber) + " found [" + std::string(where.found) +
                     "]\n";
  (void)writeAll(console().error, line);
}

TEST(NumberReaderFailures, LocationGivesLineItemAndTextFound) {
  struct Row {
    Operation operation;
    std::string input;
    std::string location;
  };
  const std::string digits(100, '7');
  const Row rows[] = {
      {Operation::Row, "1 2 x 4\n", "line 1 item 3 found [x]"},
      {Operation::Row, "1 2\n\n3 12.5abc\n", "line 3 item 4 found [12.5abc]"},
      {Operation::Row, "1 2 3\n", "line 1 item 4 found []"},
      {Operation::Row, "1 2 3\n\n \n", "line 3 item 4 found []"},
      {Operation::Row, "1 2 3 infinite\n", "line 1 item 4 found [infinite]"},
      {Operation::Row, "1,2*5,nan(7G)\n", "line 1 item 4 found [nan(7G)]"},
      {Operation::Row, "1 0*x\n", "line 1 item 2 found [0*x]"},
      {Operation::Real, digits + "x\n", "line 1 item 1 found [" + digits.substr(0, 64) + "]"},
      {Operation::Integer, "\n99999999999 x\n", "line 2 item 1 found [99999999999]"},
      {Operation::Integer, "-5;\n", "line 1 item 1 found [-5;]"},
      {Operation::Real, "", "line 0 item 0 found []"}, // no line, so no item begun
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.input));
    const auto report = runUntilStop("", [&] {
      MemorySource in(row.input);
      // The pointer and the clean-up must both be in place before the read, because the failing
      // read does not come back.
      sourceAtStop = &in.source;
      setStopCleanUp(writeLocationAtStop);
      runOperation(row.operation, in);
    });
    // A stop without a clean-up reports three lines, as the pipe test above shows; the clean-up
    // adds one, which comes third. Checking the count first keeps the index in range.
    ASSERT_EQ(report.lines.size(), 4u);
    EXPECT_EQ(report.lines[2], row.location);
  }
}

// A value behind a very long run of white space, and a very long value, stream through the
// block buffer (their memory bound is checked in number_reader_bounds_test.cpp).
TEST(ReadReal, StreamsThroughVeryLongLines) {
  const std::size_t length = 50u * 1024u * 1024u;
  std::string blanks;
  blanks.reserve(length + 16);
  while (blanks.size() < length) {
    // The size grows in steps of two and 4099 is odd, so a tab and a CR turn up every 8198 bytes,
    // starting at 0.
    blanks += blanks.size() % 4099 == 0 ? "\t\r" : "  ";
  }
  for (std::size_t block = 1; block <= 3; ++block) {
    // This replaces the last byte of each of the first three blocks, leaving the length as it was.
    // The reader has to fetch the next block before it can tell whether the CR belongs to a line
    // end.
    blanks[block * kInputBlockSize - 1] = '\r'; // a CR whose follower is in the next block
  }
  EXPECT_EQ(readOneReal(blanks + "12.5\n"), 12.5f);
  // The first run is now a blank line of its own that ends in CR LF, and the value stands on the
  // second line.
  EXPECT_EQ(readOneReal(blanks + "\r\n" + blanks + "-3.25 x\n"), -3.25f);

  std::string digits = "0.";
  digits.append(length / 2, '0');
  digits += "15";
  digits.append(length / 2, '0');
  digits += 'e';
  // With n zeros behind the point, 0.<n zeros>15 is 1.5 times ten to the -(n + 1), so an exponent
  // of n + 1, here 26214401, gives 1.5. The zeros behind the 15 change nothing.
  digits += std::to_string(length / 2 + 1);
  digits += '\n';
  EXPECT_EQ(readOneReal(digits), 1.5f);
}

} // namespace
} // namespace torivect
