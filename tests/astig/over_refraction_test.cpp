/*
 * Checks the sum of two lenses, given as counts of quarter dioptres for sphere and cylinder and a
 * whole-degree axis. Lenses are brought to plus-cylinder form before the addition, which converts
 * both lens axes to radians in place and gives its cylinder in minus form. The result axis
 * variable is read as well as written and needs a value before the call: when the combined
 * cylinder is zero, its earlier content decides the axis.
 */
#include "astig/over_refraction.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "support/float_bits.h"
#include "support/over_refraction_cases.h"
#include "support/typed_number.h"

#include "astig/double_angle.h"

namespace torivect {
namespace {

using testing::bits;
using testing::kInf;
using testing::kNaN;
using testing::kOverRefractionCases;
using testing::OverRefractionCase;
using testing::TypedLens;
using testing::typedNumber;
// This is a count of quarter steps, so a cylinder too small to reach a step has it too.
constexpr std::int32_t kNoAstigmatism = 0;

// The dialogue transposes a lens with a negative cylinder right after its entry.
Spherocylinder enteredLens(float sphere, float cylinder, float axis) {
  // For example, -2 with -0.5 at 30 becomes -2.5 with 0.5 at -60. A zero or positive cylinder
  // leaves the lens as typed.
  Spherocylinder lens{sphere, cylinder, axis};
  toPlusCylinder(lens.sphere, lens.cylinder, lens.axis);
  return lens;
}
Spherocylinder enteredLens(const TypedLens& typed) {
  return enteredLens(typedNumber(typed.sphere), typedNumber(typed.cylinder),
                     typedNumber(typed.axis));
}

TEST(AddSpherocylinders, ResultsAsTheFieldsShowThem) {
  for (const OverRefractionCase& row : kOverRefractionCases) {
    SCOPED_TRACE(::testing::Message()
                 << row.oldGlasses.sphere << ", " << row.oldGlasses.cylinder << ", "
                 << row.oldGlasses.axis << " with " << row.overRefraction.sphere << ", "
                 << row.overRefraction.cylinder << ", " << row.overRefraction.axis);
    Spherocylinder oldGlasses = enteredLens(row.oldGlasses);
    Spherocylinder overRefraction = enteredLens(row.overRefraction);
    float resultAxis = 0.0f;
    const NewPrescription p = addSpherocylinders(oldGlasses, overRefraction, resultAxis);

    // Compared as bits: a zero sphere must show without a minus sign.
    EXPECT_EQ(bits(quartersToDioptres(p.sphereQuarters)), bits(typedNumber(row.sphereField)));
    // An empty field means no cylinder, and the axis is then left unchecked.
    if (row.cylinderField.empty()) {
      EXPECT_EQ(p.cylinderQuarters, kNoAstigmatism);
    } else {
      EXPECT_EQ(bits(quartersToDioptres(p.cylinderQuarters)), bits(typedNumber(row.cylinderField)));
      EXPECT_EQ(p.axisDegrees, static_cast<std::int32_t>(typedNumber(row.axisField)));
    }
    if (!std::isnan(row.resultAxis)) {
      EXPECT_EQ(bits(resultAxis), bits(row.resultAxis));
    }
  }
}

TEST(AddSpherocylinders, AxesBecomeRadiansSpheresAndCylindersStay) {
  Spherocylinder oldGlasses = enteredLens(-2.0f, -0.5f, 30.0f);
  Spherocylinder overRefraction{0.5f, 0.25f, 90.0f};
  // The entry step leaves the axis unfolded, and the conversion expected below starts from this
  // value.
  ASSERT_EQ(bits(oldGlasses.axis), bits(-60.0f));
  float resultAxis = 0.0f;
  addSpherocylinders(oldGlasses, overRefraction, resultAxis);

  float expectedOld = -60.0f;
  toRadians(expectedOld);
  EXPECT_EQ(bits(oldGlasses.axis), bits(expectedOld));
  EXPECT_EQ(bits(overRefraction.axis), bits(kPi / 2.0f));
  // The -2.5 is already there after entry, -2 + (-0.5); the addition leaves it alone.
  EXPECT_EQ(bits(oldGlasses.sphere), bits(-2.5f));
  EXPECT_EQ(bits(oldGlasses.cylinder), bits(0.5f));
  EXPECT_EQ(bits(overRefraction.sphere), bits(0.5f));
  EXPECT_EQ(bits(overRefraction.cylinder), bits(0.25f));
}

TEST(AddSpherocylinders, ResidueSphereOfEqualAndOppositeCylinders) {
  // The residue cylinder of about 2.43e-06 leaves a sphere of half its size, which the
  // quarter steps remove; the count is plain zero.
  Spherocylinder oldGlasses = enteredLens(0.0f, 1.0f, 30.0f);
  // Entered as sphere -1 and cylinder 1 at -60. Doubled, the axes are 60 and -120 degrees, half a
  // turn apart, so the vectors cancel but for what rounding and the shortfall of kPi leave.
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
    // The sphere depends on the combined cylinder, so a not-a-number cylinder spoils both counts.
    EXPECT_EQ(p.sphereQuarters, INT32_MIN);
    EXPECT_EQ(p.cylinderQuarters, INT32_MIN);
  }
  {
    Spherocylinder oldGlasses{kInf, 1.0f, 0.0f};
    Spherocylinder overRefraction{0.0f, 0.0f, 0.0f};
    float resultAxis = 0.0f;
    const NewPrescription p = addSpherocylinders(oldGlasses, overRefraction, resultAxis);
    // An infinite sphere affects the sphere count alone: the cylinder of 1 at 0 still becomes -1
    // dioptre, or -4 quarters, at 90.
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
  // 45 + 90 = 135. The axis is filled in although the cylinder count is zero, so it has a meaning
  // only beside a nonzero count.
  EXPECT_EQ(p.axisDegrees, 135);
}

} // namespace
} // namespace torivect
