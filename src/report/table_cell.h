#pragma once
// One chosen cell of a table as a number: its bytes are fed one by one (the reader never
// holds a whole cell), a state machine checks that they are one number by the syntax the
// program reads everywhere (a sign, digits with at most one point, an exponent after E or D or
// a bare sign, or inf, infinity, nan, nan(hex)), blanks around it and one optional unit, and
// the number becomes the float the program's own decimal conversion gives for it, the same
// float torivect stores for the same text.
//
// The point may be written '.' or ','; the scan tells which was used and leaves it to the
// table reader to judge it against the file's decimal mark. A cell must hold a digit: a lone
// point or sign is no number.

#include <cstddef>
#include <string>

#include "textio/decimal_conversion.h"

namespace torivect::report {

// What may follow a cell's number: a magnitude's dioptres ("D" or "dpt", any case, with or
// without a blank before it), an axis's degrees ("deg", the degree sign in UTF-8 or the single
// byte 0xB0 of Latin-1 exports), or nothing.
enum class CellUnit { None, Dioptres, Degrees };

struct CellScan {
  enum class State {
    Lead,           // blanks only so far: an empty cell if it ends here
    Sign,           // the mantissa's sign
    Mantissa,       // digits and at most one point
    ExponentMark,   // 'e' or 'd' after the mantissa: an exponent, or (a 'd') a unit's start
    ExponentSign,   // the exponent's sign
    ExponentDigits, // the exponent's digits
    Word,           // the letters of an infinity or a not-a-number
    Trail,          // blanks after the number
    Unit,           // the unit's bytes
    UnitTrail,      // blanks after the unit
    Bad,            // not one number and a unit
  };
  State state = State::Lead;
  DecimalText text;
  bool digitSeen = false;
  char mark = 0; // the point as written, '.' or ','; 0: none
  static constexpr std::size_t kWordKept = 16;
  char word[kWordKept] = {}; // the exceptional word, lower case
  std::size_t wordSize = 0;
  char unit[kWordKept] = {}; // the unit, lower case
  std::size_t unitSize = 0;
  // The cell's text from its first byte that is no blank, for the messages: the first
  // kShownKept bytes, with the blanks after them kept only if more text follows.
  static constexpr std::size_t kShownKept = 48;
  char shown[kShownKept] = {};
  std::size_t shownSize = 0;
  std::size_t blanksPending = 0;
  bool shownCut = false; // more text followed than was kept
};

void startCell(CellScan& scan);
void feedCell(CellScan& scan, unsigned char c);

enum class CellValue { Empty, Number, NotANumber };

// The cell's value: Empty for a cell of blanks only, Number with its float in `value`, or
// NotANumber (also a unit that is not the column's).
CellValue finishCell(CellScan& scan, CellUnit unit, float& value);

// The cell's text without the blanks around it, as the messages show it ("..." where it was
// cut).
std::string shownCell(const CellScan& scan);

} // namespace torivect::report
