#pragma once
// Change-of-astigmatism cases: the console readings as a user types them, the data-file rows
// as a file holds them, and the results as the program shows or writes them. The arithmetic
// tests run each row through the computation; the dialogue and batch tests type or store the
// same rows.

#include <cstdint>
#include <string_view>

#include "support/float_bits.h"

namespace torivect::testing {

// One reading as typed: magnitude and axis; an empty axis is one the dialogue does not ask
// for (the magnitude is zero).
struct TypedReading {
  std::string_view magnitude;
  std::string_view axis;
};

// The advisory remark the console writes after the t1 entry.
enum class Remark { None, Nice, Oops };

struct ConsoleChangeCase {
  TypedReading t0;
  TypedReading t1;
  Remark remark;
  std::string_view magnitudeField; // the F6.2 field of the change line; "" for the line
                                   // "astigmatism not changed"
  std::string_view axisField;      // the I3 field of the change line
  std::uint32_t magnitudeBits;     // the unrounded change magnitude
  float resultAxis;                // the result axis slot before rounding, NaN: not checked
                                   // (the slot starts at zero)
};

// The change is shown to two decimals, not in quarter steps; a negative reading is transposed
// before the arithmetic; equal readings cancel exactly only at axis 0, elsewhere a residue
// gives the change line with -0.00.
inline constexpr ConsoleChangeCase kConsoleChangeCases[] = {
    {{"1", "90"}, {"2", "90"}, Remark::None, " -1.00", "180", 0xBF800000, 179.99992f},
    {{"1", "180"}, {"0", ""}, Remark::Nice, " -1.00", "180", 0xBF800000, kNaN},
    {{"1", "0"}, {"0", ""}, Remark::Nice, " -1.00", "180", 0xBF800000, 180.0f},
    {{"0", ""}, {"1", "0"}, Remark::None, " -1.00", " 90", 0xBF800000, 90.0f},
    {{"2", "90"}, {"6", "90"}, Remark::Oops, " -4.00", "180", 0xC0800000, kNaN},
    {{"1.5", "10"}, {"0.25", "100"}, Remark::Nice, " -1.75", " 10", 0xBFE00000, kNaN},
    {{"1.23", "17"}, {"2.34", "101"}, Remark::None, " -3.55", " 13", 0xC0635982, kNaN},
    {{"1", "0"}, {"1", "15"}, Remark::None, " -0.52", "142", 0xBF0483E7, 142.49997f},
    {{"2", "45"}, {"2", "135"}, Remark::None, " -4.00", " 45", 0xC0800000, kNaN},
    {{"1", "0"}, {"1", "0"}, Remark::None, "", "", 0x80000000, kNaN},
    {{"0", ""}, {"0", ""}, Remark::Nice, "", "", 0x80000000, kNaN},
    // The residue of about (-3.2e-12, 1.0e-13): its axis rests on the last bits of the
    // extended cosine and sine.
    {{"1", "90"}, {"1", "90"}, Remark::None, " -0.00", "179", 0xAC624042, kNaN},
    {{"-3", "0"}, {"-3", "15"}, Remark::None, " -1.55", " 53", 0xBFC6C5DD, 52.500034f},
    {{"-3", "90"}, {"-3", "0"}, Remark::None, " -6.00", "  0", 0xC0C00000, 3.0517578e-05f},
    {{"-1", "45"}, {"1", "45"}, Remark::None, " -2.00", "135", 0xC0000000, kNaN},
};

// One data-file row: four columns as the file holds them, and its output record.
struct BatchChangeCase {
  std::string_view columns[4]; // t0 magnitude, t0 axis, t1 magnitude, t1 axis
  std::string_view record;     // the F6.2 and I6 fields of its record, without the line end
  std::uint32_t magnitudeBits; // the unrounded change magnitude
  float resultAxis;            // the result axis slot before rounding, NaN: not checked
};

// Rows as read: negative magnitudes are used as they are. The last row is the zero vector,
// whose axis comes from a result slot starting at zero (90).
inline constexpr BatchChangeCase kBatchChangeCases[] = {
    {{"1", "90", "2", "90"}, " -1.00   180", 0xBF800000, kNaN},
    {{"1.5", "10", "0.25", "100"}, " -1.75    10", 0xBFE00000, kNaN},
    {{"2", "45", "2", "135"}, " -4.00    45", 0xC0800000, 44.999954f},
    {{"1", "0", "0", "0"}, " -1.00   180", 0xBF800000, kNaN},
    {{"1", "0", "1", "15"}, " -0.52   142", 0xBF0483E7, kNaN},
    {{"-3", "0", "-3", "15"}, " -1.55    52", 0xBFC6C5DB, 52.49996f},
    {{"-3", "90", "-3", "0"}, " -6.00   180", 0xC0C00000, 179.99997f},
    {{"-1", "45", "1", "45"}, " -2.00   135", 0xC0000000, kNaN},
    {{"1", "0", "1", "0"}, " -0.00    90", 0x80000000, 90.0f},
};

} // namespace torivect::testing
