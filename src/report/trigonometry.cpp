/*
 * Computes the hypotenuse, sine, cosine and two-argument arctangent from double arithmetic, bit
 * patterns and a square root, without calling the math library's trigonometric functions. Sine and
 * cosine bring the angle to within about pi/4 of a multiple of pi/2, evaluate two polynomial
 * kernels on the remainder and let the quadrant choose kernel and sign. The remainder is carried
 * as a high and a low part, because rounding it to one double would lose digits near a multiple of
 * pi/2. The arctangent works on a quotient and restores the quadrant from the signs.
 */
#include "report/trigonometry.h"

#include <cstdint>

#include "astig/bit_pattern.h"
#include "report/double_bits.h"
#include "report/double_double.h"

namespace torivect::report {
namespace {

// The biased exponent field.
int exponentField(double x) {
  // The mask drops the sign bit. The field is 1023 for 1.0, 0 for zero and subnormals, and 0x7FF
  // for infinities and NaN, so callers that subtract a bias need a normal number.
  return static_cast<int>((torivect::bitPattern<std::uint64_t>(x) >> 52) & 0x7FF);
}

// The nearest whole number (ties to even) of |v| < 2^51.
double nearestWhole(double v) {
  // The sum lies between 2^52 and 2^53, where doubles are one apart, so the addition itself
  // rounds: 2.5 gives 2 and 3.5 gives 4. The factor 1.5 leaves room for a negative v. A compiler
  // allowed to reassociate floating-point sums would cancel the two steps.
  constexpr double kShifter = 6755399441055744.0; // 1.5 * 2^52
  return (v + kShifter) - kShifter;
}

// ---- sine and cosine on [-pi/4, pi/4]: x + y with |y| at most half an ulp of x.

double kernelSine(double x, double y) {
  constexpr double kS1 = -0x1.5555555555549p-3;
  constexpr double kS2 = 0x1.111111110f8a6p-7;
  constexpr double kS3 = -0x1.a01a019c161d5p-13;
  constexpr double kS4 = 0x1.71de357b1fe7dp-19;
  constexpr double kS5 = -0x1.ae5e68a2b9cebp-26;
  constexpr double kS6 = 0x1.5d93a5acfd57cp-33;
  const double z = x * x;
  const double v = z * x;
  const double r = kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)));
  // This is x plus the polynomial terms plus y (1 - z/2), the first-order effect of the low part.
  // The small terms are gathered first and x comes last, so that its digits suffer just one
  // rounding.
  return x - ((z * (0.5 * y - v * r) - y) - v * kS1);
}

double kernelCosine(double x, double y) {
  constexpr double kC1 = 0x1.555555555554cp-5;
  constexpr double kC2 = -0x1.6c16c16c15177p-10;
  constexpr double kC3 = 0x1.a01a019cb159p-16;
  constexpr double kC4 = -0x1.27e4f809c52adp-22;
  constexpr double kC5 = 0x1.1ee9ebdb4b1c4p-29;
  constexpr double kC6 = -0x1.8fae9be8838d4p-37;
  const double z = x * x;
  const double r = z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))));
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  // (1.0 - w) - hz recovers what was lost in rounding w, and -x * y brings in the low part, since
  // the slope of the cosine is about -x here.
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// ---- argument reduction: x = n pi/2 + r, |r| <= pi/4 (a little more for the Cody-Waite
// step), r in double-double; the quadrant n mod 4.

struct Reduced {
  int quadrant = 0;
  DoubleDouble r;
};

// The bits of 2/pi after the binary point, 32 to a word, the first word's top bit first.
constexpr std::uint32_t kTwoOverPi[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D};

constexpr DoubleDouble kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// |x| < 2^19: pi/2 as 33 + 33 + 53 bits, so that n times each of the first two is exact.
Reduced reduceMedium(double x) {
  constexpr double kTwoOverPiDouble = 0x1.45f306dc9c883p-1;
  constexpr double kPiOver2Part1 = 0x1.921fb544p+0;
  constexpr double kPiOver2Part2 = 0x1.0b4611a6p-34;
  constexpr double kPiOver2Part3 = 0x1.3198a2e037073p-69;
  // n is at most about 333,772, which fits in 19 bits, so its product with a 33-bit part fits in a
  // double. For x = 10, x times 2/pi is 6.37, n is 6, the remainder is 0.5752 and the quadrant is
  // 2, hence sin 10 = -sin 0.5752.
  const double n = nearestWhole(x * kTwoOverPiDouble);
  const double r0 = x - n * kPiOver2Part1; // exact
  const DoubleDouble r1 = twoSum(r0, -(n * kPiOver2Part2));
  const DoubleDouble r = add(r1, negate(twoProduct(n, kPiOver2Part3)));
  return {static_cast<int>(static_cast<std::int64_t>(n) & 3), r};
}

// 0x1p19 <= |x|, finite: x = m 2^k with a whole m < 2^53; only the bits of 2/pi from about
// the k-th on matter modulo 4, and 192 of them give the fraction to far more bits than a
// double can come close to a multiple of pi/2.
Reduced reduceLarge(double ax) {
  const std::uint64_t bits = torivect::bitPattern<std::uint64_t>(ax);
  const std::uint64_t m = (bits & 0x000F'FFFF'FFFF'FFFFu) | 0x0010'0000'0000'0000u;
  const int k = exponentField(ax) - 1075;
  // The window's first bit, counted from 1 after the binary point; ax (2/pi) is, modulo 4,
  // m W / 2^shift.
  const int start = k >= 2 ? k - 1 : 1;
  // From k = 2 up, this is 190; for the smallest arguments, k = -33 makes it 225. So shift - 128
  // stays non-negative and the two quadrant bits at shift lie inside the 256-bit product.
  const int shift = start + 191 - k;
  const int word = (start - 1) / 32;
  const int offset = (start - 1) % 32;
  std::uint32_t window[6]; // least significant word first
  for (int t = 0; t < 6; ++t) {
    const std::uint32_t high = kTwoOverPi[word + t];
    const std::uint32_t next = kTwoOverPi[word + t + 1];
    // A shift by 32 would be undefined for a 32-bit word, hence the separate case for offset 0.
    // The largest finite argument starts at word 30, so the highest index read is 36 of the 40
    // words.
    const std::uint32_t value = offset == 0 ? high : (high << offset) | (next >> (32 - offset));
    window[5 - t] = value;
  }
  const std::uint32_t factor[2] = {static_cast<std::uint32_t>(m & 0xFFFF'FFFFu),
                                   static_cast<std::uint32_t>(m >> 32)};
  std::uint32_t product[8] = {};
  for (int i = 0; i < 2; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 6; ++j) {
      // Schoolbook multiplication cannot overflow here: (2^32 - 1)^2 plus two more values of at
      // most 2^32 - 1 is exactly 2^64 - 1.
      const std::uint64_t sum = std::uint64_t{factor[i]} * window[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    product[i + 6] = static_cast<std::uint32_t>(carry);
  }
  // count bits of the product from position pos (pos >= 0, count <= 64).
  const auto bitsAt = [&product](int pos, int count) {
    std::uint64_t out = 0;
    for (int b = count - 1; b >= 0; --b) {
      const int p = pos + b;
      out = (out << 1) | ((product[p / 32] >> (p % 32)) & 1u);
    }
    return out;
  };
  // The two bits above the binary point at shift are the quadrant modulo 4; the 128 bits below it
  // are the fraction of a quarter turn.
  int quadrant = static_cast<int>(bitsAt(shift, 2));
  std::uint64_t high = bitsAt(shift - 64, 64);
  std::uint64_t low = bitsAt(shift - 128, 64);
  bool minus = false;
  if ((high >> 63) != 0) {
    // A fraction of a half or more: the next quadrant, the fraction minus one.
    quadrant = (quadrant + 1) & 3;
    minus = true;
    // Negates the 128-bit fraction in two's complement, giving one minus the fraction. The low
    // half wraps to 0 just when it was 0, and then the carry goes into the high half.
    low = ~low + 1;
    high = ~high + (low == 0 ? 1 : 0);
  }
  // Pieces of 32 bits convert to double exactly, which a whole 64-bit word need not do.
  const double w0 = static_cast<double>(high >> 32) * 0x1p-32;
  const double w1 = static_cast<double>(high & 0xFFFF'FFFFu) * 0x1p-64;
  const double w2 = static_cast<double>(low >> 32) * 0x1p-96;
  const double w3 = static_cast<double>(low & 0xFFFF'FFFFu) * 0x1p-128;
  DoubleDouble fraction = twoSum(w0, w1);
  fraction = add(fraction, w2);
  fraction = add(fraction, w3);
  DoubleDouble r = multiply(fraction, kHalfPi);
  if (minus) {
    r = negate(r);
  }
  return {quadrant, r};
}

Reduced reduce(double x) {
  const double ax = magnitude(x);
  Reduced reduced = ax < 0x1p19 ? reduceMedium(ax) : reduceLarge(ax);
  if (negative(x)) {
    // If |x| = n pi/2 + r, then x = -n pi/2 - r, so quadrant 1 becomes 3, and the mask turns 4
    // back into 0. Infinities and NaN must be turned away before this function, as the callers do.
    reduced.quadrant = (4 - reduced.quadrant) & 3;
    reduced.r = negate(reduced.r);
  }
  return reduced;
}

// ---- arctangent (fdlibm's intervals and polynomial).

double arcTangent(double x) {
  constexpr double kAtanHigh[] = {0x1.dac670561bb4fp-2, 0x1.921fb54442d18p-1, 0x1.f730bd281f69bp-1,
                                  0x1.921fb54442d18p+0};
  constexpr double kAtanLow[] = {0x1.a2b7f222f65e2p-56, 0x1.1a62633145c07p-55,
                                 0x1.007887af0cbbdp-56, 0x1.1a62633145c07p-54};
  constexpr double kA[] = {0x1.555555555550dp-2,  -0x1.999999998ebc4p-3, 0x1.24924920083ffp-3,
                           -0x1.c71c6fe231671p-4, 0x1.745cdc54c206ep-4,  -0x1.3b0f2af749a6dp-4,
                           0x1.10d66a0d03d51p-4,  -0x1.dde2d52defd9ap-5, 0x1.97b4b24760debp-5,
                           -0x1.2b4442c6a6c2fp-5, 0x1.0ad3ae322da11p-6};
  const double ax = magnitude(x);
  if (ax != ax) {
    return kNotANumber;
  }
  if (ax >= 0x1p66) {
    return negative(x) ? -(kAtanHigh[3] + kAtanLow[3]) : kAtanHigh[3] + kAtanLow[3];
  }
  // Uses atan(ax) = atan(c) + atan((ax - c) / (1 + c ax)) with c = 0.5, 1, 1.5 or infinity, to
  // keep t small; -1 means no shift. For ax = 2, c is 1.5, t is 0.125, and 0.9828 + 0.1244 gives
  // 1.1071.
  int id = -1;
  double t = ax;
  if (ax < 0x1.cp-2) { // 7/16
    if (ax < 0x1p-27) {
      return x;
    }
  } else if (ax < 0x1.6p-1) { // 11/16
    id = 0;
    t = (2.0 * ax - 1.0) / (2.0 + ax);
  } else if (ax < 0x1.3p+0) { // 19/16
    id = 1;
    t = (ax - 1.0) / (ax + 1.0);
  } else if (ax < 0x1.38p+1) { // 39/16
    id = 2;
    t = (ax - 1.5) / (1.0 + 1.5 * ax);
  } else {
    id = 3;
    t = -1.0 / ax;
  }
  const double z = t * t;
  const double w = z * z;
  const double s1 =
      z * (kA[0] + w * (kA[2] + w * (kA[4] + w * (kA[6] + w * (kA[8] + w * kA[10])))));
  const double s2 = w * (kA[1] + w * (kA[3] + w * (kA[5] + w * (kA[7] + w * kA[9]))));
  if (id < 0) {
    return x - x * (s1 + s2);
  }
  // Adds the tabulated arctangent, its low part and the arctangent of t, the small terms first. t
  // was formed from ax, so the sign of x is put back afterwards; the unshifted branch used x
  // itself.
  const double a = kAtanHigh[id] - ((t * (s1 + s2) - kAtanLow[id]) - t);
  return negative(x) ? -a : a;
}

} // namespace

double hypotenuse(double x, double y) {
  double ax = magnitude(x);
  double ay = magnitude(y);
  // Infinity is tested before NaN, so an infinite side gives infinity even if the other side is
  // NaN.
  if (ax == kInfinity || ay == kInfinity) {
    return kInfinity;
  }
  if (ax != ax || ay != ay) {
    return kNotANumber;
  }
  if (ay > ax) {
    const double t = ax;
    ax = ay;
    ay = t;
  }
  if (ay == 0.0) {
    return ax;
  }
  int extra = 0;
  if (ax < 0x1p-900) {
    // Subnormal or nearly: both up into the normal range first (exact).
    ax *= 0x1p600;
    ay *= 0x1p600;
    extra = -600;
  }
  const int e = exponentField(ax) - 1023;
  if (e - (exponentField(ay) - 1023) > 54) {
    // y^2 is below half an ulp of x^2's contribution to the root.
    return scaleByPowerOfTwo(ax + ay, extra);
  }
  // With the larger side in [1, 2), the squares can neither overflow nor underflow. For 3 and 4, e
  // is 2, the sides become 1 and 0.75, the root of 1.5625 is 1.25, and scaling by 4 gives 5.
  const double big = scaleByPowerOfTwo(ax, -e);   // in [1, 2), exact
  const double small = scaleByPowerOfTwo(ay, -e); // above 2^-56, exact
  const DoubleDouble sum = add(twoProduct(big, big), twoProduct(small, small));
  double root = __builtin_sqrt(sum.hi);
  const DoubleDouble square = twoProduct(root, root);
  const double residual = ((sum.hi - square.hi) - square.lo) + sum.lo;
  // One Newton step: the residual is the sum minus root squared, taken from exact products, and
  // corrects the rounding of the square root.
  root += residual / (2.0 * root);
  return scaleByPowerOfTwo(root, e + extra);
}

double sine(double x) {
  const double ax = magnitude(x);
  // Written as a negated comparison so that NaN, for which it is false, is caught together with
  // infinity.
  if (!(ax < kInfinity)) {
    return kNotANumber;
  }
  if (ax <= 0x1.921fb54442d18p-1) {
    // Below 2^-27 the cubic term is less than half an ulp, so x is already the rounded result;
    // returning it also keeps the sign of zero.
    return ax < 0x1p-27 ? x : kernelSine(x, 0.0);
  }
  const Reduced reduced = reduce(x);
  switch (reduced.quadrant) {
  case 0:
    return kernelSine(reduced.r.hi, reduced.r.lo);
  case 1:
    return kernelCosine(reduced.r.hi, reduced.r.lo);
  case 2:
    return -kernelSine(reduced.r.hi, reduced.r.lo);
  default:
    return -kernelCosine(reduced.r.hi, reduced.r.lo);
  }
}

double cosine(double x) {
  const double ax = magnitude(x);
  if (!(ax < kInfinity)) {
    return kNotANumber;
  }
  if (ax <= 0x1.921fb54442d18p-1) {
    return ax < 0x1p-27 ? 1.0 : kernelCosine(x, 0.0);
  }
  const Reduced reduced = reduce(x);
  switch (reduced.quadrant) {
  case 0:
    return kernelCosine(reduced.r.hi, reduced.r.lo);
  case 1:
    return -kernelSine(reduced.r.hi, reduced.r.lo);
  case 2:
    return -kernelCosine(reduced.r.hi, reduced.r.lo);
  default:
    return kernelSine(reduced.r.hi, reduced.r.lo);
  }
}

// Reduces the argument once for both results and takes the same branches as sine and cosine, so
// the pair matches separate calls. For x = 2 the quadrant is 1 and r is 0.4292: the sine is cos r
// = 0.9093, the cosine -sin r = -0.4161.
SineCosine sineAndCosine(double x) {
  const double ax = magnitude(x);
  if (!(ax < kInfinity)) {
    return {kNotANumber, kNotANumber};
  }
  if (ax <= 0x1.921fb54442d18p-1) {
    if (ax < 0x1p-27) {
      return {x, 1.0};
    }
    return {kernelSine(x, 0.0), kernelCosine(x, 0.0)};
  }
  const Reduced reduced = reduce(x);
  const double s = kernelSine(reduced.r.hi, reduced.r.lo);
  const double c = kernelCosine(reduced.r.hi, reduced.r.lo);
  switch (reduced.quadrant) {
  case 0:
    return {s, c};
  case 1:
    return {c, -s};
  case 2:
    return {-s, -c};
  default:
    return {-c, s};
  }
}

double arcTangent2(double y, double x) {
  constexpr double kPi = 0x1.921fb54442d18p+1;
  constexpr double kPiLow = 0x1.1a62633145c07p-53;
  constexpr double kHalfPiHigh = 0x1.921fb54442d18p+0;
  const double ax = magnitude(x);
  const double ay = magnitude(y);
  if (ax != ax || ay != ay) {
    return kNotANumber;
  }
  if (x == 1.0) {
    return arcTangent(y);
  }
  // The signs: bit 0 of y, bit 1 of x.
  const int m = (negative(y) ? 1 : 0) | (negative(x) ? 2 : 0);
  // Zeros and infinities are settled before the division below, where 0/0 or infinity over
  // infinity would give NaN.
  if (ay == 0.0) {
    switch (m) {
    case 0:
    case 1:
      return y;
    case 2:
      return kPi + kPiLow;
    default:
      return -kPi - kPiLow;
    }
  }
  if (ax == 0.0) {
    return negative(y) ? -kHalfPiHigh - kPiLow / 2.0 : kHalfPiHigh + kPiLow / 2.0;
  }
  if (ax == kInfinity) {
    if (ay == kInfinity) {
      switch (m) {
      case 0:
        return kPi / 4.0 + kPiLow / 4.0;
      case 1:
        return -kPi / 4.0 - kPiLow / 4.0;
      case 2:
        return 3.0 * kPi / 4.0 + 3.0 * kPiLow / 4.0;
      default:
        return -3.0 * kPi / 4.0 - 3.0 * kPiLow / 4.0;
      }
    }
    switch (m) {
    case 0:
      return 0.0;
    case 1:
      return -0.0;
    case 2:
      return kPi + kPiLow;
    default:
      return -kPi - kPiLow;
    }
  }
  if (ay == kInfinity) {
    return negative(y) ? -kHalfPiHigh - kPiLow / 2.0 : kHalfPiHigh + kPiLow / 2.0;
  }
  const int k = exponentField(ay) - exponentField(ax);
  double z = 0.0;
  // Beyond 60 binary orders the quotient no longer affects a result near pi/2 or pi. A tiny
  // quotient with positive x is still computed, since there it is the result itself.
  if (k > 60) {
    z = kHalfPiHigh + 0.5 * kPiLow;
  } else if (negative(x) && k < -60) {
    z = 0.0;
  } else {
    z = arcTangent(magnitude(y / x));
  }
  switch (m) {
  case 0:
    return z;
  case 1:
    return -z;
  case 2:
    // z is the angle from the x axis in the first quadrant; for negative x it is taken from pi,
    // with kPiLow supplying the digits kPi lacks. For y = 1 and x = -1, z is pi/4 and the result 3
    // pi/4.
    return kPi - (z - kPiLow);
  default:
    return (z - kPiLow) - kPi;
  }
}

} // namespace torivect::report
