#pragma once
// The end of a run through the fatal stop, as the tests check it.

#include <string_view>

#include "support/program_run.h"

namespace torivect::testing {

// A part of the location line, for a check that cares only about it (the channel, the file).
struct LocationPart {
  std::string_view text;
};

// The report on standard error is exactly three LF-ended lines (no CR): the location, "No
// call trace is available", and "TORIVECT run-time error: " with the problem text. The exit
// status is 2, no signal ended the run, and the exit screen was not written. The location is
// the whole first line, or a part it must contain.
void expectStopReport(const ProgramResult& result, std::string_view location,
                      std::string_view problem);
void expectStopReport(const ProgramResult& result, LocationPart location, std::string_view problem);

} // namespace torivect::testing
