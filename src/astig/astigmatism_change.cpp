#include "astig/astigmatism_change.h"

#include "astig/double_angle.h"

namespace torivect {

namespace {

// The vector of t1 minus t0, with both axes converted to radians in place.
DoubleAngleVector changeVector(AstigmatismReading t0, AstigmatismReading t1) {
  toRadians(t0.axis);
  toRadians(t1.axis);
  return combineCylinders(t0.magnitude, t0.axis, t1.magnitude, t1.axis, CombineSense::Difference);
}

float store(long double value) {
  return static_cast<float>(value);
}

} // namespace

AstigmatismChangeResult astigmatismChange(AstigmatismReading t0, AstigmatismReading t1,
                                          float& resultAxis) {
  const DoubleAngleVector change = changeVector(t0, t1);
  float length = vectorMagnitude(change);
  resolveAxis(change, resultAxis);
  toMinusCylinder(length, resultAxis);

  AstigmatismChangeResult result;
  result.changeMagnitude = length;
  result.axisDegrees = nearestInteger(resultAxis);
  return result;
}

void batchAstigmatismChange(AstigmatismReading t0, AstigmatismReading t1, float& resultMagnitude,
                            float& resultAxis) {
  const DoubleAngleVector change = changeVector(t0, t1);
  resultMagnitude = vectorMagnitude(change);
  resolveAxis(change, resultAxis);

  // The extra folds keep the axis of a zero vector, which resolveAxis leaves as it found it
  // (in degrees), inside 0 to 180 as well.
  if (resultAxis > 180.0f) {
    resultAxis = store(static_cast<long double>(resultAxis) - 180.0L);
  }
  toMinusCylinder(resultMagnitude, resultAxis);
  if (resultAxis < 0.0f) {
    resultAxis = store(static_cast<long double>(resultAxis) + 180.0L);
  }
}

} // namespace torivect
