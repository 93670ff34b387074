/*
 * Reads a table cell one byte at a time with a state machine and decides at the end whether it is
 * empty, a number or neither. startCell has to come first, then feedCell for each byte, then
 * finishCell; one CellScan can serve cell after cell. The scan collects the decimal text, a
 * possible word such as "inf" and a possible unit separately, while the text for messages is
 * gathered whatever the state, so that a bad cell can be quoted.
 */
#include "report/table_cell.h"

#include <limits>
#include <string_view>

namespace torivect::report {
namespace {

using State = CellScan::State;

bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t';
}
bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool isPoint(unsigned char c) {
  return c == '.' || c == ',';
}
unsigned char lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
bool startsWord(unsigned char c) {
  const unsigned char l = lower(c);
  return l == 'i' || l == 'n';
}

// The cell's text for the messages, blanks around it left out.
void keepShown(CellScan& scan, unsigned char c) {
  if (isBlank(c)) {
    if (scan.shownSize > 0) {
      // Blanks are only counted until another character follows, so trailing ones are never
      // stored; a tab inside the text comes out as a space.
      ++scan.blanksPending;
    }
    return;
  }
  if (scan.shownSize + scan.blanksPending + 1 > CellScan::kShownKept) {
    scan.shownCut = true;
    scan.blanksPending = 0;
    return;
  }
  for (; scan.blanksPending > 0; --scan.blanksPending) {
    scan.shown[scan.shownSize++] = ' ';
  }
  scan.shown[scan.shownSize++] = static_cast<char>(c);
}

// Appends to a bounded word; a word too long for any accepted form makes the cell bad.
State addTo(char* word, std::size_t& size, unsigned char c, State next) {
  if (size == CellScan::kWordKept) {
    return State::Bad;
  }
  // Stored in lower case, so later comparisons need one spelling. Only A to Z change, which leaves
  // the bytes of a degree sign intact.
  word[size++] = static_cast<char>(lower(c));
  return next;
}

State takeDigit(CellScan& scan, unsigned char c) {
  appendMantissaDigit(scan.text, static_cast<char>(c));
  // Tells "." from "0.": both end in the Mantissa state, but finishCell refuses the one without a
  // digit.
  scan.digitSeen = true;
  return State::Mantissa;
}

State takePoint(CellScan& scan, unsigned char c) {
  // Either mark is a decimal point and none groups thousands: "2,25" is 2.25, while "1,234.5" is
  // bad.
  if (scan.mark != 0) {
    return State::Bad; // a second point, of either kind
  }
  scan.mark = static_cast<char>(c);
  markDecimalPoint(scan.text);
  return State::Mantissa;
}

// Where a mantissa may start: after the leading blanks, or after the sign.
State mantissaStart(CellScan& scan, unsigned char c) {
  if (isDigit(c)) {
    return takeDigit(scan, c);
  }
  if (isPoint(c)) {
    return takePoint(scan, c);
  }
  // A blank is not accepted here, so "- 2" is bad, although blanks before the sign are skipped.
  if (startsWord(c)) {
    return addTo(scan.word, scan.wordSize, c, State::Word);
  }
  return State::Bad;
}

State afterMantissa(CellScan& scan, unsigned char c) {
  if (isDigit(c)) {
    return takeDigit(scan, c);
  }
  if (isPoint(c)) {
    return takePoint(scan, c);
  }
  const unsigned char l = lower(c);
  if (l == 'e' || l == 'd') {
    scan.unit[0] = static_cast<char>(l); // kept: a 'd' may be the unit's first letter
    scan.unitSize = 1;
    return State::ExponentMark;
  }
  if (c == '+' || c == '-') {
    // The program reads a sign straight after the mantissa as the exponent's.
    scan.text.exponentNegative = c == '-';
    // Nothing of a unit has been read yet; "225-2" goes on as 225 with exponent -2, which is 2.25.
    scan.unitSize = 0;
    return State::ExponentSign;
  }
  if (isBlank(c)) {
    return State::Trail;
  }
  return addTo(scan.unit, scan.unitSize, c, State::Unit);
}

State afterExponentMark(CellScan& scan, unsigned char c) {
  const bool dLetter = scan.unit[0] == 'd';
  if (isDigit(c) || c == '+' || c == '-') {
    // The letter has proved to be the exponent's. Left in place, it would count as a unit in "1d2"
    // and unitFits could reject the cell.
    scan.unitSize = 0;
    if (isDigit(c)) {
      appendExponentDigit(scan.text, static_cast<char>(c));
      return State::ExponentDigits;
    }
    scan.text.exponentNegative = c == '-';
    return State::ExponentSign;
  }
  if (!dLetter) {
    return State::Bad;
  }
  if (isBlank(c)) {
    return State::UnitTrail;
  }
  // The 'd' already stored is continued: "1.5deg" gathers "deg" here and in the Unit state, so its
  // 'e' is not taken for an exponent.
  return addTo(scan.unit, scan.unitSize, c, State::Unit);
}

bool isHex(unsigned char c) {
  const unsigned char l = lower(c);
  return isDigit(c) || (l >= 'a' && l <= 'f');
}

State afterWord(CellScan& scan, unsigned char c) {
  if (isBlank(c)) {
    return State::Trail;
  }
  const std::string_view word(scan.word, scan.wordSize);
  // Leaving the payload out keeps a long one from filling the bounded word: "NaN(7f)" is stored as
  // "nan()".
  if (word.size() >= 4 && word.substr(0, 4) == "nan(" && word.back() != ')' && isHex(c)) {
    return State::Word; // a payload digit: checked, not kept, as the program reads it
  }
  // A coarse filter by the letters of the accepted words; exceptionalValue decides whether they
  // spell one.
  if (isHex(c) || lower(c) == 'i' || lower(c) == 'n' || lower(c) == 't' || lower(c) == 'y' ||
      c == '(' || c == ')') {
    return addTo(scan.word, scan.wordSize, c, State::Word);
  }
  return State::Bad;
}

State nextState(CellScan& scan, unsigned char c) {
  switch (scan.state) {
  case State::Lead:
    if (isBlank(c)) {
      return State::Lead;
    }
    if (c == '+' || c == '-') {
      scan.text.negative = c == '-';
      return State::Sign;
    }
    return mantissaStart(scan, c);
  case State::Sign:
    return mantissaStart(scan, c);
  case State::Mantissa:
    return afterMantissa(scan, c);
  case State::ExponentMark:
    return afterExponentMark(scan, c);
  case State::ExponentSign:
    if (!isDigit(c)) {
      return State::Bad;
    }
    appendExponentDigit(scan.text, static_cast<char>(c));
    return State::ExponentDigits;
  case State::ExponentDigits:
    if (isDigit(c)) {
      appendExponentDigit(scan.text, static_cast<char>(c));
      return State::ExponentDigits;
    }
    if (isBlank(c)) {
      return State::Trail;
    }
    return addTo(scan.unit, scan.unitSize, c, State::Unit);
  case State::Word:
    return afterWord(scan, c);
  case State::Trail:
    if (isBlank(c)) {
      return State::Trail;
    }
    // Anything after the blank counts as a unit: "90 deg" passes for degrees, while the second
    // number in "1 2" fails in unitFits.
    return addTo(scan.unit, scan.unitSize, c, State::Unit);
  case State::Unit:
    if (isBlank(c)) {
      return State::UnitTrail;
    }
    return addTo(scan.unit, scan.unitSize, c, State::Unit);
  case State::UnitTrail:
    return isBlank(c) ? State::UnitTrail : State::Bad;
  case State::Bad:
    // There is no way out of Bad until startCell, however the cell goes on.
    return State::Bad;
  }
  return State::Bad;
}

bool unitFits(const CellScan& scan, CellUnit unit) {
  const std::string_view written(scan.unit, scan.unitSize);
  // A unit is optional, so a bare number fits each kind of column.
  if (written.empty()) {
    return true;
  }
  switch (unit) {
  case CellUnit::None:
    return false;
  case CellUnit::Dioptres:
    return written == "d" || written == "dpt";
  case CellUnit::Degrees:
    // The degree sign is accepted as two UTF-8 bytes and as the single Latin-1 byte.
    return written == "deg" || written == "\xc2\xb0" || written == "\xb0";
  }
  return false;
}

// inf, infinity, nan and nan(hex digits), in any case, as the program reads them: the value
// with the sign written; false for any other word.
bool exceptionalValue(const CellScan& scan, float& value) {
  const std::string_view word(scan.word, scan.wordSize);
  float magnitude = 0.0f;
  if (word == "inf" || word == "infinity") {
    magnitude = std::numeric_limits<float>::infinity();
  } else if (word == "nan" ||
             (word.size() >= 5 && word.substr(0, 4) == "nan(" && word.back() == ')' &&
              word.substr(4, word.size() - 5).find_first_not_of("0123456789abcdef") ==
                  std::string_view::npos)) {
    magnitude = std::numeric_limits<float>::quiet_NaN();
  } else {
    return false;
  }
  value = scan.text.negative ? -magnitude : magnitude;
  return true;
}

} // namespace

void startCell(CellScan& scan) {
  scan.state = State::Lead;
  resetDecimalText(scan.text);
  scan.digitSeen = false;
  scan.mark = 0;
  // Resetting the sizes is enough: the word, unit and shown buffers keep old bytes, so they must
  // be read only up to their sizes.
  scan.wordSize = 0;
  scan.unitSize = 0;
  scan.shownSize = 0;
  scan.blanksPending = 0;
  scan.shownCut = false;
}

void feedCell(CellScan& scan, unsigned char c) {
  keepShown(scan, c);
  scan.state = nextState(scan, c);
}

// `value` is written only when the result is Number; in the other cases the caller's variable
// keeps what it held.
CellValue finishCell(CellScan& scan, CellUnit unit, float& value) {
  switch (scan.state) {
  case State::Lead:
    return CellValue::Empty;
  case State::Sign:
  // These ended too early: a lone "-", or "2e+" without an exponent digit.
  case State::ExponentSign:
  case State::Bad:
    return CellValue::NotANumber;
  case State::ExponentMark:
    if (scan.unit[0] != 'd') {
      return CellValue::NotANumber;
    }
    break; // "2.25D": the unit
  case State::Mantissa:
  case State::ExponentDigits:
  case State::Word:
  case State::Trail:
  case State::Unit:
  case State::UnitTrail:
    break;
  }
  if (!unitFits(scan, unit)) {
    return CellValue::NotANumber;
  }
  if (scan.wordSize > 0) {
    return exceptionalValue(scan, value) ? CellValue::Number : CellValue::NotANumber;
  }
  if (!scan.digitSeen) {
    return CellValue::NotANumber;
  }
  value = convertDecimal(scan.text);
  return CellValue::Number;
}

std::string shownCell(const CellScan& scan) {
  std::string text(scan.shown, scan.shownSize);
  if (scan.shownCut) {
    text += "...";
  }
  return text;
}

} // namespace torivect::report
