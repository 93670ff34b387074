#include "report/axis_trig.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "astig/bit_pattern.h"

namespace torivect::report {
namespace {

constexpr int kIndexBits = 12;
constexpr std::size_t kEntries = std::size_t{1} << kIndexBits;
// Stored keys are the axis's bits exclusive-or the default quiet not-a-number's, so a
// zero-initialised entry holds the key of that not-a-number, which is never looked up.
constexpr std::uint64_t kEmptyPattern = 0x7FF8'0000'0000'0000u;

struct Entry {
  std::uint64_t key;
  AxisTrig trig;
};

thread_local Entry table[kEntries] = {};

// The top bits of a multiplicative hash: axes that differ in their last bits spread out.
std::size_t slot(std::uint64_t pattern) {
  constexpr std::uint64_t kMultiplier = 0x9E37'79B9'7F4A'7C15u; // 2^64 / golden ratio, odd
  return static_cast<std::size_t>((pattern * kMultiplier) >> (64 - kIndexBits));
}

} // namespace

AxisTrig directDoubleAngleTrig(double axisDegrees) {
  const double doubleAngle = 2.0 * axisDegrees * std::numbers::pi / 180.0;
  return {std::cos(doubleAngle), std::sin(doubleAngle)};
}

AxisTrig doubleAngleTrig(double axisDegrees) {
  if (std::isnan(axisDegrees)) {
    return directDoubleAngleTrig(axisDegrees);
  }
  const auto pattern = bitPattern<std::uint64_t>(axisDegrees);
  const std::uint64_t key = pattern ^ kEmptyPattern;
  Entry& entry = table[slot(pattern)];
  if (entry.key != key) {
    entry.trig = directDoubleAngleTrig(axisDegrees);
    entry.key = key;
  }
  return entry.trig;
}

} // namespace torivect::report
