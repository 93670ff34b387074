#pragma once
// The free-form number reader behind every number the program takes in: console answers
// (readReal, readInteger) and the rows of an input data file (readRealRow).
//
// Each call is one read operation: it starts on a fresh line of its source, takes one value
// per target (values may be spread over several lines), and throws away the rest of the line
// on which it stops. A null value (comma, slash, "r*") leaves its target untouched. Every
// failure ends the program through fatalIoStop with the problem text and the item number; a
// problem inside a line is reported once that line has been read to its end, so a line over
// the length limit fails with the record-length text whatever else is wrong on it.

#include <cstdint>
#include <string_view>

#include "textio/line_source.h"

namespace torivect {

// The largest repeat count "r*" accepts.
inline constexpr std::int32_t kMaxRepeatCount = 200'000'000;

// One real target from the console input, answering the prompt given (as written).
void readReal(float& target, std::string_view prompt = {});
// One integer target from the console input, answering the prompt given (as written).
void readInteger(std::int32_t& target, std::string_view prompt = {});
// Four real targets, filled in order, from the given source (an open data file).
void readRealRow(LineSource& source, float& first, float& second, float& third, float& fourth);

// The same operations on any source; the console versions call these with the console input.
// `serves` says what the read is for (the prompt answered, the row read), for the location of a
// failure; it may be empty.
void readReal(LineSource& source, std::string_view serves, float& target);
void readInteger(LineSource& source, std::string_view serves, std::int32_t& target);
void readRealRow(LineSource& source, std::string_view serves, float& first, float& second,
                 float& third, float& fourth);
void readReal(LineSource& source, float& target);
void readInteger(LineSource& source, std::int32_t& target);

// A row read as readRealRow, which also tells whether the line on which it stops holds a
// further value that it throws away: a number or a null value after the fourth (as a fifth
// target would read it, within that line), or what a repeat count has left. A separator
// before the line's end, and whatever follows a slash, is none.
bool readRealRowSeeingRest(LineSource& source, std::string_view serves, float& first, float& second,
                           float& third, float& fourth);

} // namespace torivect
