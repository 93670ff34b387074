#pragma once
// A number as the tests type it, turned into the float a well-behaved reader gives for it.
// The conversion is the standard library's, so a table written as typed text serves both the
// arithmetic tests and the sessions that type the same text.

#include <charconv>
#include <string_view>

namespace torivect::testing {

// The float nearest to a plain decimal text; leading blanks (the padding of a shown field) are
// passed over. An empty text is 0: a field never entered, which a zero cylinder or magnitude
// makes irrelevant to every shown result.
inline float typedNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  float value = 0.0f;
  if (!text.empty()) {
    std::from_chars(text.data(), text.data() + text.size(), value);
  }
  return value;
}

} // namespace torivect::testing
