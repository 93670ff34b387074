#pragma once
// One row of a cohort: the four values as read, the change as the batch run computes it, and
// the three readings (t0, t1, change) as the statistics and the plots take them.

#include <cstdint>
#include <string>

namespace torivect::report {

// One astigmatism on the double-angle plane, in double precision with the exact pi: a
// plus-cylinder magnitude at an axis in [0, 180), and its vector (M cos 2t, M sin 2t).
struct EyeVector {
  double magnitude = 0.0;
  double axis = 0.0;
  double x = 0.0;
  double y = 0.0;
  // The magnitude as shown with two decimals, in hundredths of a dioptre (rounded from the
  // exact stored value, halves to even, as the F6.2 field does).
  double shownHundredths = 0.0;
  // The axis that decides the axis class, the same rule for the readings and the change: the
  // plus axis rounded to the whole degree (halves away from zero, as the record rounds), in
  // [0, 180); for the change the whole degree its record shows, turned to the plus axis.
  double classAxis = 0.0;
};

// Where an eye comes from: the lists, the CSV and the messages name it by these.
struct EyeOrigin {
  std::string file; // as named on the command line
  // A batch file: the row's number within the file (from 1). A table: the line of the file
  // its record starts on, so that it is the row number a spreadsheet shows.
  std::int64_t row = 0;
  std::string id;    // the --id cell as read; empty without --id
  std::string group; // the --group cell, or the file's group name; empty without groups
};

// Whether one reading (a magnitude and its axis) of an eye is there.
enum class ReadingState {
  Present,
  Missing, // an empty cell: the eye has no such reading
  Bad,     // a cell that is no number, left out by --skip-bad
};

// One eye as an input gives it: the four values as read, and which readings are there. The
// values of a reading that is not there are 0 and mean nothing.
struct EyeInput {
  EyeOrigin origin;
  float t0Magnitude = 0.0f;
  float t0Axis = 0.0f;
  float t1Magnitude = 0.0f;
  float t1Axis = 0.0f;
  ReadingState t0 = ReadingState::Present;
  ReadingState t1 = ReadingState::Present;
  // The target (--target columns); not there unless chosen.
  float targetMagnitude = 0.0f;
  float targetAxis = 0.0f;
  ReadingState target = ReadingState::Missing;
};

struct CohortRow {
  // As read, after the carry-over of left-out values.
  float t0Magnitude = 0.0f;
  float t0Axis = 0.0f;
  float t1Magnitude = 0.0f;
  float t1Axis = 0.0f;
  // The change as torivect computes it: the magnitude (zero or negative) and the axis in
  // degrees (its record shows the nearest whole degree).
  float changeMagnitude = 0.0f;
  float changeAxis = 0.0f;
  // False when a value read, or one computed from them, is not finite: such a row stays out
  // of the statistics and the plots. Only the readings that are there, and the change when
  // both are, count.
  bool finite = true;
  // Whether each reading is there; the change needs both. A reading that is not there stays
  // out of that reading's statistics and plots only.
  bool hasT0 = true;
  bool hasT1 = true;
  // Why a reading is not there: an empty cell or a bad one (the lists name the eye by it).
  ReadingState t0State = ReadingState::Present;
  ReadingState t1State = ReadingState::Present;
  EyeVector t0;
  EyeVector t1;
  EyeVector change;
};

// The change as torivect writes it: the F6.2 and I6 texts without their padding.
std::string changeMagnitudeText(const CohortRow& row);
std::string changeAxisText(const CohortRow& row);

// Derives everything from the four values as read.
CohortRow makeCohortRow(float t0Magnitude, float t0Axis, float t1Magnitude, float t1Axis);
CohortRow makeCohortRow(const EyeInput& eye);

// The whole hundredths of |value| as the F6.2 field rounds them: the exact value times 100,
// halves to even.
double shownHundredths(float value);

// The whole degree nearest the angle, halves away from zero (as nearestInteger rounds).
double wholeDegree(double degrees);

// An angle in degrees brought into [0, 180).
double axisModulo180(double degrees);

// A reading (or a target) in plus-cylinder form, transposed in single precision as the
// program does, with its shown magnitude and class axis.
EyeVector readingVector(float magnitude, float axis);

// x = M cos 2t, y = M sin 2t for a plus-cylinder magnitude M at axis t (degrees).
EyeVector eyeVector(double magnitude, double axisDegrees);

} // namespace torivect::report
