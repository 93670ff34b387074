#include "astig/over_refraction.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "astig/double_angle.h"

namespace torivect {
namespace {

using testing::bits;
using testing::kInf;
using testing::kNaN;
constexpr std::int32_t kNoAstigmatism = 0;

// The dialogue transposes a lens with a negative cylinder right after its entry.
Spherocylinder enteredLens(float sphere, float cylinder, float axis) {
  Spherocylinder lens{sphere, cylinder, axis};
  toPlusCylinder(lens.sphere, lens.cylinder, lens.axis);
  return lens;
}

float shown(std::int32_t quarters) {
  return static_cast<float>(quarters) * 0.25f;
}

TEST(AddSpherocylinders, ResultsAsTheFieldsShowThem) {
  struct Row {
    float s1, c1, a1, s2, c2, a2;
    float sphere;             // sphere field
    float cylinder;           // cylinder field; 0 for "there is no astigmatism"
    std::int32_t axis;        // axis field, when the cylinder line is written
    float axisBeforeRounding; // the result axis slot, or NaN when not checked
  };
  // An axis that the dialogue does not ask for (zero cylinder) is given as 0 here.
  const Row rows[] = {
      {1, -1, 90, 0.5f, -0.5f, 180, 1.00f, -0.50f, 90, kNaN},
      {2, 0, 0, -0.75f, 0, 0, 1.25f, 0, 0, kNaN},
      {0, 1, 90, 0, 0, 0, 1.00f, -1.00f, 180, 179.99992f},
      {0, 1, 0, 0, 1, 90, 1.00f, 0, 0, 135.0f},
      {0, 1, 30, 0, -1, 30, 0.00f, 0, 0, kNaN},
      {0, 1, 0, 0, 1, 15, 2.00f, -2.00f, 98, 97.5f},
      {0, -1, 0, 0, -1, 15, 0.00f, -2.00f, 8, 7.5000763f},
      {0, -1.5f, 0, 0, -1.5f, 0, 0.00f, -3.00f, 0, 7.6293945e-05f},
      {0, -1.5f, 180, 0, -1.5f, 180, 0.00f, -3.00f, 180, 179.99992f},
      {0, -1.5f, 30, 0, -1.5f, 75, -0.50f, -2.00f, 52, 52.499996f},
      {0, -1.5f, 0, 0, 1.5f, 165, 0.50f, -0.75f, 38, 37.5f},
      {-2, -1.5f, 170, 0.25f, -0.5f, 80, -2.25f, -1.00f, 170, kNaN},
      {-2, -0.5f, 30, 0.5f, -0.75f, 60, -1.50f, -1.00f, 48, kNaN},
      {1.25f, -0.75f, 5, -0.25f, 0.5f, 95, 1.50f, -1.25f, 5, kNaN},
      {0, 0.125f, 0, 0, 0, 0, 0.25f, -0.25f, 90, kNaN},
      {0, 0.12f, 0, 0, 0, 0, 0.00f, 0, 0, kNaN},
      {0.125f, 0, 0, 0, 0, 0, 0.25f, 0, 0, kNaN},
      {-0.125f, 0, 0, 0, 0, 0, -0.25f, 0, 0, kNaN},
      {0.375f, 0, 0, 0, 0, 0, 0.50f, 0, 0, kNaN},
      {1, 0, 0, 0.5f, 0, 0, 1.50f, 0, 0, kNaN},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.s1 << ", " << row.c1 << ", " << row.a1 << " with "
                                    << row.s2 << ", " << row.c2 << ", " << row.a2);
    Spherocylinder oldGlasses = enteredLens(row.s1, row.c1, row.a1);
    Spherocylinder overRefraction = enteredLens(row.s2, row.c2, row.a2);
    float resultAxis = 0.0f;
    const NewPrescription p = addSpherocylinders(oldGlasses, overRefraction, resultAxis);

    // Compared as bits: a zero sphere must show without a minus sign.
    EXPECT_EQ(bits(shown(p.sphereQuarters)), bits(row.sphere));
    if (row.cylinder == 0.0f) {
      EXPECT_EQ(p.cylinderQuarters, kNoAstigmatism);
    } else {
      EXPECT_EQ(bits(shown(p.cylinderQuarters)), bits(row.cylinder));
      EXPECT_EQ(p.axisDegrees, row.axis);
    }
    if (!std::isnan(row.axisBeforeRounding)) {
      EXPECT_EQ(bits(resultAxis), bits(row.axisBeforeRounding));
    }
  }
}

TEST(AddSpherocylinders, AxesBecomeRadiansSpheresAndCylindersStay) {
  Spherocylinder oldGlasses = enteredLens(-2.0f, -0.5f, 30.0f);
  Spherocylinder overRefraction{0.5f, 0.25f, 90.0f};
  ASSERT_EQ(bits(oldGlasses.axis), bits(-60.0f));
  float resultAxis = 0.0f;
  addSpherocylinders(oldGlasses, overRefraction, resultAxis);

  float expectedOld = -60.0f;
  toRadians(expectedOld);
  EXPECT_EQ(bits(oldGlasses.axis), bits(expectedOld));
  EXPECT_EQ(bits(overRefraction.axis), bits(kPi / 2.0f));
  EXPECT_EQ(bits(oldGlasses.sphere), bits(-2.5f));
  EXPECT_EQ(bits(oldGlasses.cylinder), bits(0.5f));
  EXPECT_EQ(bits(overRefraction.sphere), bits(0.5f));
  EXPECT_EQ(bits(overRefraction.cylinder), bits(0.25f));
}

TEST(AddSpherocylinders, ResidueSphereOfEqualAndOppositeCylinders) {
  // The residue cylinder of about 2.43e-06 leaves a sphere of half its size, which the
  // quarter steps remove; the count is plain zero.
  Spherocylinder oldGlasses = enteredLens(0.0f, 1.0f, 30.0f);
  Spherocylinder overRefraction = enteredLens(0.0f, -1.0f, 30.0f);
  float resultAxis = 0.0f;
  const NewPrescription p = addSpherocylinders(oldGlasses, overRefraction, resultAxis);
  EXPECT_EQ(p.sphereQuarters, 0);
  EXPECT_EQ(p.cylinderQuarters, 0);
}

TEST(AddSpherocylinders, NaNOrInfiniteInputGivesTheOutOfRangeCount) {
  {
    Spherocylinder oldGlasses{0.0f, kNaN, 0.0f};
    Spherocylinder overRefraction{0.0f, 1.0f, 0.0f};
    float resultAxis = 0.0f;
    const NewPrescription p = addSpherocylinders(oldGlasses, overRefraction, resultAxis);
    EXPECT_EQ(p.sphereQuarters, INT32_MIN);
    EXPECT_EQ(p.cylinderQuarters, INT32_MIN);
  }
  {
    Spherocylinder oldGlasses{kInf, 1.0f, 0.0f};
    Spherocylinder overRefraction{0.0f, 0.0f, 0.0f};
    float resultAxis = 0.0f;
    const NewPrescription p = addSpherocylinders(oldGlasses, overRefraction, resultAxis);
    EXPECT_EQ(p.sphereQuarters, INT32_MIN);
    EXPECT_EQ(p.cylinderQuarters, -4);
    EXPECT_EQ(p.axisDegrees, 90);
  }
}

TEST(AddSpherocylinders, ZeroVectorAxisComesFromTheEarlierSlot) {
  Spherocylinder oldGlasses{1.0f, 0.0f, 0.0f};
  Spherocylinder overRefraction{0.0f, 0.0f, 0.0f};
  float resultAxis = kPi / 4.0f; // 45 degrees once converted
  const NewPrescription p = addSpherocylinders(oldGlasses, overRefraction, resultAxis);
  EXPECT_EQ(p.cylinderQuarters, 0);
  EXPECT_EQ(p.axisDegrees, 135);
}

} // namespace
} // namespace torivect
