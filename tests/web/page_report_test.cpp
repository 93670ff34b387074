// The page's report: the command line made from the options typed, and torivect-report's
// own run on it, every output against the tool's for the same files and arguments.

#include "web/page_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace torivect::web {
namespace {

using testing::readFile;
using testing::writeFile;

// The words count for accepted texts; a refused one is judged by its message alone.
struct WordsCase {
  std::string text;
  bool accepted;
  std::vector<std::string> words;
  std::string message;
};

// Quotes group characters without ending a word, so "a b",c is the one word a b,c and '' is an
// empty word of its own. Backslash, $HOME and * stay as typed, since no shell expands them.
TEST(PageReport, SplitsTheOptionsIntoWordsWithoutAShell) {
  const WordsCase cases[] = {
      {"", true, {}, ""},
      {"  --group   eye\t--skip-bad ", true, {"--group", "eye", "--skip-bad"}, ""},
      {"--title 'My cohort' --names \"a b\",c",
       true,
       {"--title", "My cohort", "--names", "a b,c"},
       ""},
      {"--title=it\"'\"s", true, {"--title=it's"}, ""},
      {"--title ''", true, {"--title", ""}, ""},
      {"--title \\x $HOME *", true, {"--title", "\\x", "$HOME", "*"}, ""},
      {"--title 'open", false, {}, "options: a ' quote is not closed"},
      {"--title \"open", false, {}, "options: a \" quote is not closed"},
  };
  for (const WordsCase& c : cases) {
    std::vector<std::string> words;
    // Fresh for each case, so that an accepted text must leave it empty and no reason carries over
    // from the case before.
    std::string message;
    EXPECT_EQ(splitOptionWords(c.text, words, message), c.accepted) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
    if (c.accepted) {
      EXPECT_EQ(words, c.words) << c.text;
    }
  }
}

struct CommandCase {
  std::vector<std::string> files;
  std::string options;
  std::string message; // empty: accepted
};

// The refused options are tried both as a separate word and joined by =, and the message names the
// option without its value. A file name that starts with a dash is refused too, because on the
// command line it would look like an option.
TEST(PageReport, SetsTheOutputsItselfAndRefusesWhatThePageCannotWrite) {
  const CommandCase cases[] = {
      {{"a.txt"}, "--csv x.csv", "--csv: the page names its outputs itself"},
      {{"a.txt"}, "--svg=plots", "--svg: the page names its outputs itself"},
      {{"a.txt"}, "--group eye --html r.html", "--html: the page names its outputs itself"},
      {{"a.txt"}, "--pdf plots", "--pdf: PDF and PNG are not available in the page"},
      {{"a.txt"}, "--png=plots", "--png: PDF and PNG are not available in the page"},
      {{"a.txt"}, "--dpi 300", "--dpi: PDF and PNG are not available in the page"},
      {{}, "--group eye", "no file chosen"},
      {{"-x.csv"}, "", "-x.csv: a file name the report would read as an option"},
      {{"a.txt", "b.csv"}, "--group eye --title 'csv files'", ""},
  };
  for (const CommandCase& c : cases) {
    const ReportCommand command = reportCommand(c.files, c.options);
    // The expected verdict is not stored: an empty message in the table means accepted.
    EXPECT_EQ(command.accepted, c.message.empty()) << c.options;
    EXPECT_EQ(command.message, c.message) << c.options;
  }
  const ReportCommand command =
      reportCommand({"a.txt", "b.csv"}, "--group eye --title 'csv files'");
  // The order matters to the callers: the program's name first, as in argv, then the files, the
  // words of the options with their quotes resolved, and last the outputs the page adds, all
  // inside the command's folder.
  const std::vector<std::string> expected = {"torivect-report",
                                             "a.txt",
                                             "b.csv",
                                             "--group",
                                             "eye",
                                             "--title",
                                             "csv files",
                                             "--csv",
                                             "outputs/report.csv",
                                             "--svg",
                                             "outputs/report",
                                             "--html",
                                             "outputs/report.html"};
  EXPECT_EQ(command.arguments, expected);
  EXPECT_EQ(command.folder, "outputs");
}

// The outputs' folder is never a chosen file's name.
TEST(PageReport, TheOutputFolderIsNoChosenFile) {
  EXPECT_EQ(outputFolder({"a.txt"}), "outputs");
  // The plain name is taken by a file, so the number 2 is appended.
  EXPECT_EQ(outputFolder({"outputs", "a.txt"}), "outputs-2");
  // Both names are taken, whatever their order in the list, so the search goes on to 3.
  EXPECT_EQ(outputFolder({"outputs-2", "outputs"}), "outputs-3");
}

std::string fixture(const std::string& name) {
  return readFile(std::string(TORIVECT_REPORT_TEST_DATA_DIR) + "/" + name);
}

// Every output of the page's run, by name, is the tool's for the same files and arguments.
void expectOutputsAsTheTool(const std::vector<std::pair<std::string, std::string>>& files,
                            const std::string& options) {
  // The command is built from the names alone; the contents are written separately into each run's
  // directory.
  std::vector<std::string> names;
  for (const auto& file : files) {
    names.push_back(file.first);
  }
  const ReportCommand command = reportCommand(names, options);
  ASSERT_TRUE(command.accepted) << command.message;

  // The tool gets a directory of its own with the same relative file names, so the same arguments
  // fit both runs and neither sees the other's outputs.
  testing::TempDirectory tool;
  for (const auto& file : files) {
    writeFile(tool.file(file.first), file.second);
  }
  // Made before the run here and for the page below, so both runs start from the same empty output
  // folder.
  std::filesystem::create_directory(tool.file(command.folder));
  testing::ProgramRun run;
  run.executable = TORIVECT_REPORT_EXECUTABLE;
  // The first argument is the program's name, which the executable path already stands for.
  run.arguments.assign(command.arguments.begin() + 1, command.arguments.end());
  run.workingDirectory = tool.path;
  const testing::ProgramResult native = testing::runTorivect(run);
  ASSERT_EQ(native.exitStatus, 0) << native.err;

  // The page's run happens inside this process, and its relative paths resolve against the working
  // directory, which is therefore the scratch one until the outputs are read.
  const testing::ScratchWorkingDirectory page = testing::enterScratchDirectory();
  for (const auto& file : files) {
    writeFile(file.first, file.second);
  }
  std::filesystem::create_directory(command.folder);
  const int status = runReportCommand(command.arguments);
  const std::vector<std::string> pageNames = testing::directoryEntries(command.folder);
  // Contents are held in memory, since the relative paths stop working once the scratch directory
  // is left.
  std::vector<std::string> pageOutputs;
  for (const std::string& name : pageNames) {
    pageOutputs.push_back(readFile(command.folder + "/" + name));
  }
  // Left before the checks that follow, because a failing ASSERT returns at once and would keep
  // the whole process in the scratch directory.
  testing::leaveScratchDirectory(page);

  EXPECT_EQ(status, 0);
  const std::vector<std::string> toolNames = testing::directoryEntries(tool.file(command.folder));
  // Equal lists are needed before the loop below, which pairs the page's contents with the tool's
  // names by index.
  ASSERT_EQ(pageNames, toolNames);
  // Two outputs are asked for by name, so that two empty folders cannot pass as agreement.
  EXPECT_NE(std::find(toolNames.begin(), toolNames.end(), "report-t0.svg"), toolNames.end());
  EXPECT_NE(std::find(toolNames.begin(), toolNames.end(), "report.html"), toolNames.end());
  for (std::size_t i = 0; i < toolNames.size(); ++i) {
    // Compared inside EXPECT_TRUE so that a failure prints the file's name and not both whole
    // files, as EXPECT_EQ would.
    EXPECT_TRUE(pageOutputs[i] == readFile(tool.file(command.folder + "/" + toolNames[i])))
        << toolNames[i];
  }
}

TEST(PageReport, GroupsPerFileGiveTheToolsOutputs) {
  expectOutputsAsTheTool(
      {{"groups-a.txt", fixture("groups-a.txt")}, {"groups-b.txt", fixture("groups-b.txt")}},
      "--group-per-file --title 'Two groups'");
}

// A table exported under the name of one of the page's outputs is read like any other.
TEST(PageReport, AFileNamedAsAnOutputIsRead) {
  // One input is called outputs, so the folder becomes outputs-2; the input report.csv lies beside
  // that folder and does not collide with the report.csv written in it.
  expectOutputsAsTheTool(
      {{"report.csv", fixture("target/target-example.csv")}, {"outputs", fixture("groups-a.txt")}},
      "--id eye_id --t0 pre_cyl,pre_axis --t1 post_cyl,post_axis");
}

TEST(PageReport, ATableWithATargetGivesTheToolsOutputs) {
  expectOutputsAsTheTool({{"t.csv", fixture("target/target-example.csv")}},
                         "--id eye_id --t0 pre_cyl,pre_axis --t1 post_cyl,post_axis "
                         "--target target_cyl,target_axis");
}

} // namespace
} // namespace torivect::web
