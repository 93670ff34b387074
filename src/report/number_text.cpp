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

// value * 10^decimals rounded to the nearest integer, ties to even, from the exact binary
// value: the double is m * 2^e with an integer m below 2^53, so m * 10^decimals (below 2^83)
// is exact in 128 bits and the rounding looks at the bits the shift drops. The caller keeps
// |value| * 10^decimals below 2^53, so the result fits.
std::uint64_t scaledRounded(double magnitude, int decimals) {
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

// Appends the same text as std::to_chars(fixed, decimals) for the values where the integer
// route is exact; false, with the text untouched, where it is not taken (too many decimals,
// too large, not finite).
bool appendExactFixed(std::string& text, double value, int decimals) {
  if (decimals < 0 || decimals > kExactDecimals) {
    return false;
  }
  // fabs, not a comparison: a negative zero must lose its sign bit before the bits are read.
  double magnitude = std::fabs(value);
  if (!(magnitude < 9007199254740992.0 / static_cast<double>(kPowersOfTen[decimals]))) {
    return false;
  }
  std::uint64_t scaled = scaledRounded(magnitude, decimals);
  std::uint64_t scale = kPowersOfTen[decimals];
  std::uint64_t whole = scaled / scale;
  std::uint64_t fraction = scaled % scale;
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* start = end;
  for (int digit = 0; digit < decimals; ++digit) {
    *--start = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  if (decimals > 0) {
    *--start = '.';
  }
  do {
    *--start = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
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
  const double limit = 9007199254740992.0 / static_cast<double>(kPowersOfTen[decimals]);
  const double magnitude = std::fabs(value);
  if (!(magnitude < limit)) {
    const auto clamped = static_cast<std::int64_t>(
        9007199254740992LL / static_cast<std::int64_t>(kPowersOfTen[decimals]));
    return std::signbit(value) ? -clamped : clamped;
  }
  // Below 1e8 the scaled double is within 1.2e-8 of the exact product: unless its fraction
  // lies near a half, its nearest integer is the exact product's. Only near a half (a tie or
  // nearly one) and for larger values is the exact route needed.
  const double product = magnitude * static_cast<double>(kPowersOfTen[decimals]);
  const double whole = std::floor(product);
  const double fraction = product - whole;
  std::int64_t scaled = 0;
  if (product < 1e8 && std::fabs(fraction - 0.5) > 1e-6) {
    scaled = static_cast<std::int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  } else {
    scaled = static_cast<std::int64_t>(scaledRounded(magnitude, decimals));
  }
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
