#pragma once
// The change of astigmatism between a reading at t0 and one at t1: the double-angle vector of
// t1 minus that of t0, in minus-cylinder form.

#include <cstdint>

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

} // namespace torivect
