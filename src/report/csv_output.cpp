/*
 * Builds the text of the report's CSV: a header, then one line per eye, appended to a string the
 * caller owns. The header and the line choose their optional columns from the same kind of
 * CsvColumns, so both need equal flags for names and cells to line up. After the file name, a
 * cell's comma goes in before its text, and absent data still gets its commas. Numbers as read
 * take their shortest text, derived ones fixed decimals.
 */
#include "report/csv_output.h"

#include <charconv>
#include <cmath>

#include "report/csv_numbers.h"
#include "report/number_text.h"

namespace torivect::report {
namespace {

// Every row names its file: the plain loop costs less than a search per special character.
bool needsQuotes(const std::string& text) {
  for (char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') {
      return true;
    }
  }
  return false;
}

// A field that holds a comma, a quote or a line end is quoted, its quotes doubled.
void appendField(std::string& line, const std::string& text) {
  if (!needsQuotes(text)) {
    line += text;
    return;
  }
  line += '"';
  for (char c : text) {
    // The quote itself goes in first and its double after it: a"b becomes "a""b".
    line += c;
    if (c == '"') {
      line += '"';
    }
  }
  line += '"';
}

// Appends a coordinate with 6 decimals (a negative zero as zero), nothing when not finite.
void appendCoordinate(std::string& line, double value) {
  line += ',';
  // The comma is already written, so a value that is not finite leaves an empty cell and later
  // columns keep their place.
  if (std::isfinite(value)) {
    appendFixed(line, value, 6);
  }
}

// Empty cells for a reading that is not there.
void appendVector(std::string& line, bool there, const EyeVector& eye) {
  if (!there) {
    line += ",,";
    return;
  }
  appendCoordinate(line, eye.x);
  appendCoordinate(line, eye.y);
}

void appendFloat(std::string& line, float value) {
  line += ',';
  appendShortestRead(line, value);
}

// A missing reading's stored zeros must not pass for data, so its two cells stay empty.
void appendReading(std::string& line, bool there, float magnitude, float axis) {
  if (!there) {
    line += ",,";
    return;
  }
  appendFloat(line, magnitude);
  appendFloat(line, axis);
}

// Marks a value that is undefined for data that is there; an empty cell means the data itself is
// absent.
const char* const kUndefined = "-";

void appendMagnitudeAndAxis(std::string& line, const EyeVector& v, double axis) {
  line += ',';
  appendFixed(line, v.magnitude, 2);
  line += ',';
  // The test is on the rounded magnitude: 0.004 shows as zero hundredths, so its axis is a dash.
  if (v.shownHundredths == 0.0) {
    line += kUndefined;
  } else {
    appendShownAxis(line, axis, 2);
  }
}

void appendDefined(std::string& line, bool defined, double value) {
  line += ',';
  if (defined) {
    appendFixed(line, value, 2);
  } else {
    line += kUndefined;
  }
}

void appendTarget(std::string& line, const TargetEye* target) {
  if (target == nullptr || !target->read) {
    line += ",,";
  } else {
    appendFloat(line, target->readMagnitude);
    appendFloat(line, target->readAxis);
  }
  if (target == nullptr || !target->there) {
    // Thirteen commas: three magnitude and axis pairs, me, ae and the five values that hang on
    // hasRatios. A target can have its read values written above and still end here.
    line += ",,,,,,,,,,,,,";
    return;
  }
  const TargetEye& t = *target;
  appendMagnitudeAndAxis(line, t.tia, vectorAxis(t.tia));
  appendMagnitudeAndAxis(line, t.sia, t.sia.axis); // the change's own axis
  appendMagnitudeAndAxis(line, t.dv, vectorAxis(t.dv));
  appendDefined(line, true, t.me);
  // The shown angle comes in hundredths, so 1234 is written as 12.34.
  appendDefined(line, hasAngleOfError(t), static_cast<double>(shownAngleOfError(t.ae)) / 100.0);
  const bool ratios = hasRatios(t);
  appendDefined(line, ratios, t.ci);
  appendDefined(line, ratios, t.ios);
  appendDefined(line, ratios, t.fe);
  appendDefined(line, ratios, t.fi);
  appendDefined(line, ratios, t.torque);
}

} // namespace

// The order must match appendCsvLine: 14 fixed columns, up to two for id and group, and 15 for the
// target.
std::string csvHeader(const CsvColumns& columns) {
  return std::string("file,row,") + (columns.id ? "id," : "") + (columns.group ? "group," : "") +
         "t0_magnitude,t0_axis,t1_magnitude,t1_axis,change_magnitude,change_axis,"
         "t0_x,t0_y,t1_x,t1_y,change_x,change_y" +
         (columns.target ? ",target_magnitude,target_axis,tia_magnitude,tia_axis,sia_magnitude,"
                           "sia_axis,dv_magnitude,dv_axis,me,ae,ci,ios,fe,fi,torque\n"
                         : "\n");
}

void appendCsvLine(std::string& line, const EyeOrigin& origin, const CohortRow& row,
                   const CsvColumns& columns, const TargetEye* target) {
  appendField(line, origin.file);
  line += ',';
  // A 64-bit integer needs at most 20 characters with its sign, so the conversion cannot run out
  // of room.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, origin.row);
  line.append(digits, written.ptr);
  if (columns.id) {
    line += ',';
    appendField(line, origin.id);
  }
  if (columns.group) {
    line += ',';
    appendField(line, origin.group);
  }
  const bool change = row.hasT0 && row.hasT1;
  appendReading(line, row.hasT0, row.t0Magnitude, row.t0Axis);
  appendReading(line, row.hasT1, row.t1Magnitude, row.t1Axis);
  line += ',';
  if (change) {
    appendChangeMagnitude(line, row.changeMagnitude);
  }
  line += ',';
  if (change) {
    appendChangeAxis(line, row.changeAxis);
  }
  appendVector(line, row.hasT0, row.t0);
  appendVector(line, row.hasT1, row.t1);
  appendVector(line, change, row.change);
  // The flag alone decides the column count; a null target still fills its 15 places with empty
  // cells.
  if (columns.target) {
    appendTarget(line, target);
  }
  line += '\n';
}

std::string csvLine(const EyeOrigin& origin, const CohortRow& row, const CsvColumns& columns,
                    const TargetEye* target) {
  std::string line;
  line.reserve(160);
  appendCsvLine(line, origin, row, columns, target);
  return line;
}

} // namespace torivect::report
