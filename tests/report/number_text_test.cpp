// The report's fixed-decimal numbers against std::to_chars(fixed), the rounding they must
// keep: any difference would change a CSV cell or a summary digit.

#include "report/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace torivect::report {
namespace {

std::string reference(double value, int decimals) {
  char buffer[400];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) {
    return "?";
  }
  std::string text(buffer, end);
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

// Random doubles of every scale, the doubles around each half unit of the shown decimals
// (just below, at and just above the exact half), signed zeros, the tiniest subnormals,
// values around the largest one the integer route takes, and non-finite values.
std::vector<double> testValues() {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                2.5,
                                -2.5,
                                0.125,
                                0.375,
                                1e-300,
                                -1e-300,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                9007199254740991.0,
                                9007199254740992.0,
                                4503599627370495.5,
                                1e20};
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> scale(-12, 17);
  for (int i = 0; i < 200000; ++i) {
    values.push_back(unit(random) * std::pow(10.0, scale(random)));
  }
  // Halves of a unit in the last shown place: k/10^d + 1/(2*10^d) and its neighbours; and
  // values with a short exact binary expansion, whose ties are exact.
  for (int d = 0; d <= 10; ++d) {
    for (int k = -2000; k <= 2000; ++k) {
      double tie = (static_cast<double>(k) + 0.5) / std::pow(10.0, d);
      values.push_back(tie);
      values.push_back(std::nextafter(tie, 0.0));
      values.push_back(std::nextafter(tie, 1e300));
      values.push_back(std::nextafter(tie, -1e300));
    }
  }
  for (int k = -5000; k <= 5000; ++k) {
    values.push_back(static_cast<double>(k) / 1024.0);
    values.push_back(static_cast<double>(k) * 0.0009765625 * 0.0009765625);
  }
  for (int d = 0; d <= 10; ++d) {
    double bound = 9007199254740992.0 / std::pow(10.0, d);
    double near = bound;
    for (int step = 0; step < 20; ++step) {
      values.push_back(near);
      values.push_back(-near);
      near = std::nextafter(near, 0.0);
    }
  }
  return values;
}

TEST(NumberText, FixedIsToCharsFixed) {
  int failures = 0;
  for (double value : testValues()) {
    for (int decimals : {0, 1, 2, 3, 4, 6, 9, 10}) {
      std::string expected = reference(value, decimals);
      std::string actual = fixed(value, decimals);
      if (actual != expected && ++failures <= 40) {
        ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals: " << actual
                      << ", to_chars " << expected;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// fixedScaled, which takes a quick route away from the halves, is the count of units that
// fixed() writes, wherever that count is below 2^53.
TEST(NumberText, FixedScaledIsTheCountFixedWrites) {
  int failures = 0;
  for (double value : testValues()) {
    for (int decimals : {0, 1, 2, 3, 4, 6, 9}) {
      if (!std::isfinite(value) || std::fabs(value) * std::pow(10.0, decimals) >= 9e15) {
        continue;
      }
      std::string text = reference(value, decimals);
      text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
      const long long expected = std::stoll(text);
      const long long actual = fixedScaled(value, decimals);
      // fixed() drops the sign of a value that rounds to zero; the count is zero then too.
      if (actual != expected && ++failures <= 40) {
        ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals: " << actual
                      << ", fixed writes " << text;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace torivect::report
