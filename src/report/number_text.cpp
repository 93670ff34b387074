#include "report/number_text.h"

#include <charconv>

namespace torivect::report {

std::string fixed(double value, int decimals) {
  char buffer[400];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) {
    return "?";
  }
  std::string text(buffer, end);
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

std::string shownAxis(double axis, int decimals) {
  std::string text = fixed(axis, decimals);
  return text.rfind("180", 0) == 0 ? fixed(0.0, decimals) : text;
}

std::string shortestFloat(float value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

} // namespace torivect::report
