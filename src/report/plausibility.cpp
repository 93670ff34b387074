/*
 * Runs a row's present readings and its change through range checks that each append a phrase to
 * one string, so an empty result means nothing was found.
 */
#include "report/plausibility.h"

#include <cmath>

#include "report/number_text.h"

namespace torivect::report {
namespace {

void add(std::string& odd, const std::string& what) {
  odd += (odd.empty() ? "" : ", ") + what;
}

void checkReading(std::string& odd, const char* name, float magnitude, float axis) {
  // The sign is dropped and the limit itself passes: 10 and -10 add nothing, while -12.5 is
  // reported, sign and all.
  if (std::fabs(magnitude) > kPlausibleMagnitude) {
    add(odd, std::string(name) + " magnitude " + shortestFloat(magnitude) + " D is above 10 D");
  }
  if (axis < kLowestAxis || axis > kHighestAxis) {
    add(odd, std::string(name) + " axis " + shortestFloat(axis) + " is outside 0 to 180");
  }
}

} // namespace

std::string implausibleReadings(const CohortRow& row) {
  std::string odd;
  if (!row.finite) {
    return odd;
  }
  if (row.hasT0) {
    checkReading(odd, "t0", row.t0Magnitude, row.t0Axis);
  }
  if (row.hasT1) {
    checkReading(odd, "t1", row.t1Magnitude, row.t1Axis);
  }
  if (row.hasT0 && row.hasT1 && std::fabs(row.changeMagnitude) > kPlausibleMagnitude) {
    add(odd, "the change " + shortestFloat(row.changeMagnitude) + " D is above 10 D");
  }
  return odd;
}

} // namespace torivect::report
