#include "report/target_analysis.h"

#include <cmath>
#include <numbers>

#include "report/number_text.h"
#include "report/trigonometry.h"

namespace torivect::report {
namespace {

double degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

// A difference vector with its magnitude and shown magnitude; its axis only where it is
// shown (vectorAxis), which spares an arctangent per vector and eye.
EyeVector difference(const EyeVector& to, const EyeVector& from) {
  EyeVector v;
  v.x = to.x - from.x;
  v.y = to.y - from.y;
  // From single-precision inputs the squares cannot overflow: no need of hypot's scaling.
  v.magnitude = std::sqrt(v.x * v.x + v.y * v.y);
  v.shownHundredths = static_cast<double>(fixedScaled(v.magnitude, 2));
  return v;
}

bool finiteVector(const EyeVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.magnitude);
}

} // namespace

double vectorAxis(const EyeVector& v) {
  return axisModulo180(degrees(arcTangent2(v.y, v.x)) / 2.0);
}

std::int64_t shownAngleOfError(double ae) {
  const std::int64_t shown = fixedScaled(ae, 2);
  return shown == -9000 ? 9000 : shown;
}

TargetEye targetEye(const CohortRow& row, float targetMagnitude, float targetAxis) {
  TargetEye eye;
  if (!row.finite || !row.hasT0 || !row.hasT1 || !std::isfinite(targetMagnitude) ||
      !std::isfinite(targetAxis)) {
    return eye;
  }
  eye.target = readingVector(targetMagnitude, targetAxis);
  if (!finiteVector(eye.target)) {
    return eye;
  }
  eye.tia = difference(eye.target, row.t0);
  eye.sia = row.change;
  eye.dv = difference(eye.target, row.t1);
  if (!finiteVector(eye.tia) || !finiteVector(eye.dv)) {
    return eye;
  }
  eye.there = true;
  eye.tiaZero = eye.tia.shownHundredths == 0.0;
  eye.siaZero = eye.sia.shownHundredths == 0.0;
  eye.dvZero = eye.dv.shownHundredths == 0.0;
  const double tia = eye.tia.magnitude;
  const double sia = eye.sia.magnitude;
  eye.me = sia - tia;
  if (eye.tiaZero) {
    return eye;
  }
  const double dot = eye.tia.x * eye.sia.x + eye.tia.y * eye.sia.y;
  const double cross = eye.tia.x * eye.sia.y - eye.tia.y * eye.sia.x;
  if (!eye.siaZero) {
    // The double angle between them, in [-180, 180]; half of it is the difference of the
    // axes, and -90 is the same difference as 90.
    double ae = degrees(arcTangent2(cross, dot)) / 2.0;
    eye.ae = ae <= -90.0 ? ae + 180.0 : ae;
  }
  eye.ci = sia / tia;
  eye.ios = eye.dv.magnitude / tia;
  eye.fe = dot / tia;
  eye.fi = eye.fe / tia;
  eye.torque = cross / tia;
  return eye;
}

} // namespace torivect::report
