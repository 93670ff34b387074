#pragma once
// Unevaluated sums of two doubles (hi + lo, |lo| at most half an ulp of hi) and the few
// operations on them that the report's elementary functions need, made of IEEE additions and
// multiplications only: no fused multiply-add (the build has -ffp-contract=off), so every
// platform rounds every step the same way. About 106 bits; the error bounds below are
// relative to the result.

#include <cstdint>

#include "astig/bit_pattern.h"

namespace torivect::report {

// 2^n for -1022 <= n <= 1023, from its bits.
inline double powerOfTwo(int n) {
  return torivect::bitPattern<double>(static_cast<std::uint64_t>(n + 1023) << 52);
}

// value * 2^n, rounded once: the steps before the last one are exact (an overflow gives the
// infinity, an underflow the subnormal that one rounding of the exact product gives, as long
// as value is normal).
inline double scaleByPowerOfTwo(double value, int n) {
  while (n > 1023) {
    value *= powerOfTwo(1023);
    n -= 1023;
  }
  while (n < -1022) {
    value *= powerOfTwo(-53);
    n += 53;
  }
  return value * powerOfTwo(n);
}

struct DoubleDouble {
  double hi = 0.0;
  double lo = 0.0;
};

// a + b exactly, for any a and b (Knuth).
inline DoubleDouble twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly, for |a| >= |b| or a == 0 (Dekker).
inline DoubleDouble quickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly, by Veltkamp's split into halves of 26 bits; |a|, |b| below 2^995 and the
// product not below 2^-969 (else the low part loses bits).
inline DoubleDouble twoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0; // 2^27 + 1
  const double p = a * b;
  const double ta = kSplitter * a;
  const double ah = ta - (ta - a);
  const double al = a - ah;
  const double tb = kSplitter * b;
  const double bh = tb - (tb - b);
  const double bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// About 2^-104.
inline DoubleDouble add(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = twoSum(a.hi, b.hi);
  const DoubleDouble t = twoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = quickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return quickTwoSum(s.hi, s.lo);
}

inline DoubleDouble add(DoubleDouble a, double b) {
  DoubleDouble s = twoSum(a.hi, b);
  s.lo += a.lo;
  return quickTwoSum(s.hi, s.lo);
}

inline DoubleDouble negate(DoubleDouble a) {
  return {-a.hi, -a.lo};
}

// About 2^-102.
inline DoubleDouble multiply(DoubleDouble a, DoubleDouble b) {
  DoubleDouble p = twoProduct(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return quickTwoSum(p.hi, p.lo);
}

inline DoubleDouble multiply(DoubleDouble a, double b) {
  DoubleDouble p = twoProduct(a.hi, b);
  p.lo += a.lo * b;
  return quickTwoSum(p.hi, p.lo);
}

// About 2^-101: the quotient of the high parts, corrected once by the remainder.
inline DoubleDouble divide(DoubleDouble a, DoubleDouble b) {
  const double q1 = a.hi / b.hi;
  const DoubleDouble r = add(a, negate(multiply(b, q1)));
  const double q2 = r.hi / b.hi;
  const DoubleDouble q = quickTwoSum(q1, q2);
  const DoubleDouble r2 = add(r, negate(multiply(b, q2)));
  return add(q, r2.hi / b.hi);
}

} // namespace torivect::report
