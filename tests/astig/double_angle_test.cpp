/*
 * Holds the double-angle arithmetic to the last float bit: a cylinder is turned to plus form, its
 * axis converted to radians, two cylinders combined as vectors at twice their axes, and the
 * vector's length and axis turned back into a minus cylinder with whole degrees. The expected
 * values rest on two things a change must keep: kPi is slightly smaller than pi, and intermediate
 * results stay in extended precision, rounded to float only at particular stores.
 */
#include "astig/double_angle.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "support/float_bits.h"

namespace torivect {
namespace {

using testing::bits;
using testing::kInf;
using testing::kNaN;

// The parameter is a copy that toRadians converts in place, so tests can pass literals.
float radians(float degrees) {
  toRadians(degrees);
  return degrees;
}

TEST(DoubleAngle, PiIsTheFloatNearest314159) {
  // The float nearest pi itself is 0x40490FDB, eleven units higher. The gap of about 2.535e-06
  // returns below as the sine of kPi, so a closer constant would change many expected values.
  EXPECT_EQ(bits(kPi), 0x40490FD0u);
  EXPECT_EQ(static_cast<double>(kPi), 3.1415901184082031);
}

TEST(ToPlusCylinder, NegativeCylinderOfALensIsTransposed) {
  float sphere = 1.0f;
  float cylinder = -1.0f;
  float axis = 90.0f;
  // The sphere takes the cylinder while it is still negative: 1 + (-1) = 0. Adding after the sign
  // change would give 2.
  toPlusCylinder(sphere, cylinder, axis);
  EXPECT_EQ(bits(sphere), bits(0.0f));
  EXPECT_EQ(bits(cylinder), bits(1.0f));
  EXPECT_EQ(bits(axis), bits(0.0f));
}

TEST(ToPlusCylinder, ReadingAxisIsShiftedButNotFolded) {
  float magnitude = -0.5f;
  float axis = 30.0f;
  toPlusCylinder(magnitude, axis);
  EXPECT_EQ(bits(magnitude), bits(0.5f));
  // -60 and 120 name the same meridian, but with kPi short of pi their doubled angles are not
  // quite a full turn apart, so folding here would disturb the last bits of later results.
  EXPECT_EQ(bits(axis), bits(-60.0f));

  float sphere = 2.0f;
  float cylinder = -0.25f;
  float lensAxis = 0.0f;
  toPlusCylinder(sphere, cylinder, lensAxis);
  EXPECT_EQ(bits(sphere), bits(1.75f));
  EXPECT_EQ(bits(lensAxis), bits(-90.0f));
}

TEST(ToPlusCylinder, ZeroNegativeZeroAndNaNAreLeftAlone) {
  // Only a strictly negative value is transposed, and none of these compares below zero. Comparing
  // bits also keeps -0 apart from +0.
  for (const float start : {0.0f, -0.0f, kNaN}) {
    SCOPED_TRACE(start);
    float sphere = 1.5f;
    float cylinder = start;
    float axis = 30.0f;
    toPlusCylinder(sphere, cylinder, axis);
    EXPECT_EQ(bits(sphere), bits(1.5f));
    EXPECT_EQ(bits(cylinder), bits(start));
    EXPECT_EQ(bits(axis), bits(30.0f));

    float magnitude = start;
    float readingAxis = 30.0f;
    toPlusCylinder(magnitude, readingAxis);
    EXPECT_EQ(bits(magnitude), bits(start));
    EXPECT_EQ(bits(readingAxis), bits(30.0f));
  }
}

TEST(ToRadians, DividesAfterMultiplyingByPi) {
  struct Row {
    float degrees;
    float expected;
  };
  // 23 degrees tells the extended evaluation apart from float arithmetic, in either order.
  const Row rows[] = {
      {90.0f, kPi / 2.0f}, {180.0f, kPi},         {15.0f, 0.2617992f},
      {0.0f, 0.0f},        {23.0f, 0.401425391f}, {-30.0f, -0.523598373f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.degrees);
    EXPECT_EQ(bits(radians(row.degrees)), bits(row.expected));
  }
  // The table's 90-degree row has kPi on both sides and would move along with a changed constant;
  // this literal would not.
  EXPECT_EQ(bits(radians(90.0f)), bits(1.570795f));
  EXPECT_EQ(bits(radians(23.0f)), 0x3ECD87A1u);
}

TEST(CombineCylinders, SumAtPiKeepsTheSineResidue) {
  // The second axis is kPi / 2, doubled to kPi. Its cosine rounds to -1, but its sine is pi - kPi,
  // about 2.535e-06.
  const DoubleAngleVector v = combineCylinders(0.0f, 0.0f, 1.0f, radians(90.0f), CombineSense::Sum);
  EXPECT_EQ(bits(v.x), bits(-1.0f));
  EXPECT_EQ(bits(v.y), bits(2.5351817e-06f));
  EXPECT_NE(v.y, 0.0f);
}

TEST(CombineCylinders, FirstCylinderProductIsNotRoundedBeforeTheSum) {
  // Only the second cylinder's term is stored before the addition, so swapping the two
  // cylinders (or storing both terms) changes the last bit here.
  const float r1 = radians(1.0f);
  const float r17 = radians(17.0f);
  const DoubleAngleVector v = combineCylinders(1.0f, r1, 1.0f, r17, CombineSense::Sum);
  const DoubleAngleVector swapped = combineCylinders(1.0f, r17, 1.0f, r1, CombineSense::Sum);
  EXPECT_EQ(bits(v.x), bits(0x1.d413e6p+0f));
  EXPECT_EQ(bits(swapped.x), bits(0x1.d413e8p+0f));
}

TEST(CombineCylinders, DifferenceIsSecondMinusFirst) {
  // The vectors are (1, 0) and (3, 0), so x is 3 - 1 = 2; the opposite order would give -2.
  DoubleAngleVector v = combineCylinders(1.0f, 0.0f, 3.0f, 0.0f, CombineSense::Difference);
  EXPECT_EQ(bits(v.x), bits(2.0f));
  EXPECT_EQ(v.y, 0.0f);

  // A first cylinder at 45 degrees alone: its vector (about (0, 1)) enters negated.
  v = combineCylinders(1.0f, radians(45.0f), 0.0f, 0.0f, CombineSense::Difference);
  // Twice 45 degrees is kPi / 2, just short of a quarter turn, so x is about -1.3e-06 and needs a
  // tolerance.
  EXPECT_LT(std::fabs(v.x), 1e-5f);
  EXPECT_LT(v.y, -0.99999f);
}

TEST(CombineCylinders, IdenticalCylindersCancelExactlyOnlyAtAxisZero) {
  const float r0 = radians(0.0f);
  DoubleAngleVector v = combineCylinders(1.0f, r0, 1.0f, r0, CombineSense::Difference);
  EXPECT_EQ(bits(v.x), bits(0.0f));
  EXPECT_EQ(v.y, 0.0f);

  // At 90 degrees the stored cosine of the second cylinder (-1) differs from the unrounded
  // one by about 3.2e-12.
  const float r90 = radians(90.0f);
  v = combineCylinders(1.0f, r90, 1.0f, r90, CombineSense::Difference);
  EXPECT_LT(v.x, -3.1e-12f);
  EXPECT_GT(v.x, -3.3e-12f);
  // The sine is also rounded on one side only. Equal cylinders therefore need not give the zero
  // vector.
  EXPECT_NE(v.y, 0.0f);
  EXPECT_LT(std::fabs(v.y), 4e-12f);
}

TEST(VectorMagnitude, SquareRootOfTheUnroundedSum) {
  EXPECT_EQ(bits(vectorMagnitude({1.0f, 1.0f})), bits(1.4142135f));
  EXPECT_EQ(bits(vectorMagnitude({0.0f, 0.0f})), bits(0.0f));
  EXPECT_EQ(bits(vectorMagnitude({-3.0f, 4.0f})), bits(5.0f));
  // Rounding x*x + y*y to float before the root would give 0x1.946e4ep+0.
  EXPECT_EQ(bits(vectorMagnitude({0x1.4cccccp-3f, 0x1.924924p+0f})), bits(0x1.946e50p+0f));
  // Components beyond float range when squared do not overflow in extended precision.
  EXPECT_EQ(bits(vectorMagnitude({3e30f, 4e30f})), bits(5e30f));
}

TEST(VectorMagnitude, NaNAndInfinityPassThrough) {
  EXPECT_TRUE(std::isnan(vectorMagnitude({kNaN, 1.0f})));
  EXPECT_TRUE(std::isnan(vectorMagnitude({1.0f, kNaN})));
  // Squaring drops the sign, so minus infinity gives plus infinity.
  EXPECT_EQ(vectorMagnitude({-kInf, 1.0f}), kInf);
  EXPECT_EQ(vectorMagnitude({1e30f, 0.0f}), 1e30f);
}

TEST(ResolveAxis, PlusCylinderAxisInDegrees) {
  struct Row {
    float x;
    float y;
    float expected;
  };
  // The axis is half the arctangent of y / x, with 90 added for a negative x; x = 0 gives 45 or
  // 135 by the sign of y. For (-1, -1) the quotient 1 gives 22.50002, then 112.50002; the excess
  // over 22.5 comes from dividing by kPi. The result is not folded here, so (1, -1) stays at
  // -22.50002.
  const Row rows[] = {
      {1.0f, 0.0f, 0.0f},
      {-1.0f, 0.0f, 90.0f},
      {0.0f, 0.5f, 45.0f},
      {0.0f, -0.5f, 135.0f},
      {-0.0f, 0.5f, 45.0f},
      {1.0f, 1.0f, 22.50002f},
      {-1.0f, 1.0f, 67.49998f},
      {1.0f, -1.0f, -22.50002f},
      {-1.0f, -1.0f, 112.50002f},
      {-1.0f, 2.5351817e-06f, 89.99992f},
      // y / x is rounded to float before the arctangent; the unrounded quotient would give
      // 0x1.5cd2a4p+3.
      {1.25f, 0.5f, 0x1.5cd2a6p+3f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "x " << row.x << " y " << row.y);
    float slot = 1.0f; // overwritten whenever the vector is not zero
    resolveAxis({row.x, row.y}, slot);
    EXPECT_EQ(bits(slot), bits(row.expected));
  }
}

TEST(ResolveAxis, ZeroVectorOrNaNXOnlyConvertsTheEarlierSlot) {
  const float earlier = 0.5f;
  // 0.5 * 180 / kPi in extended precision, stored.
  const float converted = 28.647913f;

  const DoubleAngleVector vectors[] = {
      {0.0f, 0.0f}, {-0.0f, 0.0f}, {kNaN, 1.0f}, {kNaN, -1.0f}, {kNaN, kNaN}};
  for (const DoubleAngleVector& v : vectors) {
    SCOPED_TRACE(::testing::Message() << "x " << v.x << " y " << v.y);
    // The slot is input as well as output on this path, and has to hold radians.
    float slot = earlier;
    resolveAxis(v, slot);
    EXPECT_EQ(bits(slot), bits(converted));
  }

  float slot = kPi / 2.0f;
  resolveAxis({0.0f, 0.0f}, slot);
  EXPECT_EQ(bits(slot), bits(90.0f));
}

TEST(ResolveAxis, NaNYWithNonZeroXGivesNaN) {
  // With a nonzero x the quotient is formed, so the not-a-number in y replaces the slot's earlier
  // content.
  for (const float x : {1.0f, -1.0f, kInf, -kInf}) {
    SCOPED_TRACE(x);
    float slot = 0.0f;
    resolveAxis({x, kNaN}, slot);
    EXPECT_TRUE(std::isnan(slot));
  }
}

TEST(ToMinusCylinder, AxisTableAndWholeDegrees) {
  struct Row {
    float before;
    float after;
    std::int32_t degrees;
  };
  // 90 is added, and 180 is taken off only from results above 180: 135 goes to 225, then 45.
  const Row rows[] = {
      {0.0f, 90.0f, 90},
      {90.0f, 180.0f, 180}, // 180 stays 180
      {89.99992f, 179.99992f, 180},
      {135.0f, 45.0f, 45},
      {22.50002f, 112.500015f, 113},
      {-22.50002f, 67.499985f, 67},
      {112.50002f, 22.50003f, 23}, // 202.5000229 is stored as 202.50003 before the fold
      {7.4999995f, 97.5f, 98},     // 97.4999995 is stored as 97.5
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.before);
    float magnitude = 1.25f;
    float slot = row.before;
    toMinusCylinder(magnitude, slot);
    EXPECT_EQ(bits(magnitude), bits(-1.25f));
    EXPECT_EQ(bits(slot), bits(row.after));
    EXPECT_EQ(nearestInteger(slot), row.degrees);
  }
}

TEST(ToMinusCylinder, SphereTakesThePositiveMagnitude) {
  float sphere = -2.0f;
  float magnitude = 0.75f;
  float slot = 30.0f;
  // The sphere receives the magnitude before it is negated: -2 + 0.75 = -1.25.
  toMinusCylinder(sphere, magnitude, slot);
  EXPECT_EQ(bits(sphere), bits(-1.25f));
  EXPECT_EQ(bits(magnitude), bits(-0.75f));
  EXPECT_EQ(bits(slot), bits(120.0f));

  float zero = 0.0f;
  float zeroSlot = 0.0f;
  toMinusCylinder(zero, zeroSlot);
  EXPECT_EQ(bits(zero), bits(-0.0f));

  float nanSlot = kNaN;
  toMinusCylinder(zero, nanSlot);
  EXPECT_TRUE(std::isnan(nanSlot));
}

TEST(NearestInteger, HalvesGoAwayFromZero) {
  struct Row {
    float value;
    std::int32_t expected;
  };
  // 0.49999997 + 0.5 would round to 1 in float arithmetic; extended precision keeps it below 1, so
  // the answer is 0. Values outside the int32 range, infinities and not-a-numbers all give
  // INT32_MIN, which is also the proper answer for -2147483648. The value 2147483520 is the
  // largest float below 2^31.
  const Row rows[] = {
      {97.5f, 98},
      {179.5f, 180},
      {2.5f, 3},
      {-2.5f, -3},
      {0.5f, 1},
      {-0.5f, -1},
      {0.49999997f, 0},
      {-0.49999997f, 0},
      {0.0f, 0},
      {-0.0f, 0},
      {1.4999999f, 1},
      {-7.7f, -8},
      {2147483520.0f, 2147483520},
      {-2147483520.0f, -2147483520},
      {-2147483648.0f, INT32_MIN},
      {2147483648.0f, INT32_MIN},
      {3e9f, INT32_MIN},
      {-3e9f, INT32_MIN},
      {kInf, INT32_MIN},
      {-kInf, INT32_MIN},
      {kNaN, INT32_MIN},
      {-kNaN, INT32_MIN},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(nearestInteger(row.value), row.expected);
  }
}

} // namespace
} // namespace torivect
