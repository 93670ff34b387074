#pragma once
// The free-form number reader behind every number the program takes in: console answers
// (through line_input.h) and the rows of an input data file (readRealRow).
//
// Each call is one read operation: it starts on a fresh line of its source, takes one value
// per target (values may be spread over several lines), and throws away the rest of the line
// on which it stops. A null value (comma, slash, "r*") leaves its target untouched. Every
// failure ends the program through fatalIoStop with the problem text and the item number; a
// problem inside a line is reported once that line has been read to its end, so a line over
// the length limit fails with the record-length text whatever else is wrong on it.

#include <array>
#include <cstdint>
#include <string_view>

#include "textio/line_source.h"

namespace torivect {

// The largest repeat count "r*" accepts.
inline constexpr std::int32_t kMaxRepeatCount = 200'000'000;

// The four values of a row, in order: t0 magnitude, t0 axis, t1 magnitude, t1 axis.
using RowValues = std::array<float, 4>;

// Every read takes its arguments in one order: the source, what the read serves, then the
// targets. `serves` says what the read is for (the prompt answered, the row read), for the
// location of a failure; it may be empty. (The console answers are in line_input.h.)

// One real target.
void readReal(LineSource& source, std::string_view serves, float& target);
// One integer target.
void readInteger(LineSource& source, std::string_view serves, std::int32_t& target);
// Four real targets, filled in order (an open data file's row).
void readRealRow(LineSource& source, std::string_view serves, RowValues& row);

// A row read as readRealRow, which also tells whether the line on which it stops holds a
// further value that it throws away: a number or a null value after the fourth (as a fifth
// target would read it, within that line), or what a repeat count has left. A separator
// before the line's end, and whatever follows a slash, is none.
bool readRealRowSeeingRest(LineSource& source, std::string_view serves, RowValues& row);

// How the values of a row may be written.
enum class RowForm {
  FreeForm, // the batch run's rules: null values, a slash, repeat counts, a row over lines
  OneLine,  // four numbers on the line where the row starts, and nothing of those rules
};

// What keeps a one-line row from being four numbers on its line.
enum class RowBreak {
  None,
  NullValue,   // an empty value: a comma first, or two commas
  Slash,       // a slash before the fourth number
  RepeatCount, // a value "r*..."
  LineEnd,     // the line ends before the fourth number
};

// A row read by the given form, and what the reading met.
struct RowOutcome {
  // As readRealRowSeeingRest tells it (only when the row is whole).
  bool valueLeft = false;
  // Targets that no value of the row filled (null values, those after a slash): they keep
  // what they held, the row before's values. Always 0 for a one-line row that is whole.
  int valuesLeftOut = 0;
  RowBreak broken = RowBreak::None;
  int brokenItem = 0; // the item (1 to 4) at which the row broke
};

// Reads a row as readRealRowSeeingRest does, or, by the one-line form, stops at the first
// thing that breaks it (the targets then hold nothing meaningful). A broken row's line is read
// to its end first, so that a line over the length limit fails with the record-length text as
// before; the source's location then holds the line and, for a repeat count, the value as
// written up to its terminator (no text for the other breaks). The end of the input inside a row
// fails as in the batch run's rules, whatever the form.
RowOutcome readRealRowChecked(LineSource& source, std::string_view serves, RowForm form,
                              RowValues& row);

} // namespace torivect
