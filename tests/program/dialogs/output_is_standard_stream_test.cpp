// An output data file that is the program's own standard output or standard error (the shell
// redirected the stream into the file the batch run is then told to write): the run stops at
// opening, before any record, with the standard report, so the file keeps only what the
// stream put there (the screens, or the report), never records torn up by screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/stop_report.h"
#include "support/answers.h"
#include "support/program_run.h"
#include "support/transcript.h"

namespace torivect::testing {
namespace {

TEST(OutputIsStandardStream, RefusedAtOpeningBeforeAnyRecord) {
  struct Row {
    const char* what;
    bool asOutput; // the file is standard output (else standard error)
    std::string typedName;
  };
  const Row rows[] = {
      {"standard output", true, "so2.txt"},
      {"standard output under another name", true, "./so2.txt"},
      {"standard error", false, "so2.txt"},
  };
  const std::string problem = "Output file is standard output or standard error";
  std::string rowsText;
  for (int i = 0; i < 2000; ++i) {
    rowsText += "1 90 2 90\n";
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchWorkingDirectory scratch = enterScratchDirectory();
    writeFile("rows2000.txt", rowsText);
    // The screens up to the output name prompt, as a run that ends there shows them.
    ProgramRun screensOnly;
    screensOnly.input = kToTheBatch + "rows2000.txt\n2000\n";
    const std::string screens = runTorivect(screensOnly).out;

    writeFile("so2.txt", "");
    ProgramRun run;
    run.input = kToTheBatch + "rows2000.txt\n2000\n" + row.typedName + "\n";
    (row.asOutput ? run.outputPath : run.errorPath) = "so2.txt";
    ProgramResult result = runTorivect(run);
    const std::string location = "At openDataFile on channel 13, file \"" + row.typedName + "\"";
    const std::string report =
        location + "\nNo call trace is available\nTORIVECT run-time error: " + problem + "\n";
    if (row.asOutput) {
      expectStopReport(result, location, problem);
      const std::string kept = readFile("so2.txt");
      EXPECT_TRUE(kept == screens)
          << "the screens only, no record: " << firstDifference(screens, kept);
    } else {
      EXPECT_EQ(result.exitStatus, 2);
      EXPECT_TRUE(result.out == screens) << firstDifference(screens, result.out);
      EXPECT_EQ(readFile("so2.txt"), report) << "the report only, no record";
    }
    EXPECT_TRUE(readFile("rows2000.txt") == rowsText);
    EXPECT_TRUE(leaveScratchDirectory(scratch));
  }
}

} // namespace
} // namespace torivect::testing
