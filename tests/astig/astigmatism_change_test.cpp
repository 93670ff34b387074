#include "astig/astigmatism_change.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "astig/double_angle.h"
#include "textio/number_fields.h"

namespace torivect {
namespace {

using testing::bits;
using testing::kInf;
using testing::kNaN;

struct Row {
  float m0, a0, m1, a1;
  const char* magnitude;    // the F6.2 field's text, or nullptr for "astigmatism not changed"
  std::int32_t axis;        // axis field
  float exactMagnitude;     // the unrounded change magnitude, or NaN when not checked
  float axisBeforeRounding; // the result axis slot, or NaN when not checked
};

TEST(AstigmatismChange, ConsoleResults) {
  // Readings as typed; an axis that the dialogue does not ask for (zero magnitude) is 0 here.
  const Row rows[] = {
      {1, 90, 2, 90, " -1.00", 180, kNaN, 179.99992f},
      {1, 180, 0, 0, " -1.00", 180, kNaN, kNaN},
      {1, 0, 0, 0, " -1.00", 180, -1.0f, 180.0f},
      {0, 0, 1, 0, " -1.00", 90, -1.0f, 90.0f},
      {2, 90, 6, 90, " -4.00", 180, kNaN, kNaN},
      {1.5f, 10, 0.25f, 100, " -1.75", 10, kNaN, kNaN},
      {1.23f, 17, 2.34f, 101, " -3.55", 13, -3.5523381f, kNaN},
      {1, 0, 1, 15, " -0.52", 142, kNaN, 142.49997f},
      {2, 45, 2, 135, " -4.00", 45, kNaN, kNaN},
      {1, 0, 1, 0, nullptr, 0, kNaN, kNaN},
      {0, 0, 0, 0, nullptr, 0, kNaN, kNaN},
      // The residue of about (-3.2e-12, 1.0e-13): its axis rests on the last bits of the
      // extended cosine and sine.
      {1, 90, 1, 90, " -0.00", 179, kNaN, kNaN},
      {-3, 0, -3, 15, " -1.55", 53, kNaN, 52.500034f},
      {-3, 90, -3, 0, " -6.00", 0, kNaN, 3.0517578e-05f},
      {-1, 45, 1, 45, " -2.00", 135, kNaN, kNaN},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << row.m0 << ", " << row.a0 << " to " << row.m1 << ", " << row.a1);
    float m0 = row.m0;
    float a0 = row.a0;
    float m1 = row.m1;
    float a1 = row.a1;
    // The dialogue transposes a negative magnitude right after its entry.
    toPlusCylinder(m0, a0);
    toPlusCylinder(m1, a1);
    float resultAxis = 0.0f;
    const AstigmatismChangeResult result = astigmatismChange({m0, a0}, {m1, a1}, resultAxis);

    if (row.magnitude == nullptr) {
      EXPECT_EQ(result.changeMagnitude, 0.0f);
    } else {
      EXPECT_NE(result.changeMagnitude, 0.0f);
      EXPECT_EQ(formatFixed(result.changeMagnitude), row.magnitude);
      EXPECT_EQ(result.axisDegrees, row.axis);
    }
    if (!std::isnan(row.exactMagnitude)) {
      EXPECT_EQ(bits(result.changeMagnitude), bits(row.exactMagnitude));
    }
    if (!std::isnan(row.axisBeforeRounding)) {
      EXPECT_EQ(bits(resultAxis), bits(row.axisBeforeRounding));
    }
  }
}

TEST(AstigmatismChange, ZeroVectorGivesNegativeZero) {
  float m0 = 1.0f, a0 = 0.0f, m1 = 1.0f, a1 = 0.0f;
  float resultAxis = 0.0f;
  const AstigmatismChangeResult result = astigmatismChange({m0, a0}, {m1, a1}, resultAxis);
  EXPECT_EQ(bits(result.changeMagnitude), bits(-0.0f));
}

TEST(AstigmatismChange, AxesAreLeftInRadians) {
  float m0 = 1.5f, a0 = 10.0f, m1 = 0.25f, a1 = 90.0f;
  float resultAxis = 0.0f;
  astigmatismChange({m0, a0}, {m1, a1}, resultAxis);
  float expected = 10.0f;
  toRadians(expected);
  EXPECT_EQ(bits(a0), bits(expected));
  EXPECT_EQ(bits(a1), bits(kPi / 2.0f));
  EXPECT_EQ(bits(m0), bits(1.5f));
  EXPECT_EQ(bits(m1), bits(0.25f));
}

TEST(AstigmatismChange, NaNReadingConvertsOnlyTheEarlierAxis) {
  // x is a not-a-number: the axis slot's earlier content (45 degrees in radians) is only
  // converted, then folded to minus-cylinder form.
  float m0 = 1.0f, a0 = 0.0f, m1 = kNaN, a1 = 0.0f;
  float resultAxis = kPi / 4.0f;
  const AstigmatismChangeResult result = astigmatismChange({m0, a0}, {m1, a1}, resultAxis);
  EXPECT_TRUE(std::isnan(result.changeMagnitude));
  EXPECT_EQ(result.axisDegrees, 135);
}

TEST(AstigmatismChange, InfiniteReadingGivesNaNAxis) {
  // x is minus infinity, y is infinity times zero: the arctangent gives a not-a-number.
  float m0 = kInf, a0 = 0.0f, m1 = 1.0f, a1 = 0.0f;
  float resultAxis = 0.0f;
  const AstigmatismChangeResult result = astigmatismChange({m0, a0}, {m1, a1}, resultAxis);
  EXPECT_TRUE(std::isnan(result.changeMagnitude));
  EXPECT_EQ(result.axisDegrees, INT32_MIN);
}

TEST(BatchAstigmatismChange, RowResults) {
  // Rows as read: negative magnitudes are used as they are.
  const Row rows[] = {
      {1, 90, 2, 90, " -1.00", 180, kNaN, kNaN},
      {1.5f, 10, 0.25f, 100, " -1.75", 10, kNaN, kNaN},
      {2, 45, 2, 135, " -4.00", 45, kNaN, 44.999954f},
      {1, 0, 0, 0, " -1.00", 180, kNaN, kNaN},
      {1, 0, 1, 15, " -0.52", 142, kNaN, kNaN},
      {-3, 0, -3, 15, " -1.55", 52, kNaN, 52.49996f},
      {-3, 90, -3, 0, " -6.00", 180, kNaN, 179.99997f},
      {-1, 45, 1, 45, " -2.00", 135, kNaN, kNaN},
      // Zero vector: a result axis starting at zero gives 90.
      {1, 0, 1, 0, " -0.00", 90, -0.0f, 90.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.m0 << " " << row.a0 << " " << row.m1 << " " << row.a1);
    float m0 = row.m0;
    float a0 = row.a0;
    float m1 = row.m1;
    float a1 = row.a1;
    float resultMagnitude = 0.0f;
    float resultAxis = 0.0f;
    batchAstigmatismChange({m0, a0}, {m1, a1}, resultMagnitude, resultAxis);

    EXPECT_EQ(formatFixed(resultMagnitude), row.magnitude);
    EXPECT_EQ(nearestInteger(resultAxis), row.axis);
    if (!std::isnan(row.exactMagnitude)) {
      EXPECT_EQ(bits(resultMagnitude), bits(row.exactMagnitude));
    }
    if (!std::isnan(row.axisBeforeRounding)) {
      EXPECT_EQ(bits(resultAxis), bits(row.axisBeforeRounding));
    }
    float expectedA0 = row.a0;
    toRadians(expectedA0);
    EXPECT_EQ(bits(a0), bits(expectedA0));
  }
}

TEST(BatchAstigmatismChange, ZeroVectorAxisIsFoldedIntoRange) {
  // The earlier result axis, in radians, only converted by resolveAxis, then folded: 5 rad is
  // 286.48 degrees (folded before and after adding 90), -2 rad is -114.59 degrees (raised by
  // 180 after adding 90).
  struct Fold {
    float earlier;
    std::int32_t axis;
  };
  const Fold folds[] = {{0.0f, 90}, {5.0f, 16}, {-2.0f, 155}, {kPi, 90}, {kPi / 2.0f, 180}};
  for (const Fold& fold : folds) {
    SCOPED_TRACE(fold.earlier);
    float m0 = 1.0f, a0 = 0.0f, m1 = 1.0f, a1 = 0.0f;
    float resultMagnitude = 0.0f;
    float resultAxis = fold.earlier;
    batchAstigmatismChange({m0, a0}, {m1, a1}, resultMagnitude, resultAxis);
    EXPECT_EQ(bits(resultMagnitude), bits(-0.0f));
    EXPECT_EQ(nearestInteger(resultAxis), fold.axis);
    EXPECT_GE(resultAxis, 0.0f);
    EXPECT_LE(resultAxis, 180.0f);
  }
}

} // namespace
} // namespace torivect
