#include "report/csv_numbers.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "astig/bit_pattern.h"
#include "report/number_text.h"
#include "textio/number_fields.h"

namespace torivect::report {
namespace {

constexpr char kNoRoom[] = "******";

// Writes the decimal digits of the count before `end`; returns where they start.
char* digitsBefore(char* end, std::uint64_t count) {
  do {
    *--end = static_cast<char>('0' + count % 10);
    count /= 10;
  } while (count != 0);
  return end;
}

// One value's shortest text, by the float's bits; `length` 0 for an empty slot. The longest
// shortest text of a float ("-1.17549435e-38") has 15 characters.
struct ShortestText {
  std::uint32_t bits = 0;
  std::uint8_t length = 0;
  char text[15] = {};
};

constexpr int kShortestBits = 14;
constexpr std::size_t kShortestSlots = std::size_t{1} << kShortestBits;

// Direct-mapped by a multiplicative hash of the bits; a collision replaces the slot. 16384
// slots: a cohort of 800 distinct values (hundredths to 6 D and whole degrees) then misses in
// about 1 lookup of 100, with 4096 in 6. Per thread, so that runs in threads (the tests) never
// share a slot.
thread_local std::array<ShortestText, kShortestSlots> shortestTexts;

} // namespace

void appendChangeMagnitude(std::string& line, float magnitude) {
  if (std::isnan(magnitude)) {
    line += "NaN";
    return;
  }
  if (std::isinf(magnitude)) {
    line += magnitude > 0 ? "+Inf" : "-Inf";
    return;
  }
  // From 1e7 up the text needs more than the six places, and the count would not fit.
  if (!(std::fabs(magnitude) < 1e7f)) {
    line += kNoRoom;
    return;
  }
  auto count = static_cast<std::uint64_t>(fixedHundredths(magnitude));
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* start = end;
  *--start = static_cast<char>('0' + count % 10);
  count /= 10;
  *--start = static_cast<char>('0' + count % 10);
  count /= 10;
  *--start = '.';
  start = digitsBefore(start, count);
  if (std::signbit(magnitude)) {
    *--start = '-';
  }
  if (end - start > 6) {
    line += kNoRoom;
    return;
  }
  line.append(start, end);
}

void appendChangeAxis(std::string& line, float axis) {
  // A float plus or minus one half is exact in double wherever the whole degree can fit six
  // places, so truncating the sum rounds halves away from zero as the record does; the sign
  // comes from the sign bit, so -0 gives 0 as there.
  const double value = static_cast<double>(axis);
  const double whole = std::trunc(value + std::copysign(0.5, value));
  if (!(whole >= -99999.0 && whole <= 999999.0)) {
    line += kNoRoom;
    return;
  }
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* start = digitsBefore(end, static_cast<std::uint64_t>(std::fabs(whole)));
  if (whole < 0.0) {
    *--start = '-';
  }
  line.append(start, end);
}

void appendShortestRead(std::string& line, float value) {
  const auto bits = bitPattern<std::uint32_t>(value);
  ShortestText& slot = shortestTexts[(bits * 0x9e3779b97f4a7c15u) >> (64 - kShortestBits)];
  if (slot.length != 0 && slot.bits == bits) {
    line.append(slot.text, slot.length);
    return;
  }
  const std::size_t start = line.size();
  appendShortest(line, value);
  const std::size_t length = line.size() - start;
  if (length != 0 && length <= sizeof slot.text) {
    slot.bits = bits;
    slot.length = static_cast<std::uint8_t>(length);
    std::memcpy(slot.text, line.data() + start, length);
  }
}

} // namespace torivect::report
