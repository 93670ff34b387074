#pragma once
// The special functions the report's statistics use, in one place, so that their results can
// be made the same on every platform by changing this file alone: the powers and logarithms,
// the 95% quantile of the F distribution with 2 and m degrees of freedom, and its upper tail.

namespace torivect::report {

// base to the power exponent.
double power(double base, double exponent);

// ln(1 + value), accurate for small values.
double logOnePlus(double value);

// F(0.95; 2, m): the value that an F-distributed variable with 2 and m degrees of freedom
// exceeds with probability 0.05. Closed form: m/2 (0.05^(-2/m) - 1). m > 0.
double fQuantile95TwoDegrees(double m);

// P(F > f) for F with 2 and m degrees of freedom: (1 + 2f/m)^(-m/2). m > 0, f >= 0.
double fUpperTailTwoDegrees(double f, double m);

} // namespace torivect::report
