#pragma once
// Floats compared and written by their bit patterns, so that -0, not-a-numbers and the last
// bit count.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "astig/bit_pattern.h"

namespace torivect::testing {

inline std::uint32_t bits(float value) {
  return bitPattern<std::uint32_t>(value);
}
inline float fromBits(std::uint32_t pattern) {
  return bitPattern<float>(pattern);
}

// A bit pattern as eight upper-case hex digits, for messages.
inline std::string hexBits(std::uint32_t pattern) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", pattern);
  return text;
}

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace torivect::testing
