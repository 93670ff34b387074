#pragma once
// Extended evaluation on the x87 80-bit format: long double, 64-bit significand. The
// arithmetic is inline, so the calculations compile to the same instructions as plain long
// double expressions; sine, cosine and arctangent are chosen in x87_extended.cpp.

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace torivect {

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "X87Extended needs long double in the x87 80-bit extended format");

struct X87Extended {
  long double value;

  static X87Extended of(float v) { return {static_cast<long double>(v)}; }
  static X87Extended of(std::int32_t v) { return {static_cast<long double>(v)}; }
  static X87Extended sin(float argument);
  static X87Extended cos(float argument);
  static X87Extended atan(float argument);
};

inline X87Extended operator+(X87Extended a, X87Extended b) {
  return {a.value + b.value};
}
inline X87Extended operator-(X87Extended a, X87Extended b) {
  return {a.value - b.value};
}
inline X87Extended operator*(X87Extended a, X87Extended b) {
  return {a.value * b.value};
}
inline X87Extended operator/(X87Extended a, X87Extended b) {
  return {a.value / b.value};
}
inline bool operator<(X87Extended a, X87Extended b) {
  return a.value < b.value;
}
inline bool operator>(X87Extended a, X87Extended b) {
  return a.value > b.value;
}
inline bool operator<=(X87Extended a, X87Extended b) {
  return a.value <= b.value;
}
inline bool operator>=(X87Extended a, X87Extended b) {
  return a.value >= b.value;
}
inline bool operator==(X87Extended a, X87Extended b) {
  return a.value == b.value;
}
inline X87Extended sqrt(X87Extended a) {
  return {std::sqrt(a.value)};
}
inline X87Extended trunc(X87Extended a) {
  return {std::trunc(a.value)};
}
// The only place where a value leaves extended precision: rounded to float once.
inline float store(X87Extended a) {
  return static_cast<float>(a.value);
}
inline std::int32_t toInt32(X87Extended a) {
  return static_cast<std::int32_t>(a.value);
}

} // namespace torivect
