#pragma once
// Helpers for the number reader tests: a forked run that ends in the fatal stop, so the report
// and exit status can be checked without ending the test process.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/float_bits.h"
#include "support/lines.h"
#include "support/memory_console.h"
#include "support/program_run.h"
#include "support/stop_catcher.h"
#include "textio/console.h"
#include "textio/fatal_stop.h"
#include "textio/line_source.h"

namespace torivect::testing {

struct StopReport {
  int exitStatus = -1;            // -1: the child did not exit normally
  std::vector<std::string> lines; // the error report, split at LF
  bool returned = false;          // the body came back without a stop
};

// The report text split at LF; a last piece without LF is marked.
inline std::vector<std::string> reportLines(const std::string& text) {
  std::vector<std::string> lines = splitLines(text);
  if (!text.empty() && text.back() != '\n') {
    lines.back() += "<no LF>";
  }
  return lines;
}

// Where the test process cannot fork (Windows; a qemu guest, whose forked child never
// returns), the body runs in the test process itself: the stop writes the standard report
// and leaves by an exception, which ends the body as the process end would.
template <typename Body>
StopReport runUntilStopInProcess(const std::string& consoleInput, Body body) {
  StopReport report;
  std::string err;
  attachConsole(ByteChannel{-1, reinterpret_cast<const unsigned char*>(consoleInput.data()),
                            consoleInput.size(), 0},
                OutputChannel{-1, nullptr}, OutputChannel{-1, &err});
  {
    const StopCatcher catcher(AtStop::ReportThenUnwind);
    if (const std::optional<CaughtStop> stop = catcher.run(body)) {
      report.exitStatus = stop->exitStatus;
    } else {
      report.returned = true;
      report.exitStatus = 99; // as the forked run reports it
    }
  }
  detachConsole();
  report.lines = reportLines(err);
  return report;
}

// Runs body in a child process whose console takes consoleInput and reports to a pipe.
// Memory the body should leave for the parent must be mapped shared before the call.
template <typename Body> StopReport runUntilStop(const std::string& consoleInput, Body body) {
  if (!canForkTestProcess()) {
    return runUntilStopInProcess(consoleInput, body);
  }
#ifndef _WIN32
  StopReport report;
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return report;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    ::close(fds[0]);
    ::close(fds[1]);
    return report;
  }
  if (child == 0) {
    ::close(fds[0]);
    attachConsole(ByteChannel{-1, reinterpret_cast<const unsigned char*>(consoleInput.data()),
                              consoleInput.size(), 0},
                  OutputChannel{-1, nullptr}, OutputChannel{fds[1], nullptr});
    body();
    ::_exit(99); // no stop happened
  }
  ::close(fds[1]);
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
    if (got <= 0) {
      break;
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    report.exitStatus = WEXITSTATUS(status);
    report.returned = report.exitStatus == 99;
  }
  report.lines = reportLines(text);
  return report;
#else
  return {};
#endif
}

// The stop ended the process with status 2 and a three-line report whose error line carries
// exactly this problem text.
inline ::testing::AssertionResult stoppedWith(const StopReport& report, std::string_view problem) {
  if (report.returned) {
    return ::testing::AssertionFailure() << "the read returned without a stop";
  }
  if (report.exitStatus != 2) {
    return ::testing::AssertionFailure() << "exit status " << report.exitStatus;
  }
  if (report.lines.size() != 3) {
    return ::testing::AssertionFailure() << report.lines.size() << " report lines";
  }
  const std::string tail = ": " + std::string(problem);
  const std::string& last = report.lines[2];
  if (last.size() < tail.size() ||
      last.compare(last.size() - tail.size(), tail.size(), tail) != 0) {
    return ::testing::AssertionFailure() << "error line [" << last << "]";
  }
  return ::testing::AssertionSuccess();
}

} // namespace torivect::testing
