#include "report/distributions.h"

#include <cmath>
#include <cstdint>

#include "astig/bit_pattern.h"
#include "report/double_bits.h"
#include "report/double_double.h"

namespace torivect::report {
namespace {

constexpr DoubleDouble kLn2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr DoubleDouble kHalfLnTwoPi = {0x1.d67f1c864beb5p-1, -0x1.65b5a1b7ff5dfp-55};
constexpr double kStirlingFrom = 16.0;

// A finite whole number (every double of 2^52 or more is one).
bool wholeNumber(double x) {
  const double ax = magnitude(x);
  if (!(ax < kInfinity)) {
    return false;
  }
  if (ax >= 0x1p52) {
    return true;
  }
  constexpr double kShifter = 0x1p52;
  const double truncated = (ax + kShifter) - kShifter; // nearest whole number
  return truncated == ax;
}

// 1/3, 1/5 and 1/7 in double-double; 1/9 to 1/29 in double.
constexpr DoubleDouble kThird = {0x1.5555555555555p-2, 0x1.5555555555555p-56};
constexpr DoubleDouble kFifth = {0x1.999999999999ap-3, -0x1.999999999999ap-57};
constexpr DoubleDouble kSeventh = {0x1.2492492492492p-3, 0x1.2492492492492p-57};
constexpr double kOddReciprocals[] = {1.0 / 9.0,  1.0 / 11.0, 1.0 / 13.0, 1.0 / 15.0,
                                      1.0 / 17.0, 1.0 / 19.0, 1.0 / 21.0, 1.0 / 23.0,
                                      1.0 / 25.0, 1.0 / 27.0, 1.0 / 29.0};

// x = 2^k m for a finite x > 0, m in [sqrt(1/2), sqrt(2)) (subnormals scaled first): k and
// f = m - 1, which is exact. The reduction of both logarithms below.
struct LogReduced {
  int k;
  double f;
};

LogReduced logReduction(double x) {
  int k = 0;
  if (x < 0x1p-1022) {
    x *= 0x1p54;
    k = -54;
  }
  const std::uint64_t bits = bitPattern<std::uint64_t>(x);
  k += static_cast<int>(bits >> 52) - 1023;
  double m = bitPattern<double>((bits & 0x000F'FFFF'FFFF'FFFFu) | 0x3FF0'0000'0000'0000u);
  if (m > 0x1.6a09e667f3bcdp+0) {
    m *= 0.5;
    ++k;
  }
  return {k, m - 1.0};
}

// ln x for a finite x > 0, to about 2^-75 relative: x = 2^k m with m in [sqrt(1/2), sqrt(2)),
// ln m = 2 atanh(s) = 2 s (1 + z/3 + z^2/5 + ...) with s = (m - 1)/(m + 1), z = s^2 <= 0.0295;
// the terms up to z^2/7 in double-double, the rest (below 2^-17 of the sum) in double.
DoubleDouble logDoubleDouble(double x) {
  const auto [k, f] = logReduction(x);
  // s = f / (2 + f), the denominator exact in double-double.
  const DoubleDouble d = twoSum(2.0, f);
  const double sh = f / d.hi;
  const DoubleDouble p = twoProduct(sh, d.hi);
  const double remainder = ((f - p.hi) - p.lo) - sh * d.lo;
  const DoubleDouble s = quickTwoSum(sh, remainder / d.hi);
  const DoubleDouble z = multiply(s, s);
  double tail = 0.0;
  for (int j = 10; j >= 0; --j) {
    tail = tail * z.hi + kOddReciprocals[j];
  }
  DoubleDouble q = add(kSeventh, tail * z.hi);
  q = add(multiply(q, z), kFifth);
  q = add(multiply(q, z), kThird);
  const DoubleDouble series = multiply(multiply(s, z), q);
  DoubleDouble lnM = add(s, series);
  lnM = {2.0 * lnM.hi, 2.0 * lnM.lo};
  if (k == 0) {
    return lnM;
  }
  const double dk = k;
  DoubleDouble kLn = twoProduct(dk, kLn2.hi);
  kLn.lo += dk * kLn2.lo;
  return add(quickTwoSum(kLn.hi, kLn.lo), lnM);
}

// e^t rounded to a double, t = hi + lo with -746 <= hi <= 710: t = k ln 2 + r, |r| <= 0.35;
// e^(r/256) - 1 by its series in double-double, squared back eight times as
// (1 + e)^2 - 1 = e (2 + e), which keeps the relative error; then 2^k (1 + e).
double expDoubleDouble(DoubleDouble t) {
  constexpr double kInverseLn2 = 0x1.71547652b82fep+0;
  constexpr double kShifter = 6755399441055744.0; // 1.5 * 2^52
  const double n = (t.hi * kInverseLn2 + kShifter) - kShifter;
  DoubleDouble nLn = twoProduct(n, kLn2.hi);
  nLn.lo += n * kLn2.lo;
  DoubleDouble r = add(t, negate(quickTwoSum(nLn.hi, nLn.lo)));
  r = {r.hi * 0x1p-8, r.lo * 0x1p-8};
  // e^r - 1 = r (1 + r/2 (1 + r/3 (1 + ... (1 + r/11)))).
  DoubleDouble e = {1.0, 0.0};
  for (int j = 11; j >= 2; --j) {
    e = add(divide(multiply(e, r), {static_cast<double>(j), 0.0}), 1.0);
  }
  e = multiply(e, r);
  for (int square = 0; square < 8; ++square) {
    e = multiply(e, add(e, 2.0));
  }
  const DoubleDouble value = add(e, 1.0);
  return scaleByPowerOfTwo(value.hi + value.lo, static_cast<int>(n));
}

// ln Gamma(x) for x >= 16 in double-double, by Stirling's series:
// (x - 1/2) ln x - x + ln(2 pi)/2 + sum B_2k / (2k (2k - 1) x^(2k - 1)), k = 1..9; the first
// term of the sum in double-double, the others (below 3e-6) in double. The error is below
// 2^-70 absolute.
DoubleDouble stirling(DoubleDouble x) {
  constexpr double kTerms[] = {-1.0 / 360.0,       1.0 / 1260.0,      -1.0 / 1680.0,
                               1.0 / 1188.0,       -691.0 / 360360.0, 1.0 / 156.0,
                               -3617.0 / 122400.0, 43867.0 / 244188.0};
  const DoubleDouble lnX = add(logDoubleDouble(x.hi), x.lo / x.hi);
  DoubleDouble result = multiply(add(x, -0.5), lnX);
  result = add(result, negate(x));
  result = add(result, kHalfLnTwoPi);
  const DoubleDouble inverse = divide({1.0, 0.0}, x);
  const double w = inverse.hi * inverse.hi;
  double rest = 0.0;
  for (int j = 7; j >= 0; --j) {
    rest = rest * w + kTerms[j];
  }
  rest *= w * inverse.hi;
  result = add(result, divide(inverse, {12.0, 0.0}));
  return add(result, rest);
}

// The continued fraction of I_x(a, b), evaluated by the modified Lentz method: it converges
// quickly for x < (a + 1) / (a + b + 2).
double betaContinuedFraction(double x, double a, double b) {
  constexpr int kMaxTerms = 1000;
  constexpr double kEpsilon = 1e-15;
  constexpr double kTiny = 1e-300;
  const double qab = a + b;
  const double qap = a + 1.0;
  const double qam = a - 1.0;
  double c = 1.0;
  double d = 1.0 - qab * x / qap;
  if (std::fabs(d) < kTiny) {
    d = kTiny;
  }
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= kMaxTerms; ++m) {
    const double m2 = 2.0 * m;
    // The even step.
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1.0 + aa * d;
    d = std::fabs(d) < kTiny ? kTiny : d;
    c = 1.0 + aa / c;
    c = std::fabs(c) < kTiny ? kTiny : c;
    d = 1.0 / d;
    h *= d * c;
    // The odd step.
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1.0 + aa * d;
    d = std::fabs(d) < kTiny ? kTiny : d;
    c = 1.0 + aa / c;
    c = std::fabs(c) < kTiny ? kTiny : c;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < kEpsilon) {
      break;
    }
  }
  return h;
}

} // namespace

double power(double base, double exponent) {
  if (exponent == 0.0 || base == 1.0) {
    return 1.0;
  }
  if (base != base || exponent != exponent) {
    return kNotANumber;
  }
  const double ax = magnitude(base);
  const double ay = magnitude(exponent);
  const bool whole = wholeNumber(exponent);
  const bool odd = whole && ay < 0x1p53 && (static_cast<std::int64_t>(ay) & 1) != 0;
  const bool minus = negative(base) && odd;
  if (ay == kInfinity) {
    if (ax == 1.0) {
      return 1.0;
    }
    return (ax < 1.0) == negative(exponent) ? kInfinity : 0.0;
  }
  if (ax == 0.0 || ax == kInfinity) {
    // 0^y and inf^y: 0 or inf by the sign of y (and of 0 for inf), the sign of base for odd y.
    const bool large = (ax == 0.0) == negative(exponent);
    const double value = large ? kInfinity : 0.0;
    return minus ? -value : value;
  }
  if (negative(base) && !whole) {
    return kNotANumber;
  }
  const DoubleDouble l = logDoubleDouble(ax);
  const double estimate = exponent * l.hi;
  if (estimate > 1000.0) {
    return minus ? -kInfinity : kInfinity;
  }
  if (estimate < -1100.0) {
    return minus ? -0.0 : 0.0;
  }
  DoubleDouble t = twoProduct(exponent, l.hi);
  t.lo += exponent * l.lo;
  const double value = expDoubleDouble(quickTwoSum(t.hi, t.lo));
  return minus ? -value : value;
}

double logOnePlus(double value) {
  if (value != value || value == kInfinity) {
    return value == kInfinity ? value : kNotANumber;
  }
  if (value <= -1.0) {
    return value == -1.0 ? -kInfinity : kNotANumber;
  }
  if (magnitude(value) < 0x1p-54) {
    return value;
  }
  const DoubleDouble u = twoSum(1.0, value);
  return add(logDoubleDouble(u.hi), u.lo / u.hi).hi;
}

double logarithm(double value) {
  if (value != value || value == kInfinity) {
    return value == kInfinity ? value : kNotANumber;
  }
  if (value <= 0.0) {
    return value == 0.0 ? -kInfinity : kNotANumber;
  }
  // fdlibm's: value = 2^k (1 + f), 1 + f in [sqrt(1/2), sqrt(2)), s = f / (2 + f),
  // ln(1 + f) = f - f^2/2 + s (f^2/2 + R(s^2)) with its minimax R; k ln 2 in two parts, the
  // first exact for any k. A tenth of the double-double logarithm's time: the report takes
  // one per eye.
  constexpr double kLn2High = 0x1.62e42feep-1;
  constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
  constexpr double kLg1 = 0x1.5555555555593p-1;
  constexpr double kLg2 = 0x1.999999997fa04p-2;
  constexpr double kLg3 = 0x1.2492494229359p-2;
  constexpr double kLg4 = 0x1.c71c51d8e78afp-3;
  constexpr double kLg5 = 0x1.7466496cb03dep-3;
  constexpr double kLg6 = 0x1.39a09d078c69fp-3;
  constexpr double kLg7 = 0x1.2f112df3e5244p-3;
  const auto [k, f] = logReduction(value);
  const double dk = k;
  if (f == 0.0) {
    return dk * kLn2High + dk * kLn2Low;
  }
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double w = z * z;
  const double t1 = w * (kLg2 + w * (kLg4 + w * kLg6));
  const double t2 = z * (kLg1 + w * (kLg3 + w * (kLg5 + w * kLg7)));
  const double r = t2 + t1;
  const double halfSquare = 0.5 * f * f;
  return dk * kLn2High - ((halfSquare - (s * (halfSquare + r) + dk * kLn2Low)) - f);
}

double exponential(double value) {
  if (value != value) {
    return value == kInfinity ? value : kNotANumber;
  }
  if (value > 710.0) {
    return kInfinity;
  }
  if (value < -746.0) {
    return 0.0;
  }
  return expDoubleDouble({value, 0.0});
}

double logGamma(double value) {
  if (value != value || value == kInfinity) {
    return value == kInfinity ? value : kNotANumber;
  }
  if (value <= 0.0) {
    return value == 0.0 ? kInfinity : kNotANumber;
  }
  if (value == 1.0 || value == 2.0) {
    return 0.0;
  }
  if (value > 0x1p990) {
    return value * (logarithm(value) - 1.0);
  }
  // ln Gamma(x) = ln Gamma(x + n) - ln(x (x + 1) ... (x + n - 1)), x + n >= 16.
  DoubleDouble shifted = {value, 0.0};
  DoubleDouble product = {1.0, 0.0};
  bool shiftedAny = false;
  while (shifted.hi < kStirlingFrom) {
    product = shiftedAny ? multiply(product, shifted) : shifted;
    shiftedAny = true;
    shifted = add(shifted, 1.0);
  }
  DoubleDouble result = stirling(shifted);
  if (shiftedAny) {
    result = add(result, negate(add(logDoubleDouble(product.hi), product.lo / product.hi)));
  }
  return result.hi;
}

double incompleteBeta(double x, double a, double b) {
  if (x <= 0.0) {
    return 0.0;
  }
  if (x >= 1.0) {
    return 1.0;
  }
  // x^a (1-x)^b / B(a, b), in logarithms so that large a and b do not overflow.
  const double front = exponential(logGamma(a + b) - logGamma(a) - logGamma(b) + a * logarithm(x) +
                                   b * logOnePlus(-x));
  if (x < (a + 1.0) / (a + b + 2.0)) {
    return front * betaContinuedFraction(x, a, b) / a;
  }
  return 1.0 - front * betaContinuedFraction(1.0 - x, b, a) / b;
}

double fQuantile95TwoDegrees(double m) {
  return (m / 2.0) * (power(0.05, -2.0 / m) - 1.0);
}

double fUpperTailTwoDegrees(double f, double m) {
  return power(1.0 + 2.0 * f / m, -m / 2.0);
}

double tTwoSidedP(double t, double df) {
  return incompleteBeta(df / (df + t * t), df / 2.0, 0.5);
}

double tQuantile975(double df) {
  // P(|T| >= t) falls from 1 at t = 0; at df = 1 the quantile is 12.7, below 64.
  double low = 0.0;
  double high = 64.0;
  for (int step = 0; step < 200 && low < high; ++step) {
    const double middle = low + (high - low) / 2.0;
    if (middle == low || middle == high) {
      break;
    }
    if (tTwoSidedP(middle, df) > 0.05) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low + (high - low) / 2.0;
}

} // namespace torivect::report
