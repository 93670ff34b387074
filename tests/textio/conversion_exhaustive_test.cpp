// The full sweeps (label "exhaustive", off in the default run): every finite single-precision
// pattern read back in both printed forms, and the F6.2 field of every float below 1000 in
// magnitude plus the ranges around the field's edges. Each sweep is cut into shards, one
// CTest test each, so that `ctest --preset exhaustive -j <cores>` spreads them over all
// cores. Every shard prints one line "figures: <sweep> shard <k> cases <n> mismatches <m>
// seconds <s>"; scripts/exhaustive.sh adds them up.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "conversion_sweep.h"

namespace torivect::testing {
namespace {

constexpr int kRoundTripShards = 64; // 2^26 patterns each
constexpr int kFixedShards = 32;     // per sign, kPatternOf1000 / 32 patterns each

void printFigures(const char* sweep, int shard, const SweepFigures& figures, double seconds) {
  std::printf("figures: %s shard %d cases %llu mismatches %llu seconds %.1f\n", sweep, shard,
              static_cast<unsigned long long>(figures.cases),
              static_cast<unsigned long long>(figures.mismatches), seconds);
  std::fflush(stdout);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class RoundTripShard : public ::testing::TestWithParam<int> {};

TEST_P(RoundTripShard, EveryFinitePatternReadsBackToItsBits) {
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t size = (std::uint64_t{1} << 32) / kRoundTripShards;
  const std::uint64_t first = size * static_cast<std::uint64_t>(GetParam());
  SweepFigures figures = sweepRoundTrip(first, first + size, 1);
  printFigures("round-trip", GetParam(), figures, secondsSince(start));
  EXPECT_EQ(figures.mismatches, 0u) << figures.summary();
}

INSTANTIATE_TEST_SUITE_P(Exhaustive, RoundTripShard, ::testing::Range(0, kRoundTripShards));

class FixedShard : public ::testing::TestWithParam<int> {};

TEST_P(FixedShard, EveryFloatBelowThousandFollowsTheFieldRules) {
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t size = (kPatternOf1000 + kFixedShards - 1) / kFixedShards;
  const std::uint64_t first = size * static_cast<std::uint64_t>(GetParam());
  const std::uint64_t end = std::min<std::uint64_t>(first + size, kPatternOf1000);
  SweepFigures figures = sweepFixed(first, end, 1);
  figures.add(sweepFixed(kSignBit + first, kSignBit + end, 1));
  if (GetParam() == 0) {
    for (const PatternRange& range : fixedEdgeRanges()) {
      figures.add(sweepFixed(range.first, range.end, 1));
    }
  }
  printFigures("fixed-field", GetParam(), figures, secondsSince(start));
  EXPECT_EQ(figures.mismatches, 0u) << figures.summary();
}

INSTANTIATE_TEST_SUITE_P(Exhaustive, FixedShard, ::testing::Range(0, kFixedShards));

} // namespace
} // namespace torivect::testing
