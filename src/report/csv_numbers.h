#pragma once
// The numbers of a CSV line that each row writes, appended in place: the change's record texts
// without their padding, and a value as read in its shortest text. Each writes exactly what
// its general route writes (changeMagnitudeText, changeAxisText, appendShortest), without a
// string of its own and without the record's extended-precision rounding.

#include <string>

namespace torivect::report {

// The change's F6.2 text as the record shows it, without its padding: the hundredths rounded
// from the exact value, halves to even; "NaN", "+Inf", "-Inf", or "******" where the text
// would not fit the six places.
void appendChangeMagnitude(std::string& line, float magnitude);

// The change's I6 text as the record shows it, without its padding: the nearest whole degree,
// halves away from zero; "******" where it would not fit the six places, and for a value with
// no whole degree (not a number, an infinity, out of the 32-bit range).
void appendChangeAxis(std::string& line, float axis);

// The shortest text that reads back to the float, as appendShortest writes it. The texts of
// the last distinct values are kept by their bits: a cohort's values as read repeat.
void appendShortestRead(std::string& line, float value);

} // namespace torivect::report
