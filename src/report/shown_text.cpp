/*
 * Turns arbitrary bytes into text that can be displayed, for plain output through shownName and
 * for markup through xmlText. Both walk the input from front to back and let decode judge the
 * sequence at the current position. A length of zero means that one bad byte is handled and the
 * walk moves on by one; otherwise the whole sequence is copied, escaped or replaced, then skipped.
 */
#include "report/shown_text.h"

#include <cstdint>

namespace torivect::report {
namespace {

struct Decoded {
  std::size_t length = 0; // 0: the byte at the position starts no valid sequence
  std::uint32_t codePoint = 0;
};

// The UTF-8 sequence at `at`, by the rules of RFC 3629: no overlong forms, no surrogates,
// nothing past U+10FFFF.
Decoded decode(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) {
    return {1, first};
  }
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  std::uint32_t lowest = 0;
  // C0 and C1 could only start overlong forms of values below 0x80, and 80 to BF are continuation
  // bytes, so these all fall to the last branch.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    codePoint = first & 0x1Fu;
    lowest = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    codePoint = first & 0x0Fu;
    lowest = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    codePoint = first & 0x07u;
    lowest = 0x10000;
  } else {
    return {};
  }
  // Must come before the loop, which would otherwise read past the end of a text that stops inside
  // a sequence.
  if (text.size() - at < length) {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0u) != 0x80u) {
      return {};
    }
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  // The lead byte alone does not rule these out: E0 80 80 gives 0, below 0x800; ED A0 80 gives
  // 0xD800, a surrogate; F4 90 80 80 gives 0x110000.
  if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return {};
  }
  return {length, codePoint};
}

// Control characters and the two noncharacters that XML does not allow.
bool unshowable(std::uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0xFFFE ||
         codePoint == 0xFFFF;
}

void addHexEscape(std::string& out, unsigned char byte) {
  constexpr const char* kDigits = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0Fu];
}

} // namespace

std::string shownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  std::size_t at = 0;
  while (at < name.size()) {
    const Decoded d = decode(name, at);
    if (d.length == 0) {
      addHexEscape(shown, static_cast<unsigned char>(name[at]));
      at += 1;
      continue;
    }
    // Doubling the backslash keeps a name that really holds the four characters \x01 apart from
    // one whose byte 01 was escaped.
    if (d.codePoint == '\\') {
      shown += "\\\\";
    } else if (d.codePoint == '\n') {
      shown += "\\n";
    } else if (d.codePoint == '\t') {
      shown += "\\t";
    } else if (d.codePoint == '\r') {
      shown += "\\r";
    } else if (unshowable(d.codePoint)) {
      for (std::size_t i = 0; i < d.length; ++i) {
        addHexEscape(shown, static_cast<unsigned char>(name[at + i]));
      }
    } else {
      shown.append(name.substr(at, d.length));
    }
    at += d.length;
  }
  return shown;
}

std::string xmlText(std::string_view text) {
  constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD
  std::string escaped;
  escaped.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Decoded d = decode(text, at);
    if (d.length == 0) {
      escaped += kReplacement;
      // One byte only: a sequence cut after two bytes yields two replacements, and a valid
      // character right after it is still found.
      at += 1;
      continue;
    }
    switch (d.codePoint) {
    case '&':
      escaped += "&amp;";
      break;
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    case '"':
      escaped += "&quot;";
      break;
    default:
      if (unshowable(d.codePoint)) {
        escaped += kReplacement;
      } else {
        escaped.append(text.substr(at, d.length));
      }
      break;
    }
    at += d.length;
  }
  return escaped;
}

} // namespace torivect::report
