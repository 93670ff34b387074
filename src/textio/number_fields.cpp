#include "textio/number_fields.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace torivect {
namespace {

std::string rightJustify(std::string_view text, std::size_t width) {
  if (text.size() > width) {
    return std::string(width, '*');
  }
  std::string field(width - text.size(), ' ');
  field += text;
  return field;
}

} // namespace

std::string formatFixed(float value) {
  constexpr std::size_t kWidth = 6;
  if (std::isnan(value)) {
    return rightJustify("NaN", kWidth);
  }
  if (std::isinf(value)) {
    return rightJustify(value > 0 ? "+Inf" : "-Inf", kWidth);
  }
  std::string text;
  if (std::signbit(value)) {
    text += '-';
  }
  // Anything from 1e7 up needs more than 6 characters.
  if (!(std::fabs(value) < 1e7f)) {
    return std::string(kWidth, '*');
  }
  const double hundredths = fixedHundredths(value);
  auto count = static_cast<std::uint64_t>(hundredths);
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, count);
  (void)ec;
  std::string number(digits, end);
  while (number.size() < 3) {
    number.insert(number.begin(), '0');
  }
  number.insert(number.end() - 2, '.');
  text += number;
  return rightJustify(text, kWidth);
}

double fixedHundredths(float value) {
  // The product is exact in double (24 + 7 significant bits), and rounding it to an integer
  // in the default mode (nearest, ties to even) is the field's rounding.
  return std::nearbyint(std::fabs(static_cast<double>(value)) * 100.0);
}

std::string formatInteger(std::int32_t value, int width) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  return rightJustify(std::string_view(digits, static_cast<std::size_t>(end - digits)),
                      static_cast<std::size_t>(width));
}

} // namespace torivect
