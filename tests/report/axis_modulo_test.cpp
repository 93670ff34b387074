// axisModulo180's quick ranges against the remainder it stands for: every plot's and every
// class's axis goes through it, and a bit of difference would move an eye.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "report/cohort_row.h"

namespace torivect::report {
namespace {

double byRemainder(double degrees) {
  double a = std::fmod(degrees, 180.0);
  if (a < 0.0) {
    a += 180.0;
  }
  return a >= 180.0 ? 0.0 : a;
}

TEST(AxisModulo180, IsTheRemainderBitForBit) {
  std::vector<double> values = {0.0,
                                -0.0,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                1e300,
                                -1e300};
  // Around each quarter turn the quick ranges start or end at, the doubles on either side.
  for (double edge = -720.0; edge <= 720.0; edge += 90.0) {
    double below = edge;
    double above = edge;
    values.push_back(edge);
    for (int step = 0; step < 32; ++step) {
      below = std::nextafter(below, -INFINITY);
      above = std::nextafter(above, INFINITY);
      values.push_back(below);
      values.push_back(above);
    }
  }
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> turn(-720.0, 720.0);
  for (int i = 0; i < 100000; ++i) {
    values.push_back(turn(random));
    // A float's axis plus 90, as the change's is.
    values.push_back(static_cast<double>(static_cast<float>(turn(random))) + 90.0);
  }
  int failures = 0;
  for (double value : values) {
    const double quick = axisModulo180(value);
    const double reference = byRemainder(value);
    const bool same =
        std::bit_cast<std::uint64_t>(quick) == std::bit_cast<std::uint64_t>(reference) ||
        (std::isnan(quick) && std::isnan(reference));
    if (!same && ++failures <= 20) {
      ADD_FAILURE() << std::hexfloat << value << ": " << quick << ", the remainder's " << reference;
    }
  }
  EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace torivect::report
