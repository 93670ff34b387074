#pragma once
// The fatal stop caught in-process: while a StopCatcher lives, a stop is copied and leaves by
// an exception (the CaughtStop itself) instead of ending the process, so that a test or a fuzz
// input can look at it and go on. The handler installed before is back when the catcher goes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "textio/fatal_stop.h"

namespace torivect::testing {

// A stop as the handler was handed it, copied (its views end with the stop).
struct CaughtStop {
  StopKind kind = StopKind::IoFailure;
  StopCause cause = StopCause::SystemError;
  std::string problem;
  std::string operation;
  std::string detail;
  int channel = 0;
  bool hasFileName = false;
  std::string fileName;
  std::int64_t lineNumber = 0;
  int itemNumber = 0;
  std::string found;
  int exitStatus = 0;
  std::string locationLine; // as the standard report writes it
  // Out of memory only the kind and the exit status are kept (nothing is allocated).
};

// What the handler does before it unwinds.
enum class AtStop {
  Unwind,              // nothing: the open data file stays as it is
  CloseFileThenUnwind, // writes out and closes the open data file, without a report
  ReportThenUnwind,    // the standard report on the console's error channel (it closes the file)
};

struct StopCatcher {
  explicit StopCatcher(AtStop atStop = AtStop::Unwind);
  ~StopCatcher();
  StopCatcher(const StopCatcher&) = delete;
  StopCatcher& operator=(const StopCatcher&) = delete;

  // Runs the step; the stop it ended in, or nothing when it returned.
  std::optional<CaughtStop> run(const std::function<void()>& step) const;

  StopHandler before;
  AtStop outerAtStop;
};

} // namespace torivect::testing
