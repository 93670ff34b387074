#pragma once
// Exact decimal texts of floats and doubles, of the program's own, the same bytes on every
// platform (the WebAssembly build's C++ library has no to_chars for float or double): the
// shortest text that reads back to the value, and a fixed count of decimals of any magnitude.
// Both are exact (big-integer arithmetic on the binary value, no rounding on the way) and
// write what std::to_chars writes where it exists.

#include <cstddef>
#include <string>

namespace torivect::report {

// The shortest decimal text that reads back to the value (round to nearest, ties to even),
// the nearest one of that length (a tie to the even last digit), in plain or in scientific
// notation ("1e+20", "1.5e-07"), whichever is shorter, plain on a tie; "-0", "inf", "-inf",
// "nan" and "-nan" as the sign and kind say. The text of std::to_chars(first, last, value).
void appendShortestDecimal(std::string& text, float value);
void appendShortestDecimal(std::string& text, double value);

// The value with exactly `decimals` digits after the point (none and no point for 0), rounded
// to nearest with ties to even from the exact binary value: the text of std::to_chars(first,
// last, value, std::chars_format::fixed, decimals) (a negative zero keeps its sign). False,
// with the text untouched, when that text is longer than `limit` bytes or decimals is negative
// or above 1000.
bool appendFixedDecimal(std::string& text, double value, int decimals, std::size_t limit);

} // namespace torivect::report
