#pragma once
// Floats compared and written by their bit patterns, so that -0, not-a-numbers and the last
// bit count.

#include <bit>
#include <cstdint>
#include <limits>

namespace torivect::testing {

inline std::uint32_t bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}
inline float fromBits(std::uint32_t pattern) {
  return std::bit_cast<float>(pattern);
}

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace torivect::testing
