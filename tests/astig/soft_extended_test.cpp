/*
 * Checks a software number made of a 64-bit significand, an exponent, a kind and a sign, whose
 * arithmetic has to agree with x87 extended precision. Hand-worked rows cover rounding, carries,
 * signed zeros, special values and the single rounding to float at the store. Square roots are
 * then tried on inputs built to lie next to a rounding tie, where random ones hardly ever land.
 * Where long double has a 64-bit significand, random operands also go through both the software
 * and the native number. The table and random tests gather failures in one string, so a run
 * reports them together.
 */
#include "astig/soft_extended.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "arith/random_cases.h"
#include "support/float_bits.h"

#if LDBL_MANT_DIG == 64
#include "astig/x87_extended.h"
#endif

namespace torivect {
namespace {

using testing::bits;
using testing::fromBits;
using testing::kInf;
using testing::kNaN;
using Kind = SoftExtended::Kind;
using U128 = unsigned __int128;

SoftExtended of(float v) {
  return SoftExtended::of(v);
}
// significand * 2^exponent, the significand's top bit set.
SoftExtended finite(std::uint64_t significand, std::int32_t exponent, bool negative = false) {
  // Nothing is shifted into place here, so the caller has to supply the top bit. kTop with
  // exponent -63 is 1, and kTop | 1 with the same exponent is 1 + 2^-63, the next value up.
  return {significand, exponent, Kind::Finite, negative};
}

std::string describe(const SoftExtended& v) {
  char text[96];
  // Indexed by the numeric value of Kind, so the names have to stand in the enumeration's order.
  static const char* const kKinds[] = {"zero", "finite", "infinite", "nan"};
  // The significand is printed in hexadecimal because a wrong rounding usually shows in its last
  // digit. The longest text has 42 characters, well within the buffer.
  std::snprintf(text, sizeof text, "%s%s %016llx * 2^%d", v.negative ? "-" : "+",
                kKinds[static_cast<int>(v.kind)], static_cast<unsigned long long>(v.significand),
                v.exponent);
  return text;
}

bool sameValue(const SoftExtended& a, const SoftExtended& b) {
  // A not-a-number is unequal even to itself under ==, so it is matched by kind: two of them
  // agree, and one beside another value does not.
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) {
    return a.kind == b.kind; // the sign of a not-a-number is not kept to
  }
  // This is stricter than ==, which holds between -0 and +0. Significand and exponent count for
  // finite values only. Comparing them field by field works because a set top bit leaves each
  // finite value a single representation.
  return a.kind == b.kind && a.negative == b.negative &&
         (a.kind != Kind::Finite || (a.significand == b.significand && a.exponent == b.exponent));
}

// 2^63, the smallest significand with its top bit set. A shift such as kTop >> 24 marks the bit 24
// places below the leading one.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
// 2^64 - 1, the largest significand. One unit more carries out of 64 bits, so the result becomes
// kTop with the exponent one higher.
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// The 64-bit results of the operations where the rounding shows: ties to even at the last
// bit, sticky bits far below it, carries into a new binade, signed zeros and the special
// values. Each row is the operation and the exact result.
TEST(SoftExtended, OperationsRoundToNearestEven) {
  // Just below 1 the values lie 2^-64 apart, half the spacing above it. So 1 - 2^-64 is exact,
  // while 1 - 2^-65 is a tie between all ones, which is odd, and 1, which is even. Subtracting a
  // further 2^-128 has to tip that tie downwards, although the bit lies far outside the
  // significand: the alignment must remember that something was shifted out.
  const SoftExtended one = of(1.0f);
  const SoftExtended nan = of(kNaN);
  const SoftExtended inf = of(kInf);
  struct Row {
    const char* what;
    SoftExtended value;
    SoftExtended expected;
  };
  // In 1 + 2^-63 + 2^-64 the part to drop is exactly half a unit and the last bit is odd, so kTop
  // | 1 goes up to kTop | 2. In (2^64 - 1)^2 = 2^128 - 2^65 + 1 the high word is 2^64 - 2 and the
  // low word 1, far below half, so nothing is added. For 1 / 3 the significand is two thirds of
  // 2^64, whose fraction of two thirds rounds the last digit from A up to B.
  const Row rows[] = {
      {"1 + 2^-64: a tie, to even 1", one + of(0x1p-64f), one},
      {"(1 + 2^-63) + 2^-64: a tie, to even", finite(kTop | 1u, -63) + of(0x1p-64f),
       finite(kTop | 2u, -63)},
      {"1 + (2^-64 + 2^-127): above the tie by a sticky bit", one + finite(kTop | 1u, -127),
       finite(kTop | 1u, -63)},
      {"1 - 2^-65: a tie below 1, to even 1", one - of(0x1p-65f), one},
      {"1 - 2^-66: below the tie", one - of(0x1p-66f), one},
      {"1 - 2^-64: exact", one - of(0x1p-64f), finite(kAllOnes, -64)},
      {"1 - (2^-65 + 2^-100): beyond the tie, down", one - (of(0x1p-65f) + of(0x1p-100f)),
       finite(kAllOnes, -64)},
      {"1 - (2^-65 + 2^-128): a sticky bit beyond the tie, down", one - finite(kTop | 1u, -128),
       finite(kAllOnes, -64)},
      {"1 - 2^-200: rounds back to 1", one - finite(kTop, -263), one},
      {"(2^64 - 1) * 2^-64 + 2^-65: carries into 1", finite(kAllOnes, -64) + of(0x1p-65f), one},
      {"x - x is +0", of(-3.0f) - of(-3.0f), of(0.0f)},
      {"-0 + -0 is -0", of(-0.0f) + of(-0.0f), of(-0.0f)},
      {"-0 - 0 is -0", of(-0.0f) - of(0.0f), of(-0.0f)},
      {"0 + -0 is +0", of(0.0f) + of(-0.0f), of(0.0f)},
      {"-0 * 5 is -0", of(-0.0f) * of(5.0f), of(-0.0f)},
      {"-2 * 0 is -0", of(-2.0f) * of(0.0f), of(-0.0f)},
      {"0 / -7 is -0", of(0.0f) / of(-7.0f), of(-0.0f)},
      {"-1 / inf is -0", of(-1.0f) / inf, of(-0.0f)},
      {"(2^64 - 1)^2: the low half below its middle", finite(kAllOnes, 0) * finite(kAllOnes, 0),
       finite(kAllOnes - 1u, 64)},
      {"(2^63 + 1) * 3 * 2^62: a tie, to even", finite(kTop | 1u, 0) * finite(3 * (kTop >> 1), 0),
       finite(3 * (kTop >> 1) + 2u, 63)},
      {"(2^63 + 1) * (2^64 - 1): just below the middle", finite(kTop | 1u, 0) * finite(kAllOnes, 0),
       finite(kTop, 64)},
      {"1 / 3", one / of(3.0f), finite(0xAAAAAAAAAAAAAAABu, -65)},
      {"2 / 3", of(2.0f) / of(3.0f), finite(0xAAAAAAAAAAAAAAABu, -64)},
      {"-1 / 10", of(-1.0f) / of(10.0f), finite(0xCCCCCCCCCCCCCCCDu, -67, true)},
      {"(2^64 - 1) / (2^64 - 2): just above a tie", finite(kAllOnes, 0) / finite(kAllOnes - 1u, 0),
       finite(kTop | 1u, -63)},
      {"(2^64 - 2) / (2^64 - 1): just below a tie", finite(kAllOnes - 1u, 0) / finite(kAllOnes, 0),
       finite(kAllOnes, -64)},
      {"1 / -0 is -inf", one / of(-0.0f), of(-kInf)},
      {"inf - inf", inf - inf, nan},
      {"inf + inf", inf + inf, inf},
      {"-inf + 1e30", of(-kInf) + of(1e30f), of(-kInf)},
      {"inf * -2", inf * of(-2.0f), of(-kInf)},
      {"0 * inf", of(0.0f) * inf, nan},
      {"0 / 0", of(0.0f) / of(-0.0f), nan},
      {"inf / inf", inf / of(-kInf), nan},
      {"nan + 1", nan + one, nan},
      {"1 * nan", one * nan, nan},
      {"nan / 0", nan / of(0.0f), nan},
      {"sqrt of a nan", sqrt(nan), nan},
      {"sqrt -1", sqrt(of(-1.0f)), nan},
      {"sqrt -inf", sqrt(of(-kInf)), nan},
      {"sqrt inf", sqrt(inf), inf},
      {"sqrt -0", sqrt(of(-0.0f)), of(-0.0f)},
      {"sqrt 0", sqrt(of(0.0f)), of(0.0f)},
      {"sqrt 2^-149", sqrt(of(fromBits(1))), finite(0xB504F333F9DE6484u, -138)},
      {"sqrt 2", sqrt(of(2.0f)), finite(0xB504F333F9DE6484u, -63)},
      {"sqrt 2^64 - 1: just below 2^32 at 64 bits", sqrt(finite(kAllOnes, 0)),
       finite(0xFFFFFFFFFFFFFFFFu, -32)},
      {"sqrt of an exact square", sqrt(of(12345.0f) * of(12345.0f)), of(12345.0f)},
      {"sqrt (2^32 - 1)^2", sqrt(finite(0xFFFFFFFE00000001u, 0)), finite(0xFFFFFFFF00000000u, -32)},
      {"sqrt 9 * 2^-140", sqrt(of(9.0f) * of(0x1p-140f)), of(3.0f * 0x1p-70f)},
      {"trunc -2.5", trunc(of(-2.5f)), of(-2.0f)},
      {"trunc -0.75 is -0", trunc(of(-0.75f)), of(-0.0f)},
      {"trunc 2^-70", trunc(of(0x1p-70f)), of(0.0f)},
      {"trunc 1e30", trunc(of(1e30f)), of(1e30f)},
      {"trunc (2^64 - 1) * 2^-1", trunc(finite(kAllOnes, -1)), finite(kAllOnes - 1u, -1)},
      {"trunc inf", trunc(inf), inf},
      {"int32 minimum", SoftExtended::of(INT32_MIN), finite(kTop, -32, true)},
      {"int32 maximum", SoftExtended::of(INT32_MAX), finite(0xFFFFFFFE00000000u, -33)},
      {"int32 zero", SoftExtended::of(std::int32_t{0}), of(0.0f)},
      {"float subnormal 3 * 2^-149", of(fromBits(3)), finite(0xC000000000000000u, -211)},
  };
  // Collecting the failures shows at once which group of roundings is off.
  std::string failures;
  for (const Row& row : rows) {
    if (!sameValue(row.value, row.expected)) {
      failures += std::string("\n  ") + row.what + ": " + describe(row.value) + ", expected " +
                  describe(row.expected);
    }
  }
  EXPECT_TRUE(failures.empty()) << failures;
}

// The store's one rounding to float: ties to even at 24 bits and at every subnormal width,
// the smallest subnormal's half, the overflow threshold, and the not-a-number.
TEST(SoftExtended, StoreRoundsOnceToFloat) {
  const float most = fromBits(0x7F7FFFFF);
  struct Row {
    const char* what;
    SoftExtended value;
    float stored;
  };
  // A float keeps 24 bits, so kTop >> 24 is half a unit and kTop >> 23 a whole one. Below 2^-126
  // fewer bits remain: at 2^-130 the unit 2^-149 is 19 places down, so half a unit is kTop >> 20.
  // kTop with exponent -213 is 2^-150, a tie between 0 and 2^-149 that goes to the even 0. At the
  // top, the point halfway from the largest float to 2^128 already becomes infinity.
  const Row rows[] = {
      {"1 + 2^-24: a tie, to even 1", finite(kTop | (kTop >> 24), -63), 1.0f},
      {"1 + 3 * 2^-24: a tie, to even", finite(kTop | (3 * (kTop >> 24)), -63), 1.0f + 0x1p-22f},
      {"1 + 2^-24 + 2^-63: above the tie by the last bit", finite(kTop | (kTop >> 24) | 1u, -63),
       1.0f + 0x1p-23f},
      {"2 - 2^-63: rounds up into 2", finite(kAllOnes, -63), 2.0f},
      {"-(1 + 2^-23)", finite(kTop | (kTop >> 23), -63, true), -(1.0f + 0x1p-23f)},
      {"2^-126: the smallest normal", finite(kTop, -189), 0x1p-126f},
      {"2^-126 - 2^-150: a tie, to even 2^-126", finite(kAllOnes << 40, -190), 0x1p-126f},
      {"2^-150: half the smallest subnormal, to even 0", finite(kTop, -213), 0.0f},
      {"-2^-150", finite(kTop, -213, true), -0.0f},
      {"2^-150 + 2^-213: above that half", finite(kTop | 1u, -213), fromBits(1)},
      {"3 * 2^-151: above half, up to 2^-149", finite(0xC000000000000000u, -213), fromBits(1)},
      {"3 * 2^-150: a tie, to even 2 * 2^-149", finite(0xC000000000000000u, -212), fromBits(2)},
      {"5 * 2^-150: a tie, to even 2 * 2^-149", finite(0xA000000000000000u, -211), fromBits(2)},
      {"7 * 2^-150: a tie, to even 4 * 2^-149", finite(0xE000000000000000u, -211), fromBits(4)},
      {"2^-151: a quarter of the smallest", finite(kTop, -214), 0.0f},
      {"2^-1000", finite(kTop, -1063), 0.0f},
      {"2^-130 + 2^-150: a tie at 20 bits, to even", finite(kTop | (kTop >> 20), -193),
       fromBits(0x00080000)},
      {"2^-130 + 2^-150 + 2^-193: above it", finite(kTop | (kTop >> 20) | 1u, -193),
       fromBits(0x00080001)},
      {"2^-130 + 3 * 2^-150: a tie, to even", finite(kTop | (3 * (kTop >> 20)), -193),
       fromBits(0x00080002)},
      {"the largest float", of(most), most},
      {"the largest + just under half a unit", finite(0xFFFFFF7FFFFFFFFFu, 64), most},
      {"the largest + half a unit: to infinity", finite(0xFFFFFF8000000000u, 64), kInf},
      {"-2^128", finite(kTop, 65, true), -kInf},
      {"2^1000", finite(kTop, 937), kInf},
      {"-0", of(-0.0f), -0.0f},
      {"-inf", of(-kInf), -kInf},
  };
  std::string failures;
  for (const Row& row : rows) {
    const float stored = store(row.value);
    // Bits are compared because -0.0f == 0.0f would hide a lost sign. A not-a-number has no single
    // pattern to compare, so it is checked after the table.
    if (bits(stored) != bits(row.stored)) {
      failures += std::string("\n  ") + row.what + ": " + testing::hexBits(bits(stored)) +
                  ", expected " + testing::hexBits(bits(row.stored));
    }
  }
  EXPECT_TRUE(failures.empty()) << failures;
  EXPECT_TRUE(std::isnan(store(of(kNaN))));
  EXPECT_TRUE(std::isnan(store(of(kInf) - of(kInf))));
}

TEST(SoftExtended, ComparisonsAndIntegers) {
  const SoftExtended nan = of(kNaN);
  // All five operators have to be false here, so >= cannot be written as the negation of <.
  EXPECT_FALSE(nan < nan || nan > nan || nan <= nan || nan >= nan || nan == nan);
  EXPECT_FALSE(nan < of(1.0f) || of(1.0f) >= nan || of(-kInf) > nan);
  // The zeros are equal although their stored signs differ, so a comparison cannot decide by sign
  // before it has looked for zeros.
  EXPECT_TRUE(of(-0.0f) == of(0.0f) && of(-0.0f) >= of(0.0f) && !(of(-0.0f) < of(0.0f)));
  // These checks climb from minus infinity through both zeros to plus infinity. Between two
  // negative values the larger magnitude is the smaller number, so the order of magnitudes has to
  // be reversed there.
  EXPECT_TRUE(of(-kInf) < of(-1e30f) && of(-1e30f) < of(-0x1p-149f));
  EXPECT_TRUE(of(-0x1p-149f) < of(-0.0f) && of(0.0f) < of(0x1p-149f));
  EXPECT_TRUE(of(0x1p-149f) < of(1.0f) && of(1e30f) < of(kInf) && of(kInf) == of(kInf));
  EXPECT_TRUE(of(-2.0f) < of(-1.0f) && of(-1.0f) > of(-2.0f) && of(-1.5f) <= of(-1.5f));
  // The exponent outranks the significand: (2^64 - 1) * 2^-1 is 2^63 - 1/2, below 2^63 in spite of
  // its larger significand. That ordering holds only while the top bits are set.
  EXPECT_TRUE(finite(kTop | 1u, 0) > finite(kTop, 0) && finite(kAllOnes, -1) < finite(kTop, 0));

  // The magnitude 2^31 does not fit a positive int32, so the minimum cannot be built or read back
  // by negating an int32.
  EXPECT_EQ(toInt32(SoftExtended::of(INT32_MIN)), INT32_MIN);
  EXPECT_EQ(toInt32(SoftExtended::of(INT32_MAX)), INT32_MAX);
  EXPECT_EQ(toInt32(trunc(of(-7.75f))), -7);
  EXPECT_EQ(toInt32(trunc(of(-0.5f))), 0);
  // 2147483520.5 takes 32 significant bits, more than a float has. The half therefore survives the
  // addition here, and trunc is what removes it.
  EXPECT_EQ(toInt32(trunc(of(2147483520.0f) + of(0.5f))), 2147483520);
}

// Inputs whose square root lies just off a point halfway between two 64-bit values:
// m = r^2 + r + d is the significand scaled by 2^64 (or by 2^63 below 2^127), whose root is
// r + 1/2 + (d - 1/4) / (2r) nearly: above the midpoint for d > 0, below it for d <= 0. r
// comes from solving r^2 + r + d = 0 modulo 2^64 bit by bit (the derivative 2r + 1 is odd),
// which needs d even. Returns false where the solution is out of range.
bool sqrtNearTie(bool low, std::int64_t d, SoftExtended& input, std::uint64_t& root) {
  // d is even and r^2 + r is even for any r, so 0 and 1 both solve the equation modulo 2. Each
  // start leads to a root of its own.
  std::uint64_t r = low ? 1u : 0u;
  for (int k = 1; k < 64; ++k) {
    // Unsigned wrapping supplies the modulus 2^64, and a negative d enters as 2^64 + d. The bits
    // below k are already zero. Adding 2^k to r adds 2^k * (2r + 1) + 2^(2k) to the value; as 2r +
    // 1 is odd and 2k exceeds k, this flips bit k and leaves the lower ones at zero. That is why k
    // starts at 1.
    const std::uint64_t value = r * r + r + static_cast<std::uint64_t>(d);
    if ((value >> k & 1u) != 0) {
      r += std::uint64_t{1} << k;
    }
  }
  // r^2 + r is r * (r + 1), which has the same value for -1 - r, so ~r solves the equation too.
  // Exactly one of the two has the top bit set, as a significand needs.
  if (r < kTop) {
    r = ~r; // the other root, -1 - r
  }
  // With all ones the expected root r + 1 would not fit in 64 bits. d = 0 ends here from either
  // start, its solutions being 0 and 2^64 - 1.
  if (r == kAllOnes) {
    return false;
  }
  root = r;
  // d is widened with its sign, so a negative one subtracts. By the choice of r the low 64 bits of
  // m are zero, and the shifts lose nothing. r is at least 2^63, so m may fall short of 2^127; a
  // shift by 63 then still gives a set top bit, and the exponent -1 makes up for it. Either way
  // the input is m * 2^-64, whose root is that of m times 2^-32.
  const U128 m = static_cast<U128>(r) * r + r + static_cast<U128>(static_cast<__int128>(d));
  input = (m >> 127) != 0 ? finite(static_cast<std::uint64_t>(m >> 64), 0)
                          : finite(static_cast<std::uint64_t>(m >> 63), -1);
  return true;
}

TEST(SoftExtended, SquareRootsNearTies) {
  // The fixed seed gives the same inputs on each run, so a failure can be repeated.
  arith::Random random{12345};
  std::string failures;
  int checked = 0;
  // The first five values of d are -4, -2, 0, 2 and 4. Later ones are even too and at most 2^20 in
  // size, tiny beside r, so the roots stay extremely close to the midpoint.
  for (int i = 0; i < 2000; ++i) {
    // The first few the nearest: d from -4 to 4.
    const std::int64_t d =
        i < 5 ? 2 * (i - 2) : 2 * (static_cast<std::int64_t>(random.below(1u << 20)) - (1 << 19));
    SoftExtended input;
    std::uint64_t r = 0;
    if (!sqrtNearTie(random.sign(), d, input, r)) {
      continue;
    }
    ++checked;
    // With d > 0 the root lies above r + 1/2 and rounds up, otherwise down to r. A square root
    // that took the input for an exact tie would pick the even neighbour, which is the wrong one
    // for about half of these inputs.
    const SoftExtended expected = finite(d > 0 ? r + 1u : r, -32);
    const SoftExtended root = sqrt(input);
    if (!sameValue(root, expected)) {
      failures += "\n  sqrt " + describe(input) + " (d " + std::to_string(d) +
                  "): " + describe(root) + ", expected " + describe(expected);
    }
  }
  // Skipped inputs check nothing, so without this bound a search that kept failing would let the
  // test pass.
  EXPECT_GT(checked, 1900);
  EXPECT_TRUE(failures.empty()) << failures;
}

#if LDBL_MANT_DIG == 64

X87Extended asX87(const SoftExtended& v) {
  switch (v.kind) {
  case Kind::Zero:
    return {v.negative ? -0.0L : 0.0L};
  case Kind::Infinite:
    return {v.negative ? -HUGE_VALL : HUGE_VALL};
  case Kind::NaN:
    return {NAN};
  case Kind::Finite:
    break;
  }
  // A 64-bit significand converts to this long double without rounding, and ldexp changes the
  // exponent alone, so the value is exact for the exponents used here. If it were rounded, the two
  // sides would start from different operands.
  const long double magnitude = std::ldexp(static_cast<long double>(v.significand), v.exponent);
  return {v.negative ? -magnitude : magnitude};
}

bool sameAsX87(const SoftExtended& soft, X87Extended native) {
  // The soft result is converted instead of taking the native one apart. As the conversion is
  // exact, equal long doubles mean equal significands and exponents.
  const long double s = asX87(soft).value;
  if (std::isnan(s) || std::isnan(native.value)) {
    return std::isnan(s) && std::isnan(native.value);
  }
  // signbit tells -0 from +0, which == does not.
  return s == native.value && std::signbit(s) == std::signbit(native.value);
}

// A random operand of a kind that puts the rounding to work.
enum class Operand { Any, Sparse, Ones, Special };

SoftExtended randomOperand(arith::Random& r, Operand kind, std::int32_t exponent) {
  // Drawn ahead of the switch, so that zeros and infinities get a random sign as well.
  const bool negative = r.sign();
  switch (kind) {
  case Operand::Any:
    return finite(r.next() | kTop, exponent, negative);
  case Operand::Sparse: // a few bits: sums and products land on ties
    // The two random bits may fall on each other or on the top bit, so between one and three bits
    // are set.
    return finite(kTop | (std::uint64_t{1} << r.below(64)) | (std::uint64_t{1} << r.below(64)),
                  exponent, negative);
  case Operand::Ones: // a run of ones from the top: carries
    // Shifting by at most 39 places leaves 25 to 64 ones, so the top bit stays set.
    return finite(kAllOnes << r.below(40), exponent, negative);
  case Operand::Special:
    break;
  }
  // One case each for zero, infinity, a not-a-number and a finite value, so pairs also mix special
  // values with ordinary ones. Only the finite case uses the exponent.
  switch (r.below(4)) {
  case 0:
    return {0, 0, Kind::Zero, negative};
  case 1:
    return {0, 0, Kind::Infinite, negative};
  case 2:
    return {0, 0, Kind::NaN, negative};
  default:
    return finite(r.next() | kTop, exponent, negative);
  }
}

// Compare stands for all five comparison operators together. Sqrt, Trunc and Store use the first
// operand alone, though the second is drawn as well.
enum class Operation { Add, Subtract, Multiply, Divide, Sqrt, Trunc, Compare, Store };

// Every operation against x87's on random operands: each row a kind of operand pair, the
// exponents apart by up to spread (or from far apart, for alignments beyond the sticky bit).
TEST(SoftExtended, SameAsX87OnRandomOperands) {
  struct Row {
    const char* what;
    Operation operation;
    Operand first, second;
    std::int32_t base, spread; // the exponents: base + [0, spread) and base + [0, spread)
    std::int32_t apart;        // the second operand's exponent, less this
  };
  // The top bit of a value weighs 2^(63 + exponent). The row "store subnormal" draws exponents
  // from -216 to -187, so its values run from 2^-153 to 2^-123, across half the smallest subnormal
  // and the smallest normal. "store near overflow" runs from 2^123 to 2^131, on both sides of
  // 2^128. In "+ beyond 128 bits" the exponents lie 116 to 134 apart, so some alignments need a
  // shift that a 128-bit integer cannot take in one step.
  const Row rows[] = {
      {"+ near, cancelling", Operation::Add, Operand::Any, Operand::Any, -64, 3, 0},
      {"- near, cancelling", Operation::Subtract, Operand::Any, Operand::Any, -64, 3, 0},
      {"+ sparse, ties", Operation::Add, Operand::Sparse, Operand::Sparse, -64, 70, 0},
      {"- sparse, ties", Operation::Subtract, Operand::Sparse, Operand::Sparse, -64, 70, 0},
      {"- ones against sparse", Operation::Subtract, Operand::Ones, Operand::Sparse, -64, 70, 0},
      {"+ far apart, sticky", Operation::Add, Operand::Any, Operand::Any, -64, 80, 60},
      {"- far apart, sticky", Operation::Subtract, Operand::Ones, Operand::Sparse, -64, 80, 60},
      {"+ beyond 128 bits", Operation::Add, Operand::Any, Operand::Sparse, -64, 10, 125},
      {"- with specials", Operation::Subtract, Operand::Special, Operand::Special, -64, 3, 0},
      {"* any", Operation::Multiply, Operand::Any, Operand::Any, -100, 120, 0},
      {"* sparse, ties", Operation::Multiply, Operand::Sparse, Operand::Sparse, -100, 120, 0},
      {"* ones", Operation::Multiply, Operand::Ones, Operand::Ones, -100, 120, 0},
      {"* with specials", Operation::Multiply, Operand::Special, Operand::Special, -64, 3, 0},
      {"/ any", Operation::Divide, Operand::Any, Operand::Any, -100, 120, 0},
      {"/ sparse", Operation::Divide, Operand::Sparse, Operand::Sparse, -100, 120, 0},
      {"/ ones by any", Operation::Divide, Operand::Ones, Operand::Any, -100, 120, 0},
      {"/ with specials", Operation::Divide, Operand::Special, Operand::Special, -64, 3, 0},
      {"sqrt any", Operation::Sqrt, Operand::Any, Operand::Any, -300, 400, 0},
      {"sqrt sparse", Operation::Sqrt, Operand::Sparse, Operand::Any, -300, 400, 0},
      {"sqrt with specials", Operation::Sqrt, Operand::Special, Operand::Any, -64, 3, 0},
      {"trunc", Operation::Trunc, Operand::Any, Operand::Any, -130, 140, 0},
      {"compare near", Operation::Compare, Operand::Sparse, Operand::Sparse, -64, 2, 0},
      {"compare with specials", Operation::Compare, Operand::Special, Operand::Special, -64, 2, 0},
      {"store normal", Operation::Store, Operand::Any, Operand::Any, -190, 254, 0},
      {"store subnormal", Operation::Store, Operand::Any, Operand::Any, -216, 30, 0},
      {"store subnormal ties", Operation::Store, Operand::Sparse, Operand::Any, -216, 30, 0},
      {"store near overflow", Operation::Store, Operand::Ones, Operand::Any, 60, 8, 0},
  };
  constexpr int kPairs = 20000;
  std::string failures;
  for (const Row& row : rows) {
    // The seed comes from the row's position, so each row has its own repeatable operands, and a
    // row moved within the table gets different ones. Adding 1 keeps the first row's seed from
    // being zero.
    arith::Random r{static_cast<std::uint64_t>(&row - rows) * 0x2545F4914F6CDD1Du + 1};
    int differences = 0;
    std::string first;
    for (int i = 0; i < kPairs; ++i) {
      // Exponents and operands come from one generator in the order of these statements; swapping
      // them would change the operands of the whole row.
      const auto e1 =
          row.base + static_cast<std::int32_t>(r.below(static_cast<std::uint32_t>(row.spread)));
      const auto e2 = row.base +
                      static_cast<std::int32_t>(r.below(static_cast<std::uint32_t>(row.spread))) -
                      row.apart;
      const SoftExtended a = randomOperand(r, row.first, e1);
      const SoftExtended b = randomOperand(r, row.second, e2);
      const X87Extended xa = asX87(a);
      const X87Extended xb = asX87(b);
      bool same = true;
      switch (row.operation) {
      case Operation::Add:
        same = sameAsX87(a + b, xa + xb);
        break;
      case Operation::Subtract:
        same = sameAsX87(a - b, xa - xb);
        break;
      case Operation::Multiply:
        same = sameAsX87(a * b, xa * xb);
        break;
      case Operation::Divide:
        same = sameAsX87(a / b, xa / xb);
        break;
      case Operation::Sqrt: {
        // About half of the operands are negative, and the root of a negative finite value is a
        // not-a-number. Keeping the sign in one round out of eight leaves most rounds to test the
        // rounding.
        SoftExtended operand = a; // negative only now and then
        operand.negative = a.negative && i % 8 == 0;
        same = sameAsX87(sqrt(operand), sqrt(asX87(operand)));
        break;
      }
      case Operation::Trunc:
        same = sameAsX87(trunc(a), trunc(xa));
        break;
      case Operation::Compare:
        // Each operator is matched against its native counterpart, not against a fixed answer.
        // Pairs with a not-a-number fit in this way, as x87 gives false for all five.
        same = (a < b) == (xa < xb) && (a > b) == (xa > xb) && (a <= b) == (xa <= xb) &&
               (a >= b) == (xa >= xb) && (a == b) == (xa == xb);
        break;
      case Operation::Store: {
        const float s = store(a);
        const float x = store(xa);
        // Not-a-numbers may differ in sign or payload, so they only have to appear on both sides;
        // if just the native one is such, the bits differ and the round fails.
        same = std::isnan(s) ? std::isnan(x) : bits(s) == bits(x);
        break;
      }
      }
      // The count rises only on a mismatch, because && stops before it otherwise. The operands are
      // kept for the first mismatch alone, so a row with thousands of them still gives one line.
      if (!same && differences++ == 0) {
        first = describe(a) + ", " + describe(b);
      }
    }
    if (differences != 0) {
      failures += std::string("\n  ") + row.what + ": " + std::to_string(differences) +
                  " differences, the first " + first;
    }
  }
  EXPECT_TRUE(failures.empty()) << failures;
}

#endif

} // namespace
} // namespace torivect
