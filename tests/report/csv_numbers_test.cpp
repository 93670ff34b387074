// The CSV's in-place numbers against the routes they stand for: the change's texts as the
// record makes them (formatFixed, nearestInteger and formatInteger, without padding) and the
// shortest text of a float. Any difference would change a CSV cell.

#include "report/csv_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "report/cohort_row.h"
#include "report/number_text.h"
#include "support/float_bits.h"

namespace torivect::report {
namespace {

using torivect::testing::fromBits;
using torivect::testing::hexBits;

// Each value with its 8 neighbours on either side.
void addAround(std::vector<float>& values, float centre) {
  values.push_back(centre);
  float below = centre;
  float above = centre;
  for (int step = 0; step < 8; ++step) {
    below = std::nextafter(below, -INFINITY);
    above = std::nextafter(above, INFINITY);
    values.push_back(below);
    values.push_back(above);
  }
}

// Signed zeros, subnormals, the non-finite values, the floats around the halves where either
// rounding turns and around the limits of the six places and of 32 bits, and random bit
// patterns of every exponent.
std::vector<float> testValues() {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               -std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               -std::numeric_limits<float>::quiet_NaN()};
  for (float limit : {0.5f, 99999.5f, 999999.5f, 1e6f, 1e7f, 2147483648.0f, 4294967296.0f, 99.995f,
                      999.995f, 9999.995f, 1e5f, 0.005f, 0.015f}) {
    addAround(values, limit);
    addAround(values, -limit);
  }
  for (int halves = -400; halves <= 400; ++halves) {
    addAround(values, static_cast<float>(halves) * 0.5f);
  }
  for (int k = -20000; k <= 100000; k += 7) {
    addAround(values, (static_cast<float>(k) + 0.5f) / 100.0f);
  }
  std::mt19937 random(20261226);
  for (int i = 0; i < 300000; ++i) {
    values.push_back(fromBits(static_cast<std::uint32_t>(random())));
  }
  return values;
}

CohortRow changeOf(float magnitude, float axis) {
  CohortRow row;
  row.changeMagnitude = magnitude;
  row.changeAxis = axis;
  return row;
}

TEST(CsvNumbers, ChangeTextsAreTheRecordsWithoutPadding) {
  const std::string prefix = "rows.txt,12,1.25,90,0.5,180,";
  int failures = 0;
  std::string line;
  for (float value : testValues()) {
    const CohortRow row = changeOf(value, value);
    line.assign(prefix);
    appendChangeMagnitude(line, value);
    if (line != prefix + changeMagnitudeText(row) && ++failures <= 40) {
      ADD_FAILURE() << "magnitude " << hexBits(torivect::testing::bits(value)) << ": \""
                    << line.substr(prefix.size()) << "\", the record's \""
                    << changeMagnitudeText(row) << "\"";
    }
    line.assign(prefix);
    appendChangeAxis(line, value);
    if (line != prefix + changeAxisText(row) && ++failures <= 40) {
      ADD_FAILURE() << "axis " << hexBits(torivect::testing::bits(value)) << ": \""
                    << line.substr(prefix.size()) << "\", the record's \"" << changeAxisText(row)
                    << "\"";
    }
  }
  EXPECT_EQ(failures, 0);
}

// The kept texts: far more distinct values than the memo holds, so that slots are taken over
// again and again, each met twice, after lines of two lengths; every visit gives the text the
// value's own formatting gives.
TEST(CsvNumbers, ShortestReadIsTheShortestTextOnEveryVisit) {
  const std::vector<float> values = testValues();
  int failures = 0;
  std::string line;
  std::string expected;
  for (int visit = 0; visit < 2; ++visit) {
    for (float value : values) {
      line.assign(visit == 0 ? "x," : "a longer line before the value,");
      expected = line;
      appendShortestRead(line, value);
      appendShortest(expected, value);
      if (line != expected && ++failures <= 40) {
        ADD_FAILURE() << hexBits(torivect::testing::bits(value)) << ": \"" << line
                      << "\", expected \"" << expected << "\"";
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace torivect::report
