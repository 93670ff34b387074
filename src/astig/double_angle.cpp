/*
 * Binds the double-angle templates to Extended; each function only forwards, so rounding and
 * evaluation order are decided in the templates.
 */
#include "astig/double_angle.h"

#include "astig/extended.h"

namespace torivect {

void toPlusCylinder(float& sphere, float& cylinder, float& axis) {
  // Sphere 2, cylinder -1, axis 30 become 1, 1 and -60.
  evaluated::toPlusCylinder<Extended>(sphere, cylinder, axis);
}

void toPlusCylinder(float& cylinder, float& axis) {
  evaluated::toPlusCylinder<Extended>(cylinder, axis);
}

void toRadians(float& axis) {
  evaluated::toRadians<Extended>(axis);
}

DoubleAngleVector combineCylinders(float m1, float r1, float m2, float r2, CombineSense sense) {
  return evaluated::combineCylinders<Extended>(m1, r1, m2, r2, sense);
}

float vectorMagnitude(DoubleAngleVector v) {
  return evaluated::vectorMagnitude<Extended>(v);
}

void resolveAxis(DoubleAngleVector v, float& axisSlot) {
  // For (-1, 0) the arctangent is zero; adding kPi and halving gives kPi / 2, stored as 90
  // degrees.
  evaluated::resolveAxis<Extended>(v, axisSlot);
}

void toMinusCylinder(float& sphere, float& magnitude, float& axisSlot) {
  evaluated::toMinusCylinder<Extended>(sphere, magnitude, axisSlot);
}

void toMinusCylinder(float& magnitude, float& axisSlot) {
  // Axis 170 becomes 260, then 80.
  evaluated::toMinusCylinder<Extended>(magnitude, axisSlot);
}

std::int32_t nearestInteger(float value) {
  return evaluated::nearestInteger<Extended>(value);
}

} // namespace torivect
