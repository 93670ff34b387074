/*
 * Runs one program step so that a fatal stop comes back as a value, then checks the text the step
 * left behind. A caller passes the StepEnd from runGuarded, with the captured error text, to
 * checkedReport, whose lines then feed problemText and reportedChannel. Broken expectations go
 * through require to fail, which aborts the process. Console output is checked separately, byte by
 * byte.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "support/lines.h"
#include "support/stop_catcher.h"

namespace torivect::fuzzing {
namespace {

constexpr std::string_view kTraceLine = "No call trace is available";
constexpr std::string_view kErrorPrefix = "TORIVECT run-time error: ";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

} // namespace

StepEnd runGuarded(const std::function<int()>& step) {
  StepEnd end;
  const testing::StopCatcher catcher(testing::AtStop::ReportThenUnwind);
  // The assignment inside the lambda completes only when the step returns; after a stop, the
  // status comes from the caught stop instead.
  if (const std::optional<testing::CaughtStop> stop =
          catcher.run([&] { end.exitStatus = step(); })) {
    end.stopped = true;
    end.exitStatus = stop->exitStatus;
  }
  return end;
}

void fail(std::string_view what, std::string_view detail) {
  // A string_view need not end in NUL, so the length is passed as the precision.
  std::fprintf(stderr, "\n*** fuzz check failed: %.*s\n", static_cast<int>(what.size()),
               what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

std::vector<std::string> checkedReport(std::string_view err, const StepEnd& end) {
  require(end.stopped, "a report was expected");
  require(!err.empty() && err.back() == '\n', "report not ended by LF", err);
  const std::vector<std::string> lines = testing::splitLines(err);
  for (const std::string& line : lines) {
    // Lines end with LF alone. (A CR inside a line is possible: it belongs to a quoted file
    // name as typed.)
    require(line.empty() || line.back() != '\r', "a report line ends in CR", err);
  }
  // Each branch checks the line count before it indexes, so lines[2] and lines[3] exist when they
  // are read.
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
  // Relies on checkedReport having verified the prefix: substr throws if the line is shorter than
  // it. A four-line report gives an empty text.
  return report.size() == 3 ? report[2].substr(kErrorPrefix.size()) : std::string();
}

int reportedChannel(const std::vector<std::string>& report) {
  if (report.empty()) {
    return -1;
  }
  // "At <operation>[ (<detail>)] on channel <n>[, file "<name>"]": the operation and the
  // detail are the program's own texts, the file name (last, quoted) is as typed and may hold
  // anything but an LF, even these words; so the first channel clause is the one.
  const std::string& line = report[0];
  constexpr std::string_view kClause = " on channel ";
  std::size_t at = line.find(kClause);
  if (at == std::string::npos) {
    return -1;
  }
  std::size_t i = at + kClause.size();
  int channel = 0;
  std::size_t digits = 0;
  // Four digits at most keep the sum well within int. With "12345" the loop stops at 1234, and the
  // left-over "5" fails the file clause test below, giving -1.
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 4; ++i, ++digits) {
    channel = channel * 10 + (line[i] - '0');
  }
  if (digits == 0) {
    return -1;
  }
  std::string_view rest = std::string_view(line).substr(i);
  if (rest.empty()) {
    return channel;
  }
  constexpr std::string_view kFile = ", file \"";
  // The clause itself ends in a quote, so the size test stops its opening quote from also counting
  // as the closing one. An empty name, two quotes in a row, passes.
  if (rest.substr(0, kFile.size()) != kFile || rest.size() < kFile.size() + 1 ||
      rest.back() != '"') {
    return -1;
  }
  return channel;
}

void checkConsoleText(std::string_view out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == '\r') {
      require(i + 1 < out.size() && out[i + 1] == '\n', "CR not followed by LF on the console");
      // Steps over the LF of the pair; an LF without a CR before it reaches the printable test and
      // fails there, as does a tab.
      ++i;
      continue;
    }
    require(c >= 0x20 && c < 0x7f, "byte that is not printable ASCII on the console");
  }
}

} // namespace torivect::fuzzing
