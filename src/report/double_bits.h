#pragma once
// The IEEE double values and bit tests the report's own elementary functions share
// (trigonometry.cpp, distributions.cpp): exact, from the bits, the same on every platform.

#include <cstdint>

#include "astig/bit_pattern.h"

namespace torivect::report {

inline constexpr double kInfinity = bitPattern<double>(std::uint64_t{0x7FF0'0000'0000'0000u});
// Every not-a-number result is this one (positive, quiet): platforms differ in the sign and
// payload of the one an operation makes.
inline constexpr double kNotANumber = bitPattern<double>(std::uint64_t{0x7FF8'0000'0000'0000u});

// |x|, by clearing the sign bit.
inline double magnitude(double x) {
  return bitPattern<double>(bitPattern<std::uint64_t>(x) & 0x7FFF'FFFF'FFFF'FFFFu);
}

// The sign bit (true for -0 too).
inline bool negative(double x) {
  return (bitPattern<std::uint64_t>(x) >> 63) != 0;
}

} // namespace torivect::report
