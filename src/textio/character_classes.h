#pragma once
// The classes of input characters that the line source and the number reader decide by: one
// table over the 256 byte values (no locale), and the two stream values that are no byte, the
// end of a line and the end of the input.

#include <array>
#include <cstdint>

namespace torivect {

// What the character stream yields besides bytes 0..255.
inline constexpr int kEndOfLine = -1;  // after the last character of a line ended by LF
inline constexpr int kEndOfInput = -2; // after a line ended by the end of the input, or no line

inline constexpr unsigned char kLf = 10;
inline constexpr unsigned char kCr = 13;

enum CharacterClass : std::uint16_t {
  kDigit = 1u << 0,            // '0'..'9'
  kBlank = 1u << 1,            // blank and tab: skipped as a run within a line
  kWhiteSpace = 1u << 2,       // blank, tab, CR (the end of a line is white space too)
  kTerminator = 1u << 3,       // white space, comma, slash (and the end of the input)
  kSign = 1u << 4,             // '+', '-'
  kExponentLetter = 1u << 5,   // 'E', 'e', 'D', 'd'
  kExceptionalStart = 1u << 6, // 'I', 'i', 'N', 'n'
  kHexDigit = 1u << 7,         // '0'..'9', 'A'..'F', 'a'..'f'
  kLineEndByte = 1u << 8,      // LF and CR: the bytes the line rules look at
  kMantissaChar = 1u << 9,     // digits and the point: the run of a mantissa
};

namespace detail {
constexpr std::array<std::uint16_t, 256> makeCharacterClasses() {
  std::array<std::uint16_t, 256> table{};
  const auto add = [&table](unsigned char c, unsigned bits) {
    table[c] = static_cast<std::uint16_t>(table[c] | bits);
  };
  for (unsigned char c = '0'; c <= '9'; ++c) {
    add(c, kDigit | kHexDigit | kMantissaChar);
  }
  add('.', kMantissaChar);
  for (unsigned char c = 'A'; c <= 'F'; ++c) {
    add(c, kHexDigit);
    add(static_cast<unsigned char>(c - 'A' + 'a'), kHexDigit);
  }
  add(' ', kBlank | kWhiteSpace | kTerminator);
  add('\t', kBlank | kWhiteSpace | kTerminator);
  add(kCr, kWhiteSpace | kTerminator | kLineEndByte);
  add(kLf, kLineEndByte); // never seen inside a line: the line source turns it into kEndOfLine
  add(',', kTerminator);
  add('/', kTerminator);
  add('+', kSign);
  add('-', kSign);
  for (const char c : {'E', 'e', 'D', 'd'}) {
    add(static_cast<unsigned char>(c), kExponentLetter);
  }
  for (const char c : {'I', 'i', 'N', 'n'}) {
    add(static_cast<unsigned char>(c), kExceptionalStart);
  }
  return table;
}
} // namespace detail

inline constexpr std::array<std::uint16_t, 256> kCharacterClasses = detail::makeCharacterClasses();

// Whether a byte (0..255) is of the class.
constexpr bool byteIs(unsigned char c, CharacterClass cls) {
  return (kCharacterClasses[c] & cls) != 0;
}

// The same for a stream value: kEndOfLine is white space and a terminator, kEndOfInput a
// terminator only.
constexpr bool charIs(int c, CharacterClass cls) {
  if (c >= 0) {
    return byteIs(static_cast<unsigned char>(c), cls);
  }
  if (c == kEndOfLine) {
    return cls == kWhiteSpace || cls == kTerminator;
  }
  return cls == kTerminator;
}

static_assert(charIs('7', kDigit) && !charIs('a', kDigit) && charIs('a', kHexDigit));
static_assert(charIs(kEndOfLine, kWhiteSpace) && !charIs(kEndOfInput, kWhiteSpace));
static_assert(charIs(kEndOfInput, kTerminator) && charIs('/', kTerminator));
static_assert(!charIs(';', kTerminator) && !charIs('\n', kWhiteSpace));

} // namespace torivect
