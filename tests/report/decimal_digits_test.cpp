// The report's own shortest and fixed decimal texts equal std::to_chars's on a sample of
// random bit patterns and on every edge value (decimal_digits_sweep.h); the opt-in sweep
// (decimal_digits_exhaustive_test.cpp) checks many millions more.

#include <gtest/gtest.h>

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

} // namespace
} // namespace torivect::report::testing
