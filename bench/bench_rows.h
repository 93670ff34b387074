#pragma once
// The rows every benchmark of the batch run works on: a fixed pseudo-random set of readings
// as a clinic's data file holds them (magnitudes with two decimals, whole-degree axes), so the
// in-memory reader benchmark and the whole-process runs read the same numbers.

#include <cstddef>
#include <string>

namespace torivect::bench {

inline constexpr std::size_t kBenchRows = 2000;

// kBenchRows lines "m0 a0 m1 a1" ended by LF, the same text on every call.
std::string benchRowText();

} // namespace torivect::bench
