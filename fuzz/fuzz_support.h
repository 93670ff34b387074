#pragma once
// What both fuzz targets share: the console in memory, one program step run until it returns
// or stops, and the checks that every stop ends with a well-formed report.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/memory_console.h"

namespace torivect::fuzzing {

// The console over memory (the input bytes, the captured output and error report) is the
// test kit's MemoryConsole.
using testing::MemoryConsole;

// How a guarded step ended.
struct StepEnd {
  bool stopped = false; // the fatal stop was reached
  int exitStatus = 0;   // the stop's exit status, or what the step returned
};

// Runs the step with the stop caught: the standard report is written and the stop unwinds
// back here.
StepEnd runGuarded(const std::function<int()>& step);

// A broken expectation: prints the message and the input size and aborts, which libFuzzer
// records as a crash with the input that caused it.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});
inline void require(bool condition, std::string_view what, std::string_view detail = {}) {
  if (!condition) {
    fail(what, detail);
  }
}

// The report lines of a stop (LF-separated, the last LF removed). Fails unless the report is
// exactly the documented shape: three lines for status 2 (location, trace, error line), four
// for status 1 (location, trace, operating system error, "Memory allocation failed"), each
// ended by LF alone (no CR before it).
std::vector<std::string> checkedReport(std::string_view err, const StepEnd& end);

// The problem text of a status-2 report (what follows the error line's prefix).
std::string problemText(const std::vector<std::string>& report);

// The channel number named in the location line, -1 if none.
int reportedChannel(const std::vector<std::string>& report);

// Every byte of console output is printable ASCII, and every line ends with CR LF.
void checkConsoleText(std::string_view out);

} // namespace torivect::fuzzing
