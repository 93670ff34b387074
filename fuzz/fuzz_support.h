#pragma once
// What both fuzz targets share: the console in memory, one program step run until it returns
// or stops, and the checks that every stop ends with a well-formed report.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/line_source.h"

namespace torivect::fuzzing {

// Captured console output and error report of one run.
struct Capture {
  std::string out;
  std::string err;
};

// Attaches the console to the given input bytes and to the capture strings; detaches (and
// frees the input buffer) when it goes out of scope.
struct MemoryConsole {
  MemoryConsole(const std::uint8_t* data, std::size_t size, Capture& capture,
                LineLimits limits = {});
  ~MemoryConsole();
  MemoryConsole(const MemoryConsole&) = delete;
  MemoryConsole& operator=(const MemoryConsole&) = delete;
};

// How a guarded step ended.
struct StepEnd {
  bool stopped = false; // the fatal stop was reached
  int exitStatus = 0;   // the stop's exit status, or what the step returned
};

// Runs the step with a stop handler that writes the standard report and unwinds back here.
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
std::vector<std::string> checkedReport(const Capture& capture, const StepEnd& end);

// The problem text of a status-2 report (what follows the error line's prefix).
std::string problemText(const std::vector<std::string>& report);

// The channel number named in the location line, -1 if none.
int reportedChannel(const std::vector<std::string>& report);

// Every byte of console output is printable ASCII, and every line ends with CR LF.
void checkConsoleText(std::string_view out);

} // namespace torivect::fuzzing
