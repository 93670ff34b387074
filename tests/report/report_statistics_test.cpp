// The statistics in-process, where a summary would hide the fault: the shown magnitudes, the
// median and the cumulative percentages at their boundaries, the singular test, the plots'
// scales and the bounded point cloud.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "report/cohort_row.h"
#include "report/cohort_statistics.h"
#include "report/double_angle_plot.h"
#include "report/point_cloud.h"

namespace torivect::report {
namespace {

float fromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The shown value is the F6.2 rounding of the exact float: -0.50000006 is 0.50, 0.125 is
// 0.12 and 0.375 is 0.38 (halves to even), 0.005 (stored below it) is 0.00.
TEST(ReportStatistics, ShownHundredths) {
  struct Case {
    float value;
    double hundredths;
  };
  const Case cases[] = {
      {fromBits(0xBF000001u), 50.0}, // -0.50000006
      {0.125f, 12.0},
      {0.375f, 38.0},
      {0.005f, 0.0},
      {-0.0f, 0.0},
      {2.675f, 267.0},
      {1000.0f, 100000.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownHundredths(c.value), c.hundredths) << c.value;
  }
}

VectorSample sampleOfMagnitudes(const std::vector<float>& magnitudes, double axis) {
  VectorSample sample;
  for (float m : magnitudes) {
    EyeVector eye = eyeVector(m, axis);
    eye.shownHundredths = shownHundredths(m);
    eye.classAxis = eye.axis;
    addEye(sample, eye);
  }
  return sample;
}

// "At most 0.25" counts 0.25 itself and a value shown as 0.25; a change of -0.50000006 counts
// as at most 0.50. The median of an even count is the mean of the two middle values.
TEST(ReportStatistics, CumulativePercentagesAndMedianAtTheirBoundaries) {
  VectorSample sample = sampleOfMagnitudes(
      {0.25f, 0.254f, 0.256f, fromBits(0xBF000001u), 2.0f, 2.01f, 700.0f, 900.0f}, 90.0);
  VectorStatistics s = summarise(sample);
  const double expected[kCumulativeSteps] = {25.0, 50.0, 50.0, 50.0, 50.0, 50.0, 50.0, 62.5};
  for (int step = 0; step < kCumulativeSteps; ++step) {
    EXPECT_EQ(s.cumulativePercent[static_cast<std::size_t>(step)], expected[step]) << step;
  }
  EXPECT_DOUBLE_EQ(s.medianMagnitude, (0.50 + 2.00) / 2.0);
  EXPECT_DOUBLE_EQ(s.minimumMagnitude, 0.25);
  EXPECT_DOUBLE_EQ(s.maximumMagnitude, 900.0);
  EXPECT_EQ(s.withTheRule, 8);
}

// Axis classes at their bounds: 60 and 120 with the rule, 30 and 150 against it, between
// them oblique; a magnitude shown as 0.00 counts apart, whatever its axis.
TEST(ReportStatistics, AxisClassesAtTheirBounds) {
  VectorSample sample;
  const double axes[] = {60.0, 120.0, 59.9, 120.1, 30.0, 150.0, 0.0, 179.9, 30.1, 149.9};
  for (double axis : axes) {
    EyeVector eye = eyeVector(1.0, axis);
    eye.shownHundredths = 100.0;
    eye.classAxis = eye.axis;
    addEye(sample, eye);
  }
  EyeVector none = eyeVector(0.004, 90.0);
  none.shownHundredths = 0.0;
  none.classAxis = 90.0;
  addEye(sample, none);
  VectorStatistics s = summarise(sample);
  EXPECT_EQ(s.withTheRule, 2);
  EXPECT_EQ(s.againstTheRule, 4);
  EXPECT_EQ(s.oblique, 4);
  EXPECT_EQ(s.withoutAstigmatism, 1);
}

// Eyes on one axis of the plot far from the origin leave a determinant of rounding size, not
// zero; they count as singular. A thin but real spread does not.
TEST(ReportStatistics, SingularSpreadIsJudgedWithATolerance) {
  VectorSample line;
  for (double m : {0.37, 1.13, 2.71, 3.3, 0.9, 1.7}) {
    addEye(line, eyeVector(m, 30.0));
  }
  EXPECT_EQ(summarise(line).ellipseStatus, EllipseStatus::Singular);

  VectorSample thin;
  const double ms[] = {0.37, 1.13, 2.71, 3.3, 0.9, 1.7};
  for (int i = 0; i < 6; ++i) {
    addEye(thin, eyeVector(ms[i], 30.0 + (i % 2 == 0 ? 0.5 : -0.5)));
  }
  VectorStatistics s = summarise(thin);
  EXPECT_EQ(s.ellipseStatus, EllipseStatus::Available);
  EXPECT_NEAR(s.dataEllipse.angle, 60.0, 1.0);
}

// Round scales with at most five rings; t0 of the worked example with its ellipse needs 2.35 D.
TEST(ReportStatistics, PlotScales) {
  struct Case {
    double extent;
    double radius;
    double step;
  };
  const Case cases[] = {{0.0, 1.0, 0.25},   {1.25, 1.25, 0.25},   {1.26, 1.5, 0.5},
                        {2.35, 2.5, 0.5},   {4.9, 5.0, 1.0},      {7.0, 8.0, 2.0},
                        {0.03, 0.03, 0.01}, {420.0, 500.0, 100.0}};
  for (const Case& c : cases) {
    PlotScale scale = plotScale(c.extent);
    EXPECT_DOUBLE_EQ(scale.radius, c.radius) << c.extent;
    EXPECT_DOUBLE_EQ(scale.step, c.step) << c.extent;
  }
}

// Past kMaxSinglePoints the cloud holds a grid of counts instead of the points: every point
// is counted once, also those far out that make the grid grow.
TEST(ReportStatistics, PointCloudSwitchesToAGrid) {
  PointCloud cloud;
  for (std::size_t i = 0; i < kMaxSinglePoints; ++i) {
    addPoint(cloud, 0.1 * static_cast<double>(i % 10), -0.2);
  }
  EXPECT_FALSE(cloud.binned);
  EXPECT_EQ(cloud.points.size(), kMaxSinglePoints);
  addPoint(cloud, 0.0, 0.0);
  addPoint(cloud, 37.0, -12.0);
  ASSERT_TRUE(cloud.binned);
  EXPECT_TRUE(cloud.points.empty());
  EXPECT_EQ(cloud.range, 64.0);
  std::uint64_t total = 0;
  for (std::uint32_t count : cloud.cells) {
    total += count;
  }
  EXPECT_EQ(total, kMaxSinglePoints + 2);
  EXPECT_EQ(cloud.count, static_cast<std::int64_t>(kMaxSinglePoints + 2));
}

// A binned point falls in the cell that the quotient (x + range) / (2 range) gives, also on a
// cell's edge and one bit to either side of it, at every range the grid grows to: the row of
// each point is set by a y that makes the grid take that range.
TEST(ReportStatistics, PointCloudBinsEdgesAsTheQuotientDoes) {
  const auto reference = [](double coordinate, double range) {
    const double position = (coordinate + range) / (2.0 * range) * kDensityCells;
    const auto index = static_cast<int>(position < 0.0 ? 0.0 : position);
    return index < kDensityCells ? index : kDensityCells - 1;
  };
  std::string failures;
  for (const double range : {0.25, 1.0, 64.0, 0x1p20}) {
    for (const int edge : {0, 1, 63, 64, 65, 127}) {
      const double at = -range + edge * (2.0 * range / kDensityCells);
      for (const double x :
           {std::nextafter(at, -2.0 * range), at, std::nextafter(at, 2.0 * range)}) {
        if (!(std::fabs(x) < range)) {
          continue; // -range itself and below: the grid grows
        }
        const double y = 0.75 * range;
        PointCloud cloud;
        addPoint(cloud, x, y);
        const PointCloud grid = binnedCloud(cloud);
        const int want = reference(y, range) * kDensityCells + reference(x, range);
        int got = -1;
        for (std::size_t i = 0; i < grid.cells.size(); ++i) {
          if (grid.cells[i] != 0) {
            got = static_cast<int>(i);
          }
        }
        if (grid.range != range || got != want) {
          failures += " range " + std::to_string(range) + " x " + std::to_string(x) + ": cell " +
                      std::to_string(got) + ", expected " + std::to_string(want) + ";";
        }
      }
    }
  }
  EXPECT_TRUE(failures.empty()) << failures;
}

} // namespace
} // namespace torivect::report
