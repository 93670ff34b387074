/*
 * Compares two groups from their counts, means and summed squares alone, without going back to
 * single readings. The two tests fill separate fields of one result and judge their preconditions
 * separately, so one may be available while the other is not. Statistics of a test that is not
 * available stay at zero.
 */
#include "report/two_sample_test.h"

#include <cmath>

#include "report/distributions.h"

namespace torivect::report {
namespace {

// The singularity rule of the one-sample statistics: det S <= 1e-9 (trace S)^2.
constexpr double kSingularity = 1e-9;

void hotelling(TwoSampleTest& test, const VectorSample& a, const VectorSample& b) {
  // Four eyes in all leave n1 + n2 - 3 = 1 degree of freedom, the least the F test can use; one
  // group may then hold a single eye.
  if (a.n < 1 || b.n < 1 || a.n + b.n < 4) {
    test.hotelling = TestStatus::TooFewEyes;
    return;
  }
  const auto n1 = static_cast<double>(a.n);
  const auto n2 = static_cast<double>(b.n);
  const double within = n1 + n2 - 2.0;
  const double sxx = (a.comomentXX + b.comomentXX) / within;
  const double syy = (a.comomentYY + b.comomentYY) / within;
  const double sxy = (a.comomentXY + b.comomentXY) / within;
  const double trace = sxx + syy;
  const double det = sxx * syy - sxy * sxy;
  // Negated so that a not-a-number determinant also ends here, before the division by det.
  if (!(det > kSingularity * trace * trace)) {
    test.hotelling = TestStatus::NoSpread;
    return;
  }
  test.hotelling = TestStatus::Available;
  const double dx = a.meanX - b.meanX;
  const double dy = a.meanY - b.meanY;
  // The quadratic form of the mean difference with the inverse of the 2x2 covariance written out.
  test.hotellingT2 =
      n1 * n2 / (n1 + n2) * (syy * dx * dx - 2.0 * sxy * dx * dy + sxx * dy * dy) / det;
  test.hotellingDegrees = n1 + n2 - 3.0;
  test.hotellingF = test.hotellingDegrees / (2.0 * within) * test.hotellingT2;
  test.hotellingP = fUpperTailTwoDegrees(test.hotellingF, test.hotellingDegrees);
}

void welch(TwoSampleTest& test, const VectorSample& a, const VectorSample& b) {
  if (a.n < 2 || b.n < 2) {
    test.welch = TestStatus::TooFewEyes;
    return;
  }
  const auto n1 = static_cast<double>(a.n);
  const auto n2 = static_cast<double>(b.n);
  // The squared standard errors of the two means.
  const double v1 = a.momentShown / (n1 - 1.0) / n1;
  const double v2 = b.momentShown / (n2 - 1.0) / n2;
  if (!(v1 + v2 > 0.0)) {
    test.welch = TestStatus::NoSpread;
    return;
  }
  test.welch = TestStatus::Available;
  test.welchT = (a.meanShown - b.meanShown) / std::sqrt(v1 + v2);
  // With ten eyes each and v1 = v2 = 1 this is 4 / (2/9) = 18; with v2 = 0 it falls to 9.
  test.welchDegrees = (v1 + v2) * (v1 + v2) / (v1 * v1 / (n1 - 1.0) + v2 * v2 / (n2 - 1.0));
  test.welchP = tTwoSidedP(test.welchT, test.welchDegrees);
}

} // namespace

TwoSampleTest twoSampleTest(const VectorSample& first, const VectorSample& second) {
  TwoSampleTest test;
  test.n1 = first.n;
  test.n2 = second.n;
  hotelling(test, first, second);
  welch(test, first, second);
  return test;
}

} // namespace torivect::report
