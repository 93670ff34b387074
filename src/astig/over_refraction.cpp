/*
 * Instantiates the over-refraction template for the build's Extended type.
 */
#include "astig/over_refraction.h"

#include "astig/extended.h"

namespace torivect {

NewPrescription addSpherocylinders(Spherocylinder& oldGlasses, Spherocylinder& overRefraction,
                                   float& resultAxis) {
  // Converts both axes in place, so repeating the call needs fresh degrees.
  return evaluated::addSpherocylinders<Extended>(oldGlasses, overRefraction, resultAxis);
}

} // namespace torivect
