#include "astig/extended.h"

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "support/float_bits.h"

namespace torivect {
namespace {

using testing::bits;
using testing::fromBits;
using testing::kInf;
using testing::kNaN;

Extended of(float v) {
  return Extended::of(v);
}

// Every implementation rounds to a 64-bit significand, ties to even, after each operation,
// and to float once at the store. The rows sit on the boundaries where a wrong precision,
// rounding mode or store shows. Not-a-numbers are compared as such, whatever their sign.
TEST(Extended, RoundsToSixtyFourBitsAndStoresOnce) {
  const float one = 1.0f;
  const float p23 = 0x1p-23f;
  const float p24 = 0x1p-24f;
  const float p63 = 0x1p-63f;
  const float p64 = 0x1p-64f;
  const float tiny = fromBits(0x00000001); // 2^-149, the smallest subnormal
  const float most = fromBits(0x7F7FFFFF); // the largest float
  struct Row {
    const char* what;
    Extended value;
    float stored;
  };
  const Row rows[] = {
      // 1 + 2^-64 is halfway between 1 and 1 + 2^-63: the even one, 1.
      {"(1 + 2^-64) - 1", (of(one) + of(p64)) - of(one), 0.0f},
      // 1 + 2^-63 + 2^-64 is halfway again: now the even one is 1 + 2^-62.
      {"(1 + 2^-63 + 2^-64) - 1", ((of(one) + of(p63)) + of(p64)) - of(one), 0x1p-62f},
      {"(1 + 2^-63) - 1", (of(one) + of(p63)) - of(one), p63},
      // Two roundings: 1 + 2^-24 + 2^-64 becomes 1 + 2^-24 at 64 bits, a float tie that goes
      // to 1; rounded once it would be 1 + 2^-23.
      {"1 + 2^-24 + 2^-64", (of(one) + of(p24)) + of(p64), 1.0f},
      {"1 + 2^-24 + 2^-63", (of(one) + of(p24)) + of(p63), 1.0f + p23},
      {"1 + 2^-24", of(one) + of(p24), 1.0f},
      // Above the float tie by 2^-60: a store by way of double would lose it and give 1.
      {"1 + 2^-24 + 2^-60", (of(one) + of(p24)) + of(0x1p-60f), 1.0f + p23},
      {"1 + 3 * 2^-24", of(one) + of(3.0f * p24), 1.0f + 2.0f * p23},
      // Subnormal stores, ties to even.
      {"2^-149 / 2", of(tiny) / of(2.0f), 0.0f},
      {"2^-149 * 0.75", of(tiny) * of(0.75f), tiny},
      {"3 * 2^-150", of(tiny) * of(1.5f), fromBits(0x00000002)},
      {"5 * 2^-150", of(tiny) * of(2.5f), fromBits(0x00000002)},
      {"-2^-149 / 4", of(-tiny) / of(4.0f), -0.0f},
      // Beyond the float range only at the store; the product itself is far inside.
      {"largest * 2 / 4", of(most) * of(2.0f) / of(4.0f), fromBits(0x7EFFFFFF)},
      {"largest * 2", of(most) * of(2.0f), kInf},
      {"largest + half a unit", of(most) + of(0x1p103f), kInf},
      {"largest + less than half a unit", of(most) + of(0x1p102f), most},
      {"-(largest * 2)", of(-most) * of(2.0f), -kInf},
      // Division and square root rounded once, at 64 bits.
      {"1 / 3", of(1.0f) / of(3.0f), 0.333333343f},
      {"sqrt 2", sqrt(of(2.0f)), 1.41421354f},
      {"sqrt of 3e30^2 + 4e30^2", sqrt(of(3e30f) * of(3e30f) + of(4e30f) * of(4e30f)), 5e30f},
      {"sqrt -0", sqrt(of(-0.0f)), -0.0f},
      {"trunc -2.5", trunc(of(-2.5f)), -2.0f},
      {"trunc 0.49999997 + 0.5", trunc(of(0.49999997f) + of(0.5f)), 0.0f},
      {"0 - 0", of(0.0f) - of(0.0f), 0.0f},
      {"-0 - 0", of(-0.0f) - of(0.0f), -0.0f},
      {"inf - inf", of(kInf) - of(kInf), kNaN},
      {"0 * inf", of(0.0f) * of(kInf), kNaN},
      {"1 / -0", of(1.0f) / of(-0.0f), -kInf},
      {"int32 minimum", Extended::of(INT32_MIN), -2147483648.0f},
      {"int32 maximum - 127", Extended::of(INT32_MAX) - Extended::of(127), 2147483520.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const float stored = store(row.value);
    if (std::isnan(row.stored)) {
      EXPECT_TRUE(std::isnan(stored));
    } else {
      EXPECT_EQ(bits(stored), bits(row.stored));
    }
  }
}

TEST(Extended, ComparisonsAndIntegers) {
  const Extended nan = of(kNaN);
  EXPECT_FALSE(nan < nan || nan > nan || nan <= nan || nan >= nan || nan == nan);
  EXPECT_FALSE(nan < of(1.0f) || of(1.0f) < nan);
  EXPECT_TRUE(of(-0.0f) == of(0.0f));
  // 1 + 2^-64 is 1 at 64 bits; 1 + 2^-63 is not.
  EXPECT_TRUE(of(1.0f) + of(0x1p-64f) == of(1.0f));
  EXPECT_TRUE(of(1.0f) + of(0x1p-63f) > of(1.0f));
  EXPECT_TRUE(of(-1.0f) <= of(-1.0f) && of(-1.0f) >= of(-1.0f));

  EXPECT_EQ(toInt32(Extended::of(INT32_MIN)), INT32_MIN);
  EXPECT_EQ(toInt32(Extended::of(INT32_MAX)), INT32_MAX);
  EXPECT_EQ(toInt32(trunc(of(-7.75f))), -7);
  EXPECT_EQ(toInt32(trunc(of(2147483520.0f) + of(0.5f))), 2147483520);
}

TEST(Extended, FunctionsOfAFloatArgument) {
  // The argument is the float; the result keeps 64 bits until it is stored. cos(kPi) is
  // -0.9999999999967865: the float -1 once stored, its distance from -1 kept before.
  const float pi = fromBits(0x40490FD0);
  EXPECT_EQ(bits(store(Extended::cos(pi))), bits(-1.0f));
  EXPECT_EQ(bits(store(Extended::cos(pi) + of(1.0f))), bits(0x1.c4452ap-39f));
  EXPECT_EQ(bits(store(Extended::sin(pi))), bits(0x1.54442ep-19f));
  EXPECT_EQ(bits(store(Extended::atan(1.0f) * of(4.0f))), bits(3.14159274f));
  EXPECT_EQ(bits(store(Extended::sin(-0.0f))), bits(-0.0f));
  EXPECT_EQ(bits(store(Extended::atan(kInf))), bits(1.57079637f));
  EXPECT_TRUE(std::isnan(store(Extended::sin(kInf))));
  EXPECT_TRUE(std::isnan(store(Extended::cos(kNaN))));
  // sin(9 * 2^-30) lies just above a point halfway between two 64-bit values, so close that
  // its binary128 value is that midpoint; rounded on from there it comes out one unit low,
  // which the difference from the argument shows as -0x1.e8p-84.
  EXPECT_EQ(bits(store(Extended::sin(0x1.2p-27f) - of(0x1.2p-27f))), bits(-0x1.e4p-84f));
  EXPECT_EQ(bits(store(Extended::sin(-0x1.2p-27f) - of(-0x1.2p-27f))), bits(0x1.e4p-84f));
  // A huge argument is reduced with the true pi (the x87 fsin instruction is far off here).
  EXPECT_EQ(bits(store(Extended::sin(1e21f))), bits(0x1.8a76a8p-1f));
}

} // namespace
} // namespace torivect
