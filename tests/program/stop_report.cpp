/*
 * Checks what a run that stopped on a run-time error left behind: both expectStopReport overloads
 * pass the result through checkedReport, then compare the location line it returns, whole or in
 * part.
 */
#include "program/stop_report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace torivect::testing {
namespace {

// Checks all but the location; returns the location line ("" when the report is malformed).
std::string checkedReport(const ProgramResult& r, std::string_view problem) {
  const std::vector<std::string> lines = errorLines(r);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.out.find("TORIVECT collapsed to DOS"), std::string::npos) << "no exit screen";
  EXPECT_EQ(lines.size(), 3u) << r.err;
  // ASSERT_EQ works only in a function returning void, so the count is tested again before
  // lines[0] to lines[2] are indexed.
  if (lines.size() != 3) {
    return "";
  }
  EXPECT_EQ(lines[1], "No call trace is available");
  EXPECT_EQ(lines[2], "TORIVECT run-time error: " + std::string(problem));
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_EQ(r.err.find('\r'), std::string::npos);
  return lines[0];
}

} // namespace

void expectStopReport(const ProgramResult& r, std::string_view location, std::string_view problem) {
  const std::string first = checkedReport(r, problem);
  EXPECT_EQ(first, location);
}

void expectStopReport(const ProgramResult& r, LocationPart location, std::string_view problem) {
  const std::string first = checkedReport(r, problem);
  // The "" of a malformed report fails here as well, unless location.text is itself empty.
  EXPECT_NE(first.find(location.text), std::string::npos) << first;
}

} // namespace torivect::testing
