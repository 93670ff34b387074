#pragma once
// How the report writes its numbers, in every output: the summary, the CSV, the plots and the
// page all go through these, so that one value reads the same wherever it is shown.

#include <string>

namespace torivect::report {

// A number with a fixed count of decimals; a negative zero, and a negative number that rounds
// to zero, is written as zero. "?" for a number too long to write.
std::string fixed(double value, int decimals);

// An axis in [0, 180) with a fixed count of decimals; one that rounds up to 180 is shown as 0,
// the same axis.
std::string shownAxis(double axis, int decimals);

// The shortest decimal text that reads back to the float.
std::string shortestFloat(float value);

} // namespace torivect::report
