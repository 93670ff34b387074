#pragma once
// Runs the built torivect-report with arguments in a working directory: captured standard
// output and standard error, exit status, peak memory.

#include <string>
#include <vector>

#include "support/program_run.h"

namespace torivect::testing {

struct ReportRun {
  std::vector<std::string> arguments;
  std::string workingDirectory; // empty: the test's own
  bool closeOutputPipe = false; // standard output is a pipe whose reader has gone
};

ProgramResult runReport(const ReportRun& run);

// Starts the tool without waiting for it (standard streams to /dev/null); the caller waits.
int startReport(const ReportRun& run);
ProgramResult runReport(const std::string& workingDirectory, std::vector<std::string> arguments);

// The bytes of a test fixture in tests/report/data.
std::string reportFixture(const std::string& name);

} // namespace torivect::testing
