/*
 * Turns the text of one page field into a float and the answer line that stands for it, or into a
 * refusal with a short reason. readField trims the text, makes a lone decimal comma a point and
 * refuses characters that would separate values; then takeExceptional tries inf and nan, and
 * takeDecimal collects a finite number for convertDecimal. They share one position that moves past
 * what has been read, and the number is accepted if that position has reached the end of the text.
 */
#include "web/field_text.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "textio/character_classes.h"
#include "textio/decimal_conversion.h"
#include "textio/number_fields.h"

namespace torivect::web {
namespace {

constexpr std::string_view kEmpty = "a number is needed";
constexpr std::string_view kSeveral = "one value only";
constexpr std::string_view kNotNumber = "not a number";
constexpr std::string_view kTrailing = "nothing may follow the number";

int lowerCase(char c) {
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : static_cast<unsigned char>(c);
}

bool isDigit(char c) {
  return byteIs(static_cast<unsigned char>(c), kDigit);
}

// The text from `at` on as the letters of `word` in any case; moves `at` past them.
bool takeWord(std::string_view text, std::size_t& at, std::string_view word) {
  // The position must not lie beyond the text, or this unsigned subtraction would wrap. On failure
  // it stays where it was.
  if (text.size() - at < word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lowerCase(text[at + i]) != word[i]) {
      return false;
    }
  }
  at += word.size();
  return true;
}

// inf, infinity, nan, nan(hex digits) after the sign; false when none is at `at`.
bool takeExceptional(std::string_view text, std::size_t& at, bool negative, float& value) {
  if (takeWord(text, at, "inf")) {
    // The longer spelling is optional: infx stops after inf, and the x left over is refused by
    // readField.
    takeWord(text, at, "inity");
    const float infinity = std::numeric_limits<float>::infinity();
    value = negative ? -infinity : infinity;
    return true;
  }
  if (!takeWord(text, at, "nan")) {
    return false;
  }
  if (at < text.size() && text[at] == '(') {
    std::size_t close = at + 1;
    while (close < text.size() && byteIs(static_cast<unsigned char>(text[close]), kHexDigit)) {
      ++close;
    }
    // The hex digits may be absent, as in nan(), and are checked but not kept in the value.
    // Failing here leaves the position past nan, so the caller has to set it back.
    if (close == text.size() || text[close] != ')') {
      return false;
    }
    at = close + 1;
  }
  const float quiet = std::numeric_limits<float>::quiet_NaN();
  value = negative ? -quiet : quiet;
  return true;
}

// A finite number's digits and exponent at `at`; false when they do not form one.
bool takeDecimal(std::string_view text, std::size_t& at, DecimalText& decimal) {
  bool digitSeen = false;
  // A second point ends the loop, so 1.2.3 is read as 1.2 and the rest is left over.
  while (at < text.size() && (isDigit(text[at]) || (text[at] == '.' && !decimal.pointSeen))) {
    if (text[at] == '.') {
      markDecimalPoint(decimal);
    } else {
      appendMantissaDigit(decimal, text[at]);
      digitSeen = true;
    }
    ++at;
  }
  if (!digitSeen) {
    return false;
  }
  if (at < text.size() && byteIs(static_cast<unsigned char>(text[at]), kExponentLetter)) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      decimal.exponentNegative = text[at] == '-';
      ++at;
    }
    // Once the letter is taken a digit must follow, so 1e and 1e+ are no numbers at all.
    if (at == text.size() || !isDigit(text[at])) {
      return false;
    }
    while (at < text.size() && isDigit(text[at])) {
      appendExponentDigit(decimal, text[at]);
      ++at;
    }
  }
  return true;
}

// The value with two decimals, as F6.2 rounds it but without its width.
std::string twoDecimals(float value, std::string_view answer) {
  const double hundredths = fixedHundredths(value);
  // Written as a negation so that a NaN takes this way too; below the limit the cast to 64 bits
  // cannot overflow.
  if (!(std::fabs(hundredths) < 1e15)) {
    return std::string(answer); // too wide to be worth the digits: the text as read
  }
  // Counts hundredths: 1.5 gives 150, and so 1, the point, 5 and 0. The sign comes from the value
  // itself, which keeps the minus of -0.00.
  const auto whole = static_cast<std::int64_t>(std::fabs(hundredths));
  std::string text = std::signbit(value) ? "-" : "";
  text += std::to_string(whole / 100);
  text += '.';
  text += static_cast<char>('0' + whole % 100 / 10);
  text += static_cast<char>('0' + whole % 10);
  return text;
}

FieldReading refused(std::string_view reason) {
  FieldReading reading;
  reading.message = reason;
  return reading;
}

} // namespace

FieldReading readField(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return refused(kEmpty);
  }
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);

  std::string answer(text);
  // Exactly one comma and no point: the first comma found is also the last.
  const bool decimalComma = answer.find(',') != std::string::npos &&
                            answer.find(',') == answer.rfind(',') &&
                            answer.find('.') == std::string::npos;
  if (decimalComma) {
    answer[answer.find(',')] = '.';
  }
  // Comes before any parsing, so 1 2 gets this reason and not the one for trailing text.
  if (answer.find_first_of(" \t,/*") != std::string::npos) {
    return refused(kSeveral);
  }
  for (const char c : answer) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return refused(kNotNumber);
    }
  }

  std::size_t at = 0;
  bool negative = false;
  if (answer[0] == '+' || answer[0] == '-') {
    negative = answer[0] == '-';
    at = 1;
  }
  FieldReading reading;
  DecimalText decimal;
  resetDecimalText(decimal);
  decimal.negative = negative;
  if (!takeExceptional(answer, at, negative, reading.value)) {
    // Starts again just after the sign, whatever the failed attempt has moved past.
    at = negative || answer[0] == '+' ? 1 : 0;
    if (!takeDecimal(answer, at, decimal)) {
      return refused(kNotNumber);
    }
    reading.value = convertDecimal(decimal);
  }
  if (at != answer.size()) {
    return refused(kTrailing);
  }
  reading.accepted = true;
  if (decimalComma) {
    // Uses the answer, so it must come before the move below.
    reading.message = "read as " + twoDecimals(reading.value, answer);
  }
  reading.answer = std::move(answer);
  return reading;
}

} // namespace torivect::web
