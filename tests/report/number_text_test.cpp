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

// The appenders the CSV lines use write what fixed(), shownAxis() and shortestFloat() write,
// after whatever the line holds already: signed zeros and negatives that round to zero lose
// their sign, ties go to even on the exact binary value, and values past the integer route
// take to_chars's.
TEST(NumberText, AppendersWriteTheSameTextAfterTheLine) {
  struct FixedCase {
    double value;
    int decimals;
    const char* text;
  };
  const FixedCase fixedCases[] = {
      {-0.0, 6, "0.000000"},
      {-0.0, 2, "0.00"},
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {-0.125, 2, "-0.12"},
      {2.675, 2, "2.67"},
      {1.005, 2, "1.00"},
      {-0.004, 2, "0.00"},
      {-0.005, 2, "-0.01"},
      {5e-7, 6, "0.000000"},
      {-5e-7, 6, "0.000000"},
      {1.5e-6, 6, "0.000002"},
      {2.5e-6, 6, "0.000003"},
      {-1.0000005, 6, "-1.000001"},
      {0.5, 0, "0"},
      {1.5, 0, "2"},
      {2.5, 0, "2"},
      {-0.5, 0, "0"},
      {0.05, 1, "0.1"},
      {0.15, 1, "0.1"},
      {0.25, 1, "0.2"},
      {0.0005, 3, "0.001"},
      {0.0015, 3, "0.002"},
      {123456789.1234565, 6, "123456789.123456"},
      {9007199254.740991, 6, "9007199254.740992"},
      {9007199254.740993, 6, "9007199254.740993"},
      {1e20, 2, "100000000000000000000.00"},
      {-1e20, 6, "-100000000000000000000.000000"},
      {std::numeric_limits<double>::infinity(), 2, "inf"},
  };
  const std::string prefix = "file,7,";
  int failures = 0;
  for (const FixedCase& c : fixedCases) {
    std::string line = prefix;
    appendFixed(line, c.value, c.decimals);
    if (line != prefix + c.text || fixed(c.value, c.decimals) != c.text) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << c.value << " with " << c.decimals << " decimals: \"" << line
                    << "\", fixed " << fixed(c.value, c.decimals) << ", expected " << c.text;
    }
  }
  struct AxisCase {
    double axis;
    const char* text;
  };
  const AxisCase axisCases[] = {
      {0.0, "0.00"},     {-0.0, "0.00"},  {179.994, "179.99"}, {179.995, "0.00"},
      {179.999, "0.00"}, {180.0, "0.00"}, {17.995, "18.00"},   {90.125, "90.12"},
  };
  for (const AxisCase& c : axisCases) {
    std::string line = prefix;
    appendShownAxis(line, c.axis, 2);
    if (line != prefix + c.text || shownAxis(c.axis, 2) != c.text) {
      ++failures;
      ADD_FAILURE() << "axis " << c.axis << ": \"" << line << "\", expected " << c.text;
    }
  }
  struct FloatCase {
    float value;
    const char* text;
  };
  const FloatCase floatCases[] = {
      {0.1f, "0.1"},
      {-0.0f, "-0"},
      {0.0f, "0"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {16777216.0f, "16777216"},
      {1e7f, "1e+07"},
      {1.5e-5f, "1.5e-05"},
      {123.456f, "123.456"},
      {-0.25f, "-0.25"},
      {179.99998f, "179.99998"},
      {0.3f, "0.3"},
  };
  for (const FloatCase& c : floatCases) {
    std::string line = prefix;
    appendShortest(line, c.value);
    if (line != prefix + c.text || shortestFloat(c.value) != c.text) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << c.value << ": \"" << line << "\", expected " << c.text;
    }
  }
  // Every value of the sweep, after a line that grows as the CSV's does, at every count of
  // decimals the outputs use.
  std::string line;
  for (double value : testValues()) {
    for (int decimals : {0, 1, 2, 3, 6}) {
      line.assign(prefix);
      appendFixed(line, value, decimals);
      if (line != prefix + reference(value, decimals) && ++failures <= 40) {
        ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals: \"" << line
                      << "\", to_chars " << reference(value, decimals);
      }
    }
    const auto single = static_cast<float>(value);
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, single);
    line.assign(prefix);
    appendShortest(line, single);
    if ((ec != std::errc() || line != prefix + std::string(buffer, end)) && ++failures <= 40) {
      ADD_FAILURE() << std::hexfloat << single << ": \"" << line << "\"";
    }
  }
  EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace torivect::report
