#include "bench_rows.h"

#include <cstdint>
#include <cstdio>

namespace torivect::bench {
namespace {

// A small linear congruential generator: the same rows on every machine and every run.
struct Generator {
  std::uint32_t state = 20240611u;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }
};

} // namespace

std::string benchRowText() {
  Generator g;
  std::string text;
  text.reserve(kBenchRows * 24);
  char line[64];
  for (std::size_t i = 0; i < kBenchRows; ++i) {
    // Magnitudes 0.00 to 7.99 D, axes 0 to 180 degrees.
    unsigned m0 = g.next(800);
    unsigned a0 = g.next(181);
    unsigned m1 = g.next(800);
    unsigned a1 = g.next(181);
    int n = std::snprintf(line, sizeof line, "%u.%02u %u %u.%02u %u\n", m0 / 100, m0 % 100, a0,
                          m1 / 100, m1 % 100, a1);
    text.append(line, static_cast<std::size_t>(n));
  }
  return text;
}

} // namespace torivect::bench
