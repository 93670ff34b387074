#pragma once
// Extended: the evaluation type of the arithmetic, chosen when the build is configured.
//
// Every implementation gives the same results bit for bit: a 64-bit significand, rounding to
// nearest with ties to even after every operation, and sine, cosine and arctangent of a float
// argument to a 64-bit result. Float operands keep every intermediate far inside any
// exponent range, so only the significand and the rounding have to agree.
//
// The interface, kept narrow so that another exact implementation can go behind it:
//   E::of(float), E::of(std::int32_t)        exact conversions in
//   E::sin(float), E::cos(float), E::atan(float)
//   + - * / (E, E), sqrt(E), trunc(E)         rounded to 64 bits (trunc is exact)
//   < > <= >= == (E, E)                       IEEE comparisons: a not-a-number is unordered
//   store(E) -> float                         the one rounding to float
//   toInt32(E) -> std::int32_t                precondition: integral and in range
//
// Implementations:
//   X87Extended                    x87 long double with the C library's sinl, cosl, atanl
//                                  (the reference, when neither macro below is set);
//   X87Extended, quadmath functions x87 arithmetic with correctly rounded sine, cosine and
//                                  arctangent (TORIVECT_EXTENDED_X87_QUADMATH), for C
//                                  libraries whose own functions are not good enough;
//   EmulatedExtended               GNU MPFR at precision 64 (TORIVECT_EXTENDED_EMULATED),
//                                  where long double is not the x87 format;
//   SoftExtended                   integer arithmetic with binary128 sine, cosine and
//                                  arctangent (TORIVECT_EXTENDED_SOFT), for WebAssembly.
// The sign of a not-a-number differs between them (x87's default NaN is negative, MPFR's
// positive); nothing shows it.

#if defined(TORIVECT_EXTENDED_EMULATED)
#include "astig/emulated_extended.h"
namespace torivect {
using Extended = EmulatedExtended;
}
#elif defined(TORIVECT_EXTENDED_SOFT)
#include "astig/soft_extended.h"
namespace torivect {
using Extended = SoftExtended;
}
#else
#include "astig/x87_extended.h"
namespace torivect {
using Extended = X87Extended;
}
#endif
