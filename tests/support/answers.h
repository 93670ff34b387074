#pragma once
// Answer sequences that many sessions start with.

#include <string>

#include "support/program_run.h"

namespace torivect::testing {

// Menu "2", mode "2" (data file), continue "1": the batch run's first name prompt is next.
inline const std::string kToTheBatch = "2\n2\n1\n";

// A batch run in the given working directory; the answers are those after the continue
// question: input name, row count, output name, ...
inline ProgramResult runBatch(const std::string& workingDirectory, const std::string& answers) {
  ProgramRun run;
  run.input = kToTheBatch + answers;
  run.workingDirectory = workingDirectory;
  return runTorivect(run);
}

} // namespace torivect::testing
