#pragma once
// The target-based analysis of a cohort, gathered one eye at a time in bounded memory: the
// TIA, SIA and DV as samples of the double-angle plane (centroid, spread, magnitudes), and
// the shown values of ME, |AE|, CI, IOS and FI with their running means and SDs and their
// counts by shown hundredths for the medians, and ln CI for the geometric mean. Every figure
// is of the values as shown with two decimals, so that it is what the per-eye CSV gives when
// recomputed.

#include <array>
#include <cstdint>
#include <vector>

#include "report/cohort.h"
#include "report/cohort_statistics.h"
#include "report/shown_median.h"
#include "report/target_analysis.h"

namespace torivect::report {

// The shown values of one per-eye figure: their running mean and co-moment (Welford's
// updates) and their counts by shown hundredths for the median (shown_median.h).
struct ShownSeries {
  std::int64_t n = 0;
  double mean = 0.0;
  double moment = 0.0;
  ShownMedian counts;
};

void addSeriesValue(ShownSeries& series, std::int64_t hundredths);

struct SeriesFigures {
  std::int64_t n = 0;
  bool hasSpread = false; // n >= 2
  double mean = 0.0;
  double sd = 0.0; // n - 1
  double median = 0.0;
};

SeriesFigures seriesFigures(const ShownSeries& series);

// The angle-of-error bins: below -45, [5k, 5k + 5) for k = -9 .. 8, 45 and above.
inline constexpr std::size_t kAngleBins = 20;
// The shares of |DV| at most 0.25, 0.50 and 1.00 D.
inline constexpr std::array<std::int64_t, 3> kDvLimitsHundredths = {25, 50, 100};

struct TargetSample {
  std::int64_t eyes = 0; // in the analysis
  VectorSample tia;
  VectorSample dv;
  // SIA is the report's change: while every eye with a change is in the analysis, its sample
  // is the cohort's change sample itself (`change`, set by the caller); at the first eye left
  // out, that sample, which then holds exactly the eyes of the analysis, is copied into
  // `ownSia`, and the eyes of the analysis go on into the copy.
  const VectorSample* change = nullptr;
  bool hasOwnSia = false;
  VectorSample ownSia;
  ShownSeries me;
  ShownSeries absAe;
  ShownSeries ci;
  ShownSeries ios;
  ShownSeries fi;
  std::int64_t withoutRatios = 0; // |TIA| shown as 0.00
  std::int64_t withoutAngle = 0;  // |TIA| or |SIA| shown as 0.00
  // ln CI of the CIs shown above 0.00 (Welford's updates), and the CIs shown as 0.00.
  std::int64_t ciZero = 0;
  std::int64_t logCiN = 0;
  double logCiMean = 0.0;
  double logCiMoment = 0.0;
  std::array<std::int64_t, kAngleBins> angleBins{};
  std::int64_t angleWithin5 = 0;
  std::int64_t angleWithin15 = 0;
  std::array<std::int64_t, 3> dvWithin{};
  // |SIA| against |TIA| for the scatter: the points, and the running means and co-moments of
  // the least-squares line (Welford's updates).
  PointCloud magnitudes;
  double meanTia = 0.0;
  double meanSia = 0.0;
  double comomentTiaTia = 0.0;
  double comomentSiaSia = 0.0;
  double comomentTiaSia = 0.0;
  double largestMagnitude = 0.0;
  // Eyes with both readings whose target is not there: an empty cell, a cell --skip-bad left
  // out, a value that is not finite.
  NamedList missing;
  NamedList bad;
  NamedList notFinite;
};

// The sample of SIA: the cohort's change sample, or the analysis's own.
const VectorSample& siaSample(const TargetSample& sample);

// Adds an eye that has both readings (and is finite): into the analysis when it has a
// target, otherwise into the list that says why not. Called before the eye goes into the
// cohort's change sample.
void addTargetEye(TargetSample& sample, const EyeOrigin& origin, ReadingState target,
                  const TargetEye& eye);

struct TargetStatistics {
  std::int64_t eyes = 0;
  VectorStatistics tia;
  VectorStatistics sia;
  VectorStatistics dv;
  SeriesFigures me;
  SeriesFigures absAe;
  SeriesFigures ci;
  SeriesFigures ios;
  SeriesFigures fi;
  std::int64_t withoutRatios = 0;
  std::int64_t withoutAngle = 0;
  std::int64_t ciZero = 0; // CI shown as 0.00: left out of the geometric mean
  // The geometric mean of CI over the eyes with a CI above 0.00, and its 95% interval: the
  // t interval of the mean of ln CI (n - 1 degrees of freedom), taken back by exp.
  std::int64_t geometricN = 0;
  double geometricMean = 0.0;
  bool hasGeometricInterval = false; // geometricN >= 2
  double geometricLow = 0.0;
  double geometricHigh = 0.0;
  std::array<std::int64_t, kAngleBins> angleBins{};
  std::int64_t angleEyes = 0; // eyes with an AE
  double angleWithin5Percent = 0.0;
  double angleWithin15Percent = 0.0;
  std::array<double, 3> dvWithinPercent{};
};

TargetStatistics summariseTargets(const TargetSample& sample);

} // namespace torivect::report
