// The data-file batch run of the real executable, in a temporary working directory: the
// whole session, the records written, the row layout, the retries, and every way it stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "program/stop_report.h"
#include "support/answers.h"
#include "support/astigmatism_change_cases.h"
#include "support/program_run.h"
#include "support/transcript.h"

namespace torivect::testing {
namespace {

// The screens of a whole run, no answer refused (the names typed are not shown), and of a
// run whose input file cannot be opened (its screens up to the output-name answer).
const std::string kRunScreens = transcriptOutput("batch_run");
// Each case of the failure table at the end of the file compares with this one transcript,
// whatever goes wrong in it. A bad row or an unwritable output must therefore show the same
// screens as an input file that cannot be opened: the failure appears after the input name, the
// row count and the output name have been answered.
const std::string kStopScreens = transcriptOutput("batch_input_file_missing");

// Each test gets a fresh directory as the program's working directory.
class DataFileBatchRun : public ::testing::Test {
protected:
  void SetUp() override { dir_ = makeTempDirectory(); }
  // GoogleTest runs this even when a failed ASSERT has ended the test body early, so the directory
  // is removed then too.
  void TearDown() override { removeTree(dir_); }

  // The name is joined as it stands, so leading blanks stay part of it; the tests with " data" and
  // " data.txt" depend on that.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void put(const std::string& name, const std::string& bytes) const {
    writeFile(path(name), bytes);
  }
  std::string get(const std::string& name) const { return readFile(path(name)); }
  bool exists(const std::string& name) const { return pathExists(path(name)); }
  // WholeSessionWritesTheTableRecords compares this with a literal list, so the order of the names
  // matters as well as the names.
  std::vector<std::string> entries() const { return directoryEntries(dir_); }
  // The program runs inside dir_, so file names in the answers are relative to it, while the tests
  // reach the same files through path(). The answers are the input name, the row count and the
  // output name, one per line.
  ProgramResult batch(const std::string& answers) const { return runBatch(dir_, answers); }
  std::string dir_;
};

// These checks are EXPECTs, so a caller goes on to compare the files even after a bad exit.
// Screens are left to the caller, because refusals change them.
void expectNormalEnd(const ProgramResult& r) {
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

// The rows of the batch arithmetic table, one per line with blanks between the columns.
TEST_F(DataFileBatchRun, WholeSessionWritesTheTableRecords) {
  std::string rows;
  std::string records;
  // Input rows and expected records are built from the same table entry in one loop, so record k
  // belongs to row k.
  for (const BatchChangeCase& row : kBatchChangeCases) {
    rows += std::string(row.columns[0]) + " " + std::string(row.columns[1]) + " " +
            std::string(row.columns[2]) + " " + std::string(row.columns[3]) + "\n";
    // Records end in CR LF although the input rows above end in a bare LF.
    records += std::string(row.record) + "\r\n";
  }
  put("data", rows);
  ProgramResult r =
      batch("data\n" + std::to_string(std::size(kBatchChangeCases)) + "\nresult.dat\n");
  EXPECT_EQ(r.out, kRunScreens) << "nothing between the last answer and "
                                   "the exit screen";
  expectNormalEnd(r);
  EXPECT_EQ(get("result.dat"), records);
  EXPECT_EQ(get("data"), rows) << "the input file is unchanged";
  // The complete listing also shows that the run leaves no other file behind.
  EXPECT_EQ(entries(), (std::vector<std::string>{"data", "result.dat"}));
}

TEST_F(DataFileBatchRun, RowLayout) {
  struct Row {
    const char* what;
    std::string input;
    // The row count typed at the prompt, which is also the number of records expected.
    int n;
    std::string output;
  };
  // Columns are magnitude and axis before, then magnitude and axis after. The change is a vector
  // difference at doubled angles, written in minus-cylinder form: from 1 at 0 to 2 at 90 gives
  // (-2, 0) - (1, 0) = (-3, 0), which is 3 at 90, or -3.00 at 180. In the slash row, 1 at 0
  // followed by the kept 2 at 135 gives (0, -2) - (1, 0) = (-1, -2), which is -2.24 at 32.
  const Row rows[] = {
      {"a row over two lines", "1 90\n2 90\n1.5 10\n0.25 100\n", 2,
       " -1.00   180\r\n"
       " -1.75    10\r\n"},
      {"values after the fourth are dropped", "1 90 2 90 7 7\n2 45 2 135\n", 2,
       " -1.00   180\r\n"
       " -4.00    45\r\n"},
      {"an omitted column keeps the previous row's value", "1 0 0 0\n,,2,90\n", 2,
       " -1.00   180\r\n"
       " -3.00   180\r\n"},
      {"a slash keeps the rest of the previous row", "2 45 2 135\n1 0 /\n", 2,
       " -4.00    45\r\n"
       " -2.24    32\r\n"},
      {"a column the first row leaves out is zero", ",90,2,90\n", 1, " -2.00   180\r\n"},
      {"blank lines before a row are passed over", "\n \t \n1 90 2 90\n", 1, " -1.00   180\r\n"},
      {"CR LF line ends", "1 90 2 90\r\n2 45 2 135\r\n", 2,
       " -1.00   180\r\n"
       " -4.00    45\r\n"},
      {"commas and tabs separate", "1,90,2,90\n2\t45\t2\t135\n", 2,
       " -1.00   180\r\n"
       " -4.00    45\r\n"},
      {"lines after the n-th row are never read", "1 90 2 90\n2 45 2 135\nno row\n", 2,
       " -1.00   180\r\n"
       " -4.00    45\r\n"},
      {"a last line without a line end", "1 90 2 90", 1, " -1.00   180\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    put("in", row.input);
    ProgramResult r = batch("in\n" + std::to_string(row.n) + "\nout\n");
    expectNormalEnd(r);
    EXPECT_EQ(get("out"), row.output);
    EXPECT_EQ(get("in"), row.input);
    // Several rows expect identical records, so an output file left in place could make a later
    // run that wrote nothing look right.
    std::filesystem::remove(path("out"));
  }
}

// 2000 is the largest count accepted; RowCountIsAskedAgainUntilInRange has 2001 refused. Three
// different records in turn make a swapped, lost or repeated row visible.
TEST_F(DataFileBatchRun, TwoThousandRowsInOrder) {
  const std::string cycle[] = {"1 90 2 90\n", "1.5 10 0.25 100\n", "2 45 2 135\n"};
  const std::string records[] = {" -1.00   180\r\n", " -1.75    10\r\n", " -4.00    45\r\n"};
  std::string input;
  std::string expected;
  for (int i = 0; i < 2001; ++i) {
    input += cycle[i % 3];
    // Row 2001 is in the input but gets no expected record, so a run that reads one row too many
    // fails the comparison.
    if (i < 2000) {
      expected += records[i % 3];
    }
  }
  put("in", input);
  ProgramResult r = batch("in\n2000\nout\n");
  expectNormalEnd(r);
  // A record is 12 characters plus CR LF, 14 bytes, so the file has 28,000. Comparing the size
  // first gives a short message when the number of records is wrong.
  EXPECT_EQ(get("out").size(), 2000u * 14u);
  EXPECT_EQ(get("out"), expected);
}

TEST_F(DataFileBatchRun, RowCountIsAskedAgainUntilInRange) {
  struct Row {
    std::string answers; // to the row-count prompt, the last one accepted
    // The number of times the count is refused, used as the index into screensByRefusals, so a row
    // with three refusals would need another transcript there.
    int refusals;
    int n;
  };
  // In the row with two numbers and a comma, 2001 is refused, the null answer leaves 2001 standing
  // and is refused in turn, and 3 is accepted: two refusals for three answers.
  const Row rows[] = {
      {"1\n", 0, 1},
      {"0\n1\n", 1, 1},
      {"-1\n2001\n2\n", 2, 2},
      {",\n1\n", 1, 1},       // a null first answer leaves the count at 0
      {"2001\n,\n3\n", 2, 3}, // a null answer keeps the refused count
      {"\n \n2\n", 0, 2},     // blank lines are passed over, not answers
      {"2147483647\n1\n", 1, 1},
  };
  put("in", "1 90 2 90\n1.5 10 0.25 100\n2 45 2 135\n");
  const std::string screensByRefusals[] = {kRunScreens,
                                           transcriptOutput("batch_row_count_refused_once"),
                                           transcriptOutput("batch_row_count_refused_twice")};
  const std::string allRecords = " -1.00   180\r\n"
                                 " -1.75    10\r\n"
                                 " -4.00    45\r\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.answers));
    ProgramResult r = batch("in\n" + row.answers + "out\n");
    EXPECT_EQ(r.out, screensByRefusals[static_cast<std::size_t>(row.refusals)]);
    expectNormalEnd(r);
    // The output file is not removed between rows, so a smaller count after a larger one also
    // checks the cutting: going from 3 rows to 2 must shrink it from 42 bytes to 28.
    EXPECT_EQ(get("out"), allRecords.substr(0, static_cast<std::size_t>(row.n) * 14));
  }
}

// The output name may not be the input name, as typed or as another name of the same file.
TEST_F(DataFileBatchRun, OutputNameMayNotDenoteTheInputFile) {
  const std::string rows = "1 90 2 90\n";
  put("data", rows);
#ifndef _WIN32
  // The target is relative and is resolved from the link's own directory, so it means the data
  // file beside it.
  std::filesystem::create_symlink("data", path("link")); // Wine makes no symbolic links
#endif
  // A hard link has a path of its own and no target to follow, so comparing resolved path texts
  // would not reveal that it is the input file.
  std::filesystem::create_hard_link(path("data"), path("hard"));
  // The directory must exist for the answer "sub/../data" to lead to the data file on systems that
  // resolve a path part by part.
  makeDirectory(path("sub"));
  struct Row {
    std::string answer;
    bool refused;
    std::string written; // the file that receives the record when accepted
  };
  const std::string refusedScreens = transcriptOutput("batch_same_name_refused");
  const Row cases[] = {
      {"data", true, ""}, {"data   ", true, ""},     {"./data", true, ""},
#ifndef _WIN32
      {"link", true, ""},
#endif
      {"hard", true, ""}, {"sub/../data", true, ""},
#ifdef _WIN32
      {"Data", true, ""}, // Windows file names ignore letter case
#else
      {"Data", false, "Data"}, {" data", false, " data"}, // Wine drops a leading blank
#endif
  };
  for (const Row& row : cases) {
    SCOPED_TRACE(::testing::PrintToString(row.answer));
    // A refused answer brings back only the output-name prompt, which "out" then answers. After an
    // accepted answer that last line is left unread.
    ProgramResult r = batch("data\n1\n" + row.answer + "\nout\n");
    EXPECT_EQ(r.out, row.refused ? refusedScreens : kRunScreens);
    expectNormalEnd(r);
    EXPECT_EQ(get("data"), rows) << "the input rows are never overwritten";
    const std::string written = row.refused ? "out" : row.written;
    EXPECT_EQ(get(written), " -1.00   180\r\n");
    std::filesystem::remove(path(written));
  }
}

TEST_F(DataFileBatchRun, NamesLongerThanThirtyCharactersAreCut) {
  // 26 letters and 4 digits, exactly the length that is kept.
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  put(thirty, "1 90 2 90\n");
  // The second answer differs from the first only after character 30: the same name.
  ProgramResult r = batch(thirty + "4567.in\n1\n" + thirty + "89.out\n" + "out" + thirty + "XYZ\n");
  EXPECT_EQ(r.out, transcriptOutput("batch_same_name_refused"));
  expectNormalEnd(r);
  // The third answer has 3 + 30 + 3 characters. Its first 30 are "out" and 27 characters of the
  // base name, ending in "z0".
  EXPECT_EQ(get("out" + thirty.substr(0, 27)), " -1.00   180\r\n");
  EXPECT_EQ(entries().size(), 2u);
}

TEST_F(DataFileBatchRun, LeadingBlankNamesAnotherFile) {
  put("data.txt", "2 45 2 135\n");
  // Both files exist with different rows, so the record tells which was opened: dropping the blank
  // would give -4.00 at 45.
  put(" data.txt", "1 90 2 90\n");
  ProgramResult r = batch(" data.txt\n1\nout\n");
  expectNormalEnd(r);
  EXPECT_EQ(get("out"), " -1.00   180\r\n");
}

TEST_F(DataFileBatchRun, LongerOutputFileIsCutToTheNewRecords) {
  put("in", "1 90 2 90\n2 45 2 135\n");
  put("out", std::string(1000, '#') + "\r\n");
  ProgramResult r = batch("in\n2\nout\n");
  expectNormalEnd(r);
  EXPECT_EQ(get("out"), " -1.00   180\r\n"
                        " -4.00    45\r\n");
}

// The mode decides: even root, who could write it, reads a file without write bits as such.
TEST_F(DataFileBatchRun, ReadOnlyInputIsReadNormally) {
  put("in", "1 90 2 90\n");
  makeReadOnly(path("in"));
  ProgramResult r = batch("in\n1\nout\n");
  expectNormalEnd(r);
  EXPECT_EQ(get("out"), " -1.00   180\r\n");
  EXPECT_EQ(get("in"), "1 90 2 90\n");
  struct stat st {};
  // An ASSERT, because the mode below means nothing if stat failed. The mask 0222 covers the write
  // bits of owner, group and others.
  ASSERT_EQ(::stat(path("in").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u) << "still read-only";
}

TEST_F(DataFileBatchRun, EveryFailureStopsWithTheReport) {
  const std::string twoRows = "1 90 2 90\n1.5 10 0.25 100\n";
  struct Row {
    const char* what;
    // Runs in the emptied directory just before the program does. The lambdas capture by
    // reference, so they use the fixture's helpers and twoRows at the time of the call.
    std::function<void()> prepare;
    std::string answers; // input name, count, output name
    std::string location;
    std::string problem;
    std::function<void()> check; // what is left in the directory
  };
  const Row rows[] = {
      {"an input name that names no file", [] {}, "missing\n1\nout\n",
       "on channel 13, file \"missing\"", "End of file",
       [&] {
         EXPECT_EQ(entries(), std::vector<std::string>{"missing"});
         EXPECT_EQ(get("missing"), "") << "the empty file stays behind";
       }},
      {"fewer rows than asked", [&] { put("in", twoRows); }, "in\n3\nout\n",
       "readRealRow (row 3) on channel 13, file \"in\"", "End of file",
       [&] {
         // No "out" appears here or in the bad-number row: the requested rows are read before the
         // output file is created, so a failure in row 3 leaves no partial output.
         EXPECT_EQ(entries(), std::vector<std::string>{"in"});
         EXPECT_EQ(get("in"), twoRows);
       }},
      {"a row that ends inside", [&] { put("in", "1 90 2"); }, "in\n1\nout\n",
       "readRealRow (row 1) on channel 13, file \"in\"", "End of file",
       [&] { EXPECT_EQ(entries(), std::vector<std::string>{"in"}); }},
      {"a bad number in row 3 column 3", [&] { put("in", twoRows + "1 90 x 90\n"); },
       "in\n3\nout\n", "readRealRow (row 3) on channel 13, file \"in\"",
       "Bad real number in item 3 of list input",
       [&] { EXPECT_EQ(entries(), std::vector<std::string>{"in"}); }},
      {"a header line", [&] { put("in", "mag0 axis0 mag1 axis1\n" + twoRows); }, "in\n1\nout\n",
       "readRealRow (row 1) on channel 13, file \"in\"", "Bad real number in item 1 of list input",
       [&] { EXPECT_EQ(entries(), std::vector<std::string>{"in"}); }},
      {"an all-blank input name", [] {}, "\n1\nout\n", "on channel 13, file \"\"",
       "No such file or directory", [&] { EXPECT_TRUE(entries().empty()); }},
      {"an output name in a missing directory", [&] { put("in", twoRows); }, "in\n1\nnodir/out\n",
       "openDataFile on channel 13, file \"nodir/out\"", "No such file or directory",
       [&] { EXPECT_EQ(entries(), std::vector<std::string>{"in"}); }},
      {"an all-blank output name", [&] { put("in", twoRows); }, "in\n1\n   \n",
       "openDataFile on channel 13, file \"\"", "No such file or directory",
       [&] { EXPECT_EQ(entries(), std::vector<std::string>{"in"}); }},
      {"an output name that is a directory",
       [&] {
         put("in", twoRows);
         makeDirectory(path("sub"));
       },
       "in\n1\nsub\n", "openDataFile on channel 13, file \"sub\"", kDirectoryOpenProblem,
       [&] { EXPECT_TRUE(std::filesystem::is_empty(path("sub"))); }},
      {"an output name that is a directory without write bits",
       [&] {
         put("in", twoRows);
         makeDirectory(path("sub"), false);
       },
       "in\n1\nsub\n", "openDataFile on channel 13, file \"sub\"", kDirectoryOpenProblem,
       [&] { EXPECT_TRUE(std::filesystem::is_empty(path("sub"))); }},
      {"an output that cannot be written",
       [&] {
         put("in", twoRows);
         // On Linux, /dev/full can be opened but refuses writes with "no space left", so the stop
         // is reported for record 1 and not for the opening.
         std::filesystem::create_symlink("/dev/full", path("full"));
       },
       "in\n2\nfull\n", "writeDataRecord (record 1) on channel 13, file \"full\"",
       "No space left on device", [] {}},
      {"a read-only output file",
       [&] {
         put("in", twoRows);
         put("old", "old content\r\n");
         // The mode is changed last, since the content has to be written first. Opening such a
         // file succeeds, and the stop comes at the first record.
         makeReadOnly(path("old"));
       },
       "in\n2\nold\n", "writeDataRecord (record 1) on channel 13, file \"old\"",
       "Cannot write to file opened for READ",
       [&] { EXPECT_EQ(get("old"), "old content\r\n") << "the old content is kept"; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The directory is made again under the same path, so path() stays valid and the checks that
    // compare whole listings see nothing from earlier rows.
    removeTree(dir_);
    makeDirectory(dir_);
#ifdef _WIN32
    // The skip has to come before prepare(), which would already try to create the link. Wrapping
    // the name in a std::string compares the text, not the pointers.
    if (std::string(row.what) == "an output that cannot be written") {
      continue; // no device that refuses every write (/dev/full) under Wine
    }
#endif
    row.prepare();
    ProgramResult r = batch(row.answers);
    EXPECT_EQ(r.out, kStopScreens);
    expectStopReport(r, LocationPart{row.location}, row.problem);
    row.check();
  }
}

} // namespace
} // namespace torivect::testing
