#pragma once
// The over-refraction: the sum of the old glasses and the over-refraction measured in front
// of them, as a new prescription in minus-cylinder form, in quarter dioptres and degrees.

#include <cstdint>

#include "astig/double_angle.h"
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

// A quarter-dioptre count as the value shown; a count of zero shows as positive zero.
inline float quartersToDioptres(std::int32_t quarters) {
  return static_cast<float>(quarters) * 0.25f;
}

namespace evaluated {

// addSpherocylinders for any evaluation type E (see double_angle.h).
template <typename E>
NewPrescription addSpherocylinders(Spherocylinder& oldGlasses, Spherocylinder& overRefraction,
                                   float& resultAxis) {
  toRadians<E>(oldGlasses.axis);
  toRadians<E>(overRefraction.axis);

  const DoubleAngleVector sum =
      combineCylinders<E>(oldGlasses.cylinder, oldGlasses.axis, overRefraction.cylinder,
                          overRefraction.axis, CombineSense::Sum);
  float cylinder = vectorMagnitude<E>(sum);

  // Half of what the two cylinders lose in combining goes to the sphere; one expression in
  // extended precision, in this order, stored once.
  float sphere =
      store((E::of(oldGlasses.cylinder) + E::of(overRefraction.cylinder) - E::of(cylinder)) *
                E::of(0.5f) +
            E::of(oldGlasses.sphere) + E::of(overRefraction.sphere));

  resolveAxis<E>(sum, resultAxis);
  toMinusCylinder<E>(sphere, cylinder, resultAxis);

  const float sphereTimesFour = store(E::of(sphere) * E::of(4));
  const float cylinderTimesFour = store(E::of(cylinder) * E::of(4));

  NewPrescription result;
  result.sphereQuarters = nearestInteger<E>(sphereTimesFour);
  result.cylinderQuarters = nearestInteger<E>(cylinderTimesFour);
  result.axisDegrees = nearestInteger<E>(resultAxis);
  return result;
}

} // namespace evaluated

} // namespace torivect
