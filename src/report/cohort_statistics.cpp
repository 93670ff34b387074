#include "report/cohort_statistics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "report/distributions.h"
#include "report/trigonometry.h"

namespace torivect::report {
namespace {

// A covariance matrix counts as singular when det S <= kSingularity * (trace S)^2, that is when
// the spread across the major axis is below about 3e-5 of the spread along it. Eyes that all
// lie on one axis do not give 0: double rounding alone leaves about 1e-17, and the change of
// such eyes carries the single-precision arithmetic of the batch run, whose axes are off by up
// to 1.4e-4 degrees (its pi is 3.14159), which leaves up to about 3e-11.
constexpr double kSingularity = 1e-9;
// The two variances along the principal axes count as equal, and the ellipses as circles
// without an orientation, when they differ by at most this much of their sum: rounding alone
// leaves about 1e-16 where the spread is round.
constexpr double kEqualSpread = 1e-9;

enum class AxisClass { WithTheRule, AgainstTheRule, Oblique };

AxisClass axisClass(double axis) {
  if (axis >= 60.0 && axis <= 120.0) {
    return AxisClass::WithTheRule;
  }
  if (axis <= 30.0 || axis >= 150.0) {
    return AxisClass::AgainstTheRule;
  }
  return AxisClass::Oblique;
}

double degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

Ellipse scaledEllipse(double lambdaMajor, double lambdaMinor, double angle, double factor) {
  return {std::sqrt(factor * lambdaMajor), std::sqrt(factor * lambdaMinor), angle};
}

} // namespace

void addEye(VectorSample& sample, const EyeVector& eye) {
  sample.n += 1;
  const auto n = static_cast<double>(sample.n);
  const double dx = eye.x - sample.meanX;
  const double dy = eye.y - sample.meanY;
  sample.meanX += dx / n;
  sample.meanY += dy / n;
  sample.comomentXX += dx * (eye.x - sample.meanX);
  sample.comomentYY += dy * (eye.y - sample.meanY);
  sample.comomentXY += dx * (eye.y - sample.meanY);

  const double shown = eye.shownHundredths / 100.0;
  const double ds = shown - sample.meanShown;
  sample.meanShown += ds / n;
  sample.momentShown += ds * (shown - sample.meanShown);
  if (sample.n == 1 || shown < sample.minimumShown) {
    sample.minimumShown = shown;
  }
  if (sample.n == 1 || shown > sample.maximumShown) {
    sample.maximumShown = shown;
  }
  sample.maximumMagnitude = std::max(sample.maximumMagnitude, eye.magnitude);
  addShown(sample.shown, eye.shownHundredths);

  if (eye.shownHundredths == 0.0) {
    sample.withoutAstigmatism += 1;
  } else {
    switch (axisClass(eye.classAxis)) {
    case AxisClass::WithTheRule:
      sample.withTheRule += 1;
      break;
    case AxisClass::AgainstTheRule:
      sample.againstTheRule += 1;
      break;
    case AxisClass::Oblique:
      sample.oblique += 1;
      break;
    }
  }
  addPoint(sample.cloud, eye.x, eye.y);
}

double medianShown(const VectorSample& sample) {
  return shownMedian(sample.shown);
}

VectorStatistics summarise(const VectorSample& sample) {
  VectorStatistics s;
  s.n = sample.n;
  s.withoutAstigmatism = sample.withoutAstigmatism;
  s.withTheRule = sample.withTheRule;
  s.againstTheRule = sample.againstTheRule;
  s.oblique = sample.oblique;
  if (sample.n == 0) {
    return s;
  }
  const auto n = static_cast<double>(sample.n);
  s.centroidX = sample.meanX;
  s.centroidY = sample.meanY;
  s.centroidMagnitude = hypotenuse(s.centroidX, s.centroidY);
  double angle = degrees(arcTangent2(s.centroidY, s.centroidX));
  s.centroidAxis = axisModulo180(angle / 2.0);

  s.meanMagnitude = sample.meanShown;
  s.medianMagnitude = medianShown(sample);
  s.minimumMagnitude = sample.minimumShown;
  s.maximumMagnitude = sample.maximumShown;
  for (int step = 0; step < kCumulativeSteps; ++step) {
    const std::int64_t atMost = countAtMost(sample.shown, 25.0 * (step + 1));
    s.cumulativePercent[static_cast<std::size_t>(step)] = 100.0 * static_cast<double>(atMost) / n;
  }

  if (sample.n < 2) {
    return s;
  }
  s.hasSpread = true;
  const double sxx = sample.comomentXX / (n - 1.0);
  const double syy = sample.comomentYY / (n - 1.0);
  const double sxy = sample.comomentXY / (n - 1.0);
  s.sdX = std::sqrt(sxx);
  s.sdY = std::sqrt(syy);
  s.sdCentroid = std::sqrt(sxx + syy);
  s.sdMagnitude = std::sqrt(sample.momentShown / (n - 1.0));

  if (sample.n < 3) {
    s.ellipseStatus = EllipseStatus::TooFewEyes;
    return s;
  }
  const double trace = sxx + syy;
  const double det = sxx * syy - sxy * sxy;
  if (!(det > kSingularity * trace * trace)) {
    s.ellipseStatus = EllipseStatus::Singular;
    return s;
  }
  s.ellipseStatus = EllipseStatus::Available;
  const double half = (sxx - syy) / 2.0;
  const double root = hypotenuse(half, sxy);
  const double lambdaMajor = trace / 2.0 + root;
  const double lambdaMinor = std::max(0.0, trace / 2.0 - root);
  s.hasOrientation = 2.0 * root > kEqualSpread * trace;
  double orientation = 0.0;
  if (s.hasOrientation) {
    orientation = degrees(arcTangent2(2.0 * sxy, sxx - syy)) / 2.0;
    if (orientation < 0.0) {
      orientation += 180.0;
    }
    orientation = orientation >= 180.0 ? 0.0 : orientation;
  }

  const double m = n - 2.0;
  s.criticalF = fQuantile95TwoDegrees(m);
  s.dataEllipse =
      scaledEllipse(lambdaMajor, lambdaMinor, orientation, predictionFactor(n, s.criticalF));
  const double r2 = 2.0 * (n - 1.0) / (n - 2.0) * s.criticalF;
  s.centroidEllipse = scaledEllipse(lambdaMajor, lambdaMinor, orientation, r2 / n);

  const double cx = s.centroidX;
  const double cy = s.centroidY;
  s.hotellingT2 = n * (syy * cx * cx - 2.0 * sxy * cx * cy + sxx * cy * cy) / det;
  s.hotellingF = (n - 2.0) / (2.0 * (n - 1.0)) * s.hotellingT2;
  s.hotellingP = fUpperTailTwoDegrees(s.hotellingF, m);
  return s;
}

double predictionFactor(double n, double criticalF) {
  return 2.0 * (n - 1.0) * (n + 1.0) / (n * (n - 2.0)) * criticalF;
}

} // namespace torivect::report
