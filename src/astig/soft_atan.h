#pragma once
// The arctangent of a float to a 64-bit significand on plain doubles: double-double
// arithmetic (Dekker's exact products by Veltkamp splitting, no fused multiply-add), a
// rigorous error bound, and the rounding taken only where that bound decides it (Ziv's
// strategy). Where it does not, the caller computes the binary128 value instead; as both
// give the correctly rounded result, they give the same bits.
//
// The method, for a = |x| > 0 finite:
//  - u = a, or u = 1/a when a > 1 (then atan a = pi/2 - atan u);
//  - c = i/64 nearest to u, t = (u - c) / (1 + u c), |t| <= 2^-7 (t = u when i = 0);
//  - atan u = atan c + atan t, atan t = t + t s P(s), s = t^2, from the odd series to the
//    term t^15 (the rest below 2^-116 of t);
// each step in double-double. The error is below 2^-99 of the result (the division and
// products within 2^-104, the table within 2^-106, the reduction at most doubles the
// error relative to the result as atan c + atan t >= atan(c)/2); the rounding is taken when
// the result lies farther than 2^-87 of itself from every 64-bit midpoint. A float's square,
// cube and higher powers used here stay far inside double's range (2^-149 cubed is 2^-447),
// so no step underflows.

#include "astig/soft_extended.h"

namespace torivect::soft {

struct DoubleDouble {
  double high = 0;
  double low = 0; // |low| <= half a unit of high's last place
};

inline constexpr int kAtanSteps = 64; // the table's points i/64, i = 0..64

// The constants the fast path takes from the binary128 functions, rounded to double-double:
// atan(i/64) and pi/2.
struct AtanTable {
  DoubleDouble atanOfStep[kAtanSteps + 1];
  DoubleDouble halfPi;
};

// atan(x) to 64 bits for a finite non-zero x, where the error bound decides the rounding;
// false (result untouched) where it does not.
bool fastAtan(float x, const AtanTable& table, SoftExtended& result);

} // namespace torivect::soft
