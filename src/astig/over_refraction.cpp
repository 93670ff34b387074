#include "astig/over_refraction.h"

#include "astig/double_angle.h"

namespace torivect {

NewPrescription addSpherocylinders(Spherocylinder& oldGlasses, Spherocylinder& overRefraction,
                                   float& resultAxis) {
  toRadians(oldGlasses.axis);
  toRadians(overRefraction.axis);

  const DoubleAngleVector sum =
      combineCylinders(oldGlasses.cylinder, oldGlasses.axis, overRefraction.cylinder,
                       overRefraction.axis, CombineSense::Sum);
  float cylinder = vectorMagnitude(sum);

  // Half of what the two cylinders lose in combining goes to the sphere; one expression in
  // extended precision, in this order, stored once.
  float sphere = static_cast<float>((static_cast<long double>(oldGlasses.cylinder) +
                                     static_cast<long double>(overRefraction.cylinder) -
                                     static_cast<long double>(cylinder)) *
                                        0.5L +
                                    static_cast<long double>(oldGlasses.sphere) +
                                    static_cast<long double>(overRefraction.sphere));

  resolveAxis(sum, resultAxis);
  toMinusCylinder(sphere, cylinder, resultAxis);

  const float sphereTimesFour = static_cast<float>(static_cast<long double>(sphere) * 4.0L);
  const float cylinderTimesFour = static_cast<float>(static_cast<long double>(cylinder) * 4.0L);

  NewPrescription result;
  result.sphereQuarters = nearestInteger(sphereTimesFour);
  result.cylinderQuarters = nearestInteger(cylinderTimesFour);
  result.axisDegrees = nearestInteger(resultAxis);
  return result;
}

} // namespace torivect
