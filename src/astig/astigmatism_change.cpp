/*
 * Runs both variants of the change with Extended as the evaluation type, adding no arithmetic of
 * its own.
 */
#include "astig/astigmatism_change.h"

#include "astig/extended.h"

namespace torivect {

AstigmatismChangeResult astigmatismChange(AstigmatismReading t0, AstigmatismReading t1,
                                          float& resultAxis) {
  // On return resultAxis keeps the unrounded degrees that axisDegrees was rounded from.
  return evaluated::astigmatismChange<Extended>(t0, t1, resultAxis);
}

void batchAstigmatismChange(AstigmatismReading t0, AstigmatismReading t1, float& resultMagnitude,
                            float& resultAxis) {
  evaluated::batchAstigmatismChange<Extended>(t0, t1, resultMagnitude, resultAxis);
}

} // namespace torivect
