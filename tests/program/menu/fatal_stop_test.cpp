// Input and output failures of the real executable: each ends with the three-line report on
// standard error, exit status 2, and nothing more on standard output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "program/stop_report.h"
#include "support/program_run.h"
#include "support/transcript.h"

namespace torivect::testing {
namespace {

TEST(FatalStop, EndOfInputAtTheMenu) {
  struct Row {
    const char* input;
    std::string out;
  };
  const Row rows[] = {
      {"", transcriptOutput("end_of_input_at_the_menu")},
      {"x\n", transcriptOutput("end_of_input_at_the_menu_again")},
      // The last line without LF is read; the next read stops.
      {"2", transcriptOutput("end_of_input_at_the_mode_question")},
      {"3\n", transcriptOutput("end_of_input_at_the_help_wait")},
      {"3", transcriptOutput("end_of_input_at_the_help_wait")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::string(row.input)));
    ProgramResult r = runTorivect(row.input);
    EXPECT_EQ(r.out, row.out);
    expectStopReport(r, LocationPart{"channel 5"}, "End of file");
    EXPECT_EQ(r.out.find("TORIVECT collapsed to DOS"), std::string::npos);
  }
}

TEST(FatalStop, LocationNamesTheReadAndThePrompt) {
  ProgramResult r = runTorivect("3\n");
  std::vector<std::string> lines = errorLines(r);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "At readChoice (answer to \"press ENTER to continue ...\") on channel 5");
}

TEST(FatalStop, DirectoryAsInput) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows cannot hand a directory to a process as its standard input";
#endif
  ProgramRun run;
  run.inputPath = "/";
  ProgramResult r = runTorivect(run);
  EXPECT_EQ(r.out, transcriptOutput("end_of_input_at_the_menu"));
  expectStopReport(r, LocationPart{"channel 5"}, "Is a directory");
}

TEST(FatalStop, FullDiskOnOutput) {
#ifdef _WIN32
  GTEST_SKIP() << "no device that refuses every write (/dev/full) under Wine";
#endif
  ProgramRun run;
  run.input = "4\n";
  run.outputPath = "/dev/full";
  ProgramResult r = runTorivect(run);
  expectStopReport(r, LocationPart{"channel 6"}, "No space left on device");
}

TEST(FatalStop, ClosedPipeOnOutput) {
  ProgramRun run;
  run.input = "4\n";
  run.closeOutputPipe = true;
  ProgramResult r = runTorivect(run);
  EXPECT_EQ(r.signal, 0) << "ended by a signal instead of the report";
#ifdef _WIN32
  // Wine fails the write with an error that its C runtime describes as "Invalid argument";
  // Windows itself gives "Broken pipe".
  if (r.err.find("Invalid argument") != std::string::npos) {
    expectStopReport(r, LocationPart{"channel 6"}, "Invalid argument");
    return;
  }
#endif
  expectStopReport(r, LocationPart{"channel 6"}, "Broken pipe");
}

} // namespace
} // namespace torivect::testing
