#include "report/distributions.h"

#include <cmath>

namespace torivect::report {
namespace {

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
  return std::pow(base, exponent);
}

double logOnePlus(double value) {
  return std::log1p(value);
}

double logarithm(double value) {
  return std::log(value);
}

double exponential(double value) {
  return std::exp(value);
}

double logGamma(double value) {
  return std::lgamma(value);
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
