#pragma once
// How the report writes its numbers, in every output: the summary, the CSV, the plots and the
// page all go through these, so that one value reads the same wherever it is shown.

#include <cstdint>
#include <string>

namespace torivect::report {

// A number with a fixed count of decimals; a negative zero, and a negative number that rounds
// to zero, is written as zero. "?" for a number too long to write.
std::string fixed(double value, int decimals);
// fixed(value, decimals) appended to the text, without a string of its own (the CSV's lines).
void appendFixed(std::string& text, double value, int decimals);

// An axis in [0, 180) with a fixed count of decimals; one that rounds up to 180 is shown as 0,
// the same axis.
std::string shownAxis(double axis, int decimals);
void appendShownAxis(std::string& text, double axis, int decimals);

// The signed whole count of 10^-decimals that fixed(value, decimals) writes (0 <= decimals
// <= 9): the exact value scaled and rounded, ties to even; a value beyond what fits (or not
// finite) is clamped to +-2^53 / 10^decimals.
std::int64_t fixedScaled(double value, int decimals);

// The shortest decimal text that reads back to the float.
std::string shortestFloat(float value);
void appendShortest(std::string& text, float value);

} // namespace torivect::report
