// The target analysis's shown values in-process, where the summary's rounding would hide a
// fault: values of either sign and far beyond the usual range in one order, the median of an
// even count, the geometric mean with a CI of 0.00 left out, and the AE bins at their edges.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "report/target_sample.h"

namespace torivect::report {
namespace {

TEST(TargetSample, SeriesOfEitherSignAndLarge) {
  ShownSeries series;
  // -200.00 and 3000.00 lie beyond the shared counter's dense range, the rest inside it.
  for (const std::int64_t h : std::vector<std::int64_t>{-20000, 150, -25, 300000, 150, 0}) {
    addSeriesValue(series, h);
  }
  const SeriesFigures f = seriesFigures(series);
  EXPECT_EQ(f.n, 6);
  EXPECT_NEAR(f.mean, (-200.0 + 1.5 - 0.25 + 3000.0 + 1.5 + 0.0) / 6.0, 1e-12);
  // Sorted: -200, -0.25, 0, 1.5, 1.5, 3000: the middle two are 0 and 1.5.
  EXPECT_DOUBLE_EQ(f.median, 0.75);
  double squares = 0.0;
  for (const double v : {-200.0, 1.5, -0.25, 3000.0, 1.5, 0.0}) {
    squares += (v - f.mean) * (v - f.mean);
  }
  EXPECT_NEAR(f.sd, std::sqrt(squares / 5.0), 1e-9);

  ShownSeries one;
  addSeriesValue(one, -30000);
  const SeriesFigures single = seriesFigures(one);
  EXPECT_FALSE(single.hasSpread);
  EXPECT_DOUBLE_EQ(single.median, -300.0);
}

// Eyes straight into the sample: CI 0.00 is counted and left out of the geometric mean, the
// AE bins are [5k, 5k + 5) with -45.00 in [-45, -40) and 45.00 at the open end.
TEST(TargetSample, GeometricMeanAndAngleBins) {
  TargetSample sample;
  const auto eye = [](double ci, double ae) {
    TargetEye e;
    e.there = true;
    e.tia.magnitude = 1.0;
    e.tia.shownHundredths = 100.0;
    e.sia.magnitude = ci;
    e.sia.shownHundredths = std::round(ci * 100.0);
    e.siaZero = e.sia.shownHundredths == 0.0;
    e.ci = ci;
    e.ae = ae;
    return e;
  };
  const EyeOrigin origin{"a.csv", 2, "", ""};
  for (const TargetEye& e :
       {eye(0.5, -45.0), eye(2.0, 45.0), eye(0.001, 0.0), eye(1.0, -45.01), eye(1.0, 4.999)}) {
    addTargetEye(sample, origin, ReadingState::Present, e);
  }
  const TargetStatistics s = summariseTargets(sample);
  EXPECT_EQ(s.ciZero, 1);
  EXPECT_EQ(s.geometricN, 4);
  EXPECT_NEAR(s.geometricMean, 1.0, 1e-12); // (0.5 * 2 * 1 * 1)^(1/4)
  EXPECT_EQ(s.withoutAngle, 1);             // |SIA| 0.00
  EXPECT_EQ(s.angleBins[0], 1);             // -45.01
  EXPECT_EQ(s.angleBins[1], 1);             // -45.00
  EXPECT_EQ(s.angleBins[11], 1);            // 4.999 shows as 5.00: [5, 10)
  EXPECT_EQ(s.angleBins[kAngleBins - 1], 1);
  EXPECT_DOUBLE_EQ(s.angleWithin5Percent, 25.0); // 5.00 of the four with an AE
}

} // namespace
} // namespace torivect::report
