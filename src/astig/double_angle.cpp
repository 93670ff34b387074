#include "astig/double_angle.h"

#include <cmath>
#include <cstdint>

namespace torivect {

namespace {

// Rounds an extended-precision value to float: every call marks one store, the only place
// where a value leaves extended precision.
float store(long double value) {
  return static_cast<float>(value);
}

// Sine, cosine and arctangent see a single-precision argument and deliver an extended result.
long double sinOf(long double argument) {
  return std::sin(static_cast<long double>(store(argument)));
}
long double cosOf(long double argument) {
  return std::cos(static_cast<long double>(store(argument)));
}
long double atanOf(long double argument) {
  return std::atan(static_cast<long double>(store(argument)));
}

constexpr long double kPiExt = static_cast<long double>(kPi);

} // namespace

void toPlusCylinder(float& sphere, float& cylinder, float& axis) {
  if (cylinder < 0.0f) {
    sphere = store(static_cast<long double>(sphere) + static_cast<long double>(cylinder));
    cylinder = -cylinder;
    axis = store(static_cast<long double>(axis) - 90.0L);
  }
}

void toPlusCylinder(float& cylinder, float& axis) {
  if (cylinder < 0.0f) {
    cylinder = -cylinder;
    axis = store(static_cast<long double>(axis) - 90.0L);
  }
}

void toRadians(float& axis) {
  // The product with kPi is exact; the quotient is the one rounding before the store.
  axis = store(static_cast<long double>(axis) * kPiExt / 180.0L);
}

DoubleAngleVector combineCylinders(float m1, float r1, float m2, float r2, CombineSense sense) {
  const long double em1 = m1;
  const long double em2 = m2;
  DoubleAngleVector v;

  // The second cylinder's terms are stored before they meet the first cylinder's products,
  // which stay unrounded until the sum is stored.
  float term = store(em2 * cosOf(static_cast<long double>(r2) * 2.0L));
  if (sense == CombineSense::Sum) {
    v.x = store(em1 * cosOf(static_cast<long double>(r1) * 2.0L) + static_cast<long double>(term));
  } else {
    v.x = store(static_cast<long double>(term) - em1 * cosOf(static_cast<long double>(r1) * 2.0L));
  }

  term = store(em2 * sinOf(static_cast<long double>(r2) * 2.0L));
  if (sense == CombineSense::Sum) {
    v.y = store(em1 * sinOf(static_cast<long double>(r1) * 2.0L) + static_cast<long double>(term));
  } else {
    v.y = store(em1 * sinOf(static_cast<long double>(r1) * -2.0L) + static_cast<long double>(term));
  }
  return v;
}

float vectorMagnitude(DoubleAngleVector v) {
  const long double x = v.x;
  const long double y = v.y;
  return store(std::sqrt(x * x + y * y));
}

void resolveAxis(DoubleAngleVector v, float& axisSlot) {
  const long double x = v.x;
  const long double y = v.y;
  if (v.x > 0.0f) {
    axisSlot = store(atanOf(y / x) * 0.5L);
  } else if (v.x < 0.0f) {
    axisSlot = store((atanOf(y / x) + kPiExt) * 0.5L);
  }
  // Always converted to degrees: for x == 0 (or not-a-number) this converts what the slot
  // held before the call.
  axisSlot = store(static_cast<long double>(axisSlot) * 180.0L / kPiExt);
  if (v.x == 0.0f) {
    if (v.y > 0.0f) {
      axisSlot = 45.0f;
    } else if (v.y < 0.0f) {
      axisSlot = 135.0f;
    }
  }
}

void toMinusCylinder(float& sphere, float& magnitude, float& axisSlot) {
  sphere = store(static_cast<long double>(magnitude) + static_cast<long double>(sphere));
  toMinusCylinder(magnitude, axisSlot);
}

void toMinusCylinder(float& magnitude, float& axisSlot) {
  magnitude = -magnitude;
  axisSlot = store(static_cast<long double>(axisSlot) + 90.0L);
  // 180 itself stays 180.
  if (axisSlot > 180.0f) {
    axisSlot = store(static_cast<long double>(axisSlot) - 180.0L);
  }
}

std::int32_t nearestInteger(float value) {
  constexpr std::int32_t kOutOfRange = INT32_MIN;
  // In long double the sum of a float and one half is exact for every value that can
  // end up in range, so 0.49999997 stays below 1.
  const long double sum =
      static_cast<long double>(value) + std::copysign(0.5L, static_cast<long double>(value));
  const long double truncated = std::trunc(sum);
  if (truncated >= -2147483648.0L && truncated <= 2147483647.0L) {
    return static_cast<std::int32_t>(truncated);
  }
  return kOutOfRange;
}

} // namespace torivect
