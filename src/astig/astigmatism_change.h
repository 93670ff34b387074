#pragma once
// The change of astigmatism between a reading at t0 and one at t1: the double-angle vector of
// t1 minus that of t0, in minus-cylinder form.

#include <cstdint>

#include "astig/double_angle.h"
#include "astig/lens.h"

namespace torivect {

struct AstigmatismChangeResult {
  float changeMagnitude = 0.0f; // zero or negative (negative zero for the zero vector)
  std::int32_t axisDegrees = 0; // whole degrees, 0 to 180
};

// Console variant. Precondition: a negative magnitude has been transposed by toPlusCylinder.
// Rewrites both axis fields to radians. resultAxis is the caller's result axis slot.
AstigmatismChangeResult astigmatismChange(AstigmatismReading t0, AstigmatismReading t1,
                                          float& resultAxis);

// Data-file variant for one row, used exactly as read (negative magnitudes are negative
// factors), with the extra folds of the axis. Rewrites the row's axes to radians; leaves the
// row's change magnitude and change axis (degrees, not yet a whole number) in the two result
// slots. resultAxis must hold the row's earlier result axis: it decides the zero vector's axis.
void batchAstigmatismChange(AstigmatismReading t0, AstigmatismReading t1, float& resultMagnitude,
                            float& resultAxis);

namespace evaluated {

// The two variants for any evaluation type E (see double_angle.h).

// The vector of t1 minus t0, with both axes converted to radians in place.
template <typename E> DoubleAngleVector changeVector(AstigmatismReading t0, AstigmatismReading t1) {
  toRadians<E>(t0.axis);
  toRadians<E>(t1.axis);
  return combineCylinders<E>(t0.magnitude, t0.axis, t1.magnitude, t1.axis,
                             CombineSense::Difference);
}

template <typename E>
AstigmatismChangeResult astigmatismChange(AstigmatismReading t0, AstigmatismReading t1,
                                          float& resultAxis) {
  const DoubleAngleVector change = changeVector<E>(t0, t1);
  float length = vectorMagnitude<E>(change);
  resolveAxis<E>(change, resultAxis);
  toMinusCylinder<E>(length, resultAxis);

  AstigmatismChangeResult result;
  result.changeMagnitude = length;
  result.axisDegrees = nearestInteger<E>(resultAxis);
  return result;
}

template <typename E>
void batchAstigmatismChange(AstigmatismReading t0, AstigmatismReading t1, float& resultMagnitude,
                            float& resultAxis) {
  const DoubleAngleVector change = changeVector<E>(t0, t1);
  resultMagnitude = vectorMagnitude<E>(change);
  resolveAxis<E>(change, resultAxis);

  // The extra folds keep the axis of a zero vector, which resolveAxis leaves as it found it
  // (in degrees), inside 0 to 180 as well.
  if (resultAxis > 180.0f) {
    resultAxis = store(E::of(resultAxis) - E::of(180));
  }
  toMinusCylinder<E>(resultMagnitude, resultAxis);
  if (resultAxis < 0.0f) {
    resultAxis = store(E::of(resultAxis) + E::of(180));
  }
}

} // namespace evaluated

} // namespace torivect
