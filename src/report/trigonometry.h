#pragma once
// The roots and trigonometric functions the report computes with, made of IEEE basic
// operations only (+ - * / and the square root, each correctly rounded), exact scaling by
// powers of two and integer work on the bits: no fused multiply-add, no extended precision,
// nothing of the platform's math library. Every platform therefore computes the same bits
// for the same arguments, and the report prints the same digits everywhere. The powers,
// logarithms, exponential and the logarithm of the gamma function are in distributions.h.
//
// The error bounds are in ulps of the exact result (the gap between the two doubles around
// it); tests/report/elementary_functions_test.cpp holds every function to its bound against
// the C library and the whole set to a fixed SHA-256 of their bits.

namespace torivect::report {

// sqrt(x^2 + y^2) without overflow or underflow on the way: the squares of the arguments
// scaled by a power of two, summed exactly in double-double, the square root corrected by one
// Newton step. Below 0.51 ulp (below 1 ulp for a subnormal result). An infinite argument gives
// +infinity, even with a not-a-number beside it.
double hypotenuse(double x, double y);

// sin x and cos x, x in radians. The argument is reduced to [-pi/4, pi/4] in double-double:
// by 119 bits of pi/2 for |x| < 2^19 and by the bits of 2/pi (Payne and Hanek) beyond, and
// the reduced argument goes through the minimax polynomials of fdlibm's kernels. Below 1 ulp
// for every finite x; an infinity or a not-a-number gives a not-a-number.
double sine(double x);
double cosine(double x);

// Both of the same x, with one reduction: bit for bit sine(x) and cosine(x).
struct SineCosine {
  double sin = 0.0;
  double cos = 0.0;
};
SineCosine sineAndCosine(double x);

// The angle of the point (x, y) in radians, in [-pi, pi], with the signs of zeros and the
// infinities as C's atan2: fdlibm's reduction of atan(y/x) to four intervals and its
// polynomial. Below 2 ulp (the quotient y/x adds half an ulp to the arctangent's one).
double arcTangent2(double y, double x);

} // namespace torivect::report
