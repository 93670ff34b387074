#pragma once
// The comparison of two groups of eyes for one reading: Hotelling's two-sample T2 test of
// equal centroids on the double-angle plane, with the pooled covariance of the two groups,
// and Welch's t test of equal mean absolute magnitudes (the magnitudes as shown with two
// decimals, the same as the summary's mean), with the Welch-Satterthwaite degrees of freedom
// and a two-sided p.

#include <cstdint>

#include "report/cohort_statistics.h"

namespace torivect::report {

enum class TestStatus {
  Available,
  TooFewEyes, // Hotelling: fewer than 4 eyes in the two groups, or a group without eyes;
              // Welch: a group with fewer than 2 eyes
  NoSpread,   // Hotelling: a singular pooled covariance; Welch: no spread of the magnitudes
              // in either group
};

struct TwoSampleTest {
  std::int64_t n1 = 0;
  std::int64_t n2 = 0;
  TestStatus hotelling = TestStatus::TooFewEyes;
  double hotellingT2 = 0.0;
  double hotellingF = 0.0;       // with 2 and n1 + n2 - 3 degrees of freedom
  double hotellingDegrees = 0.0; // n1 + n2 - 3
  double hotellingP = 0.0;
  TestStatus welch = TestStatus::TooFewEyes;
  double welchT = 0.0; // the first group's mean less the second's, over its standard error
  double welchDegrees = 0.0;
  double welchP = 0.0;
};

TwoSampleTest twoSampleTest(const VectorSample& first, const VectorSample& second);

} // namespace torivect::report
