#include "report/cohort_row.h"

#include <cmath>

#include "astig/astigmatism_change.h"
#include "astig/double_angle.h"
#include "report/axis_trig.h"
#include "textio/number_fields.h"

namespace torivect::report {
namespace {

std::string withoutPadding(const std::string& field) {
  std::size_t first = field.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : field.substr(first);
}

bool finiteEye(const EyeVector& eye) {
  return std::isfinite(eye.magnitude) && std::isfinite(eye.x) && std::isfinite(eye.y);
}

} // namespace

EyeVector readingVector(float magnitude, float axis) {
  float m = magnitude;
  float a = axis;
  toPlusCylinder(m, a);
  EyeVector eye = eyeVector(m, a);
  eye.shownHundredths = shownHundredths(m);
  eye.classAxis = axisModulo180(wholeDegree(eye.axis));
  return eye;
}

double shownHundredths(float value) {
  return fixedHundredths(value);
}

std::string changeMagnitudeText(const CohortRow& row) {
  return withoutPadding(formatFixed(row.changeMagnitude));
}

std::string changeAxisText(const CohortRow& row) {
  return withoutPadding(formatInteger(nearestInteger(row.changeAxis), 6));
}

double wholeDegree(double degrees) {
  // Halves away from zero, as nearestInteger rounds; for a value from a float the sum is exact
  // in double. Without nearestInteger's extended-precision steps, which cost a twentieth of a
  // row's time; the record's own text is made by nearestInteger itself, and
  // tests/report/whole_degree_test.cpp holds the two to the same degree on every axis.
  return std::trunc(degrees + std::copysign(0.5, degrees));
}

double axisModulo180(double degrees) {
  // The usual axes, a reading's and a change's plus 90, without the call: fmod is exact, and
  // so is the difference of a value in [180, 360) and 180.
  if (degrees >= 0.0 && degrees < 180.0) {
    return degrees;
  }
  if (degrees >= 180.0 && degrees < 360.0) {
    return degrees - 180.0;
  }
  double a = std::fmod(degrees, 180.0);
  if (a < 0.0) {
    a += 180.0;
  }
  // A tiny negative remainder plus 180 can round to 180 itself.
  return a >= 180.0 ? 0.0 : a;
}

EyeVector eyeVector(double magnitude, double axisDegrees) {
  EyeVector eye;
  eye.magnitude = magnitude;
  eye.axis = axisModulo180(axisDegrees);
  const AxisTrig trig = doubleAngleTrig(eye.axis);
  eye.x = magnitude * trig.cos;
  eye.y = magnitude * trig.sin;
  return eye;
}

CohortRow makeCohortRow(float t0Magnitude, float t0Axis, float t1Magnitude, float t1Axis) {
  CohortRow row;
  row.t0Magnitude = t0Magnitude;
  row.t0Axis = t0Axis;
  row.t1Magnitude = t1Magnitude;
  row.t1Axis = t1Axis;

  // The batch arithmetic rewrites the axes it is given; it works on copies. The result slots
  // start at zero as in the batch run, so a change vector of exactly zero gets the axis 90.
  float m0 = t0Magnitude;
  float a0 = t0Axis;
  float m1 = t1Magnitude;
  float a1 = t1Axis;
  batchAstigmatismChange({m0, a0}, {m1, a1}, row.changeMagnitude, row.changeAxis);

  row.t0 = readingVector(t0Magnitude, t0Axis);
  row.t1 = readingVector(t1Magnitude, t1Axis);
  // The change in minus-cylinder form -|L| at A is the plus cylinder |L| at A + 90.
  row.change = eyeVector(std::fabs(static_cast<double>(row.changeMagnitude)),
                         static_cast<double>(row.changeAxis) + 90.0);
  row.change.shownHundredths = shownHundredths(row.changeMagnitude);
  // The whole degree the record shows, turned to the plus-cylinder axis.
  row.change.classAxis = axisModulo180(wholeDegree(static_cast<double>(row.changeAxis)) + 90.0);

  row.finite = std::isfinite(t0Magnitude) && std::isfinite(t0Axis) && std::isfinite(t1Magnitude) &&
               std::isfinite(t1Axis) && finiteEye(row.t0) && finiteEye(row.t1) &&
               finiteEye(row.change) && std::isfinite(row.changeAxis);
  return row;
}

CohortRow makeCohortRow(const EyeInput& eye) {
  CohortRow row = makeCohortRow(eye.t0Magnitude, eye.t0Axis, eye.t1Magnitude, eye.t1Axis);
  row.t0State = eye.t0;
  row.t1State = eye.t1;
  row.hasT0 = eye.t0 == ReadingState::Present;
  row.hasT1 = eye.t1 == ReadingState::Present;
  if (!row.hasT0 || !row.hasT1) {
    // The values of a reading that is not there (and so the change) mean nothing.
    const bool t0Finite = !row.hasT0 || (std::isfinite(eye.t0Magnitude) &&
                                         std::isfinite(eye.t0Axis) && finiteEye(row.t0));
    const bool t1Finite = !row.hasT1 || (std::isfinite(eye.t1Magnitude) &&
                                         std::isfinite(eye.t1Axis) && finiteEye(row.t1));
    row.finite = t0Finite && t1Finite;
  }
  return row;
}

} // namespace torivect::report
