#pragma once
// A sample of random float bit patterns (every kind among them) through the soft arctangent's
// double-double path and its binary128 path: how many differ where the double-double path
// decided, and how many it left to binary128. Shared by the GoogleTest sample and the
// WebAssembly build's check, which has no GoogleTest.

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "astig/bit_pattern.h"
#include "astig/soft_extended.h"

namespace torivect::testing {

struct AtanSampleFigures {
  int differ = 0;
  int fellBack = 0;
  double fastSeconds = 0;      // the double-double path over the whole sample
  double binary128Seconds = 0; // the binary128 path over the whole sample
};

inline bool sameSoftValue(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == SoftExtended::Kind::NaN || b.kind == SoftExtended::Kind::NaN) {
    return a.kind == b.kind; // the sign of a not-a-number is not kept to
  }
  return a.kind == b.kind && a.negative == b.negative &&
         (a.kind != SoftExtended::Kind::Finite ||
          (a.significand == b.significand && a.exponent == b.exponent));
}

// splitmix64's patterns from seed; onDiffer(x, doubleDouble, binary128) for each difference.
// Each path runs over a block of patterns at a time, timed as a whole.
template <typename OnDiffer>
AtanSampleFigures compareAtanSample(std::uint64_t seed, std::size_t count, OnDiffer onDiffer) {
  constexpr std::size_t kBlock = 4096;
  AtanSampleFigures figures;
  std::vector<float> x(kBlock);
  std::vector<SoftExtended> fast(kBlock);
  std::vector<SoftExtended> reference(kBlock);
  std::vector<unsigned char> decided(kBlock);
  std::uint64_t state = seed;
  for (std::size_t done = 0; done < count; done += kBlock) {
    const std::size_t n = count - done < kBlock ? count - done : kBlock;
    for (std::size_t i = 0; i < n; ++i) {
      state += 0x9E3779B97F4A7C15u;
      std::uint64_t z = state;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      z ^= z >> 31;
      x[i] = bitPattern<float>(static_cast<std::uint32_t>(z >> 32));
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < n; ++i) {
      decided[i] = softAtanFast(x[i], fast[i]) ? 1 : 0;
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < n; ++i) {
      reference[i] = softAtanBinary128(x[i]).value;
    }
    const auto t2 = std::chrono::steady_clock::now();
    figures.fastSeconds += std::chrono::duration<double>(t1 - t0).count();
    figures.binary128Seconds += std::chrono::duration<double>(t2 - t1).count();
    for (std::size_t i = 0; i < n; ++i) {
      if (decided[i] == 0) {
        figures.fellBack += std::isfinite(x[i]) && x[i] != 0.0f ? 1 : 0;
      } else if (!sameSoftValue(fast[i], reference[i])) {
        ++figures.differ;
        onDiffer(x[i], fast[i], reference[i]);
      }
    }
  }
  return figures;
}

} // namespace torivect::testing
