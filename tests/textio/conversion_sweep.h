#pragma once
// Sweeps over single-precision bit patterns, shared by the sampled checks (every run) and the
// exhaustive ones (label "exhaustive"):
// - round trip: a finite float printed with 9 significant digits (scientific, 8 decimals) and
//   in the shortest form std::to_chars gives reads back through readReal to the same bits;
// - F6.2 fields: formatFixed agrees with the field rules, the digits taken from the C
//   library's %.2f (which rounds the exact binary value half to even).
// A sweep covers the patterns first, first + stride, ... below end (64-bit counters, so the
// whole 32-bit range is one sweep).

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/float_bits.h"
#include "textio/line_output.h"
#include "textio/line_source.h"
#include "textio/number_fields.h"
#include "textio/number_reader.h"

namespace torivect::testing {

struct SweepFigures {
  std::uint64_t cases = 0;
  std::uint64_t mismatches = 0;
  std::vector<std::string> examples; // the first few mismatches, for the failure message

  void mismatch(std::string text) {
    ++mismatches;
    if (examples.size() < 10) {
      examples.push_back(std::move(text));
    }
  }
  void add(const SweepFigures& other) {
    cases += other.cases;
    mismatches += other.mismatches;
    for (const std::string& e : other.examples) {
      if (examples.size() < 10) {
        examples.push_back(e);
      }
    }
  }
  std::string summary() const {
    std::string s = std::to_string(cases) + " cases, " + std::to_string(mismatches) + " mismatches";
    for (const std::string& e : examples) {
      s += "\n  " + e;
    }
    return s;
  }
};

// Reads back every finite pattern of the sweep in both printed forms. The texts are read in
// batches, one line each, from one in-memory source per batch.
inline SweepFigures sweepRoundTrip(std::uint64_t first, std::uint64_t end, std::uint64_t stride) {
  constexpr std::size_t kBatch = 4096;
  SweepFigures figures;
  std::vector<std::uint32_t> patterns;
  std::string text;
  patterns.reserve(2 * kBatch);
  text.reserve(2 * kBatch * 20);
  auto readBatch = [&] {
    LineSource source;
    source.open(
        ByteChannel{-1, reinterpret_cast<const unsigned char*>(text.data()), text.size(), 0});
    std::size_t lineStart = 0;
    for (std::uint32_t want : patterns) {
      float value = fromBits(~want); // anything but the expected bits
      readReal(source, {}, value);
      const std::uint32_t got = bits(value);
      const std::size_t lineEnd = text.find('\n', lineStart);
      ++figures.cases;
      if (got != want) {
        figures.mismatch(text.substr(lineStart, lineEnd - lineStart) + ": read " + hexBits(got) +
                         ", printed from " + hexBits(want));
      }
      lineStart = lineEnd + 1;
    }
    source.close();
    patterns.clear();
    text.clear();
  };
  for (std::uint64_t p = first; p < end; p += stride) {
    const auto bits = static_cast<std::uint32_t>(p);
    const float v = fromBits(bits);
    if (!std::isfinite(v)) {
      continue;
    }
    char buffer[64];
#if defined(__EMSCRIPTEN__)
    // No to_chars for float there: musl's printf, exact, gives the same nine digits and, for
    // the second text, the nine significant digits of %g.
    const int nine = std::snprintf(buffer, sizeof buffer, "%.8e", static_cast<double>(v));
    text.append(buffer, static_cast<std::size_t>(nine));
    text += '\n';
    const int general = std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    text.append(buffer, static_cast<std::size_t>(general));
    text += '\n';
#else
    std::to_chars_result nine =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 8);
    text.append(buffer, nine.ptr);
    text += '\n';
    std::to_chars_result shortest = std::to_chars(buffer, buffer + sizeof buffer, v);
    text.append(buffer, shortest.ptr);
    text += '\n';
#endif
    patterns.push_back(bits);
    patterns.push_back(bits);
    if (patterns.size() >= 2 * kBatch) {
      readBatch();
    }
  }
  if (!patterns.empty()) {
    readBatch();
  }
  return figures;
}

// The F6.2 field by its rules, the digits from the C library's %.2f of the exact value.
inline std::string referenceFixed(float v) {
  if (std::isnan(v)) {
    return "   NaN";
  }
  if (std::isinf(v)) {
    return v > 0 ? "  +Inf" : "  -Inf";
  }
  char text[64];
  int n = std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  if (n > 6) {
    return "******";
  }
  return std::string(static_cast<std::size_t>(6 - n), ' ') + text;
}

inline SweepFigures sweepFixed(std::uint64_t first, std::uint64_t end, std::uint64_t stride) {
  SweepFigures figures;
  for (std::uint64_t p = first; p < end; p += stride) {
    const auto bits = static_cast<std::uint32_t>(p);
    const float v = fromBits(bits);
    const std::string got = formatFixed(v);
    const std::string want = referenceFixed(v);
    ++figures.cases;
    if (got != want) {
      figures.mismatch(hexBits(bits) + ": [" + got + "], the rules give [" + want + "]");
    }
  }
  return figures;
}

// Patterns of floats below 1000 in magnitude: 0 up to (not including) the pattern of 1000.0,
// for each sign.
inline constexpr std::uint32_t kPatternOf1000 = 0x447A0000u;
inline constexpr std::uint32_t kSignBit = 0x80000000u;

// The ranges around the field's edges (each 2^16 patterns on both sides): the largest value
// that fits (999.995 rounds to a seventh character), the most negative (-99.995), 1000, -100,
// zero, and the top of the finite range with the infinities and the first not-a-numbers.
struct PatternRange {
  std::uint64_t first;
  std::uint64_t end;
};

inline std::vector<PatternRange> fixedEdgeRanges() {
  constexpr std::uint64_t kAround = 1u << 16;
  const std::array<float, 5> edges = {999.995f, -99.995f, 1000.0f, -100.0f, -1000.0f};
  std::vector<PatternRange> ranges;
  for (float edge : edges) {
    const std::uint64_t p = bits(edge);
    ranges.push_back({p - kAround, p + kAround});
  }
  ranges.push_back({0, kAround});                   // +0 and the smallest subnormals
  ranges.push_back({kSignBit, kSignBit + kAround}); // -0 and its neighbours
  ranges.push_back({0x7F800000u - kAround, 0x7F800000u + kAround}); // FLT_MAX, +Inf, NaNs
  ranges.push_back({0xFF800000u - kAround, 0xFF800000u + kAround}); // -FLT_MAX, -Inf, NaNs
  ranges.push_back({0x7FFFFFFFu - kAround, 0x80000000u});           // the last NaNs
  return ranges;
}

// The ranges where reading back is hardest (each 2^16 patterns): the subnormals from zero up,
// the smallest normals, the largest finite values, for each sign.
inline std::vector<PatternRange> roundTripEdgeRanges() {
  constexpr std::uint64_t kAround = 1u << 16;
  std::vector<PatternRange> ranges;
  for (std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{kSignBit}}) {
    ranges.push_back({sign, sign + kAround});
    ranges.push_back({sign + 0x00800000u - kAround, sign + 0x00800000u + kAround});
    ranges.push_back({sign + 0x7F800000u - kAround, sign + 0x7F800000u});
  }
  return ranges;
}

} // namespace torivect::testing
