// A table's cell is the float the program's own number reader gives for the same text: every
// number form the reader takes (checked against readReal on the same bytes, bit for bit), the
// decimal comma as the same value as the point, a unit only of the column's kind, and every
// other text no number.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "report/table_cell.h"
#include "support/float_bits.h"
#include "support/memory_console.h"
#include "textio/number_reader.h"

namespace torivect::testing {
namespace {

using report::CellUnit;
using report::CellValue;

// Drives the scanner as a reader of a table would: startCell, one feedCell for each byte, then
// finishCell, which judges the whole text. The unit comes in only at the end, so the same bytes
// can be a number in one kind of column and no number in another.
CellValue scanCell(const std::string& text, CellUnit unit, float& value) {
  report::CellScan scan;
  report::startCell(scan);
  for (const char c : text) {
    // The cast matters for bytes above 0x7f, such as the 0xc2 0xb0 of a degree sign: where char is
    // signed they would otherwise be negative.
    report::feedCell(scan, static_cast<unsigned char>(c));
  }
  return report::finishCell(scan, unit, value);
}

// The reference value: the same text as a line of its own, read by readReal from memory. The
// result starts at 0.0, so a text for which the reader stored nothing would be compared as 0.0.
float programValue(const std::string& text) {
  MemorySource memory(text + "\n");
  float value = 0.0f;
  readReal(memory.source, {}, value);
  return value;
}

TEST(TableCell, TheProgramsFloatForEveryNumberForm) {
  // No expected floats are listed, as programValue supplies them. Several texts sit at the edges
  // of rounding to nearest: 3.4028235e38 is the largest float, while 3.4028236e38 lies past the
  // midpoint above it; 1e-45 rounds to the smallest subnormal, while 7e-46 is just under half of
  // it. The long 1.0000000596... is a hair above the midpoint between 1 and the next float, so its
  // last digit alone decides the rounding, and a detour through double would lose it.
  const std::vector<std::string> texts = {"1.25",
                                          "90",
                                          "-0.25",
                                          "+3",
                                          "-0",
                                          "0",
                                          ".5",
                                          "5.",
                                          "007.50",
                                          "1e5",
                                          "1E-5",
                                          "2d-1",
                                          "2D+1",
                                          "1.5+3",
                                          "1.5-3",
                                          "0.1",
                                          "2.8",
                                          "0.123456789",
                                          "179.999999999",
                                          "3.4028235e38",
                                          "3.4028236e38",
                                          "1e39",
                                          "-1e39",
                                          "1e-45",
                                          "7e-46",
                                          "1e-50",
                                          "1.00000005960464477539062500000000000000000000000000001",
                                          "0.000000000000000000000000000000000000000000001",
                                          "123456789012345678901234567890",
                                          "inf",
                                          "-Inf",
                                          "+INFINITY",
                                          "nan",
                                          "-NaN",
                                          "nan(7fc00000)",
                                          "NAN()",
                                          "nan(0123456789abcdefABCDEF0123456789)"};
  std::string failures;
  for (const std::string& text : texts) {
    float scanned = 0.0f;
    const CellValue kind = scanCell(text, CellUnit::None, scanned);
    const float expected = programValue(text);
    // Bit patterns are compared because float equality would fail for the NaN texts, even when
    // both agree, and would let -0 pass for 0.
    if (kind != CellValue::Number || hexBits(bits(scanned)) != hexBits(bits(expected))) {
      failures += "\n  \"" + text + "\": " +
                  (kind == CellValue::Number ? hexBits(bits(scanned)) : std::string("no number")) +
                  ", the program reads " + hexBits(bits(expected));
    }
    // The same text with a decimal comma, where it has a point.
    std::string comma = text;
    // Only the first point is replaced, which is enough as no text in the list has two; "1.5+3"
    // becomes "1,5+3". Texts without a point, such as "1e5" or "inf", have no comma form and are
    // skipped.
    const std::size_t point = comma.find('.');
    if (point != std::string::npos) {
      comma[point] = ',';
      float withComma = 0.0f;
      // The comma form is held against the value of the point form, so readReal is never given a
      // comma.
      if (scanCell(comma, CellUnit::None, withComma) != CellValue::Number ||
          hexBits(bits(withComma)) != hexBits(bits(expected))) {
        failures += "\n  \"" + comma + "\": not the value of \"" + text + "\"";
      }
    }
  }
  EXPECT_EQ(failures, "");
}

TEST(TableCell, UnitsByTheColumnsKindAndTextsThatAreNoNumber) {
  struct Case {
    std::string text;
    CellUnit unit;
    CellValue kind;
    float value; // for a number
  };
  constexpr CellUnit D = CellUnit::Dioptres;
  constexpr CellUnit A = CellUnit::Degrees;
  constexpr CellValue N = CellValue::Number;
  constexpr CellValue X = CellValue::NotANumber;
  // Some neighbouring rows differ in one detail that decides them. A d with digits after it is an
  // exponent, so "2d1" is 20, while in "2.25d " it is the unit. The degree sign is taken both as
  // the UTF-8 pair c2 b0 and as the single byte b0. A comma is a decimal mark and not a thousands
  // separator, so "1,250.5" has two marks and is no number. The minus sign's literal is split
  // before "1" because a hex escape takes in every hex digit that follows it.
  const Case cases[] = {
      {"", D, CellValue::Empty, 0.0f},
      {"   ", A, CellValue::Empty, 0.0f},
      {" 2.25 ", D, N, 2.25f},
      {"2.25 D", D, N, 2.25f},
      {"2.25D", D, N, 2.25f},
      {"2.25d ", D, N, 2.25f},
      {"2.25 dpt", D, N, 2.25f},
      {"2.25DPT", D, N, 2.25f},
      {"-0,75 D", D, N, -0.75f},
      {"1e1 D", D, N, 10.0f},
      {"2d1", D, N, 20.0f}, // an exponent, as the program reads it
      {"90 deg", A, N, 90.0f},
      {"90deg", A, N, 90.0f},
      {"90DEG", A, N, 90.0f},
      {"90\xc2\xb0", A, N, 90.0f},
      {"90 \xc2\xb0", A, N, 90.0f},
      {"90\xb0", A, N, 90.0f},
      {"1.5\xb0 ", A, N, 1.5f},
      {"inf D", D, N, std::numeric_limits<float>::infinity()},
      // A unit of the other kind, or a unit where none is allowed.
      {"90 D", A, X, 0.0f},
      {"2.25 deg", D, X, 0.0f},
      {"2.25\xc2\xb0", D, X, 0.0f},
      {"2.25 D", CellUnit::None, X, 0.0f},
      // Texts that are no number.
      {".", D, X, 0.0f},
      {"-", D, X, 0.0f},
      {"+.", D, X, 0.0f},
      {"9O", A, X, 0.0f},
      {"n/a", D, X, 0.0f},
      {"1.2.3", D, X, 0.0f},
      {"1,2.3", D, X, 0.0f},
      {"1,250.5", D, X, 0.0f},
      {"2.25e", D, X, 0.0f},
      {"1e+", D, X, 0.0f},
      {"1-", D, X, 0.0f},
      {"--1", D, X, 0.0f},
      {"1 2", D, X, 0.0f},
      {"2.25 D D", D, X, 0.0f},
      {"2.25 Dx", D, X, 0.0f},
      {"infx", D, X, 0.0f},
      {"nan(xyz)", D, X, 0.0f},
      {"nan(", D, X, 0.0f},
      {"\xe2\x88\x92"
       "1",
       D, X, 0.0f}, // U+2212 MINUS SIGN
  };
  std::string failures;
  for (const Case& c : cases) {
    float value = 0.0f;
    const CellValue kind = scanCell(c.text, c.unit, value);
    // The value counts only where a number is expected; for empty cells and other texts the 0.0 in
    // the table is a filler, and what finishCell leaves in value is not checked.
    if (kind != c.kind || (kind == N && hexBits(bits(value)) != hexBits(bits(c.value)))) {
      failures += "\n  \"" + c.text + "\": kind " + std::to_string(static_cast<int>(kind)) +
                  " value " + hexBits(bits(value)) + ", expected kind " +
                  std::to_string(static_cast<int>(c.kind)) + " value " + hexBits(bits(c.value));
    }
  }
  EXPECT_EQ(failures, "");
}

// The text the messages show: without the blanks around it, cut where it is long.
TEST(TableCell, ShownText) {
  report::CellScan scan;
  report::startCell(scan);
  // The blank between 9 and O has to survive while those at both ends go. shownCell is asked
  // without a finishCell before it, so the shown text may not depend on that call.
  for (const char c : std::string("  9 O  ")) {
    report::feedCell(scan, static_cast<unsigned char>(c));
  }
  EXPECT_EQ(report::shownCell(scan), "9 O");
  // The same scan is used again on purpose: startCell has to clear the earlier text, or "9 O"
  // would show up in front of the x's.
  report::startCell(scan);
  for (const char c : std::string(100, 'x')) {
    report::feedCell(scan, static_cast<unsigned char>(c));
  }
  // The dots come on top of the kept characters, so a cut text is kShownKept + 3 long. The 100 x's
  // test the cut only while kShownKept is below 100.
  EXPECT_EQ(report::shownCell(scan), std::string(report::CellScan::kShownKept, 'x') + "...");
}

} // namespace
} // namespace torivect::testing
