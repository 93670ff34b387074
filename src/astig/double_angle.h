#pragma once
// Double-angle vector arithmetic. A cylinder of power m at axis a is the plane vector
// (m cos 2a, m sin 2a).
//
// Numeric contract, on which every shown digit depends:
//  - named quantities are float; each expression between two stores is evaluated in
//    long double (x87, 64-bit significand) and rounded to float once, when stored;
//  - sine, cosine and arctangent take a float argument and return long double (sinl, cosl,
//    atanl); the square root takes the unrounded long double sum;
//  - degrees and radians are converted with kPi, the float nearest 3.14159, not with pi.

#include <cfloat>
#include <cstdint>

namespace torivect {

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");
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

} // namespace torivect
