/*
 * Builds expected screen text by plain concatenation; a count of zero or less gives an empty
 * string, and errorLine adds no line end.
 */
#include "support/screens.h"

namespace torivect::testing {

std::string line(std::string_view text) {
  std::string s = " ";
  s += text;
  s += "\r\n";
  return s;
}

std::string blanks(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += "  \r\n";
  }
  return s;
}

std::string errorLine(std::string_view problem) {
  return "TORIVECT run-time error: " + std::string(problem);
}

} // namespace torivect::testing
