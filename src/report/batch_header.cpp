/*
 * Judges a line of text one character at a time with a state machine, so the line itself is never
 * stored. A separator or slash closes the open value; other characters go to valueStart when no
 * value is open and to inValue otherwise. NotNumbers and Rest are final: once reached, later
 * characters change nothing. The verdict comes from holdsOnlyNumbers, which closes the last value
 * first, so lineHoldsOnlyNumbers asks it after feeding the whole line.
 */
#include "report/batch_header.h"

#include <string_view>

#include "textio/character_classes.h"

namespace torivect::report {
namespace {

using State = NumbersOnlyScan::State;

int lowerCase(int c) {
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

bool separates(int c) {
  return charIs(c, kWhiteSpace) || c == ',' || c == kEndOfInput;
}

// The letters of a word as far as they go: a start of "inf", "infinity" or "nan".
bool wordCanGrow(const NumbersOnlyScan& scan) {
  const std::string_view word(scan.word, scan.wordLength);
  // A substr longer than the text is cut to it, so "nano" is compared with "nan" and fails, while
  // "in" and "na" pass.
  return std::string_view("infinity").substr(0, word.size()) == word ||
         std::string_view("nan").substr(0, word.size()) == word;
}

bool wordIsWhole(const NumbersOnlyScan& scan) {
  const std::string_view word(scan.word, scan.wordLength);
  return word == "inf" || word == "infinity" || word == "nan";
}

// Whether a value may end in this state.
bool valueEnds(const NumbersOnlyScan& scan) {
  switch (scan.state) {
  case State::Digits:
  case State::Mantissa:
  case State::ExponentDigits:
  case State::Repeat:
  case State::AfterWord:
    return true;
  case State::Sign:
  case State::RepeatSign:
    return true; // a lone sign reads as a zero
  case State::Word:
    return wordIsWhole(scan);
  // Text that stops here is no value: "1e", "1e+" and "nan(" all lead to NotNumbers.
  default:
    return false;
  }
}

State startWord(NumbersOnlyScan& scan, int c) {
  scan.wordLength = 0;
  scan.word[scan.wordLength++] = static_cast<char>(lowerCase(c));
  return State::Word;
}

// The next state within a value, or NotNumbers.
State inValue(NumbersOnlyScan& scan, int c) {
  switch (scan.state) {
  case State::Digits:
    // Only plain digits can be a repeat count: "3*" passes, but "+3*" is already in Mantissa and
    // "1.5*" has its point, so both are refused.
    if (c == '*' && !scan.pointSeen) {
      return State::Repeat;
    }
    [[fallthrough]];
  case State::Mantissa:
    if (charIs(c, kDigit)) {
      return scan.state;
    }
    if (c == '.' && !scan.pointSeen) {
      scan.pointSeen = true;
      return scan.state;
    }
    if (charIs(c, kExponentLetter)) {
      return State::Exponent;
    }
    // A sign right after the mantissa opens an exponent without a letter, as in "1+5".
    return charIs(c, kSign) ? State::ExponentSign : State::NotNumbers;
  case State::Exponent:
    if (charIs(c, kSign)) {
      return State::ExponentSign;
    }
    [[fallthrough]];
  case State::ExponentSign:
  case State::ExponentDigits:
    return charIs(c, kDigit) ? State::ExponentDigits : State::NotNumbers;
  case State::Sign:
    if (charIs(c, kExceptionalStart)) {
      return startWord(scan, c);
    }
    // Set before the call, since inValue switches on this state and would otherwise call itself
    // without end.
    scan.state = State::Mantissa; // the mantissa judges the character
    return inValue(scan, c);
  case State::Repeat:
    if (charIs(c, kSign)) {
      return State::RepeatSign;
    }
    [[fallthrough]];
  case State::RepeatSign:
    scan.state = State::Mantissa;
    scan.pointSeen = false;
    return inValue(scan, c);
  case State::Word:
    if (c == '(' && std::string_view(scan.word, scan.wordLength) == "nan") {
      return State::Payload;
    }
    if (scan.wordLength < NumbersOnlyScan::kWordLength) {
      scan.word[scan.wordLength++] = static_cast<char>(lowerCase(c));
      return wordCanGrow(scan) ? State::Word : State::NotNumbers;
    }
    return State::NotNumbers;
  case State::Payload:
    if (c == ')') {
      return State::AfterWord;
    }
    return charIs(c, kHexDigit) ? State::Payload : State::NotNumbers;
  default:
    return State::NotNumbers;
  }
}

// The first character of a value.
State valueStart(NumbersOnlyScan& scan, int c) {
  scan.pointSeen = c == '.';
  if (charIs(c, kMantissaChar)) {
    return State::Digits;
  }
  if (charIs(c, kSign)) {
    return State::Sign;
  }
  if (charIs(c, kExceptionalStart)) {
    return startWord(scan, c);
  }
  return State::NotNumbers;
}

} // namespace

void feedNumbersOnly(NumbersOnlyScan& scan, int c) {
  if (scan.state == State::NotNumbers || scan.state == State::Rest) {
    return;
  }
  if (separates(c) || c == '/') {
    if (scan.state != State::Between) {
      if (!valueEnds(scan)) {
        scan.state = State::NotNumbers;
        return;
      }
      scan.valueSeen = true;
    }
    scan.state = c == '/' ? State::Rest : State::Between;
    return;
  }
  if (scan.state == State::Between) {
    scan.state = valueStart(scan, c);
    return;
  }
  scan.state = inValue(scan, c);
}

// Takes a copy, so the end of input fed here leaves the caller's scan open for more text. "1 na"
// is refused only at this point, and a blank line or a lone slash is refused because no value was
// seen.
bool holdsOnlyNumbers(NumbersOnlyScan scan) {
  feedNumbersOnly(scan, kEndOfInput);
  return scan.state != State::NotNumbers && scan.valueSeen;
}

bool lineHoldsOnlyNumbers(LineSource& source) {
  source.beginLine(); // the line skipToText holds
  NumbersOnlyScan scan;
  // Goes on even when the verdict is settled, so that the line is consumed to its end.
  for (int c = source.peek(); c >= 0; c = source.peek()) {
    feedNumbersOnly(scan, c);
    source.advance();
  }
  source.finishLine();
  return holdsOnlyNumbers(scan);
}

} // namespace torivect::report
