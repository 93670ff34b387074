#include "report/csv_output.h"

#include <charconv>
#include <cmath>

#include "report/summary_table.h"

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

std::string coordinate(double value) {
  return std::isfinite(value) ? fixed(value, 6) : std::string();
}

void addVector(std::string& line, const EyeVector& eye) {
  line += ',' + coordinate(eye.x) + ',' + coordinate(eye.y);
}

} // namespace

std::string shortestFloat(float value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string csvHeader() {
  return "file,row,t0_magnitude,t0_axis,t1_magnitude,t1_axis,change_magnitude,change_axis,"
         "t0_x,t0_y,t1_x,t1_y,change_x,change_y\n";
}

std::string csvLine(const std::string& file, std::int64_t rowInFile, const CohortRow& row) {
  std::string line = csvField(file) + ',' + std::to_string(rowInFile);
  for (float value : {row.t0Magnitude, row.t0Axis, row.t1Magnitude, row.t1Axis}) {
    line += ',' + shortestFloat(value);
  }
  line += ',' + changeMagnitudeText(row) + ',' + changeAxisText(row);
  addVector(line, row.t0);
  addVector(line, row.t1);
  addVector(line, row.change);
  return line + '\n';
}

} // namespace torivect::report
