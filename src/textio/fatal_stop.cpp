#include "textio/fatal_stop.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace torivect {
namespace {

StopCleanUp stopCleanUp = nullptr;

OutputChannel reportChannel; // attached to nothing until one is handed

// Each report line goes to standard error at once, ended by LF alone. A console that refuses
// even this has nowhere left to report to.
void writeReportLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  (void)writeAll(reportChannel, line);
}

// A report line composed without the heap: the out-of-memory report has to be written when
// no memory can be had, so it is built in a fixed buffer (cut off at its end, which no
// location of the program comes near).
struct FixedLine {
  char text[512];
  std::size_t size = 0;
  void add(std::string_view piece) {
    std::size_t room = sizeof text - size;
    std::size_t n = piece.size() < room ? piece.size() : room;
    std::memcpy(text + size, piece.data(), n);
    size += n;
  }
  std::string_view view() const { return std::string_view(text, size); }
};

// The pieces of the location line, in order, handed to `add`.
template <typename Add> void composeLocation(const IoLocation& where, Add add) {
  add("At ");
  add(where.operation);
  if (!where.detail.empty()) {
    add(" (");
    add(where.detail);
    add(")");
  }
  add(" on channel ");
  char number[16];
  std::to_chars_result printed = std::to_chars(number, number + sizeof number, where.channel);
  add(std::string_view(number, static_cast<std::size_t>(printed.ptr - number)));
  if (where.hasFileName) {
    add(", file \"");
    add(where.fileName);
    add("\"");
  }
}

void writeFixedReportLine(const FixedLine& line) {
  FixedLine ended = line;
  ended.size = ended.size < sizeof ended.text ? ended.size : sizeof ended.text - 1;
  ended.add("\n");
  (void)writeAll(reportChannel, ended.view());
}

StopHandler stopHandler = nullptr;

void runCleanUp() {
  if (stopCleanUp != nullptr) {
    stopCleanUp();
  }
}

void writeIoReport(const StopEvent& stop) {
  // The problem text may point into state that closing the open file releases: copy it first.
  std::string problemText(stop.problem);
  writeReportLine(formatLocationLine(stop.where));
  writeReportLine("No call trace is available");
  runCleanUp();
  writeReportLine("TORIVECT run-time error: " + problemText);
}

void writeMemoryReport(const StopEvent& stop) {
  runCleanUp();
  FixedLine location;
  composeLocation(stop.where, [&location](std::string_view piece) { location.add(piece); });
  writeFixedReportLine(location);
  FixedLine trace;
  trace.add("No call trace is available");
  writeFixedReportLine(trace);
  FixedLine error;
  error.add("Operating system error: ");
  error.add(std::strerror(ENOMEM));
  writeFixedReportLine(error);
  FixedLine last;
  last.add(stop.problem);
  writeFixedReportLine(last);
}

[[noreturn]] void endRun(const StopEvent& stop) {
  if (stopHandler != nullptr) {
    stopHandler(stop);
  } else {
    writeStopReport(stop);
  }
  std::_Exit(stop.exitStatus);
}

} // namespace

StopHandler setStopHandler(StopHandler handler) {
  StopHandler before = stopHandler;
  stopHandler = handler;
  return before;
}

void setStopReportChannel(const OutputChannel& channel) {
  reportChannel = channel;
}

void writeStopReport(const StopEvent& stop) {
  switch (stop.kind) {
  case StopKind::IoFailure:
    writeIoReport(stop);
    return;
  case StopKind::OutOfMemory:
    writeMemoryReport(stop);
    return;
  }
}

void setStopCleanUp(StopCleanUp cleanUp) {
  stopCleanUp = cleanUp;
}

std::string formatLocationLine(const IoLocation& where) {
  std::string line;
  composeLocation(where, [&line](std::string_view piece) { line += piece; });
  return line;
}

void fatalIoStop(StopCause cause, std::string_view problem, const IoLocation& where) {
  StopEvent stop;
  stop.kind = StopKind::IoFailure;
  stop.cause = cause;
  stop.problem = problem;
  stop.where = where;
  stop.exitStatus = 2;
  endRun(stop);
}

void fatalMemoryStop(const IoLocation& where) {
  StopEvent stop;
  stop.kind = StopKind::OutOfMemory;
  stop.cause = StopCause::OutOfMemory;
  stop.problem = "Memory allocation failed";
  stop.where = where;
  stop.exitStatus = 1;
  endRun(stop);
}

} // namespace torivect
