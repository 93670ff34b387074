#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "textio/console.h"
#include "textio/fatal_stop.h"

namespace torivect::fuzzing {
namespace {

constexpr std::string_view kTraceLine = "No call trace is available";
constexpr std::string_view kErrorPrefix = "TORIVECT run-time error: ";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

} // namespace

MemoryConsole::MemoryConsole(const std::uint8_t* data, std::size_t size, Capture& capture) {
  attachConsole(ByteChannel{-1, data, size, 0}, OutputChannel{-1, &capture.out},
                OutputChannel{-1, &capture.err});
}

MemoryConsole::~MemoryConsole() {
  detachConsole();
}

StepEnd runGuarded(const std::function<int()>& step) {
  StepEnd end;
  try {
    end.exitStatus = step();
  } catch (const FatalStop& stop) {
    end.stopped = true;
    end.exitStatus = stop.exitStatus;
  }
  return end;
}

void fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\n*** fuzz check failed: %.*s\n", static_cast<int>(what.size()),
               what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

std::vector<std::string> checkedReport(const Capture& capture, const StepEnd& end) {
  require(end.stopped, "a report was expected");
  const std::string& err = capture.err;
  require(!err.empty() && err.back() == '\n', "report not ended by LF", err);
  require(err.find('\r') == std::string::npos, "CR in the report", err);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t lf = err.find('\n', start);
    lines.emplace_back(err.substr(start, lf - start));
    start = lf + 1;
  }
  if (end.exitStatus == 2) {
    require(lines.size() == 3, "status 2 needs a three-line report", err);
    require(startsWith(lines[2], kErrorPrefix), "error line", err);
  } else {
    require(end.exitStatus == 1, "exit status of a stop is 1 or 2", err);
    require(lines.size() == 4, "status 1 needs a four-line report", err);
    require(startsWith(lines[2], "Operating system error: "), "memory report", err);
    require(lines[3] == "Memory allocation failed", "memory report", err);
  }
  require(startsWith(lines[0], "At ") && reportedChannel(lines) >= 0, "location line", err);
  require(lines[1] == kTraceLine, "trace line", err);
  return lines;
}

std::string problemText(const std::vector<std::string>& report) {
  return report.size() == 3 ? report[2].substr(kErrorPrefix.size()) : std::string();
}

int reportedChannel(const std::vector<std::string>& report) {
  if (report.empty()) {
    return -1;
  }
  // The channel follows the last " on channel " (a prompt text in the location might hold
  // those words too, but the channel clause comes after it).
  constexpr std::string_view kClause = " on channel ";
  std::size_t at = report[0].rfind(kClause);
  if (at == std::string::npos) {
    return -1;
  }
  int channel = 0;
  std::size_t i = at + kClause.size();
  if (i >= report[0].size() || report[0][i] < '0' || report[0][i] > '9') {
    return -1;
  }
  for (; i < report[0].size() && report[0][i] >= '0' && report[0][i] <= '9'; ++i) {
    channel = channel * 10 + (report[0][i] - '0');
  }
  return channel;
}

void checkConsoleText(std::string_view out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == '\r') {
      require(i + 1 < out.size() && out[i + 1] == '\n', "CR not followed by LF on the console");
      ++i;
      continue;
    }
    require(c >= 0x20 && c < 0x7f, "byte that is not printable ASCII on the console");
  }
}

} // namespace torivect::fuzzing
