#pragma once
// Runs the built torivect-report with arguments in a working directory: captured standard
// output and standard error, exit status, peak memory.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"

namespace torivect::testing {

struct ReportRun {
  std::vector<std::string> arguments;
  std::string workingDirectory;        // empty: the test's own
  bool closeOutputPipe = false;        // standard output is a pipe whose reader has gone
  std::uint64_t addressSpaceLimit = 0; // RLIMIT_AS of the tool (0: none; POSIX only)
};

// The memory the tool streams any input within.
inline constexpr std::uint64_t kMemoryBudget = 64ull * 1024 * 1024;

ProgramResult runReport(const ReportRun& run);

#ifndef _WIN32
// Starts the tool without waiting for it (standard streams to /dev/null); the caller waits.
int startReport(const ReportRun& run);
#endif
ProgramResult runReport(const std::string& workingDirectory, std::vector<std::string> arguments);

// The text for a write to a pipe whose reader has gone: Windows' C runtime has no EPIPE.
#ifdef _WIN32
inline constexpr const char* kBrokenPipe = "Invalid argument";
#else
inline constexpr const char* kBrokenPipe = "Broken pipe";
#endif

// A run the tool refuses, as a row of a table of cases: the files of its working directory
// (name and bytes; a name ending in "/" is a directory), its arguments, its one message.
struct RefusedRun {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> arguments;
  std::string message;
};

// Runs the case in a fresh directory holding its files and checks the refusal: the message is
// the one line on standard error, nothing is on standard output, the exit status is 2, and the
// directory holds what it held (no output, nor a temporary one, left behind; every file as it
// was). Failures name the case.
void expectRefused(const RefusedRun& run);

// Whether the tool's peak memory is its own to measure against the 64 MB budget: not under
// the sanitizers (their shadow memory) nor under an emulator (the limit holds for it too);
// `why` says why not.
bool memoryIsMeasurable(std::string& why);

// A run of a million rows from one file, all in the statistics: it ended well and its summary
// says so; and, for the second, its peak memory stayed within the budget.
void expectMillionRowsRead(const ProgramResult& result);
void expectMillionRowsWithinBudget(const ProgramResult& result);

// The bytes of a test fixture in tests/report/data.
std::string reportFixture(const std::string& name);

} // namespace torivect::testing
