/*
 * Checks the change between two astigmatism readings, through a function that returns its result
 * and a batch one that writes it to variables. Typed text becomes floats, and most results are
 * compared by bit pattern, so a shifted last bit or a lost minus sign on zero shows up. Both
 * functions convert axes to radians in the caller's own variables. Both also read the result axis
 * variable before writing it: it needs a value before the call, because its earlier content is
 * converted and folded when the change vector is zero.
 */
#include "astig/astigmatism_change.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "support/astigmatism_change_cases.h"
#include "support/float_bits.h"
#include "support/typed_number.h"

#include "astig/double_angle.h"

namespace torivect {
namespace {

using testing::BatchChangeCase;
using testing::bits;
using testing::ConsoleChangeCase;
using testing::kBatchChangeCases;
using testing::kConsoleChangeCases;
using testing::kInf;
using testing::kNaN;
using testing::typedNumber;

TEST(AstigmatismChange, ConsoleResults) {
  for (const ConsoleChangeCase& row : kConsoleChangeCases) {
    SCOPED_TRACE(::testing::Message() << row.t0.magnitude << ", " << row.t0.axis << " to "
                                      << row.t1.magnitude << ", " << row.t1.axis);
    float m0 = typedNumber(row.t0.magnitude);
    float a0 = typedNumber(row.t0.axis);
    float m1 = typedNumber(row.t1.magnitude);
    float a1 = typedNumber(row.t1.axis);
    // The dialogue transposes a negative magnitude right after its entry.
    toPlusCylinder(m0, a0);
    toPlusCylinder(m1, a1);
    float resultAxis = 0.0f;
    const AstigmatismChangeResult result = astigmatismChange({m0, a0}, {m1, a1}, resultAxis);

    EXPECT_EQ(bits(result.changeMagnitude), row.magnitudeBits);
    // An empty field stands for no change, and the axis is then not compared. The bit comparison
    // above still tells -0 from +0, which this equality cannot.
    if (row.magnitudeField.empty()) {
      EXPECT_EQ(result.changeMagnitude, 0.0f);
    } else {
      EXPECT_NE(result.changeMagnitude, 0.0f);
      EXPECT_EQ(result.axisDegrees, static_cast<std::int32_t>(typedNumber(row.axisField)));
    }
    // A not-a-number in the table marks a row without an expected raw axis.
    if (!std::isnan(row.resultAxis)) {
      EXPECT_EQ(bits(resultAxis), bits(row.resultAxis));
    }
  }
}

TEST(AstigmatismChange, ZeroVectorGivesNegativeZero) {
  // Equal readings cancel to 0, and the turn to minus-cylinder form negates that. Only the bits
  // show it, as -0.0f == 0.0f holds.
  float m0 = 1.0f, a0 = 0.0f, m1 = 1.0f, a1 = 0.0f;
  float resultAxis = 0.0f;
  const AstigmatismChangeResult result = astigmatismChange({m0, a0}, {m1, a1}, resultAxis);
  EXPECT_EQ(bits(result.changeMagnitude), bits(-0.0f));
}

TEST(AstigmatismChange, AxesAreLeftInRadians) {
  float m0 = 1.5f, a0 = 10.0f, m1 = 0.25f, a1 = 90.0f;
  float resultAxis = 0.0f;
  astigmatismChange({m0, a0}, {m1, a1}, resultAxis);
  // The braces pass references to the locals, so the conversion is visible here: 10 becomes about
  // 0.1745 and 90 becomes kPi / 2. Code that reuses these variables as degrees after the call
  // would convert them twice.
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
  // A not-a-number axis has no whole degree, so the rounding gives INT32_MIN.
  EXPECT_EQ(result.axisDegrees, INT32_MIN);
}

TEST(BatchAstigmatismChange, RowResults) {
  for (const BatchChangeCase& row : kBatchChangeCases) {
    SCOPED_TRACE(::testing::Message() << row.columns[0] << " " << row.columns[1] << " "
                                      << row.columns[2] << " " << row.columns[3]);
    float m0 = typedNumber(row.columns[0]);
    float a0 = typedNumber(row.columns[1]);
    float m1 = typedNumber(row.columns[2]);
    float a1 = typedNumber(row.columns[3]);
    float resultMagnitude = 0.0f;
    float resultAxis = 0.0f;
    batchAstigmatismChange({m0, a0}, {m1, a1}, resultMagnitude, resultAxis);

    EXPECT_EQ(bits(resultMagnitude), row.magnitudeBits);
    // The record's axis field is its last six characters.
    EXPECT_EQ(nearestInteger(resultAxis),
              static_cast<std::int32_t>(typedNumber(row.record.substr(6))));
    if (!std::isnan(row.resultAxis)) {
      EXPECT_EQ(bits(resultAxis), bits(row.resultAxis));
    }
    // Starts again from the typed text, because a0 no longer holds degrees.
    float expectedA0 = typedNumber(row.columns[1]);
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
  // kPi is 180 degrees, 270 after adding 90, and 90 once folded. kPi / 2 reaches exactly 180 and
  // stays there, so the upper end belongs to the range.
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
