// Faults of the real executable that the dialogue and batch transcripts do not reach: the end
// of the input at every kind of prompt (each stop names the read and the prompt it served, on
// channel 5, with the prompt already on the screen), input names that cannot be opened, and
// an output file that the system stops taking part way through the records. Every case ends
// with exit status 2 and the three-line report, and leaves the files in a known state: nothing
// the program was not asked to change is touched, every whole record handed over stays, and
// no record is left torn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "program/stop_report.h"
#include "support/answers.h"
#include "support/program_run.h"
#include "support/screens.h"

namespace torivect::testing {
namespace {

// Over-refraction with two lenses of zero cylinder: the follow-up prompt comes next.
const std::string kOneOverRefraction = "1\n0\n0\n0\n0\n";
// Change of astigmatism at the console with two zero readings.
const std::string kOneChange = "2\n1\n0\n0\n";

class Fault : public ::testing::Test {
protected:
  void SetUp() override { dir_ = makeTempDirectory(); }
  void TearDown() override { removeTree(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::vector<std::string> entries() const { return directoryEntries(dir_); }
  ProgramResult run(const std::string& input, std::uint64_t fileSizeLimit = 0) const {
    ProgramRun r;
    r.input = input;
    r.workingDirectory = dir_;
    r.fileSizeLimit = fileSizeLimit;
    return runTorivect(r);
  }
  std::string dir_;
};

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(Fault, EndOfInputAtEveryKindOfPrompt) {
  struct Row {
    const char* what;
    std::string input;
    std::string screenEnd; // what the screen shows last, the prompt waiting for its answer
    std::string location;
  };
  const std::string followUp = blanks(1) + line("      again (1), menu (2), or exit (3)");
  const std::string atFollowUp =
      "At readChoice (answer to \"again (1), menu (2), or exit (3)\") on channel 5";
  const Row rows[] = {
      {"a number prompt", "1\n", line("      sphere (D)"),
       "At readReal (answer to \"sphere (D)\") on channel 5"},
      {"a number prompt, the last line without LF", "1\n2", line("      cylinder (D)"),
       "At readReal (answer to \"cylinder (D)\") on channel 5"},
      {"the follow-up prompt after an over-refraction", kOneOverRefraction, followUp, atFollowUp},
      {"the follow-up prompt after a change", kOneChange, followUp, atFollowUp},
      {"the follow-up prompt after an unaccepted answer", kOneOverRefraction + "x\n",
       blanks(1) + line("input not correct") + followUp, atFollowUp},
      {"the mode question", "2\n", blanks(1) + line("      n=1 (1) or n>1 (2)"),
       "At readChoice (answer to \"n=1 (1) or n>1 (2)\") on channel 5"},
      {"the continue question", "2\n2\n",
       line(std::string(46, '-')) + blanks(1) + line("      continue (1) or exit (2)"),
       "At readChoice (answer to \"continue (1) or exit (2)\") on channel 5"},
      {"the input-name prompt", kToTheBatch, blanks(1) + line("      name of input datafile"),
       "At readName (answer to \"name of input datafile\") on channel 5"},
      {"the row-count prompt", kToTheBatch + "in\n", blanks(1) + line("      number of rows"),
       "At readInteger (answer to \"number of rows\") on channel 5"},
      {"the row-count prompt after a refused count", kToTheBatch + "in\n0\n",
       blanks(1) + line("n should be 1,2,...,2000") + blanks(1) + line("      number of rows"),
       "At readInteger (answer to \"number of rows\") on channel 5"},
      {"the output-name prompt", kToTheBatch + "in\n1\n",
       blanks(1) + line("      name of output datafile"),
       "At readName (answer to \"name of output datafile\") on channel 5"},
      {"the output-name prompt after the input name again", kToTheBatch + "in\n1\nin\n",
       blanks(1) + line("input file is not allowed to be output file!") + blanks(1) +
           line("      name of output datafile"),
       "At readName (answer to \"name of output datafile\") on channel 5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ProgramResult r = run(row.input);
    EXPECT_TRUE(endsWith(r.out, row.screenEnd)) << "the prompt is the last thing on the screen";
    expectStopReport(r, row.location, "End of file");
    EXPECT_TRUE(entries().empty()) << "no data file is opened before every answer is in";
  }
}

TEST_F(Fault, InputNamesThatCannotBeOpened) {
  struct Row {
    const char* what;
    std::string inputName;
    std::string problem;
  };
  const Row rows[] = {
      {"a directory part that does not exist", "nodir/in", "No such file or directory"},
      {"a directory", "sub", kDirectoryOpenProblem},
      {"a path through a file", "plain/in", kPathThroughFileProblem},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    removeTree(dir_);
    makeDirectory(dir_);
    makeDirectory(path("sub"));
    writeFile(path("plain"), "1 90 2 90\n");
    ProgramResult r = run(kToTheBatch + row.inputName + "\n1\nout\n");
    expectStopReport(r, "At openDataFile on channel 13, file \"" + row.inputName + "\"",
                     row.problem);
    EXPECT_EQ(entries(), (std::vector<std::string>{"plain", "sub"}))
        << "nothing created, no output file opened";
    EXPECT_TRUE(std::filesystem::is_empty(path("sub")));
    EXPECT_EQ(readFile(path("plain")), "1 90 2 90\n");
  }
}

// The system stops taking the output part way (a file-size limit; the program itself turns
// the limit's signal into a failed write): the whole records handed over before the refusal
// stay in the file, byte for byte, and a record the system took only in part is cut off again.
TEST_F(Fault, OutputRefusedPartWayKeepsWhatWasHandedOver) {
#ifdef _WIN32
  GTEST_SKIP() << "no file-size limit to set on a process under Windows";
#endif
  struct Row {
    const char* what;
    int rows;
    std::uint64_t limit;
    std::string operation;
  };
  const Row rows[] = {
      // First record at once, then blocks of 585 whole records: the second block crosses the
      // limit. The stop names the first record not in the file (714 records are kept).
      {"a block write", 2000, 10000, "writeDataRecord (record 715)"},
      // The first block crosses it, 107 records in.
      {"a limit within the first block", 2000, 1500, "writeDataRecord (record 108)"},
      // Fewer records than a block: the first at once, the rest at closing, which crosses it.
      // (The limit also holds for the captured standard output and error, which stay below.)
      {"the write-out at closing", 500, 5000, "closeDataFile"},
      // The limit falls on a record end: nothing to cut.
      {"a limit at a record end", 2000, 4998, "writeDataRecord (record 358)"},
  };
  const std::string record = " -1.00   180\r\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string input;
    for (int i = 0; i < row.rows; ++i) {
      input += "1 90 2 90\n";
    }
    writeFile(path("in"), input);
    writeFile(path("out"), "an older and longer output file\r\n");
    ProgramResult r = run(kToTheBatch + "in\n" + std::to_string(row.rows) + "\nout\n", row.limit);
    expectStopReport(r, "At " + row.operation + " on channel 13, file \"out\"", "File too large");
    std::string expected;
    for (int i = 0; i < row.rows; ++i) {
      expected += record;
    }
    EXPECT_EQ(readFile(path("out")), expected.substr(0, row.limit - row.limit % 14))
        << "the whole records up to the limit, in order, and nothing of the next";
    EXPECT_EQ(readFile(path("in")), input);
  }
}

} // namespace
} // namespace torivect::testing
