// Answer lines of up to 1,000,000,000 characters are read; one more is the record-length stop,
// whatever else is wrong on the line.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "support/program_run.h"
#include "support/screens.h"
#include "support/sparse_file.h"
#include "support/transcript.h"

namespace torivect::testing {
namespace {

constexpr std::int64_t kLimit = 1'000'000'000;

// Each case reads up to 10^9 characters: a second natively, up to a minute under an emulator
// (qemu for the aarch64 build). There only the first two of each table run, the limit and one
// past it; the reading has no arithmetic that the other cases would check on that machine.
template <typename Case, std::size_t N> std::span<const Case> casesToRun(const Case (&cases)[N]) {
  return std::span<const Case>(cases, underEmulator() ? std::min<std::size_t>(N, 2) : N);
}

struct LongLineCase {
  const char* name;
  std::int64_t lineLength; // characters before the line end
  const char* lineEnd;
  bool accepted;
};

TEST(LongLine, RecordLengthLimitAtTheMenu) {
  const LongLineCase cases[] = {
      {"exactly the limit", kLimit, "\n", true},
      {"one more", kLimit + 1, "\n", false},
      {"exactly the limit, CR LF", kLimit, "\r\n", true},
      {"one more, CR LF", kLimit + 1, "\r\n", false},
  };
  std::string dir = makeTempDirectory();
  for (const LongLineCase& c : casesToRun(cases)) {
    SCOPED_TRACE(c.name);
    std::string path = dir + "/input";
    // "x" and NULs up to the line's length, then its end, then the exit answer.
    writeSparseFile(path, "x", c.lineLength, std::string(c.lineEnd) + "4\n");
    ProgramRun run;
    run.inputPath = path;
    ProgramResult r = runTorivect(run);
    if (c.accepted) {
      EXPECT_EQ(r.out, transcriptOutput("menu_empty_answer"));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.exitStatus, 0);
    } else {
      EXPECT_EQ(r.out, transcriptOutput("end_of_input_at_the_menu"));
      std::vector<std::string> lines = errorLines(r);
      ASSERT_EQ(lines.size(), 3u);
      EXPECT_NE(lines[0].find("channel 5"), std::string::npos);
      EXPECT_EQ(lines[2], errorLine("Reading more data than the record size (RECL)"));
      EXPECT_EQ(r.exitStatus, 2);
    }
  }
  removeTree(dir);
}

// A line over the limit stops with the record-length text even where a value on it is
// malformed: the line is read to its end (streamed, never held) before a problem inside it is
// judged. Within the limit the value's own problem stands.
TEST(LongLine, OverLongLineWinsOverAValueProblem) {
  struct Case {
    const char* value;       // the start of the sphere answer; NUL bytes fill the line
    std::int64_t lineLength; // characters before the LF
    const char* problem;
  };
  const Case cases[] = {
      {"abc", kLimit + 1, "Reading more data than the record size (RECL)"},
      {"abc", kLimit, "Bad real number in item 1 of list input"},
      {"0*1", kLimit + 1, "Reading more data than the record size (RECL)"},
      {"1e", kLimit + 1, "Reading more data than the record size (RECL)"},
      {"nan(", kLimit + 1, "Reading more data than the record size (RECL)"},
  };
  const std::string expectedOut = transcriptOutput("over_refraction_end_at_the_sphere");
  std::string dir = makeTempDirectory();
  for (const Case& c : casesToRun(cases)) {
    SCOPED_TRACE(std::string(c.value) + ", " + std::to_string(c.lineLength) + " characters");
    const std::string head = std::string("1\n") + c.value;
    const std::string path = dir + "/input";
    writeSparseFile(path, head, 2 + c.lineLength, "\n0\n0\n0\n0\n3\n");
    ProgramRun run;
    run.inputPath = path;
    ProgramResult r = runTorivect(run);
    EXPECT_EQ(r.out, expectedOut);
    std::vector<std::string> lines = errorLines(r);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "At readReal (answer to \"sphere (D)\") on channel 5");
    EXPECT_EQ(lines[1], "No call trace is available");
    EXPECT_EQ(lines[2], errorLine(c.problem));
    EXPECT_EQ(r.exitStatus, 2);
  }
  removeTree(dir);
}

// The same for a row of the input data file: "x" followed by NUL bytes beyond the limit, and
// /dev/zero, whose one endless line of NUL bytes is read to the limit, not judged at its start.
TEST(LongLine, OverLongDataFileRowWinsOverAValueProblem) {
  // The screens up to the output-name answer, as when the input file cannot be opened.
  const std::string batchScreens = transcriptOutput("batch_input_file_missing");
  struct Case {
    const char* inputName;
    std::int64_t rowLength; // 0: the file is not written here
    const char* problem;
  };
  const Case cases[] = {
      {"rows.txt", kLimit + 1, "Reading more data than the record size (RECL)"},
      {"rows.txt", kLimit, "Bad real number in item 1 of list input"},
      {"/dev/zero", 0, "Reading more data than the record size (RECL)"},
  };
  std::string dir = makeTempDirectory();
  for (const Case& c : casesToRun(cases)) {
    SCOPED_TRACE(std::string(c.inputName) + ", " + std::to_string(c.rowLength));
    if (c.rowLength > 0) {
      writeSparseFile(dir + "/" + c.inputName, "x", c.rowLength, "\n");
    }
    ProgramRun run;
    run.workingDirectory = dir;
    run.input = std::string("2\n2\n1\n") + c.inputName + "\n1\nout.txt\n";
    ProgramResult r = runTorivect(run);
    EXPECT_EQ(r.out, batchScreens);
    std::vector<std::string> lines = errorLines(r);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              std::string("At readRealRow (row 1) on channel 13, file \"") + c.inputName + "\"");
    EXPECT_EQ(lines[1], "No call trace is available");
    EXPECT_EQ(lines[2], errorLine(c.problem));
    EXPECT_EQ(r.exitStatus, 2);
  }
  removeTree(dir);
}

} // namespace
} // namespace torivect::testing
