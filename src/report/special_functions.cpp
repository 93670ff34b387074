/*
 * Evaluates closed forms for the F distribution with 2 and m degrees of freedom, both reaching
 * std::pow through the shared power().
 */
#include "report/special_functions.h"

#include <cmath>

namespace torivect::report {

double power(double base, double exponent) {
  return std::pow(base, exponent);
}

double logOnePlus(double value) {
  return std::log1p(value);
}

double fQuantile95TwoDegrees(double m) {
  return (m / 2.0) * (power(0.05, -2.0 / m) - 1.0);
}

double fUpperTailTwoDegrees(double f, double m) {
  return power(1.0 + 2.0 * f / m, -m / 2.0);
}

} // namespace torivect::report
