// The memoised cosine and sine of an eye's double angle against the computed pair, bit for
// bit: any difference would move a plotted point or a statistic's last digit.

#include "report/axis_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "astig/bit_pattern.h"
#include "report/cohort_row.h"

namespace torivect::report {
namespace {

std::uint64_t bitsOf(double value) {
  return bitPattern<std::uint64_t>(value);
}

std::string hexOf(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%016llX)", value,
                static_cast<unsigned long long>(bitsOf(value)));
  return text;
}

// The axes an eye can carry: every tenth of a degree, the change axes of float results (the
// neighbours of each whole degree, plus 90 and brought into [0, 180)), signed zeros, random
// doubles and not-a-numbers; then every axis once more, so that the second pass takes what
// the first left in the table, and axes that differ in the last bit taken in turn.
TEST(AxisTrig, MemoisedPairIsTheComputedOne) {
  std::vector<double> axes = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
  for (int tenths = -1800; tenths <= 3600; ++tenths) {
    axes.push_back(static_cast<double>(tenths) / 10.0);
  }
  for (int degree = 0; degree <= 180; ++degree) {
    const float whole = static_cast<float>(degree);
    for (const float axis : {std::nextafter(whole, -1.0f), whole, std::nextafter(whole, 200.0f)}) {
      axes.push_back(axisModulo180(static_cast<double>(axis) + 90.0));
    }
  }
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> degrees(0.0, 180.0);
  for (int i = 0; i < 20000; ++i) {
    axes.push_back(degrees(random));
  }
  for (int i = 0; i < 2000; ++i) {
    const double axis = degrees(random);
    const double next = std::nextafter(axis, 200.0);
    axes.insert(axes.end(), {axis, next, axis, next});
  }
  const std::size_t count = axes.size();
  for (std::size_t i = 0; i < count; ++i) {
    axes.push_back(axes[i]);
  }

  int failures = 0;
  for (const double axis : axes) {
    const AxisTrig memo = doubleAngleTrig(axis);
    const AxisTrig direct = directDoubleAngleTrig(axis);
    if ((bitsOf(memo.cos) != bitsOf(direct.cos) || bitsOf(memo.sin) != bitsOf(direct.sin)) &&
        !(std::isnan(direct.cos) && std::isnan(memo.cos) && std::isnan(direct.sin) &&
          std::isnan(memo.sin)) &&
        ++failures <= 20) {
      ADD_FAILURE() << "axis " << hexOf(axis) << ": memoised cos " << hexOf(memo.cos) << " sin "
                    << hexOf(memo.sin) << ", computed cos " << hexOf(direct.cos) << " sin "
                    << hexOf(direct.sin);
    }
  }
  EXPECT_EQ(failures, 0) << "of " << axes.size() << " axes";
}

} // namespace
} // namespace torivect::report
