#pragma once
// Console lines. Every line ends with CR LF, written explicitly.
// A plain text line is one blank, the text, CR LF; a blank line is the text " ". A result
// line is its pieces side by side with nothing added, then CR LF.

#include <cstdint>
#include <initializer_list>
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

} // namespace torivect
