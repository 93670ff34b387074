#pragma once
// One field of the page's forms: the text a user typed, checked to be one number as the
// console reads an answer, and the answer line the console is then given.
//
// A field holds one value. Blanks around it are dropped. A text that is more than one value
// to the console (a blank, a comma or a slash between values, a repeat count "r*"), or has
// anything after the number, is refused with a short reason, and so is an empty one. One
// decimal comma in a text without a point is read as the point ("1,5" is 1.5; the message
// says "read as 1.50"). The forms the console reads are taken: digits with one point, an
// exponent after E, e, D or d, a sign; inf, infinity, nan and nan(hex digits) in any case.
// Texts the console would read as a number but that a form would hardly mean are refused: a
// point without a digit (the console's 0), an exponent without its letter ("1+5", the
// console's 1e5).

#include <string>
#include <string_view>

namespace torivect::web {

struct FieldReading {
  bool accepted = false;
  std::string answer;  // the console's answer line without its LF, when accepted
  float value = 0.0f;  // what the console stores for that answer
  std::string message; // empty, "read as ..." after a decimal comma, or the reason refused
};

FieldReading readField(std::string_view text);

} // namespace torivect::web
