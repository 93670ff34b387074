#pragma once
// The distribution functions the report's statistics use, in one place, so that their results can
// be made the same on every platform by changing this file alone: the powers, logarithms and
// the exponential, the logarithm of the gamma function, the regularised incomplete beta
// function, the F distribution with 2 and m degrees of freedom (its 95% quantile and upper
// tail) and the two-sided tail of Student's t distribution. No other file of the report calls
// the standard library for these, nor for the roots and trigonometric functions, which are in
// trigonometry.h. Both are the project's own code on IEEE basic operations (see there), so
// that every platform gets the same bits.

namespace torivect::report {

// base to the power exponent, with C's pow's special cases: e^(exponent ln |base|), the
// logarithm to about 2^-75 and the product in double-double. Below 0.52 ulp (1 ulp for a
// subnormal result).
double power(double base, double exponent);

// ln(1 + value), accurate for small values: 1 + value exactly in double-double, then as
// logarithm. Below 0.51 ulp.
double logOnePlus(double value);

// ln(value), value > 0 (0 gives -infinity, a negative value a not-a-number): fdlibm's
// reduction to [sqrt(1/2), sqrt(2)) and its polynomial in double. Below 1 ulp. (power,
// logOnePlus and logGamma take the logarithm in double-double instead, to about 2^-75.)
double logarithm(double value);

// e to the power value: value = k ln 2 + r, e^(r/256) by its series in double-double squared
// eight times, times 2^k. Below 0.51 ulp (1 ulp for a subnormal result).
double exponential(double value);

// ln Gamma(value), value > 0 (0 gives +infinity, a negative value a not-a-number): Stirling's
// series from 16 up, below that ln Gamma(x + n) - ln(x (x + 1) ... (x + n - 1)), all in
// double-double; exactly 0 at 1 and 2. Below 1 ulp + 2^-66 absolute (so relatively worse only
// next to the zeros at 1 and 2, where the result is below 2^-13).
double logGamma(double value);

// The regularised incomplete beta function I_x(a, b): the integral of t^(a-1) (1-t)^(b-1)
// from 0 to x over the complete beta function B(a, b). a > 0, b > 0, 0 <= x <= 1. By the
// continued fraction of the series, on the side of x where it converges quickly, to about
// 1e-14 relative.
double incompleteBeta(double x, double a, double b);

// F(0.95; 2, m): the value that an F-distributed variable with 2 and m degrees of freedom
// exceeds with probability 0.05. Closed form: m/2 (0.05^(-2/m) - 1). m > 0.
double fQuantile95TwoDegrees(double m);

// P(F > f) for F with 2 and m degrees of freedom: (1 + 2f/m)^(-m/2). m > 0, f >= 0.
double fUpperTailTwoDegrees(double f, double m);

// P(|T| >= |t|) for T with df degrees of freedom (df > 0, not necessarily whole):
// I_(df / (df + t^2))(df/2, 1/2).
double tTwoSidedP(double t, double df);

// The t such that P(|T| >= t) = 0.05 for T with df degrees of freedom (df >= 1): the 97.5%
// quantile, found by bisection on tTwoSidedP to the last bits of a double.
double tQuantile975(double df);

} // namespace torivect::report
