#pragma once
// The statistics of one set of eyes (t0, t1 or the change) on the double-angle plane, in
// double precision: the centroid and its spread, the magnitudes as shown with two decimals,
// the axis classes, the 95% prediction ellipse of the eyes (the region that holds a further
// eye of the same population with probability 0.95, for the cohort's own n), the 95% confidence
// ellipse of the centroid and Hotelling's test of the centroid against zero.
//
// The sample is gathered one eye at a time in bounded memory: running means and co-moments
// (Welford's updates, which stay accurate when the spread is small against the mean), a count
// per shown magnitude for the median and the cumulative percentages, and the plot's points.

#include <array>
#include <cstdint>
#include <vector>

#include "report/cohort_row.h"
#include "report/point_cloud.h"
#include "report/shown_median.h"

namespace torivect::report {

// The cumulative percentages are taken at 0.25, 0.50, ..., 2.00 D.
inline constexpr int kCumulativeSteps = 8;
inline constexpr double kCumulativeStep = 0.25;

struct VectorSample {
  std::int64_t n = 0;
  double meanX = 0.0;
  double meanY = 0.0;
  double comomentXX = 0.0;
  double comomentYY = 0.0;
  double comomentXY = 0.0;
  double meanShown = 0.0; // D
  double momentShown = 0.0;
  double minimumShown = 0.0;
  double maximumShown = 0.0;
  double maximumMagnitude = 0.0; // the largest exact magnitude, for the plot's scale
  ShownMedian shown;             // the shown magnitudes' hundredths
  std::int64_t withoutAstigmatism = 0;
  std::int64_t withTheRule = 0;
  std::int64_t againstTheRule = 0;
  std::int64_t oblique = 0;
  PointCloud cloud;
};

void addEye(VectorSample& sample, const EyeVector& eye);

enum class EllipseStatus { Available, TooFewEyes, Singular };

struct Ellipse {
  double major = 0.0; // semi-axes, D
  double minor = 0.0;
  double angle = 0.0; // of the major axis on the plot, degrees from the x axis, [0, 180)
};

struct VectorStatistics {
  std::int64_t n = 0;
  double centroidX = 0.0;
  double centroidY = 0.0;
  double centroidMagnitude = 0.0;
  double centroidAxis = 0.0; // plus cylinder, [0, 180); meaningless when the centroid is zero
  bool hasSpread = false;    // n >= 2: the SDs exist
  double sdX = 0.0;
  double sdY = 0.0;
  double sdCentroid = 0.0;
  double meanMagnitude = 0.0;
  double sdMagnitude = 0.0;
  double medianMagnitude = 0.0;
  double minimumMagnitude = 0.0;
  double maximumMagnitude = 0.0;
  std::array<double, kCumulativeSteps> cumulativePercent{};
  std::int64_t withoutAstigmatism = 0;
  std::int64_t withTheRule = 0;
  std::int64_t againstTheRule = 0;
  std::int64_t oblique = 0;
  EllipseStatus ellipseStatus = EllipseStatus::TooFewEyes;
  // False when the spread is the same in every direction: the ellipses are circles, and their
  // angle (0) means nothing.
  bool hasOrientation = false;
  Ellipse dataEllipse;    // the 95% prediction ellipse of the eyes
  double criticalF = 0.0; // F(0.95; 2, n-2)
  Ellipse centroidEllipse;
  double hotellingT2 = 0.0;
  double hotellingF = 0.0;
  double hotellingP = 0.0;
};

VectorStatistics summarise(const VectorSample& sample);

// The prediction ellipse's squared semi-axes are this factor times the eigenvalues of the
// covariance: 2(n-1)(n+1) / (n(n-2)) F(0.95; 2, n-2), for n >= 3 eyes.
double predictionFactor(double n, double criticalF);

// The median of the shown magnitudes, in D (the mean of the two middle ones for an even n).
double medianShown(const VectorSample& sample);

} // namespace torivect::report
