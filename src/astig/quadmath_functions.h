#pragma once
// Sine, cosine and arctangent of a float, correctly rounded to the 64-bit significand of the
// x87 format, from libquadmath's binary128 functions: for C runtimes whose own sinl, cosl
// and atanl are not good enough (MinGW-w64's come from the x87 fsin and fcos instructions).

namespace torivect {

long double correctlyRoundedSin(float x);
long double correctlyRoundedCos(float x);
long double correctlyRoundedAtan(float x);

} // namespace torivect
