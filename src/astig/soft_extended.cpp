#include "astig/soft_extended.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "astig/binary128_rounding.h"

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

// Not both finite and non-zero. b's sign is bNegative (negated for a subtraction).
SoftExtended addSpecial(const SoftExtended& a, const SoftExtended& b, bool bNegative) {
  if (a.kind == Kind::NaN) {
    return a;
  }
  if (b.kind == Kind::NaN) {
    return b;
  }
  if (a.kind == Kind::Infinite) {
    return b.kind == Kind::Infinite && a.negative != bNegative ? notANumber() : a;
  }
  SoftExtended signedB = b;
  signedB.negative = bNegative;
  if (b.kind == Kind::Infinite) {
    return signedB;
  }
  if (a.kind == Kind::Zero) {
    // -0 + -0 is -0; any other sum of zeros +0.
    return b.kind == Kind::Zero ? zero(a.negative && bNegative) : signedB;
  }
  return a; // b is a zero
}

SoftExtended multiplySpecial(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == Kind::NaN) {
    return a;
  }
  if (b.kind == Kind::NaN) {
    return b;
  }
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
    return a.kind == Kind::Zero || b.kind == Kind::Zero ? notANumber() : infinity(negative);
  }
  return zero(negative);
}

SoftExtended divideSpecial(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == Kind::NaN) {
    return a;
  }
  if (b.kind == Kind::NaN) {
    return b;
  }
  const bool negative = a.negative != b.negative;
  if (a.kind == b.kind) { // inf / inf, 0 / 0
    return notANumber();
  }
  if (a.kind == Kind::Infinite || b.kind == Kind::Zero) {
    return infinity(negative);
  }
  return zero(negative); // 0 / x, x / inf
}

SoftExtended sqrtSpecial(const SoftExtended& a) {
  if (a.kind == Kind::NaN || a.kind == Kind::Zero) {
    return a; // sqrt(-0) is -0
  }
  return a.negative ? notANumber() : a; // +inf stays
}

namespace {

// q, a binary128 result, to 64 bits. Within kSoftMidpointWindow units of q's last place of
// a 64-bit midpoint the second rounding may go to the wrong side; there residual (the true
// value minus q, from the series) decides, where known is set.
SoftFunctionResult fromBinary128(Quad q, Quad residual, bool known) {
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
      const Quad side = residual + (q - binary128::midpointOf(q));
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
  const Quad q = sinOf(static_cast<Quad>(argument));
  return soft::fromBinary128(q, binary128::sinResidual(argument, q),
                             std::fabs(argument) < binary128::kSeriesBound && argument != 0.0f);
}

SoftFunctionResult softCos(float argument) {
  const Quad q = cosOf(static_cast<Quad>(argument));
  return soft::fromBinary128(q, binary128::cosResidual(argument, q),
                             std::fabs(argument) < binary128::kSeriesBound);
}

SoftFunctionResult softAtan(float argument) {
  const Quad q = atanOf(static_cast<Quad>(argument));
  return soft::fromBinary128(q, binary128::atanResidual(argument, q),
                             std::fabs(argument) < binary128::kSeriesBound && argument != 0.0f);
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
