// The report's fast whole-degree rounding against the record's own, nearestInteger: they must
// give the same degree for every axis a record can carry, or a plot's class of an eye would
// differ from the axis its record shows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "astig/double_angle.h"
#include "report/cohort_row.h"
#include "support/float_bits.h"

namespace torivect::report {
namespace {

using torivect::testing::bits;
using torivect::testing::fromBits;
using torivect::testing::hexBits;

struct Mismatches {
  std::int64_t compared = 0;
  std::int64_t count = 0;
  std::string shown; // the first few, with both results
  void check(float axis) {
    ++compared;
    const double fast = wholeDegree(static_cast<double>(axis));
    const std::int32_t record = nearestInteger(axis);
    if (fast != static_cast<double>(record)) {
      if (++count <= 10) {
        shown += "  " + hexBits(bits(axis)) + ": wholeDegree " + std::to_string(fast) +
                 ", nearestInteger " + std::to_string(record) + "\n";
      }
    }
  }
};

// The batch run's change axes lie in [0, 180]; a reading's axis as typed may be any angle, so
// the whole turn either way is covered. Around every whole and every half degree, where the
// two roundings could part, each of the 64 floats on either side is compared; between them,
// every 997th float of [0, 181] and its negative.
TEST(WholeDegree, AgreesWithTheRecordsNearestIntegerOnEveryAxis) {
  Mismatches m;
  for (int halves = -720; halves <= 722; ++halves) {
    const float centre = static_cast<float>(halves) * 0.5f;
    float below = centre;
    float above = centre;
    m.check(centre);
    for (int step = 0; step < 64; ++step) {
      below = std::nextafter(below, -INFINITY);
      above = std::nextafter(above, INFINITY);
      m.check(below);
      m.check(above);
    }
  }
  const std::uint32_t end = bits(181.0f);
  for (std::uint32_t pattern = 0; pattern <= end; pattern += 997) {
    m.check(fromBits(pattern));
    m.check(-fromBits(pattern));
  }
  m.check(-0.0f);
  EXPECT_EQ(m.count, 0) << m.count << " of " << m.compared << " axes differ:\n" << m.shown;
}

} // namespace
} // namespace torivect::report
