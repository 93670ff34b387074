#include "textio/number_reader.h"

#include <limits>
#include <string>
#include <string_view>

#include "textio/console.h"
#include "textio/decimal_conversion.h"

// Free-form numbers: one read operation fills its targets in order from a line source.
//
// The characters are streamed straight from the source: the state tables look ahead only at
// the source's own next character (peekChar; readPlainDecimal scans a plain decimal within the
// bytes already buffered before it consumes any), and the value text is a bounded
// DecimalText, so neither a long run of blanks nor a very long number costs memory beyond the
// source's block buffer.
//
// Choices made where the character tables say nothing:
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
};

// One value as read: null or a number, and how many targets it serves (1 without a repeat).
struct ValueRead {
  ValueKind kind = ValueKind::Null;
  std::int32_t repeatCount = 1;
};

// ---------------------------------------------------------------------------------------
// Character classes (single bytes, no locale).

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}
bool isSign(int c) {
  return c == '+' || c == '-';
}
bool isWhiteSpace(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == kEndOfLine;
}
bool isTerminator(int c) {
  return isWhiteSpace(c) || c == ',' || c == '/' || c == kEndOfInput;
}
bool isExponentLetter(int c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}
bool isExceptionalStart(int c) {
  return c == 'I' || c == 'i' || c == 'N' || c == 'n';
}
bool isHexDigit(int c) {
  return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int lowerCase(int c) {
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// ---------------------------------------------------------------------------------------
// Failures.

[[noreturn]] void fail(const NumberReadState& state, std::string_view problem) {
  fatalIoStop(problem, sourceLocation(state.source));
}

// A problem text with its item number in place of "%d".
[[noreturn]] void failItem(const NumberReadState& state, std::string_view before,
                           std::string_view after) {
  std::string problem(before);
  problem += std::to_string(state.itemNumber);
  problem += after;
  fail(state, problem);
}

[[noreturn]] void failEndOfFile(const NumberReadState& state) {
  fail(state, "End of file");
}
// A malformed value: the character that does not fit belongs to the text found.
[[noreturn]] void failMalformed(NumberReadState& state, std::string_view before,
                                std::string_view after) {
  noteFound(state.source, peekChar(state.source));
  failItem(state, before, after);
}

[[noreturn]] void failBadReal(NumberReadState& state) {
  failMalformed(state, "Bad real number in item ", " of list input");
}
[[noreturn]] void failBadInteger(NumberReadState& state) {
  failMalformed(state, "Bad integer for item ", " in list input");
}
[[noreturn]] void failIntegerOverflow(const NumberReadState& state) {
  failItem(state, "Integer overflow while reading item ", "");
}
[[noreturn]] void failBadInfinity(NumberReadState& state) {
  failMalformed(state, "Bad infinity in item ", " of list input");
}
[[noreturn]] void failBadNotANumber(NumberReadState& state) {
  failMalformed(state, "Bad not-a-number in item ", " of list input");
}

// ---------------------------------------------------------------------------------------
// Character stream.

int peek(NumberReadState& state) {
  return peekChar(state.source);
}
// Consumes the next character, which belongs to the text of the item being read.
void consume(NumberReadState& state) {
  noteFound(state.source, peekChar(state.source));
  advanceChar(state.source);
}

// Skips white space across line ends; the end of the input here ends the operation.
void skipWhiteSpace(NumberReadState& state) {
  for (;;) {
    skipLineBlanks(state.source);
    const int c = peek(state);
    if (c == kEndOfInput) {
      failEndOfFile(state);
    }
    if (!isWhiteSpace(c)) {
      return;
    }
    consume(state); // the end of a line (or a blank skipLineBlanks left)
  }
}

// Digits counted for a possible repeat count, held just above kMaxRepeatCount at most.
struct DigitCount {
  std::int64_t value = 0;
};

void countDigit(DigitCount& count, int c, std::int64_t cap) {
  count.value = count.value * 10 + (c - '0');
  if (count.value > cap) {
    count.value = cap + 1;
  }
}

// Judges the digits before a '*'; returns the count.
std::int32_t takeRepeatCount(const NumberReadState& state, const DigitCount& count) {
  if (count.value == 0) {
    failItem(state, "Zero repeat count in item ", " of list input");
  }
  if (count.value > kMaxRepeatCount) {
    failItem(state, "Repeat count overflow in item ", " of list input");
  }
  return static_cast<std::int32_t>(count.value);
}

// ---------------------------------------------------------------------------------------
// Exceptional real forms: inf, infinity, nan, nan(hex).

// Consumes the next character if it is the given lower-case letter in either case.
bool takeLetter(NumberReadState& state, char letter) {
  if (lowerCase(peek(state)) != letter) {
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
  if (lowerCase(peek(state)) == 'i') {
    consume(state);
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
      if (!isHexDigit(c)) {
        failBadNotANumber(state);
      }
      consume(state);
    }
  }
  const float quiet = std::numeric_limits<float>::quiet_NaN();
  return negative ? -quiet : quiet;
}

float readExceptional(NumberReadState& state, bool negative) {
  return lowerCase(peek(state)) == 'i' ? readInfinity(state, negative)
                                       : readNotANumber(state, negative);
}

// ---------------------------------------------------------------------------------------
// Real values.

enum class RealState {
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

struct RealLexer {
  RealState state = RealState::Start;
  DecimalText text;
  DigitCount repeatDigits;
  ValueRead result;
  bool isExceptional = false;
  float exceptional = 0.0f;
};

// A sign of the mantissa. Returns the next state: an exceptional form may follow a sign
// only where allowExceptional is set (at the start, not after a repeat prefix).
RealState takeMantissaSign(NumberReadState& state, RealLexer& lexer, int c, bool allowExceptional) {
  consume(state);
  lexer.text.negative = c == '-';
  if (allowExceptional && isExceptionalStart(peek(state))) {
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

RealState takeMantissaDigit(NumberReadState& state, RealLexer& lexer, int c, RealState next) {
  consume(state);
  appendMantissaDigit(lexer.text, static_cast<char>(c));
  return next;
}

RealState takeExponentDigit(NumberReadState& state, RealLexer& lexer, int c) {
  consume(state);
  appendExponentDigit(lexer.text, static_cast<char>(c));
  return RealState::ExponentDigits;
}

RealState takePoint(NumberReadState& state, RealLexer& lexer) {
  consume(state);
  markDecimalPoint(lexer.text);
  return RealState::Mantissa;
}

RealState realStart(NumberReadState& state, RealLexer& lexer, int c) {
  if (isDigit(c)) {
    countDigit(lexer.repeatDigits, c, kMaxRepeatCount);
    return takeMantissaDigit(state, lexer, c, RealState::Digits);
  }
  if (c == '.') {
    return takePoint(state, lexer);
  }
  if (isSign(c)) {
    return takeMantissaSign(state, lexer, c, true);
  }
  if (isExceptionalStart(c)) {
    return RealState::Exceptional;
  }
  failBadReal(state);
}

RealState realDigits(NumberReadState& state, RealLexer& lexer, int c) {
  if (isDigit(c)) {
    countDigit(lexer.repeatDigits, c, kMaxRepeatCount);
    return takeMantissaDigit(state, lexer, c, RealState::Digits);
  }
  if (c == '.') {
    return takePoint(state, lexer);
  }
  if (isExponentLetter(c)) {
    consume(state);
    return RealState::Exponent;
  }
  if (isSign(c)) {
    return takeExponentSign(state, lexer, c);
  }
  if (c == '*') {
    consume(state);
    lexer.result.repeatCount = takeRepeatCount(state, lexer.repeatDigits);
    lexer.text = DecimalText{};
    return RealState::Repeat;
  }
  if (isTerminator(c)) {
    return RealState::Done;
  }
  failBadReal(state);
}

RealState realMantissa(NumberReadState& state, RealLexer& lexer, int c) {
  if (isDigit(c)) {
    return takeMantissaDigit(state, lexer, c, RealState::Mantissa);
  }
  if (c == '.' && !lexer.text.pointSeen) {
    return takePoint(state, lexer);
  }
  if (isExponentLetter(c)) {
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

RealState realExponent(NumberReadState& state, RealLexer& lexer, int c) {
  if (isSign(c)) {
    return takeExponentSign(state, lexer, c);
  }
  if (isDigit(c)) {
    return takeExponentDigit(state, lexer, c);
  }
  failBadReal(state);
}

RealState realExponentSign(NumberReadState& state, RealLexer& lexer, int c) {
  if (isDigit(c)) {
    return takeExponentDigit(state, lexer, c);
  }
  failBadReal(state);
}

RealState realExponentDigits(NumberReadState& state, RealLexer& lexer, int c) {
  if (isDigit(c)) {
    return takeExponentDigit(state, lexer, c);
  }
  if (isTerminator(c)) {
    return RealState::Done;
  }
  failBadReal(state);
}

RealState realRepeat(NumberReadState& state, RealLexer& lexer, int c) {
  if (isTerminator(c)) {
    lexer.result.kind = ValueKind::Null; // r null values
    return RealState::Done;
  }
  if (isSign(c)) {
    return takeMantissaSign(state, lexer, c, false);
  }
  return RealState::Mantissa; // not consumed: the mantissa judges it
}

RealState realExceptional(NumberReadState& state, RealLexer& lexer) {
  lexer.exceptional = readExceptional(state, lexer.text.negative);
  lexer.isExceptional = true;
  return RealState::Done;
}

// The common real value, an unsigned plain decimal ("1.25", "90", ".5"), read straight from
// the source's buffer. It is the value that the state table reads through Start or Digits and
// Mantissa, and it ends at the same terminators; a short one (at most kExactIntegerDigits
// significant digits, at most kExactPowerOfTen after the point) is converted on the spot
// exactly as convertDecimal converts it, a longer one through the same DecimalText that the
// state table fills. Anything else (a sign, an exponent, a '*', a letter, a second point) or
// a value that reaches the end of the buffered bytes is left to the state table: returns false
// without consuming anything.
bool readPlainDecimal(NumberReadState& state, float& value) {
  const unsigned char* bytes = bufferedBytes(state.source);
  const std::size_t available = bufferedLineBytes(state.source);
  constexpr std::size_t kNoPoint = static_cast<std::size_t>(-1);
  std::size_t point = kNoPoint;
  std::size_t significant = 0; // digits from the first that is not a leading zero
  std::uint32_t integer = 0;   // the first kExactIntegerDigits of them
  std::size_t i = 0;
  for (; i < available; ++i) {
    const int c = bytes[i];
    if (isDigit(c)) {
      if (significant != 0 || c != '0') {
        ++significant;
        if (significant <= kExactIntegerDigits) {
          integer = integer * 10u + static_cast<std::uint32_t>(c - '0');
        }
      }
    } else if (c == '.' && point == kNoPoint) {
      point = i;
    } else {
      break;
    }
  }
  if (i == 0 || i == available) {
    return false;
  }
  // The terminator: white space (a CR too, whether or not an LF follows it, and the LF that
  // ends the line), a comma or a slash. It lies within the length limit, so it is read as is.
  const int next = bytes[i];
  if (next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != ',' && next != '/') {
    return false;
  }
  const std::size_t fractionDigits = point == kNoPoint ? 0 : i - point - 1;
  if (significant <= kExactIntegerDigits &&
      fractionDigits <= static_cast<std::size_t>(kExactPowerOfTen)) {
    value = scaleExactInteger(integer, -static_cast<std::int64_t>(fractionDigits));
  } else {
    DecimalText text;
    for (std::size_t k = 0; k < i; ++k) {
      if (k == point) {
        markDecimalPoint(text);
      } else {
        appendMantissaDigit(text, static_cast<char>(bytes[k]));
      }
    }
    value = convertDecimal(text);
  }
  consumePlainChars(state.source, i);
  return true;
}

// Reads one real value that begins at a character other than a comma, a slash or the end
// of the input. Stores it in value unless it is null.
ValueRead readRealValue(NumberReadState& state, float& value) {
  if (readPlainDecimal(state, value)) {
    return ValueRead{ValueKind::Number, 1};
  }
  RealLexer lexer;
  lexer.result.kind = ValueKind::Number;
  while (lexer.state != RealState::Done) {
    const int c = peek(state);
    switch (lexer.state) {
    case RealState::Start:
      lexer.state = realStart(state, lexer, c);
      break;
    case RealState::Digits:
      lexer.state = realDigits(state, lexer, c);
      break;
    case RealState::Mantissa:
      lexer.state = realMantissa(state, lexer, c);
      break;
    case RealState::Exponent:
      lexer.state = realExponent(state, lexer, c);
      break;
    case RealState::ExponentSign:
      lexer.state = realExponentSign(state, lexer, c);
      break;
    case RealState::ExponentDigits:
      lexer.state = realExponentDigits(state, lexer, c);
      break;
    case RealState::Repeat:
      lexer.state = realRepeat(state, lexer, c);
      break;
    case RealState::Exceptional:
      lexer.state = realExceptional(state, lexer);
      break;
    case RealState::Done:
      break;
    }
  }
  if (lexer.isExceptional) {
    value = lexer.exceptional;
  } else if (lexer.result.kind == ValueKind::Number) {
    value = convertDecimal(lexer.text);
  }
  return lexer.result;
}

// ---------------------------------------------------------------------------------------
// Integer values.

enum class IntegerState { Start, Digits, Signed, SignedDigits, Repeat, Done };

// Magnitudes are held just above the largest accepted one at most.
constexpr std::int64_t kMaxIntegerMagnitude = std::numeric_limits<std::int32_t>::max();

struct IntegerLexer {
  IntegerState state = IntegerState::Start;
  bool negative = false;
  DigitCount magnitude;
  ValueRead result;
};

IntegerState takeIntegerDigit(NumberReadState& state, IntegerLexer& lexer, int c,
                              IntegerState next) {
  consume(state);
  countDigit(lexer.magnitude, c, kMaxIntegerMagnitude);
  return next;
}

IntegerState takeIntegerSign(NumberReadState& state, IntegerLexer& lexer, int c) {
  consume(state);
  lexer.negative = c == '-';
  return IntegerState::Signed;
}

IntegerState integerStart(NumberReadState& state, IntegerLexer& lexer, int c) {
  if (isDigit(c)) {
    return takeIntegerDigit(state, lexer, c, IntegerState::Digits);
  }
  if (isSign(c)) {
    return takeIntegerSign(state, lexer, c);
  }
  failBadInteger(state);
}

IntegerState integerDigits(NumberReadState& state, IntegerLexer& lexer, int c) {
  if (isDigit(c)) {
    return takeIntegerDigit(state, lexer, c, IntegerState::Digits);
  }
  if (c == '*') {
    consume(state);
    lexer.result.repeatCount = takeRepeatCount(state, lexer.magnitude);
    lexer.magnitude = DigitCount{};
    return IntegerState::Repeat;
  }
  if (isTerminator(c)) {
    return IntegerState::Done;
  }
  failBadInteger(state);
}

IntegerState integerSigned(NumberReadState& state, IntegerLexer& lexer, int c) {
  if (isDigit(c)) {
    return takeIntegerDigit(state, lexer, c, IntegerState::SignedDigits);
  }
  failBadInteger(state);
}

IntegerState integerSignedDigits(NumberReadState& state, IntegerLexer& lexer, int c) {
  if (isDigit(c)) {
    return takeIntegerDigit(state, lexer, c, IntegerState::SignedDigits);
  }
  if (isTerminator(c)) {
    return IntegerState::Done;
  }
  failBadInteger(state);
}

IntegerState integerRepeat(NumberReadState& state, IntegerLexer& lexer, int c) {
  if (isTerminator(c)) {
    lexer.result.kind = ValueKind::Null; // r null values
    return IntegerState::Done;
  }
  if (isSign(c)) {
    return takeIntegerSign(state, lexer, c);
  }
  if (isDigit(c)) {
    return takeIntegerDigit(state, lexer, c, IntegerState::SignedDigits);
  }
  failBadInteger(state);
}

// Reads one integer value that begins at a character other than a comma, a slash or the
// end of the input. Stores it in value unless it is null.
ValueRead readIntegerValue(NumberReadState& state, std::int32_t& value) {
  IntegerLexer lexer;
  lexer.result.kind = ValueKind::Number;
  while (lexer.state != IntegerState::Done) {
    const int c = peek(state);
    switch (lexer.state) {
    case IntegerState::Start:
      lexer.state = integerStart(state, lexer, c);
      break;
    case IntegerState::Digits:
      lexer.state = integerDigits(state, lexer, c);
      break;
    case IntegerState::Signed:
      lexer.state = integerSigned(state, lexer, c);
      break;
    case IntegerState::SignedDigits:
      lexer.state = integerSignedDigits(state, lexer, c);
      break;
    case IntegerState::Repeat:
      lexer.state = integerRepeat(state, lexer, c);
      break;
    case IntegerState::Done:
      break;
    }
  }
  if (lexer.result.kind == ValueKind::Number) {
    if (lexer.magnitude.value > kMaxIntegerMagnitude) {
      failIntegerOverflow(state);
    }
    const auto magnitude = static_cast<std::int32_t>(lexer.magnitude.value);
    value = lexer.negative ? -magnitude : magnitude;
  }
  return lexer.result;
}

// ---------------------------------------------------------------------------------------
// One read operation.

ValueRead readValue(NumberReadState& state, float& value) {
  return readRealValue(state, value);
}
ValueRead readValue(NumberReadState& state, std::int32_t& value) {
  return readIntegerValue(state, value);
}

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

// Fills one target: nothing after a slash, the repeated value while a repeat lasts, else
// the next value behind its separator.
template <typename Value> void readTarget(NumberReadState& state, Value& target, bool first) {
  ++state.itemNumber;
  beginFound(state.source, state.itemNumber);
  if (state.inputComplete) {
    return;
  }
  if (state.repeatRemaining > 0) {
    if (state.repeatedKind == ValueKind::Number) {
      giveRepeated(state, target);
    }
    --state.repeatRemaining;
    return;
  }
  skipWhiteSpace(state);
  if (!first) {
    const int c = peek(state);
    if (c == ',') {
      consume(state);
      skipWhiteSpace(state);
    } else if (c == '/') {
      consume(state);
      state.inputComplete = true;
      return;
    }
  }
  const int c = peek(state);
  if (c == ',' || c == '/') {
    return; // a null value; the separator is left for the next target
  }
  Value value{};
  beginFound(state.source, state.itemNumber); // the value's text starts behind its separator
  const ValueRead read = readValue(state, value);
  if (read.kind == ValueKind::Number) {
    target = value;
  }
  if (read.repeatCount > 1) {
    state.repeatRemaining = read.repeatCount - 1;
    state.repeatedKind = read.kind;
    rememberRepeated(state, value);
  }
}

template <typename Value>
void readOperation(LineSource& source, std::string_view operation, Value* const* targets,
                   int count) {
  source.operation = operation;
  NumberReadState state{source};
  beginFound(source, 0);
  beginLine(source);
  for (int i = 0; i < count; ++i) {
    readTarget(state, *targets[i], i == 0);
  }
  finishLine(source);
}

} // namespace

void readReal(LineSource& source, float& target) {
  float* const targets[] = {&target};
  readOperation(source, "readReal", targets, 1);
}

void readInteger(LineSource& source, std::int32_t& target) {
  std::int32_t* const targets[] = {&target};
  readOperation(source, "readInteger", targets, 1);
}

void readRealRow(LineSource& source, float& first, float& second, float& third, float& fourth) {
  float* const targets[] = {&first, &second, &third, &fourth};
  readOperation(source, "readRealRow", targets, 4);
}

// The console reads also name the prompt they answer, for the report of a failed read.
void readReal(float& target) {
  nameConsoleRead("readReal");
  readReal(console().input, target);
}

void readInteger(std::int32_t& target) {
  nameConsoleRead("readInteger");
  readInteger(console().input, target);
}

} // namespace torivect
