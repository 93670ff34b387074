#pragma once
// Extended evaluation emulated with GNU MPFR at precision 64, rounding to nearest with ties
// to even: the results of the x87 format's arithmetic on any machine. A value holds its
// significand in place (MPFR's custom interface), so no operation allocates.

#include <cstdint>

namespace torivect {

struct EmulatedExtended {
  std::uint64_t significand = 0; // one 64-bit limb: the whole 64-bit significand
  long exponent = 0;             // MPFR's exponent; meaningful for regular numbers only
  int kind = 0;                  // MPFR's kind, negative for a negative value

  static EmulatedExtended of(float v);
  static EmulatedExtended of(std::int32_t v);
  static EmulatedExtended sin(float argument);
  static EmulatedExtended cos(float argument);
  static EmulatedExtended atan(float argument);
};

EmulatedExtended operator+(const EmulatedExtended& a, const EmulatedExtended& b);
EmulatedExtended operator-(const EmulatedExtended& a, const EmulatedExtended& b);
EmulatedExtended operator*(const EmulatedExtended& a, const EmulatedExtended& b);
EmulatedExtended operator/(const EmulatedExtended& a, const EmulatedExtended& b);
bool operator<(const EmulatedExtended& a, const EmulatedExtended& b);
bool operator>(const EmulatedExtended& a, const EmulatedExtended& b);
bool operator<=(const EmulatedExtended& a, const EmulatedExtended& b);
bool operator>=(const EmulatedExtended& a, const EmulatedExtended& b);
bool operator==(const EmulatedExtended& a, const EmulatedExtended& b);
EmulatedExtended sqrt(const EmulatedExtended& a);
EmulatedExtended trunc(const EmulatedExtended& a);
// The only place where a value leaves extended precision: rounded to float once.
float store(const EmulatedExtended& a);
std::int32_t toInt32(const EmulatedExtended& a);

} // namespace torivect
