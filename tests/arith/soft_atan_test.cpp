// The soft arctangent's double-double path (astig/soft_atan.h) against its binary128 path:
// the hard cases by name, and a sample of random bit patterns. The opt-in scan
// (torivect_float_scan atan-fast) compares them on every float.

#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "arith/soft_atan_sample.h"
#include "astig/soft_extended.h"
#include "support/float_bits.h"

namespace torivect {
namespace {

using testing::bits;
using testing::fromBits;
using testing::kInf;
using testing::kNaN;
using Kind = SoftExtended::Kind;

std::string describe(const SoftExtended& v) {
  char text[96];
  static const char* const kKinds[] = {"zero", "finite", "infinite", "nan"};
  std::snprintf(text, sizeof text, "%s%s %016llx * 2^%d", v.negative ? "-" : "+",
                kKinds[static_cast<int>(v.kind)], static_cast<unsigned long long>(v.significand),
                v.exponent);
  return text;
}

bool sameValue(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) {
    return a.kind == b.kind;
  }
  return a.kind == b.kind && a.negative == b.negative &&
         (a.kind != Kind::Finite || (a.significand == b.significand && a.exponent == b.exponent));
}

// pi to 64 bits: c90fdaa22168c234 c4c6..., rounded up.
constexpr std::uint64_t kPiSignificand = 0xC90FDAA22168C235u;

// Each row: the argument, whether the double-double path decides it, and where known the
// exact 64-bit result. softAtan must give the binary128 path's result on every row.
struct Case {
  float x;
  bool decided;
  bool known;
  SoftExtended expected;
};

TEST(SoftAtan, HardCases) {
  const SoftExtended none{};
  const Case cases[] = {
      // Zeros, infinities and not-a-numbers: the binary128 path's own.
      {0.0f, false, true, {0, 0, Kind::Zero, false}},
      {-0.0f, false, true, {0, 0, Kind::Zero, true}},
      {kInf, false, true, {kPiSignificand, -63, Kind::Finite, false}},
      {-kInf, false, true, {kPiSignificand, -63, Kind::Finite, true}},
      {kNaN, false, true, {0, 0, Kind::NaN, true}},
      // atan 1 = pi/4 from the table alone; -1 by symmetry.
      {1.0f, true, true, {kPiSignificand, -64, Kind::Finite, false}},
      {-1.0f, true, true, {kPiSignificand, -64, Kind::Finite, true}},
      // Tiny: the series alone, x less a third of x^3, below the power of two's midpoint.
      {fromBits(0x00000001u), true, false, none}, // 2^-149
      {fromBits(0x80000001u), true, false, none},
      {0x1p-126f, true, false, none},
      {0x1p-32f, true, false, none},
      {0x1p-30f, true, false, none},
      {0x1.fffffep-9f, true, false, none}, // the last point of the series without the table
      {0x1p-8f, true, false, none},        // the series' bound in the binary128 path
      // The table's edges: halfway between two points, just above 1 (the reciprocal), huge.
      {0x1p-7f, true, false, none},
      {0x1.8p-6f, true, false, none},
      {0x1.fffffep-1f, true, false, none},
      {0x1.000002p0f, true, false, none},
      {0x1p24f, true, false, none},
      {0x1.fffffep127f, true, false, none},
      {-0x1.fffffep127f, true, false, none},
      // Where the double-double result lies within its error bound of a 64-bit midpoint
      // (found by the scan): the binary128 path decides.
      {0x1.904062p-7f, false, false, none},
      {-0x1.904062p-7f, false, false, none},
      {0x1.39c74ap-3f, false, false, none},
      {0x1.14p-23f, false, false, none}, // few bits: x - x^3/3 close to a midpoint
      {0x1.5p-26f, false, false, none},
      {0x1.11c53ep+1f, false, false, none},  // through the reciprocal
      {0x1.dc73dcp+64f, false, false, none}, // pi/2 less a tiny reciprocal
      {-0x1.dc73ep+64f, false, false, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "atan(" << std::hexfloat << c.x << ") bits " << testing::hexBits(bits(c.x)));
    SoftExtended fast;
    EXPECT_EQ(softAtanFast(c.x, fast), c.decided);
    const SoftExtended reference = softAtanBinary128(c.x).value;
    const SoftExtended result = softAtan(c.x).value;
    EXPECT_TRUE(sameValue(result, reference))
        << describe(result) << " against binary128 " << describe(reference);
    if (c.known) {
      EXPECT_TRUE(sameValue(result, c.expected))
          << describe(result) << " against " << describe(c.expected);
    }
  }
}

// A million random bit patterns (every kind of float among them): the same bits as the
// binary128 path, and the double-double path decides nearly all.
TEST(SoftAtan, RandomFloatsAsBinary128) {
  int listed = 0;
  const testing::AtanSampleFigures figures = testing::compareAtanSample(
      0x5EED0A7A4u, 1000000, [&](float x, const SoftExtended& fast, const SoftExtended& reference) {
        if (++listed <= 10) {
          ADD_FAILURE() << "atan(" << std::hexfloat << x << ") bits " << testing::hexBits(bits(x))
                        << ": double-double " << describe(fast) << ", binary128 "
                        << describe(reference);
        }
      });
  EXPECT_EQ(figures.differ, 0);
  EXPECT_LT(figures.fellBack, 20) << "the double-double path leaves far more to binary128 than "
                                     "the error bound explains";
}

} // namespace
} // namespace torivect
