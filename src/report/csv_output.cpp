#include "report/csv_output.h"

#include <cmath>

#include "report/number_text.h"

namespace torivect::report {
namespace {

// A field that holds a comma, a quote or a line end is quoted, its quotes doubled.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

// Appends a coordinate with 6 decimals (a negative zero as zero), nothing when not finite.
void appendCoordinate(std::string& line, double value) {
  line += ',';
  if (std::isfinite(value)) {
    line += fixed(value, 6);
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
  line += shortestFloat(value);
}

void appendReading(std::string& line, bool there, float magnitude, float axis) {
  if (!there) {
    line += ",,";
    return;
  }
  appendFloat(line, magnitude);
  appendFloat(line, axis);
}

} // namespace

std::string csvHeader(const CsvColumns& columns) {
  return std::string("file,row,") + (columns.id ? "id," : "") + (columns.group ? "group," : "") +
         "t0_magnitude,t0_axis,t1_magnitude,t1_axis,change_magnitude,change_axis,"
         "t0_x,t0_y,t1_x,t1_y,change_x,change_y\n";
}

std::string csvLine(const EyeOrigin& origin, const CohortRow& row, const CsvColumns& columns) {
  const std::string& file = origin.file;
  const std::int64_t rowInFile = origin.row;
  std::string line;
  line.reserve(160);
  line += csvField(file);
  line += ',';
  line += std::to_string(rowInFile);
  if (columns.id) {
    line += ',';
    line += csvField(origin.id);
  }
  if (columns.group) {
    line += ',';
    line += csvField(origin.group);
  }
  const bool change = row.hasT0 && row.hasT1;
  appendReading(line, row.hasT0, row.t0Magnitude, row.t0Axis);
  appendReading(line, row.hasT1, row.t1Magnitude, row.t1Axis);
  line += ',';
  if (change) {
    line += changeMagnitudeText(row);
  }
  line += ',';
  if (change) {
    line += changeAxisText(row);
  }
  appendVector(line, row.hasT0, row.t0);
  appendVector(line, row.hasT1, row.t1);
  appendVector(line, change, row.change);
  line += '\n';
  return line;
}

} // namespace torivect::report
