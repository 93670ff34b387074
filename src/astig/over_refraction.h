#pragma once
// The over-refraction: the sum of the old glasses and the over-refraction measured in front
// of them, as a new prescription in minus-cylinder form, in quarter dioptres and degrees.

#include <cstdint>

#include "astig/lens.h"

namespace torivect {

struct NewPrescription {
  std::int32_t sphereQuarters = 0;   // new sphere in quarter dioptres
  std::int32_t cylinderQuarters = 0; // new cylinder in quarter dioptres, zero or negative
  std::int32_t axisDegrees = 0;      // new axis in whole degrees, 0 to 180
};

// Precondition: both cylinders are zero, positive or not-a-number (a negative one has been
// transposed by toPlusCylinder). Rewrites both axis fields to radians; leaves the spheres and
// cylinders alone. resultAxis is the caller's result axis slot, which outlives the call.
NewPrescription addSpherocylinders(Spherocylinder& oldGlasses, Spherocylinder& overRefraction,
                                   float& resultAxis);

} // namespace torivect
