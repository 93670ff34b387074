#include "textio/decimal_conversion.h"

#include <cassert>
#include <cfloat>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace torivect {

namespace {

constexpr std::int64_t kExponentLimit = kDecimalExponentLimit;

// Float magnitudes lie within [1e-46, 1e39) for a value that does not plainly round to zero
// or to infinity: the smallest subnormal is about 1.4e-45 (half of it about 7.0e-46) and the
// largest finite float about 3.4e38.
constexpr std::int64_t kOrderAlwaysZero = -46;    // value < 10^-46: zero
constexpr std::int64_t kOrderAlwaysInfinite = 40; // value >= 10^39: infinity

std::int64_t saturatedAdd(std::int64_t value, std::int64_t step) {
  const std::int64_t sum = value + step;
  if (sum > kExponentLimit) {
    return kExponentLimit;
  }
  if (sum < -kExponentLimit) {
    return -kExponentLimit;
  }
  return sum;
}

float signedZero(bool negative) {
  return negative ? -0.0f : 0.0f;
}

float signedInfinity(bool negative) {
  return negative ? -std::numeric_limits<float>::infinity()
                  : std::numeric_limits<float>::infinity();
}

#if defined(__EMSCRIPTEN__)
// The nearest float to the scientific text [first, last) ("DDDDeN", the value in
// [10^(order-1), 10^order)), ties to even. libc++ 13 has no from_chars for float; musl's strtof
// is exact (nearest, ties to even) on the same text, read in the "C" locale that the program
// never leaves. An overflow gives infinity and an underflow zero, as the magnitude tells.
float nearestFloat(char* first, char* last, std::int64_t order) {
  (void)order;
  *last = '\0';
  char* stop = nullptr;
  const float magnitude = std::strtof(first, &stop);
  assert(stop == last); // the text is well formed
  (void)stop;
  return magnitude;
}
#else
float nearestFloat(char* first, char* last, std::int64_t order) {
  float magnitude = 0.0f;
  const std::from_chars_result parsed =
      std::from_chars(first, last, magnitude, std::chars_format::scientific);
  if (parsed.ec == std::errc::result_out_of_range) {
    // Reported both for overflow and for underflow to zero; the magnitude tells which.
    return order > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  assert(parsed.ec == std::errc{}); // the text is well formed
  return magnitude;
}
#endif

} // namespace

static_assert(FLT_EVAL_METHOD == 0, "float operations must round to float, not wider");

float scaleExactInteger(std::uint32_t integer, std::int64_t exponent) {
  static constexpr float kPowersOfTen[kExactPowerOfTen + 1] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                               1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const auto mantissa = static_cast<float>(integer); // exact: below 2^24
  return exponent >= 0 ? mantissa * kPowersOfTen[static_cast<std::size_t>(exponent)]
                       : mantissa / kPowersOfTen[static_cast<std::size_t>(-exponent)];
}

void appendMantissaDigitSlow(DecimalText& text, char digit) {
  if (text.digitCount == 0 && digit == '0') {
    // A leading zero adds no significant digit; after the point it still moves the value
    // one place to the right.
    if (text.pointSeen) {
      text.exponent = saturatedAdd(text.exponent, -1);
    }
    return;
  }
  if (text.digitCount < kMaxKeptDigits) {
    text.digits[text.digitCount] = digit;
    ++text.digitCount;
    if (text.pointSeen) {
      text.exponent = saturatedAdd(text.exponent, -1);
    }
    return;
  }
  // Beyond the kept digits only the magnitude and "something non-zero was here" matter.
  if (digit != '0') {
    text.stickyNonZero = true;
  }
  if (!text.pointSeen) {
    text.exponent = saturatedAdd(text.exponent, 1);
  }
}

void appendExponentDigit(DecimalText& text, char digit) {
  const std::int64_t value = digit - '0';
  if (text.writtenExponent > (kExponentLimit - value) / 10) {
    text.writtenExponent = kExponentLimit;
    return;
  }
  text.writtenExponent = text.writtenExponent * 10 + value;
}

float convertLongDecimal(const DecimalText& text) {
  if (text.digitCount == 0) {
    return signedZero(text.negative);
  }
  std::int64_t exponent = saturatedAdd(text.exponent, writtenExponent(text));

  // The digit string handed on: the kept digits, then one '1' standing for a non-zero tail,
  // which places the value strictly between the kept prefix and the next larger one.
  // One byte more for the terminating zero that the C library's reading needs.
  char buffer[kMaxKeptDigits + 1 + 2 + std::numeric_limits<std::int64_t>::digits10 + 3];
  std::size_t length = text.digitCount;
  std::memcpy(buffer, text.digits, length);
  if (text.stickyNonZero) {
    buffer[length] = '1';
    ++length;
    exponent = saturatedAdd(exponent, -1);
  }

  // The value lies in [10^(order-1), 10^order).
  const std::int64_t order = exponent + static_cast<std::int64_t>(length);
  if (order <= kOrderAlwaysZero) {
    return signedZero(text.negative);
  }
  if (order >= kOrderAlwaysInfinite) {
    return signedInfinity(text.negative);
  }

  buffer[length] = 'e';
  ++length;
  char* const end = buffer + sizeof buffer;
  const std::to_chars_result printed = std::to_chars(buffer + length, end - 1, exponent);
  assert(printed.ec == std::errc{}); // the buffer holds any std::int64_t

  const float magnitude = nearestFloat(buffer, printed.ptr, order);
  return text.negative ? -magnitude : magnitude;
}

} // namespace torivect
