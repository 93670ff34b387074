#pragma once
// Console lines and fixed-width number fields. Every line ends with CR LF, written explicitly.
// A plain text line is one blank, the text, CR LF; a blank line is the text " ". A result
// line is its pieces side by side with nothing added, then CR LF.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace torivect {

inline constexpr std::string_view kLineEnd = "\r\n";

struct ResultPiece {
  enum class Kind { Text, Fixed, Integer };
  Kind kind = Kind::Text;
  std::string_view text;         // Kind::Text
  float fixedValue = 0.0f;       // Kind::Fixed, shown as F6.2
  std::int32_t integerValue = 0; // Kind::Integer, shown as I3
};

inline ResultPiece textPiece(std::string_view text) {
  return {ResultPiece::Kind::Text, text, 0.0f, 0};
}
inline ResultPiece fixedPiece(float value) {
  return {ResultPiece::Kind::Fixed, {}, value, 0};
}
inline ResultPiece integerPiece(std::int32_t value) {
  return {ResultPiece::Kind::Integer, {}, 0.0f, value};
}

// Each writes its line(s) to the console output at once: one write per completed line. A
// console that refuses output ends the program through fatalIoStop on channel 6.
void writeTextLine(std::string_view text);
void writeBlankLines(int count);
void writeResultLine(std::initializer_list<ResultPiece> pieces);

// F6.2: exactly 6 characters. The exact value of the float times 100, rounded to the nearest
// integer with ties to even; "-" for a set sign bit (also -0 and values that round to zero);
// "NaN", "+Inf", "-Inf"; six asterisks when the text does not fit.
std::string formatFixed(float value);

// I3 or I6 (width 3 or 6): right-justified decimal, asterisks when it does not fit.
std::string formatInteger(std::int32_t value, int width);

} // namespace torivect
