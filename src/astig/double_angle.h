#pragma once
// Double-angle vector arithmetic. A cylinder of power m at axis a is the plane vector
// (m cos 2a, m sin 2a).
//
// Numeric contract, on which every shown digit depends:
//  - named quantities are float; each expression between two stores is evaluated in an
//    extended type (64-bit significand, see extended.h) and rounded to float once, when
//    stored;
//  - sine, cosine and arctangent take a float argument and return an extended result; the
//    square root takes the unrounded extended sum;
//  - degrees and radians are converted with kPi, the float nearest 3.14159, not with pi.
//
// The functions below compute with the build's Extended. The templates in namespace
// evaluated are the same operations for any evaluation type E, so that two implementations
// can run side by side in one program and be compared.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "astig/trig_memo.h"

namespace torivect {

static_assert(FLT_MANT_DIG == 24, "float must be IEEE 754 single precision");

// The program's pi: the float nearest 3.14159, bit pattern 0x40490FD0.
inline constexpr float kPi = 3.14159f;

enum class CombineSense { Sum, Difference };

struct DoubleAngleVector {
  float x = 0.0f; // cosine component, dioptres
  float y = 0.0f; // sine component, dioptres
};

// A negative cylinder (exactly less than zero) becomes plus-cylinder form in place:
// sphere + cylinder (stored), cylinder negated, axis - 90 (stored). The axis is not folded.
void toPlusCylinder(float& sphere, float& cylinder, float& axis);
// The same for a reading, which has no sphere.
void toPlusCylinder(float& cylinder, float& axis);

// axis becomes axis * kPi / 180 (the division last), stored.
void toRadians(float& axis);

// The vector of the second cylinder plus (Sum) or minus (Difference, second minus first)
// that of the first. Axes in radians. The second cylinder's terms are stored before they
// meet the first cylinder's, whose products are not rounded.
DoubleAngleVector combineCylinders(float m1, float r1, float m2, float r2, CombineSense sense);

// sqrt(x*x + y*y) in extended precision, stored.
float vectorMagnitude(DoubleAngleVector v);

// The plus-cylinder axis in degrees of the vector, into the caller's axis slot. For the zero
// vector the slot's earlier content, converted to degrees, remains.
void resolveAxis(DoubleAngleVector v, float& axisSlot);

// Minus-cylinder form in place: sphere becomes magnitude + sphere (stored), magnitude
// negated, axis + 90 (stored), and axis - 180 (stored) when above 180.
void toMinusCylinder(float& sphere, float& magnitude, float& axisSlot);
// The same without a sphere.
void toMinusCylinder(float& magnitude, float& axisSlot);

// Nearest 32-bit integer, halves away from zero; -2147483648 for a not-a-number, an infinity
// and anything outside the 32-bit range.
std::int32_t nearestInteger(float value);

namespace evaluated {

// Sine, cosine and arctangent see a single-precision argument and deliver an extended result,
// memoised by the argument's bits (trig_memo.h): the same result as E's own function.
template <typename E> E sinOf(E argument) {
  return memoised<E, &E::sin>(store(argument));
}
template <typename E> E cosOf(E argument) {
  return memoised<E, &E::cos>(store(argument));
}
template <typename E> E atanOf(E argument) {
  return memoised<E, &E::atan>(store(argument));
}

template <typename E> void toPlusCylinder(float& sphere, float& cylinder, float& axis) {
  if (cylinder < 0.0f) {
    sphere = store(E::of(sphere) + E::of(cylinder));
    cylinder = -cylinder;
    axis = store(E::of(axis) - E::of(90));
  }
}

template <typename E> void toPlusCylinder(float& cylinder, float& axis) {
  if (cylinder < 0.0f) {
    cylinder = -cylinder;
    axis = store(E::of(axis) - E::of(90));
  }
}

template <typename E> void toRadians(float& axis) {
  // The product with kPi is exact; the quotient is the one rounding before the store.
  axis = store(E::of(axis) * E::of(kPi) / E::of(180));
}

template <typename E>
DoubleAngleVector combineCylinders(float m1, float r1, float m2, float r2, CombineSense sense) {
  const E em1 = E::of(m1);
  const E em2 = E::of(m2);
  const E two = E::of(2);
  DoubleAngleVector v;

  // The second cylinder's terms are stored before they meet the first cylinder's products,
  // which stay unrounded until the sum is stored.
  float term = store(em2 * cosOf(E::of(r2) * two));
  if (sense == CombineSense::Sum) {
    v.x = store(em1 * cosOf(E::of(r1) * two) + E::of(term));
  } else {
    v.x = store(E::of(term) - em1 * cosOf(E::of(r1) * two));
  }

  term = store(em2 * sinOf(E::of(r2) * two));
  if (sense == CombineSense::Sum) {
    v.y = store(em1 * sinOf(E::of(r1) * two) + E::of(term));
  } else {
    // The first cylinder's sine term enters as the sine of r1 * -2 (doubling and sign change
    // are both exact), added: this form fixes the last bit of the shown results. It equals
    // term - m1 * sin(2 r1) only for a sine that is odd to the last bit, which this form
    // does not ask of any implementation.
    v.y = store(em1 * sinOf(E::of(r1) * E::of(-2)) + E::of(term));
  }
  return v;
}

template <typename E> float vectorMagnitude(DoubleAngleVector v) {
  const E x = E::of(v.x);
  const E y = E::of(v.y);
  return store(sqrt(x * x + y * y));
}

template <typename E> void resolveAxis(DoubleAngleVector v, float& axisSlot) {
  const E x = E::of(v.x);
  const E y = E::of(v.y);
  const E half = E::of(0.5f);
  const E pi = E::of(kPi);
  if (v.x > 0.0f) {
    axisSlot = store(atanOf(y / x) * half);
  } else if (v.x < 0.0f) {
    axisSlot = store((atanOf(y / x) + pi) * half);
  }
  // Always converted to degrees: for x == 0 (or not-a-number) this converts what the slot
  // held before the call.
  axisSlot = store(E::of(axisSlot) * E::of(180) / pi);
  if (v.x == 0.0f) {
    if (v.y > 0.0f) {
      axisSlot = 45.0f;
    } else if (v.y < 0.0f) {
      axisSlot = 135.0f;
    }
  }
}

template <typename E> void toMinusCylinder(float& magnitude, float& axisSlot) {
  magnitude = -magnitude;
  axisSlot = store(E::of(axisSlot) + E::of(90));
  // 180 itself stays 180.
  if (axisSlot > 180.0f) {
    axisSlot = store(E::of(axisSlot) - E::of(180));
  }
}

template <typename E> void toMinusCylinder(float& sphere, float& magnitude, float& axisSlot) {
  sphere = store(E::of(magnitude) + E::of(sphere));
  toMinusCylinder<E>(magnitude, axisSlot);
}

template <typename E> std::int32_t nearestInteger(float value) {
  // The sum of a float and one half is exact at a 64-bit significand for every value that
  // can end up in range, so 0.49999997 stays below 1.
  const E half = E::of(std::signbit(value) ? -0.5f : 0.5f);
  const E truncated = trunc(E::of(value) + half);
  if (truncated >= E::of(INT32_MIN) && truncated <= E::of(INT32_MAX)) {
    return toInt32(truncated);
  }
  // A not-a-number, an infinity or a value out of range: the x87 integer store gives its
  // "integer indefinite", 0x80000000, for all of them; every evaluation type gives that value
  // too, so that the shown results do not depend on the build.
  return INT32_MIN;
}

} // namespace evaluated

} // namespace torivect
