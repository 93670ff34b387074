#include "astig/soft_extended.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "astig/binary128_rounding.h"
#include "astig/soft_atan.h"

// The binary128 functions: long double's own where it is binary128 (WebAssembly, aarch64),
// libquadmath's elsewhere.
#if LDBL_MANT_DIG == 113
namespace torivect {
namespace {
using Quad = long double;
Quad sinOf(Quad x) {
  return std::sin(x);
}
Quad cosOf(Quad x) {
  return std::cos(x);
}
Quad atanOf(Quad x) {
  return std::atan(x);
}
} // namespace
} // namespace torivect
#else
#include <quadmath.h>
namespace torivect {
namespace {
using Quad = __float128;
Quad sinOf(Quad x) {
  return sinq(x);
}
Quad cosOf(Quad x) {
  return cosq(x);
}
Quad atanOf(Quad x) {
  return atanq(x);
}
} // namespace
} // namespace torivect
#endif

namespace torivect {

namespace soft {

namespace {

// q, a binary128 result, to 64 bits. Within kSoftMidpointWindow units of q's last place of
// a 64-bit midpoint the second rounding may go to the wrong side; there the residual (the
// true value minus q, from the series: residualOf(q), called only there) decides, where
// known is set.
template <typename Residual>
SoftFunctionResult fromBinary128(Quad q, bool known, Residual residualOf) {
  const binary128::Words w = binary128::words(q);
  const bool negative = (w.high >> 63) != 0;
  const auto field = static_cast<std::int32_t>((w.high >> 48) & 0x7FFFu);
  const std::uint64_t fractionHigh = w.high & ((std::uint64_t{1} << 48) - 1);
  SoftFunctionResult result;
  if (field == 0x7FFF) {
    result.value = fractionHigh == 0 && w.low == 0 ? infinity(negative) : notANumber();
    return result;
  }
  if (field == 0) {
    // Zero; a subnormal binary128 (below 2^-16382) is no sine, cosine or arctangent of a
    // float, whose smallest is about 2^-149.
    result.value = zero(negative);
    return result;
  }
  std::uint64_t significand = kTopBit | (fractionHigh << 15) | (w.low >> 49);
  std::int32_t exponent = field - 16383 - 63;
  const std::uint64_t dropped = w.low & binary128::kDroppedMask;
  const std::int64_t offset =
      static_cast<std::int64_t>(dropped) - static_cast<std::int64_t>(binary128::kMidpointBits);
  bool up = dropped > binary128::kMidpointBits ||
            (dropped == binary128::kMidpointBits && (significand & 1u) != 0);
  if (std::llabs(offset) <= kSoftMidpointWindow) {
    result.nearMidpoint = true;
    if (known) {
      // The true value minus the midpoint: q - midpoint is exact (a few units of q's last
      // place), and adding it does not change the sign of a sum that far from zero.
      const Quad side = residualOf(q) + (q - binary128::midpointOf(q));
      if (side != 0) {
        result.bySeries = true;
        up = (side > 0) != negative; // away from zero when the true value is beyond it
      }
    }
  }
  if (up) {
    ++significand;
    if (significand == 0) {
      significand = kTopBit;
      ++exponent;
    }
  }
  result.value = {significand, exponent, Kind::Finite, negative};
  return result;
}

} // namespace
} // namespace soft

SoftFunctionResult softSin(float argument) {
  return soft::fromBinary128(sinOf(static_cast<Quad>(argument)),
                             std::fabs(argument) < binary128::kSeriesBound && argument != 0.0f,
                             [argument](Quad q) { return binary128::sinResidual(argument, q); });
}

SoftFunctionResult softCos(float argument) {
  return soft::fromBinary128(cosOf(static_cast<Quad>(argument)),
                             std::fabs(argument) < binary128::kSeriesBound,
                             [argument](Quad q) { return binary128::cosResidual(argument, q); });
}

SoftFunctionResult softAtanBinary128(float argument) {
  return soft::fromBinary128(atanOf(static_cast<Quad>(argument)),
                             std::fabs(argument) < binary128::kSeriesBound && argument != 0.0f,
                             [argument](Quad q) { return binary128::atanResidual(argument, q); });
}

namespace {

soft::DoubleDouble toDoubleDouble(Quad q) {
  const auto high = static_cast<double>(q);
  return {high, static_cast<double>(q - static_cast<Quad>(high))};
}

// Built at the first call, from the binary128 arctangent (correct to about a unit of its
// last place, 2^-112, far below double-double's 2^-106).
const soft::AtanTable& atanTable() {
  static const soft::AtanTable table = [] {
    soft::AtanTable t;
    for (int i = 0; i <= soft::kAtanSteps; ++i) {
      t.atanOfStep[i] = toDoubleDouble(atanOf(static_cast<Quad>(i) / soft::kAtanSteps));
    }
    t.halfPi = toDoubleDouble(2 * atanOf(Quad{1}));
    return t;
  }();
  return table;
}

} // namespace

bool softAtanFast(float argument, SoftExtended& result) {
  return std::isfinite(argument) && argument != 0.0f &&
         soft::fastAtan(argument, atanTable(), result);
}

SoftFunctionResult softAtan(float argument) {
  SoftFunctionResult result;
  if (softAtanFast(argument, result.value)) {
    return result;
  }
  return softAtanBinary128(argument);
}

SoftExtended SoftExtended::sin(float argument) {
  return softSin(argument).value;
}
SoftExtended SoftExtended::cos(float argument) {
  return softCos(argument).value;
}
SoftExtended SoftExtended::atan(float argument) {
  return softAtan(argument).value;
}

} // namespace torivect
