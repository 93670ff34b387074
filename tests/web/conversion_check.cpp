// The number conversion of the WebAssembly build, without GoogleTest: the sampled sweeps of
// tests/textio/conversion_sweep.h (every 4099th float pattern and the hardest ranges whole),
// each float printed with nine significant digits and read back through readReal to its bits
// (the long texts go through the C library's strtof there), and the F6.2 fields by their
// rules. Prints the figures; status 1 when any case differs.

#include <cstdint>
#include <cstdio>

#include "textio/conversion_sweep.h"

int main() {
  using namespace torivect::testing;
  constexpr std::uint64_t kStride = 4099;
  SweepFigures roundTrip = sweepRoundTrip(0, std::uint64_t{1} << 32, kStride);
  for (const PatternRange& range : roundTripEdgeRanges()) {
    roundTrip.add(sweepRoundTrip(range.first, range.end, 1));
  }
  SweepFigures fixed = sweepFixed(0, kPatternOf1000, kStride);
  fixed.add(sweepFixed(kSignBit, kSignBit + std::uint64_t{kPatternOf1000}, kStride));
  for (const PatternRange& range : fixedEdgeRanges()) {
    fixed.add(sweepFixed(range.first, range.end, 1));
  }
  std::printf("read back: %s\nF6.2 fields: %s\n", roundTrip.summary().c_str(),
              fixed.summary().c_str());
  const bool enough = roundTrip.cases > 2'000'000u && fixed.cases > 1'000'000u;
  return enough && roundTrip.mismatches == 0 && fixed.mismatches == 0 ? 0 : 1;
}
