#include "report/number_text.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "astig/bit_pattern.h"
#include "report/decimal_digits.h"

namespace torivect::report {
namespace {

constexpr int kExactDecimals = 9;
// The longest fixed text written; a longer one is "?".
constexpr std::size_t kLongestFixed = 400;
constexpr std::uint64_t kPowersOfTen[kExactDecimals + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
// 2^53 / 10^decimals: below it the scaled count fits the exact route.
constexpr double kExactLimits[kExactDecimals + 1] = {
    9007199254740992.0, 900719925474099.2, 90071992547409.92, 9007199254740.992, 900719925474.0992,
    90071992547.40992,  9007199254.740992, 900719925.4740992, 90071992.54740992, 9007199.254740992};

// value * 10^decimals rounded to the nearest integer, ties to even, from the exact binary
// value: the double is m * 2^e with an integer m below 2^53, so m * 10^decimals (below 2^83)
// is exact in 128 bits and the rounding looks at the bits the shift drops. The caller keeps
// |value| * 10^decimals below 2^53, so the result fits.
[[gnu::noinline]] std::uint64_t scaledRounded(double magnitude, int decimals) {
  auto bits = bitPattern<std::uint64_t>(magnitude);
  auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  std::uint64_t scale = kPowersOfTen[decimals];
  if (exponent >= 0) {
    return (mantissa << exponent) * scale;
  }
  __extension__ using Wide = unsigned __int128;
  Wide product = static_cast<Wide>(mantissa) * scale;
  int shift = -exponent;
  if (shift > 100) {
    return 0; // the product is below 2^83, far under a half
  }
  Wide quotient = product >> shift;
  Wide remainder = product - (quotient << shift);
  Wide half = static_cast<Wide>(1) << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) {
    ++quotient;
  }
  return static_cast<std::uint64_t>(quotient);
}

// magnitude * 10^decimals rounded to the nearest integer, ties to even, for 0 <= magnitude <
// 2^53 / 10^decimals. Below 1e8 the scaled double is within 1.2e-8 of the exact product:
// unless its fraction lies near a half, its nearest integer is the exact product's. Only near
// a half (a tie or nearly one) and for larger values is the exact route needed.
inline std::uint64_t roundedScaled(double magnitude, int decimals) {
  const double product = magnitude * static_cast<double>(kPowersOfTen[decimals]);
  if (product < 1e8) {
    // Truncation is the floor of a product from 0 up, and exact in double below 1e8.
    const auto whole = static_cast<std::uint64_t>(product);
    const double fraction = product - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) > 1e-6) {
      return whole + (fraction > 0.5 ? 1 : 0);
    }
  }
  return scaledRounded(magnitude, decimals);
}

// The digits of 00 to 99, two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "343536373839404142434445464748495051525354555657585960616263646566"
    "6768697071727374757677787980818283848586878889909192939495969798"
    "99";

// The digits of the scaled count before `end`, from the last, the point after `decimals` of
// them, at least one digit before it; returns where they start. A count that fits 32 bits
// takes the cheaper 32-bit arithmetic.
template <typename Count> inline char* someFixedDigits(char* end, Count rest, int decimals) {
  char* start = end;
  int digits = 0;
  while (digits + 2 <= decimals) {
    const auto pair = static_cast<std::size_t>(rest % 100) * 2;
    rest /= 100;
    start -= 2;
    start[0] = kDigitPairs[pair];
    start[1] = kDigitPairs[pair + 1];
    digits += 2;
  }
  if (digits < decimals) {
    *--start = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  if (decimals > 0) {
    *--start = '.';
  }
  do {
    *--start = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  return start;
}

// The counts of decimals the CSV's lines use get a copy of their own, the loops unrolled.
template <typename Count> char* fixedDigits(char* end, Count rest, int decimals) {
  switch (decimals) {
  case 2:
    return someFixedDigits(end, rest, 2);
  case 6:
    return someFixedDigits(end, rest, 6);
  default:
    return someFixedDigits(end, rest, decimals);
  }
}

// Appends the same text as std::to_chars(fixed, decimals) for the values where the integer
// route is exact; false, with the text untouched, where it is not taken (too many decimals,
// too large, not finite).
bool appendExactFixed(std::string& text, double value, int decimals) {
  if (decimals < 0 || decimals > kExactDecimals) {
    return false;
  }
  // fabs, not a comparison: a negative zero must lose its sign bit before the bits are read.
  double magnitude = std::fabs(value);
  if (!(magnitude < kExactLimits[decimals])) {
    return false;
  }
  const std::uint64_t scaled = roundedScaled(magnitude, decimals);
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* start = scaled <= UINT32_MAX
                    ? fixedDigits(end, static_cast<std::uint32_t>(scaled), decimals)
                    : fixedDigits(end, scaled, decimals);
  // A negative number that rounds to zero is written as zero, as is a negative zero.
  if (std::signbit(value) && scaled != 0) {
    *--start = '-';
  }
  text.append(start, end);
  return true;
}

} // namespace

void appendFixed(std::string& text, double value, int decimals) {
  if (appendExactFixed(text, value, decimals)) {
    return;
  }
  const std::size_t start = text.size();
  if (!appendFixedDecimal(text, value, decimals, kLongestFixed)) {
    text += '?';
    return;
  }
  const std::string_view written(text.data() + start, text.size() - start);
  if (written[0] == '-' && written.find_first_not_of("-0.") == std::string_view::npos) {
    text.erase(start, 1);
  }
}

std::string fixed(double value, int decimals) {
  std::string text;
  appendFixed(text, value, decimals);
  return text;
}

std::int64_t fixedScaled(double value, int decimals) {
  const double limit = kExactLimits[decimals];
  const double magnitude = std::fabs(value);
  if (!(magnitude < limit)) {
    const auto clamped = static_cast<std::int64_t>(
        9007199254740992LL / static_cast<std::int64_t>(kPowersOfTen[decimals]));
    return std::signbit(value) ? -clamped : clamped;
  }
  const auto scaled = static_cast<std::int64_t>(roundedScaled(magnitude, decimals));
  return std::signbit(value) ? -scaled : scaled;
}

void appendShownAxis(std::string& text, double axis, int decimals) {
  const std::size_t start = text.size();
  appendFixed(text, axis, decimals);
  if (text.compare(start, 3, "180") == 0) {
    text.resize(start);
    appendFixed(text, 0.0, decimals);
  }
}

std::string shownAxis(double axis, int decimals) {
  std::string text;
  appendShownAxis(text, axis, decimals);
  return text;
}

void appendShortest(std::string& text, float value) {
  appendShortestDecimal(text, value);
}

std::string shortestFloat(float value) {
  std::string text;
  appendShortest(text, value);
  return text;
}

} // namespace torivect::report
