#include "astig/quadmath_functions.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <quadmath.h>

namespace torivect {
namespace {

using Quad = __float128;

static_assert(LDBL_MANT_DIG == 64, "the results are for the x87 80-bit format");

// Rounding the binary128 result q once more, to 64 bits, is a second rounding. It goes wrong
// only where q lies exactly halfway between two 64-bit neighbours: the low 49 of its 112
// fraction bits are a one and 48 zeros. The true value is never such a midpoint (the
// functions of a non-zero float are transcendental), so it lies to one side of q.
bool isMidpoint(Quad q) {
  std::uint64_t words[2];
  std::memcpy(words, &q, sizeof words); // little-endian: words[0] holds the low fraction bits
  constexpr std::uint64_t kDropped = (std::uint64_t{1} << 49) - 1;
  return (words[0] & kDropped) == (std::uint64_t{1} << 48);
}

// q to 64 bits; at a midpoint, toward the side of the true value that residual's sign
// gives (true value - q; zero where it is not known).
long double toExtended(Quad q, Quad residual) {
  const auto nearest = static_cast<long double>(q); // ties to even
  if (!isMidpoint(q) || residual == 0) {
    return nearest;
  }
  const bool above = residual > 0;
  if ((static_cast<Quad>(nearest) > q) == above) {
    return nearest;
  }
  return std::nextafter(nearest, above ? std::numeric_limits<long double>::infinity()
                                       : -std::numeric_limits<long double>::infinity());
}

// Midpoints come from small arguments, where the leading terms of the series are exact and
// short (sin(9 * 2^-30) is x - x^3/6 to beyond binary128's precision, and that is a
// midpoint). There the series gives the side: the sum of the terms after the first, in
// binary128, is accurate far below the distance of the true value from the midpoint.
constexpr float kSeriesBound = 0x1p-8f;
constexpr int kTerms = 9; // the last term is below 2^-140 of the first

// Sum over k >= 1 of sign^k * x^(power(k)) / divisor(k), by Horner's rule from the last term.
template <typename Divisor> Quad seriesTail(Quad x, Quad first, Divisor divisor) {
  const Quad x2 = x * x;
  Quad sum = 0;
  for (int k = kTerms; k >= 1; --k) {
    const Quad term = (k % 2 == 0 ? 1 : -1) / divisor(k);
    sum = term + x2 * sum;
  }
  return first * x2 * sum;
}

Quad factorial(int n) {
  Quad f = 1;
  for (int i = 2; i <= n; ++i) {
    f *= i;
  }
  return f;
}

} // namespace

long double correctlyRoundedSin(float x) {
  const Quad qx = x;
  const Quad q = sinq(qx);
  Quad residual = 0;
  if (std::fabs(x) < kSeriesBound && x != 0.0f) {
    // sin x - q = (x - q) + (sin x - x); x - q is exact, q being within a factor 2 of x.
    residual = (qx - q) + seriesTail(qx, qx, [](int k) { return factorial(2 * k + 1); });
  }
  return toExtended(q, residual);
}

long double correctlyRoundedCos(float x) {
  const Quad qx = x;
  const Quad q = cosq(qx);
  Quad residual = 0;
  if (std::fabs(x) < kSeriesBound) {
    residual = (1 - q) + seriesTail(qx, 1, [](int k) { return factorial(2 * k); });
  }
  return toExtended(q, residual);
}

long double correctlyRoundedAtan(float x) {
  const Quad qx = x;
  const Quad q = atanq(qx);
  Quad residual = 0;
  if (std::fabs(x) < kSeriesBound && x != 0.0f) {
    residual = (qx - q) + seriesTail(qx, qx, [](int k) { return static_cast<Quad>(2 * k + 1); });
  }
  return toExtended(q, residual);
}

} // namespace torivect
