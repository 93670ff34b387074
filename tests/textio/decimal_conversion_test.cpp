// Decimal text to the nearest float, through the number reader's own lexer: the public
// conversion data set, and a seeded comparison against the C library's strtof (correctly
// rounded in glibc) over generated decimals in all of the reader's exponent forms.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "number_reading_support.h"
#include "support/lines.h"
#include "support/program_run.h"
#include "textio/decimal_conversion.h"
#include "textio/number_reader.h"

namespace torivect {
namespace {

using testing::bits;
using testing::hexBits;
using testing::MemorySource;

constexpr int kMaxReportedFailures = 20;

// The plain decimal syntax both the data files and strtof agree on:
// [+-]?(d+.?d*|.d+)([eE][+-]?d+)?
bool isPlainDecimal(const std::string& text) {
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      ++at;
    }
    return at - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  std::size_t mantissaDigits = digitsFrom(i);
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissaDigits += digitsFrom(i);
  }
  if (mantissaDigits == 0) {
    return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      ++i;
    }
    if (digitsFrom(i) == 0) {
      return false;
    }
  }
  return i == text.size();
}

std::uint32_t strtofBits(const std::string& text) {
  return bits(std::strtof(text.c_str(), nullptr));
}

struct Case {
  std::string text;
  std::uint32_t bits;
  std::string origin; // where the case comes from, for the failure message
};

// Reads every case, one per line, through readReal on one in-memory source and reports the
// cases whose bits differ (the first few in full). Returns the number of differences.
int countMismatches(const std::vector<Case>& cases) {
  std::string text;
  for (const Case& c : cases) {
    text += c.text;
    text += '\n';
  }
  MemorySource in(std::move(text));
  int mismatches = 0;
  for (const Case& c : cases) {
    float value = 0.0f;
    readReal(in.source, {}, value);
    if (bits(value) != c.bits) {
      ++mismatches;
      if (mismatches <= kMaxReportedFailures) {
        ADD_FAILURE() << c.origin << ": [" << c.text.substr(0, 200)
                      << (c.text.size() > 200 ? "..." : "") << "] read as " << hexBits(bits(value))
                      << ", expected " << hexBits(c.bits);
      }
    }
  }
  return mismatches;
}

std::vector<std::string> fileLines(const std::string& path) {
  std::vector<std::string> lines = testing::splitLines(testing::readFile(path));
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
  }
  return lines;
}

TEST(DecimalConversion, PublicConversionData) {
  const std::string dir = std::string(TORIVECT_TEST_DATA_DIR) + "/parse-number-fxx/";
  // Files with the bits of each case: "F16 F32 F64 STRING".
  const char* const withBits[] = {"freetype-2-7.txt", "google-wuffs.txt", "lemire-fast-float.txt",
                                  "more-test-cases.txt", "tencent-rapidjson.txt"};
  // Files of bare strings: the expected value is strtof's.
  const char* const bareStrings[] = {"exponents-near-ixx-extrema.txt",
                                     "golang-org-issue-36657.txt"};
  std::vector<Case> cases;
  for (const char* name : withBits) {
    const std::vector<std::string> lines = fileLines(dir + name);
    EXPECT_FALSE(lines.empty()) << name;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string& line = lines[n];
      const std::string origin = std::string(name) + ":" + std::to_string(n + 1);
      if (line.size() < 32 || !isPlainDecimal(line.substr(31))) {
        ADD_FAILURE() << origin << " is not a case: [" << line.substr(0, 80) << "]";
        continue;
      }
      const auto bits = static_cast<std::uint32_t>(std::stoul(line.substr(5, 8), nullptr, 16));
      cases.push_back({line.substr(31), bits, origin});
    }
  }
  std::size_t bare = 0;
  for (const char* name : bareStrings) {
    const std::vector<std::string> lines = fileLines(dir + name);
    EXPECT_FALSE(lines.empty()) << name;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      if (isPlainDecimal(lines[n])) { // the prose header lines are not
        cases.push_back(
            {lines[n], strtofBits(lines[n]), std::string(name) + ":" + std::to_string(n + 1)});
        ++bare;
      }
    }
  }
  EXPECT_GE(cases.size(), 21000u);
  EXPECT_GE(bare, 50u);
  EXPECT_EQ(countMismatches(cases), 0) << "of " << cases.size() << " cases";
}

// ---------------------------------------------------------------------------------------
// Generated decimals.

struct Generator {
  std::mt19937_64 rng;
  explicit Generator(std::uint64_t seed) : rng(seed) {}
  std::uint64_t below(std::uint64_t n) { return rng() % n; }
  char digit() { return static_cast<char>('0' + below(10)); }
  std::string digits(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
      out += digit();
    }
    return out;
  }
  // A minus sign, a plus sign or none, a third each.
  void sign(std::string& out) {
    switch (below(3)) {
    case 0:
      out += '-';
      break;
    case 1:
      out += '+';
      break;
    default:
      break;
    }
  }
};

// [+-]?(d+.?d*|.d+)([eE][+-]?d+)? with 1 to 60 digits (now and then 900), exponents up to
// +-60 (now and then with leading zeros).
std::string randomDecimal(Generator& g) {
  std::string out;
  g.sign(out);
  const std::size_t count = g.below(1000) == 0 ? 900 : 1 + g.below(60);
  std::string mantissa = g.digits(count);
  if (g.below(4) == 0) {
    // Leading zeros matter for the position of the first significant digit.
    const std::size_t leadingZeros = 1 + g.below(count);
    for (std::size_t i = 0; i < leadingZeros; ++i) {
      mantissa[i] = '0';
    }
  }
  const std::size_t point = g.below(count + 2); // count + 1: no point at all
  if (point <= count) {
    mantissa.insert(point, 1, '.');
  }
  out += mantissa;
  if (g.below(4) != 0) {
    out += g.below(2) == 0 ? 'e' : 'E';
    g.sign(out);
    if (g.below(8) == 0) {
      out += '0';
    }
    out += std::to_string(g.below(61));
  }
  return out;
}

// The exact decimal of the point halfway between a float and the next larger one, with the
// tie itself, a value a hair above it and one just below it.
std::vector<std::string> halfwayDecimals(Generator& g) {
  const auto bits = static_cast<std::uint32_t>(g.below(0x7F7FFFFFu));
  const double low = static_cast<double>(testing::fromBits(bits));
  const double high = static_cast<double>(testing::fromBits(bits + 1));
  const double middle = low / 2 + high / 2; // exact: both halves and their sum fit a double
  char text[256];
  std::snprintf(text, sizeof text, "%.170e", middle); // more digits than any midpoint has
  std::string s = text;
  const std::size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  const std::string exponent = s.substr(e);
  while (mantissa.back() == '0') {
    mantissa.pop_back();
  }
  std::string below = mantissa;
  below.back() = static_cast<char>(below.back() - 1); // the last digit of a midpoint is 5
  // Now and then the non-zero digit lies beyond the kept digits, where only its being there
  // counts.
  const std::size_t aboveLength = g.below(16) == 0 ? 900 : mantissa.size() + 6;
  std::string above = mantissa;
  above.append(aboveLength - mantissa.size(), '0');
  above += '1';
  return {mantissa + exponent, above + exponent, below + exponent};
}

// The same value in the reader's other exponent forms: 'd', 'D', and a bare sign.
void addExponentForms(const std::string& text, std::uint32_t bits, std::vector<Case>& cases) {
  const std::size_t letter = text.find_first_of("eE");
  if (letter == std::string::npos) {
    return;
  }
  for (const char replacement : {'d', 'D'}) {
    std::string form = text;
    form[letter] = replacement;
    cases.push_back({form, bits, "exponent form"});
  }
  std::string bare = text;
  bare.erase(letter, 1);
  if (bare[letter] != '+' && bare[letter] != '-') {
    bare.insert(letter, 1, '+');
  }
  cases.push_back({bare, bits, "exponent form"});
}

void addCase(const std::string& text, std::vector<Case>& cases) {
  const std::uint32_t bits = strtofBits(text);
  cases.push_back({text, bits, "generated"});
  addExponentForms(text, bits, cases);
}

TEST(DecimalConversion, AgreesWithStrtofOnGeneratedDecimals) {
  Generator g(0x70217EC7u);
  // A tenth of the batches under an emulator (qemu), where the whole sample takes a minute.
  const int batches = testing::underEmulator() ? 5 : 50;
  constexpr int kPlainPerBatch = 20'000; // 10^6 in all natively
  constexpr int kHalfwayPerBatch = 400;
  int mismatches = 0;
  std::size_t checked = 0;
  for (int batch = 0; batch < batches && mismatches <= kMaxReportedFailures; ++batch) {
    std::vector<Case> cases;
    for (int i = 0; i < kPlainPerBatch; ++i) {
      const std::string text = randomDecimal(g);
      ASSERT_TRUE(isPlainDecimal(text)) << text;
      addCase(text, cases);
    }
    for (int i = 0; i < kHalfwayPerBatch; ++i) {
      for (const std::string& text : halfwayDecimals(g)) {
        addCase(text, cases);
      }
    }
    checked += cases.size();
    mismatches += countMismatches(cases);
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GE(checked, 65'000u * static_cast<std::size_t>(batches));
}

// The largest finite float, the tie above it, and the smallest subnormal with its neighbours:
// the ends of the range where from_chars reports out-of-range results.
TEST(DecimalConversion, EndsOfTheRange) {
  const std::string maxFloat = "340282346638528859811704183484516925440";
  const std::string overflowTie = "340282356779733661637539395458142568448";
  const std::string minHalf = "7.00649232162408535461864791644958065640130970938257885878534141"
                              "944895541342930300743319094181060791015625e-46";
  const std::vector<Case> cases = {
      {maxFloat, 0x7F7FFFFFu, "largest float"},
      {"-" + maxFloat, 0xFF7FFFFFu, "largest float, negative"},
      {overflowTie, 0x7F800000u, "tie above the largest float"},
      {overflowTie.substr(0, 38) + "7." + std::string(900, '9'), 0x7F7FFFFFu, "just below it"},
      {overflowTie + ".000000000000000000000001", 0x7F800000u, "just above it"},
      {minHalf, 0x00000000u, "half the smallest subnormal: the tie goes to zero"},
      {"-" + minHalf, 0x80000000u, "the same, negative"},
      {minHalf.substr(0, minHalf.size() - 4) + "000001e-46", 0x00000001u, "a hair above it"},
      {"2.10194769648722560638559437493487419692039291281477365763560242583468662402879090"
       "2229957282543182373046875e-45",
       0x00000002u, "the tie between one and two units goes to two"},
      {"1e-45", 0x00000001u, "near the smallest subnormal"},
      {"1.1754943508222875e-38", 0x00800000u, "smallest normal"},
      {"1.1754942106924411e-38", 0x007FFFFFu, "largest subnormal"},
  };
  EXPECT_EQ(countMismatches(cases), 0);
}

// The DecimalText fields the lexer fills: leading zeros, the point, dropped digits and the
// saturating written exponent.
TEST(DecimalConversion, DecimalTextFromDigits) {
  DecimalText text;
  for (const char c : std::string("000")) {
    appendMantissaDigit(text, c);
  }
  markDecimalPoint(text);
  for (const char c : std::string("00125")) {
    appendMantissaDigit(text, c);
  }
  EXPECT_EQ(std::string(text.digits, text.digitCount), "125");
  EXPECT_EQ(text.exponent, -5);
  EXPECT_EQ(convertDecimal(text), 0.00125f);

  DecimalText huge;
  appendMantissaDigit(huge, '1');
  for (int i = 0; i < 100; ++i) {
    appendExponentDigit(huge, '9');
  }
  EXPECT_GT(huge.writtenExponent, 0); // saturated, not wrapped
  EXPECT_EQ(bits(convertDecimal(huge)), 0x7F800000u);
  huge.exponentNegative = true;
  huge.negative = true;
  EXPECT_EQ(bits(convertDecimal(huge)), 0x80000000u);

  DecimalText empty;
  empty.negative = true;
  EXPECT_EQ(bits(convertDecimal(empty)), 0x80000000u);
}

} // namespace
} // namespace torivect
