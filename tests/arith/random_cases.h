#pragma once
// Seeded random inputs for the two calculations, the same on every platform: integer
// arithmetic and bit patterns only, and float division of exact integers, which rounds once
// as reading the decimal would.
//
// The mix: realistic prescriptions and readings (quarter dioptres, typed hundredths, whole
// degrees), axes whose true result lies on a half degree, axes beyond a full turn up to
// 1e38, tiny and subnormal values, zeros of both signs, not-a-numbers, infinities and
// arbitrary bit patterns.

#include <cstdint>
#include <limits>

#include "astig/bit_pattern.h"

namespace torivect::arith {

// splitmix64: one independent stream per case, so that any case can be made again from its
// number alone, whatever the order or the threads that run the cases.
struct Random {
  std::uint64_t state;

  std::uint64_t next() {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // 0 <= result < bound.
  std::uint32_t below(std::uint32_t bound) {
    return static_cast<std::uint32_t>(((next() >> 32) * bound) >> 32);
  }
  std::int32_t between(std::int32_t low, std::int32_t high) {
    return low + static_cast<std::int32_t>(below(static_cast<std::uint32_t>(high - low + 1)));
  }
  bool sign() { return (next() & 1u) != 0; }
};

inline Random caseRandom(std::uint64_t seed, std::uint64_t caseNumber) {
  Random r{seed ^ (caseNumber * 0xD1B54A32D192ED03u)};
  r.next();
  return r;
}

inline float withSign(float value, bool negative) {
  return negative ? -value : value;
}

// A float with a random sign and fraction and a biased exponent field from low to
// low + spread - 1. The draws are separate statements: the order in which a call's
// arguments are evaluated differs between compilers.
inline float randomFloat(Random& r, std::uint32_t low, std::uint32_t spread) {
  const bool negative = r.sign();
  const std::uint32_t exponentField = low + r.below(spread);
  const std::uint32_t fraction = r.below(1u << 23);
  return bitPattern<float>((negative ? 0x80000000u : 0u) | (exponentField << 23) | fraction);
}

inline float specialValue(Random& r) {
  switch (r.below(4)) {
  case 0:
    return std::numeric_limits<float>::quiet_NaN();
  case 1:
    return -std::numeric_limits<float>::quiet_NaN();
  case 2:
    return std::numeric_limits<float>::infinity();
  default:
    return -std::numeric_limits<float>::infinity();
  }
}

// Tiny: subnormal, or normal far below a hundredth.
inline float tinyValue(Random& r) {
  return r.sign() ? randomFloat(r, 0, 1) : randomFloat(r, 1, 99);
}

// A sphere, cylinder or magnitude in dioptres.
inline float dioptres(Random& r) {
  const std::uint32_t kind = r.below(100);
  if (kind < 45) {
    return static_cast<float>(r.between(-80, 80)) * 0.25f;
  }
  if (kind < 70) {
    return static_cast<float>(r.between(-2000, 2000)) / 100.0f;
  }
  if (kind < 74) {
    return r.sign() ? -0.0f : 0.0f;
  }
  if (kind < 82) {
    // Any float between about 1e-2 and 1e4.
    return randomFloat(r, 120, 20);
  }
  if (kind < 88) {
    return tinyValue(r);
  }
  if (kind < 92) {
    // Huge: products and squares far beyond the float range.
    return randomFloat(r, 200, 55);
  }
  if (kind < 95) {
    return specialValue(r);
  }
  return bitPattern<float>(static_cast<std::uint32_t>(r.next()));
}

// An axis in degrees.
inline float degrees(Random& r) {
  const std::uint32_t kind = r.below(100);
  if (kind < 45) {
    return static_cast<float>(r.between(0, 180));
  }
  if (kind < 55) {
    return static_cast<float>(r.between(-360, 540));
  }
  if (kind < 62) {
    return static_cast<float>(r.between(-360, 540)) + 0.5f;
  }
  if (kind < 70) {
    return static_cast<float>(r.between(0, 18000)) / 100.0f;
  }
  if (kind < 80) {
    // Beyond a full turn, up to about 1e38 (exponent field 253 is 2^126).
    return randomFloat(r, 136, 118);
  }
  if (kind < 86) {
    return tinyValue(r);
  }
  if (kind < 90) {
    return r.sign() ? -0.0f : 0.0f;
  }
  if (kind < 94) {
    return specialValue(r);
  }
  return bitPattern<float>(static_cast<std::uint32_t>(r.next()));
}

// Four values: two cylinders (magnitude, axis) or one data-file row. A third of the cases
// are built to put the true result axis on a half degree or on 0 and 180: equal or opposite
// magnitudes at whole-degree axes an odd number of degrees apart, or at the same axis.
struct FourValues {
  float m0, a0, m1, a1;
};

inline FourValues cylinderPair(Random& r) {
  if (r.below(3) == 0) {
    const float m = static_cast<float>(r.between(1, 24)) * 0.25f;
    const std::int32_t a = r.between(-180, 360);
    std::int32_t step = 2 * r.between(0, 45) + 1;
    if (r.below(4) == 0) {
      step = r.sign() ? 0 : 90;
    }
    const float m1 = r.sign() ? m : (r.sign() ? -m : m * 2.0f);
    const float m0 = withSign(m, r.below(4) == 0);
    return {m0, static_cast<float>(a), m1, static_cast<float>(a + step)};
  }
  const float m0 = dioptres(r);
  const float a0 = degrees(r);
  const float m1 = dioptres(r);
  const float a1 = degrees(r);
  return {m0, a0, m1, a1};
}

// The sphere of a lens, seldom exceptional.
inline float sphere(Random& r) {
  return r.below(10) == 0 ? dioptres(r) : static_cast<float>(r.between(-80, 80)) * 0.25f;
}

} // namespace torivect::arith
