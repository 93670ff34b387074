#pragma once
// The program's only number fields, shared by the console result lines and the output data
// file's records: F6.2 for dioptre values, I3 for console axes, I6 for record axes.

#include <cstdint>
#include <string>

namespace torivect {

// F6.2: exactly 6 characters. The exact value of the float times 100, rounded to the nearest
// integer with ties to even; "-" for a set sign bit (also -0 and values that round to zero);
// "NaN", "+Inf", "-Inf"; six asterisks when the text does not fit.
std::string formatFixed(float value);

// The whole hundredths of |value| that F6.2 shows: the exact value times 100, rounded to the
// nearest integer with ties to even. A not-a-number or an infinity stays one.
double fixedHundredths(float value);

// I3 or I6 (width 3 or 6): right-justified decimal, asterisks when it does not fit.
std::string formatInteger(std::int32_t value, int width);

} // namespace torivect
