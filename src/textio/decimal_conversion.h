#pragma once
// Conversion of a decimal number to the nearest float, ties to even, with no step through
// double. The lexer of the number reader fills a DecimalText; convertDecimal turns it into bits.

#include <cstddef>
#include <cstdint>

namespace torivect {

// Exponents are held within plus and minus this many powers of ten: beyond them the result is
// decided by magnitude alone, and every sum stays far from the limits of std::int64_t.
inline constexpr std::int64_t kDecimalExponentLimit = 1'000'000'000'000'000;

// Significant digits kept; later digits only count as "some non-zero digit was dropped".
// Every halfway point between two adjacent floats is an exact decimal of fewer than 120
// significant digits, so the kept digits and that one flag decide each rounding exactly; 800
// leaves a wide margin and still keeps a DecimalText small enough for the stack.
inline constexpr std::size_t kMaxKeptDigits = 800;

// A decimal value: sign, up to kMaxKeptDigits significant digits (leading zeros removed),
// and the decimal exponent of the digit string taken as an integer:
// value = (negative ? -1 : 1) * digits * 10^exponent (+ a sticky non-zero tail if set).
// The lexer adds digits one by one with appendMantissaDigit and the exponent with
// appendExponentDigit, so neither grows with the length of the text.
struct DecimalText {
  bool negative = false;
  char digits[kMaxKeptDigits]; // only the first digitCount are set
  std::size_t digitCount = 0;  // kept significant digits
  bool stickyNonZero = false;  // a dropped digit was not zero
  std::int64_t exponent = 0;   // power of ten applied to the kept digit string
  bool pointSeen = false;      // a decimal point has been passed
  // Exponent part as written after the exponent letter or sign, saturated.
  bool exponentNegative = false;
  std::int64_t writtenExponent = 0;
};

// Feeds one mantissa digit ('0'..'9'); handles leading zeros, the point position and the
// digits beyond kMaxKeptDigits.
// The common case, a significant digit with room to keep it, is inline; the rest (leading
// zeros, dropped digits, an exponent near its saturation) is appendMantissaDigitSlow.
void appendMantissaDigitSlow(DecimalText& text, char digit);
inline void appendMantissaDigit(DecimalText& text, char digit) {
  if ((text.digitCount != 0 || digit != '0') && text.digitCount < kMaxKeptDigits &&
      text.exponent > -kDecimalExponentLimit) {
    text.digits[text.digitCount] = digit;
    ++text.digitCount;
    if (text.pointSeen) {
      text.exponent -= 1;
    }
    return;
  }
  appendMantissaDigitSlow(text, digit);
}
// Empties the text, as a fresh DecimalText (the digit array is left as it is).
inline void resetDecimalText(DecimalText& text) {
  text.negative = false;
  text.digitCount = 0;
  text.stickyNonZero = false;
  text.exponent = 0;
  text.pointSeen = false;
  text.exponentNegative = false;
  text.writtenExponent = 0;
}
// Marks the decimal point of the mantissa.
inline void markDecimalPoint(DecimalText& text) {
  text.pointSeen = true;
}
// Feeds one digit of the written exponent (saturating).
void appendExponentDigit(DecimalText& text, char digit);

// Short values convert exactly in one float operation: an integer of at most
// kExactIntegerDigits digits is below 2^24 and so exact as a float, and so is 10^k for k up to
// kExactPowerOfTen (5^10 < 2^24). scaleExactInteger gives the nearest float to
// integer * 10^exponent for such operands (integer below 10^kExactIntegerDigits, exponent
// within plus and minus kExactPowerOfTen): one IEEE multiplication or division of exact
// values, rounded once to nearest with ties to even.
inline constexpr std::size_t kExactIntegerDigits = 7;
inline constexpr std::int64_t kExactPowerOfTen = 10;
float scaleExactInteger(std::uint32_t integer, std::int64_t exponent);

// The exponent as written after the exponent letter or sign, with its sign.
inline std::int64_t writtenExponent(const DecimalText& text) {
  return text.exponentNegative ? -text.writtenExponent : text.writtenExponent;
}

// The nearest float to the exact value by way of the full digit string; convertDecimal hands
// it every value that the exact operands do not cover.
float convertLongDecimal(const DecimalText& text);

// The nearest float to the exact value, ties to even; overflow to an infinity and underflow
// to a zero of the value's sign; subnormals by gradual underflow. No digits: a zero with the
// sign.
//
// The short numbers of a data file and of console answers ("1.25", "90") take one float
// operation on exact operands (scaleExactInteger), inline; all others convertLongDecimal.
// Both exponents lie within kDecimalExponentLimit, so their sum cannot overflow.
inline float convertDecimal(const DecimalText& text) {
  const std::int64_t exponent = text.exponent + writtenExponent(text);
  if (text.digitCount == 0 || text.digitCount > kExactIntegerDigits || text.stickyNonZero ||
      exponent < -kExactPowerOfTen || exponent > kExactPowerOfTen) {
    return convertLongDecimal(text);
  }
  std::uint32_t integer = 0;
  for (std::size_t i = 0; i < text.digitCount; ++i) {
    integer = integer * 10u + static_cast<std::uint32_t>(text.digits[i] - '0');
  }
  const float magnitude = scaleExactInteger(integer, exponent);
  return text.negative ? -magnitude : magnitude;
}

} // namespace torivect
