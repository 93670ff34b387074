/*
 * Turns a test's description of a report run into a ProgramRun for the shared program runner, and
 * holds the checks that several tests repeat on the result. Both runReport overloads end in
 * runTorivect, which yields a ProgramResult; startReport goes through startProgram and yields only
 * an int. The expect functions record failures without stopping the calling test.
 */
#include "program/report/report_run.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace torivect::testing {

ProgramResult runReport(const std::string& workingDirectory, std::vector<std::string> arguments) {
  ReportRun run;
  run.arguments = std::move(arguments);
  run.workingDirectory = workingDirectory;
  return runReport(run);
}

ProgramResult runReport(const ReportRun& run) {
  ProgramRun program;
  program.executable = TORIVECT_REPORT_EXECUTABLE;
  program.arguments = run.arguments;
  program.inputPath = "/dev/null";
  program.workingDirectory = run.workingDirectory;
  program.closeOutputPipe = run.closeOutputPipe;
  program.addressSpaceLimit = run.addressSpaceLimit;
  return runTorivect(program);
}

#ifndef _WIN32
// Only the arguments and working directory carry over: closeOutputPipe and addressSpaceLimit have
// no effect on a run started here.
int startReport(const ReportRun& run) {
  ProgramRun program;
  program.executable = TORIVECT_REPORT_EXECUTABLE;
  program.arguments = run.arguments;
  program.workingDirectory = run.workingDirectory;
  return startProgram(program);
}
#endif

void expectRefused(const RefusedRun& c) {
  TempDirectory dir;
  std::vector<std::string> before;
  for (const auto& [name, bytes] : c.files) {
    // The slash only marks a directory and is dropped for the listing: "d/" creates d and is
    // expected back as "d".
    if (name.back() == '/') {
      makeDirectory(dir.file(name.substr(0, name.size() - 1)));
      before.push_back(name.substr(0, name.size() - 1));
    } else {
      writeFile(dir.file(name), bytes);
      before.push_back(name);
    }
  }
  // The vectors are compared element by element, so the order in which a case lists its files must
  // not matter.
  std::sort(before.begin(), before.end());
  ProgramResult result = runReport(dir.path, c.arguments);
  EXPECT_EQ(errorLines(result), std::vector<std::string>{c.message}) << c.name;
  EXPECT_EQ(result.out, "") << c.name;
  EXPECT_EQ(result.exitStatus, 2) << c.name;
  EXPECT_EQ(directoryEntries(dir.path), before) << c.name;
  for (const auto& [name, bytes] : c.files) {
    if (name.back() != '/') {
      EXPECT_EQ(readFile(dir.file(name)), bytes) << c.name << ": " << name << " changed";
    }
  }
}

bool memoryIsMeasurable(std::string& why) {
#if defined(__SANITIZE_ADDRESS__)
  why = "the sanitizers' shadow memory swamps the 64 MB budget";
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  why = "the sanitizers' shadow memory swamps the 64 MB budget";
  return false;
#endif
#endif
  // Reached only in builds without the address sanitizer; `why` stays untouched when the answer is
  // true.
  if (underEmulator()) {
    why = "under an emulator the limit holds for the emulator too";
    return false;
  }
  return true;
}

void expectMillionRowsRead(const ProgramResult& result) {
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // rfind from position 0 can match only at the start, making this a prefix test.
  EXPECT_EQ(result.out.rfind("torivect-report 3.1.0: 1000000 rows from 1 file, 1000000 in the "
                             "statistics\n",
                             0),
            0u)
      << result.out.substr(0, 200);
}

void expectMillionRowsWithinBudget(const ProgramResult& result) {
  expectMillionRowsRead(result);
  // The budget is in bytes and the peak in kilobytes: 67108864 / 1024 = 65536, which itself
  // already fails.
  EXPECT_LT(result.maxRssKb, static_cast<long>(kMemoryBudget / 1024));
}

std::string reportFixture(const std::string& name) {
  return readFile(std::string(TORIVECT_REPORT_TEST_DATA_DIR) + "/" + name);
}

} // namespace torivect::testing
