// torivect-report as a user runs it: data files in a temporary directory, the arguments, the
// summary on standard output byte for byte, the message on standard error, the exit status,
// and the files left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "program/report/report_run.h"
#include "program/report/summary_cells.h"

namespace torivect::testing {
namespace {

// A run whose standard output is a pipe with its reader gone: the summary cannot be written,
// and the run ends with that failure.
void expectSummaryRefused(const std::string& directory, std::vector<std::string> arguments) {
  ReportRun closed;
  closed.arguments = std::move(arguments);
  closed.workingDirectory = directory;
  closed.closeOutputPipe = true;
  ProgramResult refused = runReport(closed);
  EXPECT_EQ(errorLines(refused),
            std::vector<std::string>{std::string("standard output: ") + kBrokenPipe});
  EXPECT_EQ(refused.exitStatus, 2);
}

// The summaries of the fixtures: the worked example (its figures are checked one by one in
// WorkedExampleFigures), two eyes (no ellipses: too few), eyes all on one axis of the
// plot (no ellipses: singular, for the change too, whose axes carry the batch arithmetic's
// rounding), and magnitudes of 10^25 to 10^38, whose figures are printed to every digit: the
// last bit of a root, a sine or an arctangent shows in them, and they must be the same on
// every platform.
TEST(ReportTranscript, SummariesOfTheFixtures) {
  const char* fixtures[] = {"worked-example", "two-eyes", "one-axis", "huge-magnitudes"};
  for (const char* name : fixtures) {
    TempDirectory dir;
    writeFile(dir.file("rows.txt"), reportFixture(std::string(name) + ".txt"));
    ProgramResult result = runReport(dir.path, {"rows.txt"});
    std::string expected = reportFixture(std::string(name) + ".out");
    // The fixtures' summaries name their file as it was given.
    EXPECT_EQ(result.out, expected) << name;
    EXPECT_EQ(result.err, "") << name;
    EXPECT_EQ(result.exitStatus, 0) << name;
  }
}

// The figures of the worked example, each given to its stated decimals: t0, t1 (five eyes
// without astigmatism) and the change (t0 turned by 90 degrees of axis).
TEST(ReportTranscript, WorkedExampleFigures) {
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), "1.00 90 0 0\n0.75 80 0 0\n1.25 100 0 0\n0.50 180 0 0\n"
                                  "1.00 95 0 0\n");
  ProgramResult result = runReport(dir.path, {"rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  struct Row {
    std::string label;
    std::vector<std::string> cells;
  };
  const Row rows[] = {
      {"eyes", {"5", "5", "5"}},
      {"centroid (D)", {"0.676", "0.000", "0.676"}},
      {"centroid axis, plus cylinder (deg)", {"92.9", "-", "2.9"}},
      {"centroid, minus cylinder", {"-0.676 x 2.9", "-", "-0.676 x 92.9"}},
      {"SD of x (D)", {"0.677", "0.000", "0.677"}},
      {"SD of y (D)", {"0.252", "0.000", "0.252"}},
      {"SD of the centroid (D)", {"0.722", "0.000", "0.722"}},
      {"mean absolute magnitude (D)", {"0.900", "0.000", "0.900"}},
      {"SD of the magnitude (D)", {"0.285", "0.000", "0.285"}},
      {"median magnitude (D)", {"1.000", "0.000", "1.000"}},
      {"minimum magnitude (D)", {"0.50", "0.00", "0.50"}},
      {"maximum magnitude (D)", {"1.25", "0.00", "1.25"}},
      {"magnitude at most 0.50 D (%)", {"20.0", "100.0", "20.0"}},
      {"magnitude at most 0.75 D (%)", {"40.0", "100.0", "40.0"}},
      {"magnitude at most 1.00 D (%)", {"80.0", "100.0", "80.0"}},
      {"magnitude at most 1.25 D (%)", {"100.0", "100.0", "100.0"}},
      {"without astigmatism (0.00 D)", {"0", "5", "0"}},
      {"with the rule (60 to 120)", {"4", "0", "1"}},
      {"against the rule (0 to 30, 150 to 180)", {"1", "0", "4"}},
      {"oblique", {"0", "0", "0"}},
      {"95% prediction ellipse of the eyes, major semi-axis (D)", {"3.785", "-", "3.785"}},
      {"95% prediction ellipse of the eyes, minor semi-axis (D)", {"1.276", "-", "1.276"}},
      {"major axis on the plot (deg)", {"9.14", "-", "9.14"}},
      {"major axis as a cylinder axis (deg)", {"4.57", "-", "4.57"}},
      {"F(0.95; 2, n-2)", {"9.552", "-", "9.552"}},
      {"95% centroid ellipse, major semi-axis (D)", {"1.545", "-", "1.545"}},
      {"95% centroid ellipse, minor semi-axis (D)", {"0.521", "-", "0.521"}},
      {"Hotelling T2 (centroid against zero)", {"5.006", "-", "5.006"}},
      {"Hotelling F(2, n-2)", {"1.877", "-", "1.877"}},
      {"Hotelling p", {"0.296", "-", "0.296"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(summaryCells(result.out, row.label), row.cells) << row.label;
  }
  EXPECT_NE(result.out.find("\nt1: no ellipses and no test: all eyes are without astigmatism, "
                            "so the spread is zero.\n"),
            std::string::npos)
      << result.out;
}

// The change's axis class is judged by the whole degree its record shows: a change to 1 D at
// 30 is computed at a plus axis of 30.00002 (the batch arithmetic's pi is 3.14159), shown as
// minus-cylinder axis 120, and counts against the rule, as does 150 (computed 149.99998).
TEST(ReportTranscript, ChangeAxisClassesByTheShownDegree) {
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), "0 0 1 30\n0 0 1 150\n0 0 1 60\n0 0 1 120\n0 0 1 45\n");
  ProgramResult result = runReport(dir.path, {"rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(summaryCells(result.out, "with the rule (60 to 120)"),
            (std::vector<std::string>{"0", "2", "2"}));
  EXPECT_EQ(summaryCells(result.out, "against the rule (0 to 30, 150 to 180)"),
            (std::vector<std::string>{"0", "2", "2"}));
  EXPECT_EQ(summaryCells(result.out, "oblique"), (std::vector<std::string>{"0", "1", "1"}));
  EXPECT_EQ(summaryCells(result.out, "without astigmatism (0.00 D)"),
            (std::vector<std::string>{"5", "0", "0"}));
}

// Rows with a value that is not finite stay out of the statistics and are named; the CSV
// keeps them with their values (an infinity times the zero sine is a not-a-number change, as in
// torivect's records). Rows are numbered from 1 in each file, a --header line is
// not a row, and with --free-form a value a row leaves out is the one of the row before (0 in
// a file's first row, in every file).
TEST(ReportTranscript, LeftOutRowsCarryOverHeaderAndCsv) {
  TempDirectory dir;
  writeFile(dir.file("a.txt"), "t0 t1 (names)\n1 90 0.5 90\nnan 90 0 0\n,,1/\n");
  writeFile(dir.file("b.txt"), "m0,a0,m1,a1\n,45,1,45\n-1 45 inf 0\n0.5 0 1e39 0\n"
                               "\n2 30 1 30\n");
  ProgramResult result =
      runReport(dir.path, {"--free-form", "--header", "--csv", "rows.csv", "a.txt", "b.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(splitLines(result.out)[0],
            "torivect-report 3.1.0: 7 rows from 2 files, 3 in the statistics");
  EXPECT_EQ(splitLines(result.out)[1],
            "left out: 4 rows with a value that is not finite (a.txt:2, a.txt:3, b.txt:2, "
            "b.txt:3)");
  EXPECT_EQ(readFile(dir.file("rows.csv")),
            "file,row,t0_magnitude,t0_axis,t1_magnitude,t1_axis,change_magnitude,change_axis,"
            "t0_x,t0_y,t1_x,t1_y,change_x,change_y\n"
            "a.txt,1,1,90,0.5,90,-0.50,90,-1.000000,0.000000,-0.500000,0.000000,0.500000,"
            "-0.000001\n"
            "a.txt,2,nan,90,0,0,NaN,90,,,0.000000,0.000000,,\n"
            "a.txt,3,nan,90,1,0,NaN,90,,,1.000000,0.000000,,\n"
            "b.txt,1,0,45,1,45,-1.00,135,0.000000,0.000000,0.000000,1.000000,0.000000,1.000000\n"
            "b.txt,2,-1,45,inf,0,NaN,******,0.000000,-1.000000,,,,\n"
            "b.txt,3,0.5,0,inf,0,NaN,******,0.500000,0.000000,,,,\n"
            "b.txt,4,2,30,1,30,-1.00,30,1.000000,1.732051,0.500000,0.866025,-0.500000,"
            "-0.866025\n");
  EXPECT_EQ(summaryCells(result.out, "eyes"), (std::vector<std::string>{"3", "3", "3"}));
  EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"a.txt", "b.txt", "rows.csv"}));
}

// Bad input, I/O and usage errors: one line on standard error, status 2, nothing on standard
// output, and no output file (nor a temporary one) left behind.
TEST(ReportTranscript, ErrorMessages) {
  using Case = RefusedRun;
  const std::string longDigits(60, '7');
  const Case cases[] = {
      {"bad real in item 3",
       {{"a.txt", "1 90 0 0\n1 90 x 0\n"}},
       {"a.txt"},
       "a.txt:2: Bad real number in item 3 of list input: found \"x\""},
      {"found text cut at 40",
       {{"a.txt", "\n\n1 90 " + longDigits + "x 0\n"}},
       {"a.txt"},
       "a.txt:3: Bad real number in item 3 of list input: found \"" + std::string(40, '7') + "\""},
      {"bad infinity",
       {{"a.txt", "1 90 infinite 0\n"}},
       {"a.txt"},
       "a.txt:1: Bad infinity in item 3 of list input: found \"infinite\""},
      {"header line without --header",
       {{"a.txt", "m0 a0 m1 a1\n1 2 3 4\n"}},
       {"a.txt"},
       "a.txt:1: Bad real number in item 1 of list input: found \"m0\""},
      {"found text runs to the end of the value",
       {{"a.txt", "1 90 12x4,0\n"}},
       {"a.txt"},
       "a.txt:1: Bad real number in item 3 of list input: found \"12x4\""},
      {"a long word cut at 40",
       {{"a.txt", "1 90 0 " + std::string(50, 'q') + " 0\n"}},
       {"a.txt"},
       "a.txt:1: Bad real number in item 4 of list input: found \"" + std::string(40, 'q') + "\""},
      {"file ends inside a row",
       {{"a.txt", "1 90 0 0\n1 2\n\n"}},
       {"--free-form", "a.txt"},
       "a.txt:2: the last row has only 2 of 4 numbers"},
      {"row over two lines, cut short",
       {{"a.txt", "1 90\n0"}},
       {"--free-form", "a.txt"},
       "a.txt:2: the last row has only 3 of 4 numbers"},
      {"error in the second file",
       {{"a.txt", "1 2 3 4\n"}, {"b.txt", "1 2 3 4\n5 6 7 y\n"}},
       {"--csv", "out.csv", "a.txt", "b.txt"},
       "b.txt:2: Bad real number in item 4 of list input: found \"y\""},
      {"missing file", {}, {"missing.txt"}, "missing.txt: No such file or directory"},
      {"a directory", {{"d/", ""}}, {"d"}, std::string("d: ") + kDirectoryOpenProblem},
      {"no rows",
       {{"a.txt", ""}, {"b.txt", "\n  \n\t\n"}},
       {"a.txt", "b.txt"},
       "torivect-report: no rows"},
      {"only a header",
       {{"a.txt", "m0 a0 m1 a1\n"}},
       {"--header", "--html", "p.html", "a.txt"},
       "torivect-report: no rows"},
      {"output directory missing",
       {{"a.txt", "1 2 3 4\n"}},
       {"--csv", "no/out.csv", "a.txt"},
       "no/out.csv: No such file or directory"},
      {"output onto an input",
       {{"a.txt", "1 2 3 4\n"}},
       {"--html", "a.txt", "a.txt"},
       "a.txt: is an input file; the report does not change its input"},
      {"two outputs under one name",
       {{"a.txt", "1 2 3 4\n"}},
       {"--csv", "p-t0.svg", "--svg", "p", "a.txt"},
       "torivect-report: p-t0.svg: named by both --csv and --svg (see --help)"},
      {"one name spelt two ways",
       {{"a.txt", "1 2 3 4\n"}},
       {"--html", "./out", "--csv", "out", "a.txt"},
       "torivect-report: ./out: named by both --csv and --html (see --help)"},
#ifdef _WIN32
      // Windows names files in any case.
      {"an existing file under a second name",
       {{"a.txt", "1 2 3 4\n"}, {"r.csv", "old\n"}},
       {"--csv", "r.csv", "--html", "R.CSV", "a.txt"},
       "torivect-report: R.CSV: named by both --csv and --html (see --help)"},
#else
      {"an existing file under a second name",
       {{"a.txt", "1 2 3 4\n"}, {"r.csv", "old\n"}},
       {"--csv", "r.csv", "--html", "/proc/self/cwd/r.csv", "a.txt"},
       "torivect-report: /proc/self/cwd/r.csv: named by both --csv and --html (see --help)"},
#endif
      {"no file named", {}, {"--header"}, "torivect-report: FILE is required (see --help)"},
      {"unknown option",
       {{"a.txt", "1 2 3 4\n"}},
       {"--jpeg", "x", "a.txt"},
       "torivect-report: The following argument was not expected: --jpeg (see --help)"},
      {"option without its value",
       {{"a.txt", "1 2 3 4\n"}},
       {"a.txt", "--csv"},
       "torivect-report: --csv: 1 required FILE missing (see --help)"},
  };
  for (const Case& c : cases) {
    expectRefused(c);
  }
}

// All outputs appear together, complete, under their own names; nothing else is left.
TEST(ReportTranscript, OutputFilesOfARun) {
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), reportFixture("worked-example.txt"));
  ProgramResult result =
      runReport(dir.path, {"--csv", "r.csv", "--svg", "plot", "--html", "r.html", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, reportFixture("worked-example.out"));
  EXPECT_EQ(
      directoryEntries(dir.path),
      (std::vector<std::string>{"plot-change.svg", "plot-cumulative.svg", "plot-histogram.svg",
                                "plot-t0.svg", "plot-t1.svg", "r.csv", "r.html", "rows.txt"}));
  for (const char* name : {"plot-change.svg", "plot-t0.svg", "plot-t1.svg", "plot-histogram.svg",
                           "plot-cumulative.svg"}) {
    std::string svg = readFile(dir.file(name));
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u) << name;
    EXPECT_NE(svg.find("<title id="), std::string::npos) << name;
    EXPECT_NE(svg.find("<desc id="), std::string::npos) << name;
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n") << name;
  }
  // Five points in each plot; the t0 plot holds both ellipses, the t1 plot none.
  std::string t0 = readFile(dir.file("plot-t0.svg"));
  std::string t1 = readFile(dir.file("plot-t1.svg"));
  auto countOf = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(countOf(t0, "\" r=\"3\"/>"), 5u);
  EXPECT_EQ(countOf(t0, "<ellipse "), 2u);
  EXPECT_EQ(countOf(t0, "fill=\"none\" stroke=\"#D55E00\" stroke-width=\"2\" "
                        "stroke-dasharray=\"6 4\"/>"),
            1u); // dashed ellipse
  EXPECT_EQ(countOf(t1, "<ellipse "), 0u);
  EXPECT_NE(t1.find("no ellipses: no spread in two directions"), std::string::npos);
  std::string page = readFile(dir.file("r.html"));
  EXPECT_EQ(countOf(page, "<svg "), 5u); // three plots and the two histograms
  // Top to bottom: the title block, the three plots, the statistics table, the histograms.
  std::vector<std::size_t> order;
  for (const char* part :
       {"<h1>Astigmatism cohort report</h1>", "<p>Files: rows.txt</p>", "<figure id=\"figure-t0\">",
        "<figure id=\"figure-t1\">", "<figure id=\"figure-change\">", "<table>",
        "<figure id=\"figure-histogram\">", "<figure id=\"figure-cumulative\">"}) {
    order.push_back(page.find(part));
    EXPECT_NE(order.back(), std::string::npos) << part;
  }
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(page.find("<script"), std::string::npos);
  for (const char* reference : {"href=", "src=", "@import", "url(h", "@font-face"}) {
    EXPECT_EQ(page.find(reference), std::string::npos) << reference; // nothing from outside
  }
}

// Outputs that exist already, here and in a directory below, are replaced as a set once the
// summary is out: with it gone, every old output stays as it was; then a run replaces them
// all. No temporary file is left either way.
TEST(ReportTranscript, ExistingOutputsAreReplacedAsASet) {
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), reportFixture("worked-example.txt"));
  std::filesystem::create_directory(dir.file("out"));
  writeFile(dir.file("out/r.csv"), "old csv\n");
  writeFile(dir.file("r.html"), "old page\n");
  const std::vector<std::string> arguments = {"--csv",  "out/r.csv", "--svg",   "out/p",
                                              "--html", "r.html",    "rows.txt"};
  expectSummaryRefused(dir.path, arguments);
  EXPECT_EQ(readFile(dir.file("out/r.csv")), "old csv\n");
  EXPECT_EQ(readFile(dir.file("r.html")), "old page\n");
  EXPECT_EQ(directoryEntries(dir.file("out")), std::vector<std::string>{"r.csv"});
  EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"out", "r.html", "rows.txt"}));

  ProgramResult result = runReport(dir.path, arguments);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, reportFixture("worked-example.out"));
  EXPECT_EQ(readFile(dir.file("out/r.csv")).rfind("file,row,", 0), 0u);
  EXPECT_EQ(readFile(dir.file("r.html")).rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(directoryEntries(dir.file("out")),
            (std::vector<std::string>{"p-change.svg", "p-cumulative.svg", "p-histogram.svg",
                                      "p-t0.svg", "p-t1.svg", "r.csv"}));
  EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"out", "r.html", "rows.txt"}));
}

// Rows of a large cohort in a file: eye i has magnitude (i % 400) / 100 at axis i % 180 at t0
// and none at t1.
std::string largeCohort(int rows) {
  std::string text;
  for (int i = 0; i < rows; ++i) {
    int m = i % 400;
    text += std::to_string(m / 100) + "." + std::to_string(m % 100 / 10) + std::to_string(m % 10) +
            " " + std::to_string(i % 180) + " 0 0\n";
  }
  return text;
}

// Up to 5,000 points a plot draws each one; past that a binned density layer, so that the
// page stays quick to show and the file under 2 MB.
TEST(ReportTranscript, LargeCohortsDrawADensityLayer) {
  struct Case {
    int rows;
    std::size_t circles; // points drawn one by one
    bool density;
  };
  const Case cases[] = {{5000, 5000, false}, {5001, 0, true}, {20000, 0, true}, {150000, 0, true}};
  for (const Case& c : cases) {
    TempDirectory dir;
    writeFile(dir.file("rows.txt"), largeCohort(c.rows));
    ProgramResult result = runReport(dir.path, {"--svg", "plot", "rows.txt"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::string t0 = readFile(dir.file("plot-t0.svg"));
    // The points of the plot itself, before the inset of the centre where there is one (the
    // larger cohorts' centroid ellipses are small), which draws those near the centroid again.
    const std::string plot = t0.substr(0, t0.find("-inset-area\""));
    std::size_t circles = 0;
    for (std::size_t at = plot.find("\" r=\"3\"/>"); at != std::string::npos;
         at = plot.find("\" r=\"3\"/>", at + 1)) {
      ++circles;
    }
    EXPECT_EQ(circles, c.circles) << c.rows;
    // A density cell: a square with an opacity of its own.
    const std::size_t cell = plot.find("<rect x=");
    EXPECT_EQ(cell != std::string::npos &&
                  plot.substr(cell, plot.find('\n', cell) - cell).find(" fill-opacity=\"") !=
                      std::string::npos,
              c.density)
        << c.rows;
    EXPECT_EQ(t0.find("(density of the eyes)") != std::string::npos, c.density) << c.rows;
    EXPECT_LT(t0.size(), 2u * 1024 * 1024) << c.rows;
  }
}

// A run ended by a signal while it reads (here: waiting on a FIFO that gives nothing) leaves
// no temporary file behind, and no output file.
TEST(ReportTranscript, InterruptedRunLeavesNoTemporaryFile) {
#ifdef _WIN32
  GTEST_SKIP() << "no named pipes and no SIGTERM to send under Windows";
#else
  TempDirectory dir;
  ASSERT_EQ(::mkfifo(dir.file("rows.fifo").c_str(), 0600), 0);
  // Held open for writing (without blocking), so the tool's open succeeds and its read waits.
  int writer = ::open(dir.file("rows.fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ReportRun run;
  run.arguments = {"--csv", "rows.csv", "--html", "page.html", "rows.fifo"};
  run.workingDirectory = dir.path;
  int pid = startReport(run);
  bool temporarySeen = false;
  for (int wait = 0; wait < 1000 && !temporarySeen; ++wait) {
    for (const std::string& name : directoryEntries(dir.path)) {
      temporarySeen |= name != "rows.fifo" && name.size() <= 16;
    }
    if (!temporarySeen) {
      ::usleep(10'000);
    }
  }
  EXPECT_TRUE(temporarySeen);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(writer);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"rows.fifo"});
#endif
}

// Outputs that a rename must not replace: a symbolic link keeps its link and the file it
// points to gets the output; a link to standard output (as /dev/stdout is) and the file that
// standard output is redirected to are written in place, after or beside the summary.
TEST(ReportTranscript, OutputsThroughLinksAndStandardOutput) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links and /proc/self/fd: POSIX only";
#else
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), "1 90 2 90\n");
  writeFile(dir.file("real.csv"), "old\n");
  ASSERT_EQ(::symlink("real.csv", dir.file("link.csv").c_str()), 0);
  ASSERT_EQ(::symlink("/proc/self/fd/1", dir.file("stdout.csv").c_str()), 0);
  const std::string csv =
      "file,row,t0_magnitude,t0_axis,t1_magnitude,t1_axis,change_magnitude,change_axis,t0_x,"
      "t0_y,t1_x,t1_y,change_x,change_y\n"
      "rows.txt,1,1,90,2,90,-1.00,180,-1.000000,0.000000,-2.000000,0.000000,-1.000000,"
      "0.000003\n";
  auto isLink = [&dir](const char* name) {
    struct stat info {};
    return ::lstat(dir.file(name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  };

  ProgramResult viaLink = runReport(dir.path, {"--csv", "link.csv", "rows.txt"});
  ASSERT_EQ(viaLink.exitStatus, 0) << viaLink.err;
  EXPECT_TRUE(isLink("link.csv"));
  EXPECT_EQ(readFile(dir.file("real.csv")), csv);

  ProgramResult viaStdout = runReport(dir.path, {"--csv", "stdout.csv", "rows.txt"});
  ASSERT_EQ(viaStdout.exitStatus, 0) << viaStdout.err;
  EXPECT_TRUE(isLink("stdout.csv"));
  EXPECT_EQ(viaStdout.out.rfind(csv + "torivect-report 3.1.0: 1 row from 1 file", 0), 0u)
      << viaStdout.out;

  writeFile(dir.file("both.txt"), "");
  ProgramRun redirected;
  redirected.executable = TORIVECT_REPORT_EXECUTABLE;
  redirected.arguments = {"--csv", "both.txt", "rows.txt"};
  redirected.inputPath = "/dev/null";
  redirected.outputPath = dir.file("both.txt");
  redirected.workingDirectory = dir.path;
  ProgramResult both = runTorivect(redirected);
  ASSERT_EQ(both.exitStatus, 0) << both.err;
  EXPECT_EQ(readFile(dir.file("both.txt")), csv + viaStdout.out.substr(csv.size()));
  EXPECT_EQ(
      directoryEntries(dir.path),
      (std::vector<std::string>{"both.txt", "link.csv", "real.csv", "rows.txt", "stdout.csv"}));
#endif
}

// A file-size limit makes a write fail (EFBIG) instead of ending the run by its signal: the
// failure is reported and no temporary file is left.
TEST(ReportTranscript, FileSizeLimitIsReportedAndLeavesNoTemporaryFile) {
#ifdef _WIN32
  GTEST_SKIP() << "no file-size limit to set on a process under Windows";
#else
  TempDirectory dir;
  std::string rows;
  for (int i = 0; i < 2000; ++i) {
    rows += "1.25 " + std::to_string(i % 180) + " 0.5 90\n";
  }
  writeFile(dir.file("rows.txt"), rows);
  ProgramRun run;
  run.executable = TORIVECT_REPORT_EXECUTABLE;
  run.arguments = {"--csv", "rows.csv", "rows.txt"};
  run.inputPath = "/dev/null";
  run.workingDirectory = dir.path;
  run.fileSizeLimit = 4096;
  ProgramResult result = runTorivect(run);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(errorLines(result), std::vector<std::string>{"rows.csv: File too large"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"rows.txt"});
#endif
}

TEST(ReportTranscript, VersionHelpAndClosedOutput) {
  TempDirectory dir;
  ProgramResult version = runReport(dir.path, {"--version"});
  EXPECT_EQ(version.out, "torivect-report 3.1.0\n");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.exitStatus, 0);

  ProgramResult help = runReport(dir.path, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Cohort statistics and double-angle plots", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--svg PREFIX"), std::string::npos) << help.out;

  writeFile(dir.file("rows.txt"), "1 2 3 4\n");
  expectSummaryRefused(dir.path, {"rows.txt"});
}

} // namespace
} // namespace torivect::testing
