#pragma once
// The end of a run through the fatal stop, as the tests check it.

#include <string_view>

#include "support/program_run.h"

namespace torivect::testing {

// The report on standard error is exactly three LF-ended lines (no CR): the location, which
// must contain `location` (a whole first line, or the part a test cares about), "No call trace
// is available", and "TORIVECT run-time error: " with the problem text. The exit status is 2,
// no signal ended the run, and the exit screen was not written.
void expectStopReport(const ProgramResult& result, std::string_view location,
                      std::string_view problem);

} // namespace torivect::testing
