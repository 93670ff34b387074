#pragma once
// The report's own decimal texts against std::to_chars on the same values: the shortest text of
// floats and doubles and the fixed text of doubles, over random bit patterns and the values
// where a formatter goes wrong first (powers of two and ten and their neighbours, subnormals,
// the ends of the range, ties of the fixed rounding). The suite runs a sample; the opt-in
// sweep runs many millions.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "astig/bit_pattern.h"
#include "report/decimal_digits.h"

namespace torivect::report::testing {

// The first differences (at most `shown`), and how many there were.
struct SweepFaults {
  std::vector<std::string> shown;
  std::uint64_t count = 0;
  std::uint64_t checked = 0;
};

template <typename T> std::string referenceShortest(T value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("(to_chars failed)");
}

inline std::string referenceFixed(double value, int decimals) {
  static char buffer[2048];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buffer, end) : std::string("(too long)");
}

inline void note(SweepFaults& faults, const std::string& what) {
  if (faults.shown.size() < 20) {
    faults.shown.push_back(what);
  }
  ++faults.count;
}

template <typename T> std::string hexText(T value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
  return text;
}

template <typename T> void checkShortest(SweepFaults& faults, T value) {
  std::string mine = "<";
  appendShortestDecimal(mine, value);
  ++faults.checked;
  if (mine.substr(1) != referenceShortest(value)) {
    note(faults, hexText(value) + ": \"" + mine.substr(1) + "\", to_chars \"" +
                     referenceShortest(value) + "\"");
  }
}

inline void checkFixed(SweepFaults& faults, double value, int decimals) {
  std::string mine;
  const std::string expected = referenceFixed(value, decimals);
  ++faults.checked;
  if (!appendFixedDecimal(mine, value, decimals, 2048)) {
    mine = "(too long)";
  }
  if (mine != expected) {
    note(faults, hexText(value) + " with " + std::to_string(decimals) + " decimals: \"" + mine +
                     "\", to_chars \"" + expected + "\"");
  }
}

// Every power of two and of ten in the type's range with its two neighbours, the subnormals'
// and the normals' ends, signed zeros and the non-finite values.
template <typename T> std::vector<T> edgeValues() {
  std::vector<T> values = {T(0),
                           -T(0),
                           std::numeric_limits<T>::infinity(),
                           -std::numeric_limits<T>::infinity(),
                           std::numeric_limits<T>::quiet_NaN(),
                           -std::numeric_limits<T>::quiet_NaN(),
                           std::numeric_limits<T>::max(),
                           std::numeric_limits<T>::min(),
                           std::numeric_limits<T>::denorm_min(),
                           std::numeric_limits<T>::lowest()};
  const auto around = [&values](T v) {
    values.push_back(v);
    values.push_back(std::nextafter(v, T(0)));
    values.push_back(std::nextafter(v, std::numeric_limits<T>::infinity()));
    values.push_back(-v);
  };
  for (int e = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
       e < std::numeric_limits<T>::max_exponent; ++e) {
    around(std::ldexp(T(1), e));
    around(std::ldexp(T(3), e - 1));
  }
  for (T v = T(1); std::isfinite(v); v *= T(10)) {
    around(v);
  }
  for (T v = T(1); v > T(0); v /= T(10)) {
    around(v);
  }
  for (std::uint32_t n = 1; n < 3000; ++n) { // small integers and decimals, the report's own
    around(static_cast<T>(n));
    around(static_cast<T>(n) / T(100));
    around(static_cast<T>(n) / T(4));
  }
  return values;
}

// `count` random bit patterns of each type from `seed`, and every edge value: the shortest
// texts of floats and doubles, and the fixed texts of doubles with 0 to 24 decimals (random
// doubles of moderate magnitude with more decimals, where the rounding matters).
inline SweepFaults sweepDecimalTexts(std::uint64_t count, std::uint64_t seed) {
  SweepFaults faults;
  std::mt19937_64 random(seed);
  for (float v : edgeValues<float>()) {
    checkShortest(faults, v);
  }
  for (double v : edgeValues<double>()) {
    checkShortest(faults, v);
    for (int decimals : {0, 1, 2, 6, 10, 17, 30}) {
      checkFixed(faults, v, decimals);
    }
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t bits = random();
    checkShortest(faults, bitPattern<float>(static_cast<std::uint32_t>(bits)));
    checkShortest(faults, bitPattern<double>(bits));
    // A double of magnitude 2^-40 to 2^80 (exponent field 983 to 1103), any sign and fraction.
    const std::uint64_t exponentField = 983 + (bits >> 52) % 121;
    const double moderate =
        bitPattern<double>((bits & 0x800FFFFFFFFFFFFFull) | (exponentField << 52));
    checkFixed(faults, moderate, static_cast<int>(i % 25));
  }
  return faults;
}

} // namespace torivect::report::testing
