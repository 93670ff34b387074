// The report's own shortest and fixed decimal texts equal std::to_chars's on a sample of
// random bit patterns and on every edge value (decimal_digits_sweep.h); the opt-in sweep
// (decimal_digits_exhaustive_test.cpp) checks many millions more.

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>

#include "decimal_digits_sweep.h"

namespace torivect::report::testing {
namespace {

TEST(DecimalDigits, SameAsToCharsOnASample) {
  const SweepFaults faults = sweepDecimalTexts(200000, 20261226);
  for (const std::string& fault : faults.shown) {
    ADD_FAILURE() << fault;
  }
  EXPECT_EQ(faults.count, 0u) << "of " << faults.checked << " texts";
}

// A fixed text of exactly the limit's length is written, one byte longer is refused with the
// text untouched, as std::to_chars into a buffer of that size succeeds or fails.
TEST(DecimalDigits, FixedTextUpToItsLimit) {
  struct Row {
    double value;
    int decimals;
  };
  const Row rows[] = {{1e300, 98},
                      {1e300, 99},
                      {-1e300, 97},
                      {-1e300, 98},
                      {0.5, 398},
                      {0.5, 399},
                      {-0.0, 397},
                      {-0.0, 398},
                      {123.0, 0},
                      {-123.0, 0},
                      {std::numeric_limits<double>::infinity(), 3}};
  constexpr std::size_t kLimit = 400;
  for (const Row& row : rows) {
    char buffer[kLimit];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + kLimit, row.value, std::chars_format::fixed, row.decimals);
    std::string mine = "kept";
    const bool written = appendFixedDecimal(mine, row.value, row.decimals, kLimit);
    const std::string expected =
        ec == std::errc() ? "kept" + std::string(buffer, end) : std::string("kept");
    EXPECT_EQ(written, ec == std::errc()) << row.value << " with " << row.decimals;
    EXPECT_EQ(mine, expected) << row.value << " with " << row.decimals;
  }
}

} // namespace
} // namespace torivect::report::testing
