/*
 * Checks a finished program run against the fixed shape of a fatal stop, using gtest expectations
 * that show the differing text on failure.
 */
#include "support/stop_report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace torivect::testing {

void expectStopReport(const ProgramResult& r, std::string_view location, std::string_view problem) {
  const std::vector<std::string> lines = errorLines(r);
  // ASSERT leaves this function when the count is wrong, because the lines are indexed below; the
  // calling test itself goes on.
  ASSERT_EQ(lines.size(), 3u) << r.err << " signal " << r.signal;
  EXPECT_NE(lines[0].find(location), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "No call trace is available");
  EXPECT_EQ(lines[2], "TORIVECT run-time error: " + std::string(problem));
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_EQ(r.err.find('\r'), std::string::npos);
  EXPECT_EQ(r.out.find("TORIVECT collapsed to DOS"), std::string::npos) << "no exit screen";
}

} // namespace torivect::testing
