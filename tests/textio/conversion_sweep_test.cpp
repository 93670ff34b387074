// Sampled sweeps over the single-precision patterns: every 4099th pattern (a prime stride, so
// every exponent and many mantissa endings are met) plus every pattern near the edges. The
// full sweeps are in conversion_exhaustive_test.cpp (label "exhaustive").

#include <gtest/gtest.h>

#include "conversion_sweep.h"

namespace torivect::testing {
namespace {

constexpr std::uint64_t kStride = 4099;

TEST(ConversionSweep, SampledPatternsReadBackToTheirBits) {
  SweepFigures figures = sweepRoundTrip(0, std::uint64_t{1} << 32, kStride);
  for (const PatternRange& range : roundTripEdgeRanges()) {
    figures.add(sweepRoundTrip(range.first, range.end, 1));
  }
  EXPECT_GT(figures.cases, 2'000'000u);
  EXPECT_EQ(figures.mismatches, 0u) << figures.summary();
}

TEST(ConversionSweep, SampledFixedFieldsFollowTheRules) {
  SweepFigures figures = sweepFixed(0, kPatternOf1000, kStride);
  figures.add(sweepFixed(kSignBit, kSignBit + std::uint64_t{kPatternOf1000}, kStride));
  for (const PatternRange& range : fixedEdgeRanges()) {
    figures.add(sweepFixed(range.first, range.end, 1));
  }
  EXPECT_GT(figures.cases, 1'000'000u);
  EXPECT_EQ(figures.mismatches, 0u) << figures.summary();
}

} // namespace
} // namespace torivect::testing
