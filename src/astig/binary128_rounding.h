#pragma once
// Sine, cosine and arctangent of a float from binary128 functions, rounded once more to a
// 64-bit significand: the pieces that the evaluations built on a binary128 type share
// (quadmath_functions.cpp with libquadmath's __float128, soft_extended.cpp with
// libquadmath's or with a long double that is binary128 itself). Templated on that type, so
// that each computes the same expressions in the same order.
//
// Rounding a binary128 result q to 64 bits is a second rounding. It can go wrong only where
// the true value and q lie on different sides of a point halfway between two 64-bit
// neighbours, that is where q lies within its own error of such a midpoint. The true value
// is never a midpoint (the functions of a non-zero float are transcendental).
//
// Near midpoints come from small arguments, where the leading terms of the series are exact
// and short (sin(9 * 2^-30) is x - x^3/6 to beyond binary128's precision, and that is a
// midpoint). There, below kSeriesBound, the series gives the side: the sum of the terms
// after the first, in binary128, is accurate far below the distance of the true value from
// the midpoint.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace torivect::binary128 {

// The two 64-bit halves of a binary128 value: high holds the sign, the 15-bit exponent field
// and the top 48 fraction bits, low the other 64.
struct Words {
  std::uint64_t low;
  std::uint64_t high;
};

template <typename Quad> Words words(Quad q) {
  static_assert(sizeof(Quad) == 16, "a binary128 type");
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the low half comes first");
  Words w;
  std::memcpy(&w, &q, sizeof w);
  return w;
}

template <typename Quad> Quad fromWords(Words w) {
  Quad q;
  std::memcpy(&q, &w, sizeof q);
  return q;
}

// Of the 112 fraction bits, the low 49 are dropped at 64 bits; the midpoint is a one and 48
// zeros there.
inline constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << 49) - 1;
inline constexpr std::uint64_t kMidpointBits = std::uint64_t{1} << 48;

inline bool isMidpoint(Words w) {
  return (w.low & kDroppedMask) == kMidpointBits;
}

// The 64-bit midpoint nearest to q in q's binade: q with its dropped bits replaced.
template <typename Quad> Quad midpointOf(Quad q) {
  Words w = words(q);
  w.low = (w.low & ~kDroppedMask) | kMidpointBits;
  return fromWords<Quad>(w);
}

inline constexpr float kSeriesBound = 0x1p-8f;
inline constexpr int kSeriesTerms = 9; // the last term is below 2^-140 of the first

// Sum over k >= 1 of sign^k * x^(power(k)) / divisor(k), by Horner's rule from the last term.
template <typename Quad, typename Divisor> Quad seriesTail(Quad x, Quad first, Divisor divisor) {
  const Quad x2 = x * x;
  Quad sum = 0;
  for (int k = kSeriesTerms; k >= 1; --k) {
    const Quad term = (k % 2 == 0 ? 1 : -1) / divisor(k);
    sum = term + x2 * sum;
  }
  return first * x2 * sum;
}

template <typename Quad> Quad factorial(int n) {
  Quad f = 1;
  for (int i = 2; i <= n; ++i) {
    f *= i;
  }
  return f;
}

// The true value minus q, from the series, where the series decides (|x| < kSeriesBound);
// zero elsewhere, where it is not known.
template <typename Quad> Quad sinResidual(float x, Quad q) {
  if (!(std::fabs(x) < kSeriesBound && x != 0.0f)) {
    return 0;
  }
  const Quad qx = x;
  // sin x - q = (x - q) + (sin x - x); x - q is exact, q being within a factor 2 of x.
  return (qx - q) + seriesTail(qx, qx, [](int k) { return factorial<Quad>(2 * k + 1); });
}

template <typename Quad> Quad cosResidual(float x, Quad q) {
  if (!(std::fabs(x) < kSeriesBound)) {
    return 0;
  }
  const Quad qx = x;
  return (1 - q) + seriesTail(qx, Quad{1}, [](int k) { return factorial<Quad>(2 * k); });
}

template <typename Quad> Quad atanResidual(float x, Quad q) {
  if (!(std::fabs(x) < kSeriesBound && x != 0.0f)) {
    return 0;
  }
  const Quad qx = x;
  return (qx - q) + seriesTail(qx, qx, [](int k) { return static_cast<Quad>(2 * k + 1); });
}

} // namespace torivect::binary128
