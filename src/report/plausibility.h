#pragma once
// Readings no eye can have: a magnitude above 10 D, an axis outside 0 to 180, a change above
// 10 D. They are kept in the statistics and listed under "check these", or, with
// --refuse-implausible, end the run.

#include <string>

#include "report/cohort_row.h"

namespace torivect::report {

inline constexpr float kPlausibleMagnitude = 10.0f; // dioptres, for the readings and the change
inline constexpr float kLowestAxis = 0.0f;
inline constexpr float kHighestAxis = 180.0f;

// What is odd about the readings that are there (and the change, when both are), each as
// "t0 magnitude 12.5 D is above 10 D", "t1 axis 200 is outside 0 to 180" or "the change
// -10.5 D is above 10 D", joined by ", "; empty when nothing is. Values are shown as read
// (the change as computed). A row that is not finite is left out, not checked.
std::string implausibleReadings(const CohortRow& row);

} // namespace torivect::report
