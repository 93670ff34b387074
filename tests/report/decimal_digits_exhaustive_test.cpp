// The opt-in sweep of the report's own decimal texts against std::to_chars: 10^8 random bit
// patterns of each type (with as many fixed texts), and every float's shortest text.

#include <gtest/gtest.h>

#include <cstdint>

#include "decimal_digits_sweep.h"

namespace torivect::report::testing {
namespace {

void expectNoFaults(const SweepFaults& faults) {
  for (const std::string& fault : faults.shown) {
    ADD_FAILURE() << fault;
  }
  EXPECT_EQ(faults.count, 0u) << "of " << faults.checked << " texts";
}

TEST(DecimalDigitsSweep, HundredMillionRandomPatterns) {
  expectNoFaults(sweepDecimalTexts(100000000, 7));
}

TEST(DecimalDigitsSweep, EveryFloat) {
  SweepFaults faults;
  std::uint32_t pattern = 0;
  do {
    checkShortest(faults, bitPattern<float>(pattern));
  } while (++pattern != 0);
  expectNoFaults(faults);
}

} // namespace
} // namespace torivect::report::testing
