#pragma once
// The first line of a batch data file read with --header: it is passed over as the column
// names only when it holds something that is no number, so that an eye is never taken for a
// header.

#include "textio/line_source.h"

namespace torivect::report {

// Whether the text, split at blanks, tabs, CRs and commas and read up to a slash, is one or
// more values as the batch run reads them: numbers (with the exponent forms, a lone sign or
// point), the infinities and not-a-numbers, and repeat counts "r*" with or without a number.
// Fed one character at a time, so that a line of any length costs nothing.
struct NumbersOnlyScan {
  enum class State {
    Between,        // before a value
    Sign,           // after the sign that starts a value
    Digits,         // unsigned digits (a repeat count, or a mantissa)
    Mantissa,       // a mantissa after its sign, point or repeat count
    Exponent,       // after the exponent letter
    ExponentSign,   // after the exponent's sign
    ExponentDigits, // in the exponent's digits
    Repeat,         // right after a repeat count's '*'
    RepeatSign,     // a sign after the '*'
    Word,           // an infinity or a not-a-number, in its letters
    Payload,        // inside the parentheses of "nan(...)"
    AfterWord,      // after the ')' of a payload
    Rest,           // after a slash: no values
    NotNumbers,     // something that is no value was seen
  };
  State state = State::Between;
  bool pointSeen = false;
  bool valueSeen = false;
  static constexpr std::size_t kWordLength = 8; // "infinity"
  char word[kWordLength] = {};
  std::size_t wordLength = 0;
};

void feedNumbersOnly(NumbersOnlyScan& scan, int c);
// Whether the text fed so far is values only, and at least one.
bool holdsOnlyNumbers(NumbersOnlyScan scan);

// Reads the line that skipToText stopped in (to its end, consumed) and says whether it holds
// only numbers.
bool lineHoldsOnlyNumbers(LineSource& source);

} // namespace torivect::report
