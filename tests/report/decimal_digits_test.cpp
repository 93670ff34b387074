// The report's own shortest and fixed decimal texts equal std::to_chars's on a sample of
// random bit patterns and on every edge value (decimal_digits_sweep.h); the opt-in sweep
// (decimal_digits_exhaustive_test.cpp) checks many millions more.

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "decimal_digits_sweep.h"
#include "support/program_run.h"

namespace torivect::report::testing {
namespace {

TEST(DecimalDigits, SameAsToCharsOnASample) {
  // A tenth of the sample under an emulator (qemu).
  const SweepFaults faults =
      sweepDecimalTexts(torivect::testing::underEmulator() ? 20000u : 200000u, 20261226);
  for (const std::string& fault : faults.shown) {
    ADD_FAILURE() << fault;
  }
  EXPECT_EQ(faults.count, 0u) << "of " << faults.checked << " texts";
}

// A fixed text of exactly the limit's length is written, one byte longer is refused with the
// text untouched, as std::to_chars into a buffer of that size succeeds or fails; the most
// decimals taken (1000) on the largest and the smallest doubles.
TEST(DecimalDigits, FixedTextUpToItsLimit) {
  struct Row {
    double value;
    int decimals;
    std::size_t limit;
  };
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kTiny = std::numeric_limits<double>::denorm_min();
  const Row rows[] = {{1e300, 98, 400},    {1e300, 99, 400},
                      {-1e300, 97, 400},   {-1e300, 98, 400},
                      {0.5, 398, 400},     {0.5, 399, 400},
                      {-0.0, 397, 400},    {-0.0, 398, 400},
                      {123.0, 0, 400},     {-123.0, 0, 400},
                      {kMax, 1000, 1400},  {-kMax, 1000, 1400},
                      {kTiny, 1000, 1400}, {-kTiny, 1000, 1400},
                      {kMax, 0, 309},      {std::numeric_limits<double>::infinity(), 3, 400}};
  for (const Row& row : rows) {
    std::vector<char> buffer(row.limit);
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), row.value,
                                         std::chars_format::fixed, row.decimals);
    std::string mine = "kept";
    const bool written = appendFixedDecimal(mine, row.value, row.decimals, row.limit);
    const std::string expected =
        ec == std::errc() ? "kept" + std::string(buffer.data(), end) : std::string("kept");
    EXPECT_EQ(written, ec == std::errc()) << row.value << " with " << row.decimals;
    EXPECT_EQ(mine, expected) << row.value << " with " << row.decimals;
  }
}

} // namespace
} // namespace torivect::report::testing
