#include "textio/number_reader.h"

#include <limits>
#include <string>
#include <string_view>

#include "textio/character_classes.h"
#include "textio/decimal_conversion.h"

// Free-form numbers: one read operation fills its targets in order from a line source.
//
// The characters are streamed straight from the source: the state machines look ahead only at
// the source's own next character (peek) and take a run of digits through the source in one
// pass (takeWhile), and the value text is a bounded DecimalText, so neither a long run of
// blanks nor a very long number costs memory beyond the source's block buffer.
//
// A malformed value is judged once its line has been read to its end (LineSource::failInLine):
// a line beyond the length limit then fails with the record-length text, whatever is wrong on
// it, and an answer on a pipe is judged when its line is complete.
//
// Choices made where the value syntax leaves the order of judgement open:
// - Integer overflow is judged once the value has ended, at its terminator. A malformed
//   character before the terminator therefore wins: "99999999999x" fails as a bad integer,
//   "99999999999 x" as an overflow. This keeps digits before a '*' free to be a repeat
//   count of any size, which is judged (zero, above kMaxRepeatCount) at the '*' itself.
// - A repeat count is judged at its '*', before anything after it is looked at: "0*x" fails
//   with the zero repeat count.
// - A "nan(" payload cut off by the end of the line or of the input is malformed ("Bad
//   not-a-number"), like any other character inside the parentheses.
// - Every accepted "nan" form gives the default quiet not-a-number with the sign bit of its
//   sign; the payload digits are checked but not kept.

namespace torivect {

namespace {

enum class ValueKind { Null, Number };

// The state of one read operation; created at its start and dropped at its end.
struct NumberReadState {
  LineSource& source;
  std::int32_t itemNumber = 0;
  std::int32_t repeatRemaining = 0;
  ValueKind repeatedKind = ValueKind::Null;
  float repeatedReal = 0.0f;
  std::int32_t repeatedInteger = 0;
  bool inputComplete = false;
  // The one-line form of a row: the first thing that breaks it ends the read.
  bool oneLine = false;
  RowBreak broken = RowBreak::None;
  // Targets that no value filled.
  int targetsLeftOut = 0;
};

// One value as read: null or a number, and how many targets it serves (1 without a repeat).
struct ValueRead {
  ValueKind kind = ValueKind::Number;
  std::int32_t repeatCount = 1;
};

bool isDigit(int c) {
  return charIs(c, kDigit);
}
bool isSign(int c) {
  return charIs(c, kSign);
}
bool isTerminator(int c) {
  return charIs(c, kTerminator);
}
int lowerCase(int c) {
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// ---------------------------------------------------------------------------------------
// Failures.

[[noreturn]] void failEndOfFile(const NumberReadState& state) {
  state.source.failNothingFound(StopCause::EndOfFile, "End of file");
}

// A problem of the item being read, its item number between the two texts. It lies inside
// the current line, which is read to its end before the problem is reported; the text found
// is the whole value as written, up to its terminator.
[[noreturn]] void failItem(const NumberReadState& state, std::string_view before,
                           std::string_view after) {
  std::string problem(before);
  problem += std::to_string(state.itemNumber);
  problem += after;
  state.source.failInLine(StopCause::BadValue, problem);
}

[[noreturn]] void failBadReal(NumberReadState& state) {
  failItem(state, "Bad real number in item ", " of list input");
}
[[noreturn]] void failBadInteger(NumberReadState& state) {
  failItem(state, "Bad integer for item ", " in list input");
}
[[noreturn]] void failBadInfinity(NumberReadState& state) {
  failItem(state, "Bad infinity in item ", " of list input");
}
[[noreturn]] void failBadNotANumber(NumberReadState& state) {
  failItem(state, "Bad not-a-number in item ", " of list input");
}

// ---------------------------------------------------------------------------------------
// Character stream.

int peek(NumberReadState& state) {
  return state.source.peek();
}
void consume(NumberReadState& state) {
  state.source.advance();
}

// Skips white space across line ends and returns the character after it (not consumed); the
// end of the input here ends the operation.
int skipWhiteSpace(NumberReadState& state) {
  for (;;) {
    const int c = state.source.skipLineBlanks();
    if (c == kEndOfInput) {
      failEndOfFile(state);
    }
    if (!charIs(c, kWhiteSpace)) {
      return c;
    }
    state.source.advance(); // the end of a line (or a CR that skipLineBlanks left)
    state.source.beginItem(state.itemNumber); // the text found starts on the new line
  }
}

// ---------------------------------------------------------------------------------------
// What real and integer values share: leading unsigned digits that may be a repeat count, and
// what follows the '*' of one.

// The magnitude of the digits read so far, held just above the largest 32-bit integer at
// most: it serves as the repeat count before a '*' and as an integer's magnitude.
constexpr std::int64_t kMaxIntegerMagnitude = std::numeric_limits<std::int32_t>::max();

struct DigitCount {
  std::int64_t value = 0;
  void add(int c) {
    value = value * 10 + (c - '0');
    if (value > kMaxIntegerMagnitude) {
      value = kMaxIntegerMagnitude + 1;
    }
  }
};

// Consumes the '*' after the digits of a repeat count and judges the count.
void takeRepeatCount(NumberReadState& state, const DigitCount& count, ValueRead& result) {
  consume(state);
  if (count.value == 0) {
    failItem(state, "Zero repeat count in item ", " of list input");
  }
  if (count.value > kMaxRepeatCount) {
    failItem(state, "Repeat count overflow in item ", " of list input");
  }
  result.repeatCount = static_cast<std::int32_t>(count.value);
}

// Right after a repeat count's '*': a terminator (not consumed) makes r null values.
bool repeatsNull(int c, ValueRead& result) {
  if (isTerminator(c)) {
    result.kind = ValueKind::Null;
    return true;
  }
  return false;
}

// Runs a value's state machine to its end, from its first character c: nextState (one for
// each kind of value) takes the next character, not yet consumed, and returns the next state.
template <typename Lexer> void runStates(NumberReadState& state, Lexer& lexer, int c) {
  for (;;) {
    lexer.state = nextState(state, lexer, c);
    if (lexer.state == Lexer::State::Done) {
      return;
    }
    c = peek(state);
  }
}

// ---------------------------------------------------------------------------------------
// Exceptional real forms: inf, infinity, nan, nan(hex).

// Consumes the next character if it is the given lower-case letter in either case.
bool takeLetter(NumberReadState& state, char letter) {
  const int c = peek(state);
  if (lowerCase(c) != letter) {
    return false;
  }
  consume(state);
  return true;
}

float readInfinity(NumberReadState& state, bool negative) {
  consume(state); // 'i'
  if (!takeLetter(state, 'n') || !takeLetter(state, 'f')) {
    failBadInfinity(state);
  }
  if (takeLetter(state, 'i')) {
    for (const char letter : std::string_view("nity")) {
      if (!takeLetter(state, letter)) {
        failBadInfinity(state);
      }
    }
  }
  const float infinity = std::numeric_limits<float>::infinity();
  return negative ? -infinity : infinity;
}

float readNotANumber(NumberReadState& state, bool negative) {
  consume(state); // 'n'
  if (!takeLetter(state, 'a') || !takeLetter(state, 'n')) {
    failBadNotANumber(state);
  }
  if (peek(state) == '(') {
    consume(state);
    for (;;) {
      const int c = peek(state);
      if (c == ')') {
        consume(state);
        break;
      }
      if (!charIs(c, kHexDigit)) {
        failBadNotANumber(state);
      }
      consume(state);
    }
  }
  const float quiet = std::numeric_limits<float>::quiet_NaN();
  return negative ? -quiet : quiet;
}

// ---------------------------------------------------------------------------------------
// Real values.

struct RealLexer {
  enum class State {
    Start,
    Digits,
    Mantissa,
    Exponent,
    ExponentSign,
    ExponentDigits,
    Repeat,
    Exceptional,
    Done,
  };
  State state = State::Start;
  DecimalText text;
  ValueRead result;
  bool isExceptional = false;
  float exceptional = 0.0f;
};
using RealState = RealLexer::State;

// The digits of a mantissa without point, exponent or sign, as a count: the repeat count they
// are when a '*' follows. (Leading zeros are not kept, and do not change the count.)
DigitCount leadingCount(const DecimalText& text) {
  DigitCount count;
  for (std::size_t i = 0; i < text.digitCount; ++i) {
    count.add(text.digits[i]);
  }
  return count;
}

// A sign of the mantissa. An exceptional form may follow a sign only where allowExceptional
// is set (at the start, not after a repeat prefix).
RealState takeMantissaSign(NumberReadState& state, RealLexer& lexer, int c, bool allowExceptional) {
  consume(state);
  lexer.text.negative = c == '-';
  if (allowExceptional && charIs(peek(state), kExceptionalStart)) {
    return RealState::Exceptional;
  }
  return RealState::Mantissa;
}

// A sign that starts the exponent (after the mantissa, or after an exponent letter).
RealState takeExponentSign(NumberReadState& state, RealLexer& lexer, int c) {
  consume(state);
  lexer.text.exponentNegative = c == '-';
  return RealState::ExponentSign;
}

RealState takeExponentDigit(NumberReadState& state, RealLexer& lexer, int c) {
  consume(state);
  appendExponentDigit(lexer.text, static_cast<char>(c));
  return RealState::ExponentDigits;
}

// Collects the run of digits and points at the read position up to a second point, and
// returns the character after it: the "collect" of Digits and Mantissa for digits and the
// first point.
int takeMantissa(NumberReadState& state, RealLexer& lexer) {
  return state.source.takeWhile(kMantissaChar, [&lexer](int c) {
    if (c != '.') {
      appendMantissaDigit(lexer.text, static_cast<char>(c));
    } else if (!lexer.text.pointSeen) {
      markDecimalPoint(lexer.text);
    } else {
      return false; // a second point: malformed
    }
    return true;
  });
}

// After the mantissa, Digits and Mantissa alike: an exponent letter, a sign that starts the
// exponent, or the value's end.
RealState realAfterMantissa(NumberReadState& state, RealLexer& lexer, int c) {
  if (charIs(c, kExponentLetter)) {
    consume(state);
    return RealState::Exponent;
  }
  if (isSign(c)) {
    return takeExponentSign(state, lexer, c);
  }
  if (isTerminator(c)) {
    return RealState::Done;
  }
  failBadReal(state); // also a second point
}

RealState nextState(NumberReadState& state, RealLexer& lexer, int c) {
  switch (lexer.state) {
  case RealState::Start:
    if (charIs(c, kMantissaChar)) {
      return RealState::Digits; // not consumed: Digits collects it
    }
    if (isSign(c)) {
      return takeMantissaSign(state, lexer, c, true);
    }
    if (charIs(c, kExceptionalStart)) {
      return RealState::Exceptional;
    }
    failBadReal(state);
  case RealState::Digits:
    c = takeMantissa(state, lexer);
    if (c == '*' && !lexer.text.pointSeen && state.oneLine) {
      consume(state);
      state.broken = RowBreak::RepeatCount;
      return RealState::Done;
    }
    if (c == '*' && !lexer.text.pointSeen) {
      takeRepeatCount(state, leadingCount(lexer.text), lexer.result);
      resetDecimalText(lexer.text);
      return RealState::Repeat;
    }
    return realAfterMantissa(state, lexer, c);
  case RealState::Mantissa:
    return realAfterMantissa(state, lexer, takeMantissa(state, lexer));
  case RealState::Exponent:
    if (isSign(c)) {
      return takeExponentSign(state, lexer, c);
    }
    [[fallthrough]]; // a digit, as after the exponent's sign
  case RealState::ExponentSign:
    if (isDigit(c)) {
      return takeExponentDigit(state, lexer, c);
    }
    failBadReal(state);
  case RealState::ExponentDigits:
    c = state.source.takeWhile(kDigit, [&lexer](int digit) {
      appendExponentDigit(lexer.text, static_cast<char>(digit));
      return true;
    });
    if (isTerminator(c)) {
      return RealState::Done;
    }
    failBadReal(state);
  case RealState::Repeat:
    if (repeatsNull(c, lexer.result)) {
      return RealState::Done;
    }
    if (isSign(c)) {
      return takeMantissaSign(state, lexer, c, false);
    }
    return RealState::Mantissa; // not consumed: the mantissa judges it
  case RealState::Exceptional:
    lexer.exceptional = lowerCase(c) == 'i' ? readInfinity(state, lexer.text.negative)
                                            : readNotANumber(state, lexer.text.negative);
    lexer.isExceptional = true;
    return RealState::Done;
  case RealState::Done:
    break;
  }
  return RealState::Done;
}

// Reads one real value that begins at a character other than a comma, a slash or the end
// of the input. Stores it in value unless it is null.
ValueRead readValue(NumberReadState& state, int first, float& value) {
  RealLexer lexer;
  runStates(state, lexer, first);
  if (lexer.isExceptional) {
    value = lexer.exceptional;
  } else if (lexer.result.kind == ValueKind::Number) {
    value = convertDecimal(lexer.text);
  }
  return lexer.result;
}

// ---------------------------------------------------------------------------------------
// Integer values.

struct IntegerLexer {
  enum class State { Start, Digits, Signed, SignedDigits, Repeat, Done };
  State state = State::Start;
  bool negative = false;
  DigitCount magnitude; // also the repeat count before a '*'
  ValueRead result;
};
using IntegerState = IntegerLexer::State;

IntegerState takeIntegerSign(NumberReadState& state, IntegerLexer& lexer, int c) {
  consume(state);
  lexer.negative = c == '-';
  return IntegerState::Signed;
}

// Collects the digits at the read position; returns the character after them.
int takeIntegerDigits(NumberReadState& state, IntegerLexer& lexer) {
  return state.source.takeWhile(kDigit, [&lexer](int digit) {
    lexer.magnitude.add(digit);
    return true;
  });
}

// After the digits of an integer only its end may follow.
IntegerState integerEnd(NumberReadState& state, int c) {
  if (isTerminator(c)) {
    return IntegerState::Done;
  }
  failBadInteger(state);
}

IntegerState nextState(NumberReadState& state, IntegerLexer& lexer, int c) {
  switch (lexer.state) {
  case IntegerState::Start:
    if (isDigit(c)) {
      return IntegerState::Digits; // not consumed: Digits collects it
    }
    if (isSign(c)) {
      return takeIntegerSign(state, lexer, c);
    }
    failBadInteger(state);
  case IntegerState::Digits:
    c = takeIntegerDigits(state, lexer);
    if (c == '*') {
      takeRepeatCount(state, lexer.magnitude, lexer.result);
      lexer.magnitude = DigitCount{};
      return IntegerState::Repeat;
    }
    return integerEnd(state, c);
  case IntegerState::SignedDigits:
    return integerEnd(state, takeIntegerDigits(state, lexer));
  case IntegerState::Signed:
    if (isDigit(c)) {
      return IntegerState::SignedDigits;
    }
    failBadInteger(state);
  case IntegerState::Repeat:
    if (repeatsNull(c, lexer.result)) {
      return IntegerState::Done;
    }
    if (isSign(c)) {
      return takeIntegerSign(state, lexer, c);
    }
    if (isDigit(c)) {
      return IntegerState::SignedDigits;
    }
    failBadInteger(state);
  case IntegerState::Done:
    break;
  }
  return IntegerState::Done;
}

// Reads one integer value that begins at a character other than a comma, a slash or the
// end of the input. Stores it in value unless it is null.
ValueRead readValue(NumberReadState& state, int first, std::int32_t& value) {
  IntegerLexer lexer;
  runStates(state, lexer, first);
  if (lexer.result.kind == ValueKind::Number) {
    if (lexer.magnitude.value > kMaxIntegerMagnitude) {
      failItem(state, "Integer overflow while reading item ", "");
    }
    const auto magnitude = static_cast<std::int32_t>(lexer.magnitude.value);
    value = lexer.negative ? -magnitude : magnitude;
  }
  return lexer.result;
}

// ---------------------------------------------------------------------------------------
// One read operation.

void rememberRepeated(NumberReadState& state, float value) {
  state.repeatedReal = value;
}
void rememberRepeated(NumberReadState& state, std::int32_t value) {
  state.repeatedInteger = value;
}
void giveRepeated(const NumberReadState& state, float& target) {
  target = state.repeatedReal;
}
void giveRepeated(const NumberReadState& state, std::int32_t& target) {
  target = state.repeatedInteger;
}

// The one-line form's skip of white space: within the line. The end of the line there breaks
// the row; the end of the input ends it as in the batch run's rules.
int skipLineWhiteSpace(NumberReadState& state) {
  const int c = state.source.skipLineBlanks();
  if (c == kEndOfInput) {
    failEndOfFile(state);
  }
  if (c == kEndOfLine) {
    state.broken = RowBreak::LineEnd;
  }
  return c;
}

int skipInRow(NumberReadState& state) {
  return state.oneLine ? skipLineWhiteSpace(state) : skipWhiteSpace(state);
}

// Fills one target: nothing after a slash, the repeated value while a repeat lasts, else
// the next value behind its separator. By the one-line form, a null value, a slash or the
// line's end sets state.broken instead and fills nothing.
template <typename Value> void readTarget(NumberReadState& state, Value& target, bool first) {
  ++state.itemNumber;
  state.source.beginItem(state.itemNumber);
  if (state.inputComplete) {
    ++state.targetsLeftOut;
    return;
  }
  if (state.repeatRemaining > 0) {
    if (state.repeatedKind == ValueKind::Number) {
      giveRepeated(state, target);
    } else {
      ++state.targetsLeftOut;
    }
    --state.repeatRemaining;
    return;
  }
  int c = skipInRow(state);
  if (state.broken != RowBreak::None) {
    return;
  }
  if (!first) {
    if (c == ',') {
      state.source.advance();
      c = skipInRow(state);
      if (state.broken != RowBreak::None) {
        return;
      }
    } else if (c == '/' && state.oneLine) {
      state.broken = RowBreak::Slash;
      return;
    } else if (c == '/') {
      state.source.advance();
      state.inputComplete = true;
      ++state.targetsLeftOut;
      return;
    }
  }
  if ((c == ',' || c == '/') && state.oneLine) {
    state.broken = c == ',' ? RowBreak::NullValue : RowBreak::Slash;
    return;
  }
  if (c == ',' || c == '/') {
    ++state.targetsLeftOut;
    return; // a null value; the separator is left for the next target
  }
  Value value{};
  state.source.beginItem(state.itemNumber); // the value's text starts behind its separator
  const ValueRead read = readValue(state, c, value);
  if (state.broken != RowBreak::None) {
    return;
  }
  if (read.kind == ValueKind::Number) {
    target = value;
  } else {
    ++state.targetsLeftOut;
  }
  if (read.repeatCount > 1) {
    state.repeatRemaining = read.repeatCount - 1;
    state.repeatedKind = read.kind;
    rememberRepeated(state, value);
  }
}

// Whether a value follows the last target on its line: what a further target would find
// there, without crossing the line's end.
bool valueFollows(NumberReadState& state) {
  if (state.repeatRemaining > 0) {
    return true;
  }
  if (state.inputComplete) {
    return false;
  }
  int c = state.source.skipLineBlanks();
  if (c == ',') {
    state.source.advance();
    c = state.source.skipLineBlanks();
  }
  return c >= 0 && c != '/';
}

// One read operation; with seeRest it also tells whether a value follows on the line where
// it stops (the line is thrown away either way).
template <typename Value>
RowOutcome readOperation(LineSource& source, std::string_view operation, std::string_view serves,
                         Value* const* targets, int count, bool seeRest = false,
                         RowForm form = RowForm::FreeForm) {
  source.beginRead(operation, serves);
  NumberReadState state{source};
  state.oneLine = form == RowForm::OneLine;
  source.beginLine();
  RowOutcome outcome;
  for (int i = 0; i < count; ++i) {
    readTarget(state, *targets[i], i == 0);
    if (state.broken != RowBreak::None) {
      outcome.broken = state.broken;
      outcome.brokenItem = state.itemNumber;
      if (state.broken != RowBreak::RepeatCount) {
        source.beginItem(state.itemNumber); // a separator or the line's end: nothing found
      }
      source.finishLineAfterValue();
      return outcome;
    }
  }
  source.endItem();
  outcome.valueLeft = seeRest && valueFollows(state);
  outcome.valuesLeftOut = state.targetsLeftOut;
  source.finishLine();
  return outcome;
}

} // namespace

void readReal(LineSource& source, std::string_view serves, float& target) {
  float* const targets[] = {&target};
  readOperation(source, "readReal", serves, targets, 1);
}

void readInteger(LineSource& source, std::string_view serves, std::int32_t& target) {
  std::int32_t* const targets[] = {&target};
  readOperation(source, "readInteger", serves, targets, 1);
}

void readRealRow(LineSource& source, std::string_view serves, RowValues& row) {
  float* const targets[] = {&row[0], &row[1], &row[2], &row[3]};
  readOperation(source, "readRealRow", serves, targets, 4);
}

bool readRealRowSeeingRest(LineSource& source, std::string_view serves, RowValues& row) {
  float* const targets[] = {&row[0], &row[1], &row[2], &row[3]};
  return readOperation(source, "readRealRow", serves, targets, 4, true).valueLeft;
}

RowOutcome readRealRowChecked(LineSource& source, std::string_view serves, RowForm form,
                              RowValues& row) {
  float* const targets[] = {&row[0], &row[1], &row[2], &row[3]};
  return readOperation(source, "readRealRow", serves, targets, 4, true, form);
}

} // namespace torivect
