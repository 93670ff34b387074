#include "astig/soft_atan.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace torivect::soft {

namespace {

using DD = DoubleDouble;

// high + low = a + b exactly.
constexpr DD twoSum(double a, double b) {
  const double s = a + b;
  const double bVirtual = s - a;
  return {s, (a - (s - bVirtual)) + (b - bVirtual)};
}

// The same where |a| >= |b| (or a is zero).
constexpr DD fastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Veltkamp's split: a = high + low, each with at most 26 significant bits.
constexpr DD split(double a) {
  const double c = 134217729.0 * a; // 2^27 + 1
  const double high = c - (c - a);
  return {high, a - high};
}

// Dekker's product: high + low = a * b exactly (no overflow, no underflow here).
constexpr DD twoProduct(double a, double b) {
  const double p = a * b;
  const DD x = split(a);
  const DD y = split(b);
  return {p, ((x.high * y.high - p) + x.high * y.low + x.low * y.high) + x.low * y.low};
}

constexpr DD negate(DD a) {
  return {-a.high, -a.low};
}

constexpr DD add(DD a, DD b) {
  const DD s = twoSum(a.high, b.high);
  const DD t = twoSum(a.low, b.low);
  const DD u = fastTwoSum(s.high, s.low + t.high);
  return fastTwoSum(u.high, u.low + t.low);
}

constexpr DD add(DD a, double b) {
  const DD s = twoSum(a.high, b);
  return fastTwoSum(s.high, s.low + a.low);
}

constexpr DD multiply(DD a, DD b) {
  const DD p = twoProduct(a.high, b.high);
  return fastTwoSum(p.high, p.low + (a.high * b.low + a.low * b.high));
}

constexpr DD multiply(DD a, double b) {
  const DD p = twoProduct(a.high, b);
  return fastTwoSum(p.high, p.low + a.low * b);
}

// Two quotient digits: q1 + q2 within about 2^-104 of a / b (the remainder a - q1 b exact up to
// the products' last terms, q2 its quotient to double precision).
constexpr DD divide(DD a, DD b) {
  const double q1 = a.high / b.high;
  const DD r = add(a, negate(multiply(b, q1)));
  return fastTwoSum(q1, r.high / b.high);
}

// 1 / a within 2^-105: the remainder 1 - a r is exact (Sterbenz, then Dekker).
DD reciprocal(double a) {
  const double r = 1.0 / a;
  const DD p = twoProduct(a, r);
  return fastTwoSum(r, ((1.0 - p.high) - p.low) / a);
}

// A positive normal double's bits.
std::uint64_t bitsOf(double d) {
  std::uint64_t b = 0;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

constexpr DD kOne{1.0, 0.0};
// The series' coefficients (-1)^k / (2k + 1): the first three in double-double, the rest,
// whose terms lie below 2^-56 of t, in double.
constexpr DD kC1 = negate(divide(kOne, DD{3.0, 0.0}));
constexpr DD kC2 = divide(kOne, DD{5.0, 0.0});
constexpr DD kC3 = negate(divide(kOne, DD{7.0, 0.0}));
constexpr double kC4 = 1.0 / 9.0;
constexpr double kC5 = -1.0 / 11.0;
constexpr double kC6 = 1.0 / 13.0;
constexpr double kC7 = -1.0 / 15.0;

// atan t for |t| <= 2^-7 (or t = u < 2^-7 itself).
DD atanSeries(DD t) {
  const DD s = multiply(t, t);
  const double tail = kC4 + s.high * (kC5 + s.high * (kC6 + s.high * kC7));
  DD p = add(multiply(s, tail), kC3);
  p = add(multiply(s, p), kC2);
  p = add(multiply(s, p), kC1);
  return add(t, multiply(multiply(t, s), p));
}

// The margin around a midpoint, in the units below: 2^-88 of a result in [2^126, 2^127)
// (2^-87 in the binade below), beyond the error bound of 2^-99 by a factor of 2^11 or more.
constexpr unsigned __int128 kMargin = static_cast<unsigned __int128>(1) << 38;

} // namespace

bool fastAtan(float x, const AtanTable& table, SoftExtended& result) {
  const double a = std::fabs(static_cast<double>(x));
  const bool inverted = a > 1.0;
  const DD u = inverted ? reciprocal(a) : DD{a, 0.0};
  const int step = static_cast<int>(u.high * kAtanSteps + 0.5);
  DD angle;
  if (step == 0) {
    angle = atanSeries(u);
  } else {
    const double c = static_cast<double>(step) / kAtanSteps; // exact
    const DD t = divide(add(u, -c), add(multiply(u, c), 1.0));
    angle = add(table.atanOfStep[step], atanSeries(t));
  }
  if (inverted) {
    angle = add(table.halfPi, negate(angle));
  }

  // The value high + low in units of 2^(e - 127), high = m * 2^e with m in [1/2, 1): high's
  // 53-bit significand shifted by 74, in [2^126, 2^127); low, below half a unit of high's
  // last place, is added shifted to those units (toward minus infinity: less than one unit
  // off). high is a normal double (the result is about the argument, at least 2^-149); a low
  // too small to reach the units (a subnormal one would be) counts only by its sign.
  using I128 = __int128;
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  const std::uint64_t highBits = bitsOf(angle.high);
  const int e = static_cast<int>(highBits >> 52) - 1022;
  I128 value = static_cast<I128>((highBits & kFraction) | (kFraction + 1)) << 74;
  if (angle.low != 0.0) {
    const std::uint64_t lowBits = bitsOf(angle.low);
    const auto lowMagnitude = static_cast<std::int64_t>((lowBits & kFraction) | (kFraction + 1));
    const std::int64_t lowInteger = (lowBits >> 63) != 0 ? -lowMagnitude : lowMagnitude;
    const int lowExponent = static_cast<int>((lowBits >> 52) & 0x7FFu) - 1022;
    const int shift = (lowExponent - 53) - (e - 127);
    if (shift >= 0) {
      value += static_cast<I128>(lowInteger) << shift;
    } else if (shift > -64) {
      value += static_cast<I128>(lowInteger >> -shift);
    } else {
      value += lowInteger < 0 ? -1 : 0;
    }
  }
  const auto v = static_cast<unsigned __int128>(value);
  // A value below 2^126 (high a power of two, low negative) lies in the binade below, whose
  // last place is half as large: its significand starts one bit lower.
  const bool lower = (v >> 126) == 0;
  const int dropped = lower ? 62 : 63;
  const unsigned __int128 rest = v & ((static_cast<unsigned __int128>(1) << dropped) - 1);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (dropped - 1);
  const unsigned __int128 distance = rest > half ? rest - half : half - rest;
  if (distance <= kMargin) {
    return false; // a 64-bit midpoint within the error bound
  }
  auto significand = static_cast<std::uint64_t>(v >> dropped);
  std::int32_t exponent = e - 127 + dropped;
  if (rest > half) {
    ++significand;
    if (significand == 0) {
      significand = kTopBit;
      ++exponent;
    }
  }
  result = {significand, exponent, Kind::Finite, x < 0.0f};
  return true;
}

} // namespace torivect::soft
