#include "astig/quadmath_functions.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <quadmath.h>

#include "astig/binary128_rounding.h"

namespace torivect {
namespace {

using Quad = __float128;

static_assert(LDBL_MANT_DIG == 64, "the results are for the x87 80-bit format");

// q to 64 bits; at a midpoint, toward the side of the true value that residual's sign
// gives (true value - q; zero where it is not known). Only a q exactly on a midpoint is
// decided by the residual here (the results this build has always given); SoftExtended
// decides a window of q around every midpoint.
long double toExtended(Quad q, Quad residual) {
  const auto nearest = static_cast<long double>(q); // ties to even
  if (!binary128::isMidpoint(binary128::words(q)) || residual == 0) {
    return nearest;
  }
  const bool above = residual > 0;
  if ((static_cast<Quad>(nearest) > q) == above) {
    return nearest;
  }
  return std::nextafter(nearest, above ? std::numeric_limits<long double>::infinity()
                                       : -std::numeric_limits<long double>::infinity());
}

} // namespace

long double correctlyRoundedSin(float x) {
  const Quad q = sinq(static_cast<Quad>(x));
  return toExtended(q, binary128::sinResidual(x, q));
}

long double correctlyRoundedCos(float x) {
  const Quad q = cosq(static_cast<Quad>(x));
  return toExtended(q, binary128::cosResidual(x, q));
}

long double correctlyRoundedAtan(float x) {
  const Quad q = atanq(static_cast<Quad>(x));
  return toExtended(q, binary128::atanResidual(x, q));
}

} // namespace torivect
