#pragma once
// Extended evaluation on integers: a sign, an exponent and a 64-bit significand, rounded to
// nearest with ties to even after every operation (a 128-bit integer holds each exact or
// sticky intermediate), and rounded to float once at the store, subnormals included. The
// results of the x87 format's arithmetic on any machine with a 64-bit integer type and
// unsigned __int128 (WebAssembly among them), without long double or a library. The
// arithmetic is inline, as the calculations' speed is that of these few operations; sine,
// cosine and arctangent are in soft_extended.cpp (the arctangent first from soft_atan.cpp).
//
// The exponent is not bounded: the x87 format's range (2^16383) is never approached by the
// short expressions of float operands that the calculations evaluate, so overflow and
// underflow happen only at the store, as they do on x87. A not-a-number produced by an
// invalid operation is negative, as x87's default one; an operand's not-a-number is passed
// on. Nothing shows the sign of a not-a-number.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace torivect {

struct SoftExtended {
  enum class Kind : std::uint8_t { Zero, Finite, Infinite, NaN };
  // Finite: value = significand * 2^exponent, the significand's top bit set.
  std::uint64_t significand = 0;
  std::int32_t exponent = 0;
  Kind kind = Kind::Zero;
  bool negative = false;

  static SoftExtended of(float v);
  static SoftExtended of(std::int32_t v);
  static SoftExtended sin(float argument);
  static SoftExtended cos(float argument);
  static SoftExtended atan(float argument);
};

// A function result and how its rounding to 64 bits was decided, for the scan of every
// float: nearMidpoint when the binary128 value lay within kSoftMidpointWindow units of its
// last place of a 64-bit midpoint, bySeries when the small-argument series decided it.
// The binary128 functions are within about 1.2 units of the true value (musl's were
// measured so; libquadmath's are closer), so outside the window rounding the binary128 value
// rounds the true one. Inside it, for |x| >= 2^-8 there is no series: such a result is
// rounded as it is, ties to even; no float argument is known to give one, and the scan of
// every float (tests/arith/float_scan.cpp) lists any.
struct SoftFunctionResult {
  SoftExtended value;
  bool nearMidpoint = false;
  bool bySeries = false;
};
inline constexpr std::int64_t kSoftMidpointWindow = 4;
SoftFunctionResult softSin(float argument);
SoftFunctionResult softCos(float argument);
// The arctangent takes the double-double path of soft_atan.h first (softAtanFast: false
// where its error bound leaves the rounding open, and for zeros, infinities and
// not-a-numbers) and the binary128 one (softAtanBinary128) only where that does not decide;
// both being correctly rounded, the result is the binary128 path's bit for bit (the scan of
// every float compares them), only faster.
SoftFunctionResult softAtan(float argument);
SoftFunctionResult softAtanBinary128(float argument);
bool softAtanFast(float argument, SoftExtended& result);

namespace soft {

using U128 = unsigned __int128;
using Kind = SoftExtended::Kind;

inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

inline SoftExtended zero(bool negative) {
  return {0, 0, Kind::Zero, negative};
}
inline SoftExtended infinity(bool negative) {
  return {0, 0, Kind::Infinite, negative};
}
inline SoftExtended notANumber() {
  return {0, 0, Kind::NaN, true};
}

inline int leadingZeros(std::uint64_t v) {
  return __builtin_clzll(v); // v != 0
}
inline int leadingZeros(U128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? leadingZeros(high) : 64 + leadingZeros(static_cast<std::uint64_t>(v));
}

// m * 2^(exponent - 64), m's top bit set, to 64 bits: ties to even on the low half.
inline SoftExtended round(bool negative, std::int32_t exponent, U128 m) {
  auto high = static_cast<std::uint64_t>(m >> 64);
  const auto low = static_cast<std::uint64_t>(m);
  if (low > kTopBit || (low == kTopBit && (high & 1u) != 0)) {
    ++high;
    if (high == 0) {
      high = kTopBit;
      ++exponent;
    }
  }
  return {high, exponent, Kind::Finite, negative};
}

// m * 2^(exponent - 64), m != 0, to 64 bits.
inline SoftExtended normaliseAndRound(bool negative, std::int32_t exponent, U128 m) {
  const int shift = leadingZeros(m);
  return round(negative, exponent - shift, m << shift);
}

// The operations where an operand is a zero, an infinity or a not-a-number.
// Not both finite and non-zero. b's sign is bNegative (negated for a subtraction).
inline SoftExtended addSpecial(const SoftExtended& a, const SoftExtended& b, bool bNegative) {
  if (a.kind == Kind::NaN) {
    return a;
  }
  if (b.kind == Kind::NaN) {
    return b;
  }
  if (a.kind == Kind::Infinite) {
    return b.kind == Kind::Infinite && a.negative != bNegative ? notANumber() : a;
  }
  SoftExtended signedB = b;
  signedB.negative = bNegative;
  if (b.kind == Kind::Infinite) {
    return signedB;
  }
  if (a.kind == Kind::Zero) {
    // -0 + -0 is -0; any other sum of zeros +0.
    return b.kind == Kind::Zero ? zero(a.negative && bNegative) : signedB;
  }
  return a; // b is a zero
}

inline SoftExtended multiplySpecial(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == Kind::NaN) {
    return a;
  }
  if (b.kind == Kind::NaN) {
    return b;
  }
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
    return a.kind == Kind::Zero || b.kind == Kind::Zero ? notANumber() : infinity(negative);
  }
  return zero(negative);
}

inline SoftExtended divideSpecial(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == Kind::NaN) {
    return a;
  }
  if (b.kind == Kind::NaN) {
    return b;
  }
  const bool negative = a.negative != b.negative;
  if (a.kind == b.kind) { // inf / inf, 0 / 0
    return notANumber();
  }
  if (a.kind == Kind::Infinite || b.kind == Kind::Zero) {
    return infinity(negative);
  }
  return zero(negative); // 0 / x, x / inf
}

inline SoftExtended sqrtSpecial(const SoftExtended& a) {
  if (a.kind == Kind::NaN || a.kind == Kind::Zero) {
    return a; // sqrt(-0) is -0
  }
  return a.negative ? notANumber() : a; // +inf stays
}

// a + b, with b's sign given (negated for a subtraction).
inline SoftExtended add(const SoftExtended& a, const SoftExtended& b, bool bNegative) {
  if (a.kind != Kind::Finite || b.kind != Kind::Finite) {
    return addSpecial(a, b, bNegative);
  }
  const bool aFirst =
      a.exponent > b.exponent || (a.exponent == b.exponent && a.significand >= b.significand);
  const SoftExtended& big = aFirst ? a : b;
  const SoftExtended& small = aFirst ? b : a;
  const bool bigNegative = aFirst ? a.negative : bNegative;
  const bool smallNegative = aFirst ? bNegative : a.negative;
  const auto distance = static_cast<std::uint64_t>(static_cast<std::int64_t>(big.exponent) -
                                                   static_cast<std::int64_t>(small.exponent));
  const U128 x = static_cast<U128>(big.significand) << 64;
  U128 y = static_cast<U128>(small.significand) << 64;
  if (distance >= 128) {
    y = 1; // below every bit that matters: only its being there (sticky)
  } else if (distance > 64) {
    // Up to 64 the shifted-out bits are the zeros of the low half.
    const U128 lost = y & ((static_cast<U128>(1) << distance) - 1);
    y = (y >> distance) | (lost != 0 ? 1u : 0u);
  } else {
    y >>= distance;
  }
  if (bigNegative == smallNegative) {
    const U128 sum = x + y;
    if (sum < x) { // carried out of 128 bits: one bit right, the lost one kept as sticky
      const U128 halved = (sum >> 1) | (static_cast<U128>(1) << 127) | (sum & 1u);
      return round(bigNegative, big.exponent + 1, halved);
    }
    return round(bigNegative, big.exponent, sum);
  }
  const U128 difference = x - y;
  if (difference == 0) {
    return zero(false); // x - x is +0 when rounding to nearest
  }
  return normaliseAndRound(bigNegative, big.exponent, difference);
}

inline SoftExtended multiply(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind != Kind::Finite || b.kind != Kind::Finite) {
    return multiplySpecial(a, b);
  }
  U128 product = static_cast<U128>(a.significand) * b.significand; // in [2^126, 2^128)
  std::int32_t exponent = a.exponent + b.exponent + 64;
  if ((product >> 127) == 0) {
    product <<= 1;
    --exponent;
  }
  return round(a.negative != b.negative, exponent, product);
}

inline SoftExtended divide(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind != Kind::Finite || b.kind != Kind::Finite) {
    return divideSpecial(a, b);
  }
  const bool negative = a.negative != b.negative;
  const U128 numerator = static_cast<U128>(a.significand) << 64;
  const U128 quotient = numerator / b.significand; // in (2^63, 2^65)
  const auto remainder = static_cast<std::uint64_t>(numerator % b.significand);
  if ((quotient >> 64) != 0) {
    // 65 bits: the last one is the rounding bit, the remainder the sticky one.
    const U128 m = ((quotient >> 1) << 64) | (static_cast<U128>(quotient & 1u) << 63) |
                   (remainder != 0 ? 1u : 0u);
    return round(negative, a.exponent - b.exponent - 63, m);
  }
  // 64 bits: the remainder against half the divisor gives the rest.
  const U128 twice = static_cast<U128>(remainder) << 1;
  std::uint64_t rest = 0;
  if (twice > b.significand) {
    rest = kTopBit | 1u;
  } else if (twice == b.significand) {
    rest = kTopBit;
  } else if (remainder != 0) {
    rest = 1;
  }
  return round(negative, a.exponent - b.exponent - 64, (quotient << 64) | rest);
}

// The integer square root of m (below 2^128): floor(sqrt(m)).
inline std::uint64_t integerSqrt(U128 m) {
  constexpr std::uint64_t kMost = ~std::uint64_t{0};
  // A double estimate, within about 2^11 of the root, one integer Newton step from it (from
  // above the floor of the root, within one), then exact corrections.
  const double estimate = std::sqrt(static_cast<double>(m));
  std::uint64_t r = estimate >= 0x1p64 ? kMost : static_cast<std::uint64_t>(estimate);
  if (r == 0) {
    r = 1;
  }
  const U128 next = (static_cast<U128>(r) + m / r) >> 1;
  r = next > kMost ? kMost : static_cast<std::uint64_t>(next);
  while (static_cast<U128>(r) * r > m) {
    --r;
  }
  while (r != kMost && static_cast<U128>(r + 1) * (r + 1) <= m) {
    ++r;
  }
  return r;
}

inline SoftExtended squareRoot(const SoftExtended& a) {
  if (a.kind != Kind::Finite || a.negative) {
    return sqrtSpecial(a);
  }
  // sqrt(significand * 2^exponent) with an even power of two outside: the root of m is in
  // [2^63, 2^64).
  const bool odd = (a.exponent & 1) != 0;
  const U128 m = static_cast<U128>(a.significand) << (odd ? 63 : 64);
  const std::int32_t half = (a.exponent - (odd ? 63 : 64)) / 2;
  const std::uint64_t root = integerSqrt(m);
  const U128 remainder = m - static_cast<U128>(root) * root;
  // The true root lies above root + 1/2 when m > root^2 + root (+ 1/4); never exactly on it.
  std::uint64_t rest = 0;
  if (remainder > root) {
    rest = kTopBit | 1u;
  } else if (remainder != 0) {
    rest = 1;
  }
  return round(false, half, (static_cast<U128>(root) << 64) | rest);
}

// -1, 0, 1 for a < b, a == b, a > b; 2 when unordered.
inline int compare(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) {
    return 2;
  }
  const int aSign = a.kind == Kind::Zero ? 0 : (a.negative ? -1 : 1);
  const int bSign = b.kind == Kind::Zero ? 0 : (b.negative ? -1 : 1);
  if (aSign != bSign) {
    return aSign < bSign ? -1 : 1;
  }
  if (aSign == 0) {
    return 0;
  }
  // Same sign, both non-zero: compare the magnitudes, then turn for negative values.
  int magnitude = 0;
  if (a.kind != b.kind) {
    magnitude = a.kind == Kind::Infinite ? 1 : -1;
  } else if (a.kind == Kind::Finite) {
    if (a.exponent != b.exponent) {
      magnitude = a.exponent > b.exponent ? 1 : -1;
    } else if (a.significand != b.significand) {
      magnitude = a.significand > b.significand ? 1 : -1;
    }
  }
  return aSign > 0 ? magnitude : -magnitude;
}

} // namespace soft

inline SoftExtended SoftExtended::of(float v) {
  std::uint32_t pattern = 0;
  std::memcpy(&pattern, &v, sizeof pattern);
  const bool negative = (pattern >> 31) != 0;
  const std::uint32_t field = (pattern >> 23) & 0xFFu;
  const std::uint32_t fraction = pattern & 0x7FFFFFu;
  if (field == 0xFFu) {
    return fraction == 0 ? soft::infinity(negative) : SoftExtended{0, 0, Kind::NaN, negative};
  }
  if (field == 0) {
    if (fraction == 0) {
      return soft::zero(negative);
    }
    const int shift = soft::leadingZeros(std::uint64_t{fraction});
    return {std::uint64_t{fraction} << shift, -149 - shift, Kind::Finite, negative};
  }
  return {std::uint64_t{fraction | 0x800000u} << 40, static_cast<std::int32_t>(field) - 190,
          Kind::Finite, negative};
}

inline SoftExtended SoftExtended::of(std::int32_t v) {
  if (v == 0) {
    return soft::zero(false);
  }
  const bool negative = v < 0;
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int shift = soft::leadingZeros(magnitude);
  return {magnitude << shift, -shift, Kind::Finite, negative};
}

inline SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
  return soft::add(a, b, b.negative);
}
inline SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) {
  return soft::add(a, b, !b.negative);
}
inline SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
  return soft::multiply(a, b);
}
inline SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
  return soft::divide(a, b);
}
inline bool operator<(const SoftExtended& a, const SoftExtended& b) {
  return soft::compare(a, b) == -1;
}
inline bool operator>(const SoftExtended& a, const SoftExtended& b) {
  return soft::compare(a, b) == 1;
}
inline bool operator<=(const SoftExtended& a, const SoftExtended& b) {
  const int c = soft::compare(a, b);
  return c == -1 || c == 0;
}
inline bool operator>=(const SoftExtended& a, const SoftExtended& b) {
  const int c = soft::compare(a, b);
  return c == 1 || c == 0;
}
inline bool operator==(const SoftExtended& a, const SoftExtended& b) {
  return soft::compare(a, b) == 0;
}
inline SoftExtended sqrt(const SoftExtended& a) {
  return soft::squareRoot(a);
}

// Toward zero: the bits below the units cleared.
inline SoftExtended trunc(const SoftExtended& a) {
  if (a.kind != SoftExtended::Kind::Finite || a.exponent >= 0) {
    return a;
  }
  if (a.exponent <= -64) {
    return soft::zero(a.negative);
  }
  const std::uint64_t fraction = (std::uint64_t{1} << -a.exponent) - 1;
  return {a.significand & ~fraction, a.exponent, SoftExtended::Kind::Finite, a.negative};
}

// The only place where a value leaves extended precision: rounded to float once, to a
// subnormal below 2^-126, to an infinity from 2^128 less half a unit on.
inline float store(const SoftExtended& a) {
  std::uint32_t pattern = a.negative ? 0x80000000u : 0u;
  switch (a.kind) {
  case SoftExtended::Kind::Zero:
    break;
  case SoftExtended::Kind::Infinite:
    pattern |= 0x7F800000u;
    break;
  case SoftExtended::Kind::NaN:
    pattern |= 0x7FC00000u;
    break;
  case SoftExtended::Kind::Finite: {
    // The value lies in [2^top, 2^(top + 1)).
    const std::int64_t top = static_cast<std::int64_t>(a.exponent) + 63;
    if (top > 127) {
      pattern |= 0x7F800000u;
      break;
    }
    // Kept: 24 bits for a normal float; fewer, at the fixed scale 2^-149, for a subnormal.
    const std::int64_t shift = top >= -126 ? 40 : 40 + (-126 - top);
    if (shift > 64) {
      break; // below half the smallest subnormal: zero
    }
    const std::uint64_t kept = shift == 64 ? 0 : a.significand >> shift;
    const std::uint64_t dropped =
        shift == 64 ? a.significand : a.significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t rounded =
        kept + ((dropped > half || (dropped == half && (kept & 1u) != 0)) ? 1u : 0u);
    // A normal float's kept bits carry the hidden one into the exponent field (biased top
    // + 127, the field below holding top + 126); a rounding up to 2^24 carries on into it,
    // from the largest binade into the pattern of the infinity.
    const std::uint64_t field = top >= -126 ? static_cast<std::uint64_t>(top + 126) : 0;
    pattern |= static_cast<std::uint32_t>((field << 23) + rounded);
    break;
  }
  }
  float result = 0.0f;
  std::memcpy(&result, &pattern, sizeof result);
  return result;
}

// Precondition: integral and in range; zero, an infinity and a not-a-number give 0,
// -2147483648 and -2147483648, as x87's integer store does.
inline std::int32_t toInt32(const SoftExtended& a) {
  if (a.kind == SoftExtended::Kind::Zero) {
    return 0;
  }
  if (a.kind != SoftExtended::Kind::Finite || a.exponent >= -32) {
    return INT32_MIN;
  }
  const std::uint64_t magnitude = a.exponent <= -64 ? 0 : a.significand >> -a.exponent;
  const auto value = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(a.negative ? -value : value);
}

} // namespace torivect
