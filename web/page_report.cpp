/*
 * Builds the report's argument list from file names and typed options, then passes it to the
 * report's main function in the same process. reportCommand checks the options before the files
 * and stops at the first refusal with accepted still false; only an accepted command has its
 * folder and arguments filled in. runReportCommand checks nothing itself, so it relies on those
 * checks and on the caller having made the folder.
 */
#include "web/page_report.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "report/report_main.h"

namespace torivect::web {

bool splitOptionWords(std::string_view text, std::vector<std::string>& words,
                      std::string& message) {
  words.clear();
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      if (inWord) {
        words.push_back(word);
        word.clear();
        inWord = false;
      }
      continue;
    }
    // Set for an opening quote too, so that '' gives an empty word instead of none.
    inWord = true;
    if (c != '\'' && c != '"') {
      word += c;
      continue;
    }
    const std::size_t close = text.find(c, i + 1);
    if (close == std::string_view::npos) {
      message = std::string("options: a ") + c + " quote is not closed";
      return false;
    }
    // A quoted part joins what surrounds it: --a='b c'd becomes the one word --a=b cd.
    word.append(text.substr(i + 1, close - i - 1));
    // The loop's own step then moves past the closing quote.
    i = close;
  }
  if (inWord) {
    words.push_back(word);
  }
  return true;
}

ReportCommand reportCommand(const std::vector<std::string>& files, std::string_view options) {
  ReportCommand command;
  std::vector<std::string> words;
  if (!splitOptionWords(options, words, command.message)) {
    return command;
  }
  constexpr std::array<std::string_view, 3> kPageOutputs = {"--csv", "--svg", "--html"};
  constexpr std::array<std::string_view, 3> kNotInPage = {"--pdf", "--png", "--dpi"};
  for (const std::string& word : words) {
    // Only the part before = is compared, so --csv=x.csv is refused just as --csv is. Without an =
    // find gives npos, and the whole word is taken.
    const std::string_view name = std::string_view(word).substr(0, word.find('='));
    for (std::string_view option : kPageOutputs) {
      if (name == option) {
        command.message = std::string(name) + ": the page names its outputs itself";
        return command;
      }
    }
    for (std::string_view option : kNotInPage) {
      if (name == option) {
        command.message = std::string(name) + ": PDF and PNG are not available in the page";
        return command;
      }
    }
  }
  if (files.empty()) {
    command.message = "no file chosen";
    return command;
  }
  for (const std::string& file : files) {
    if (file.empty() || file[0] == '-') {
      command.message = file + ": a file name the report would read as an option";
      return command;
    }
  }
  command.folder = outputFolder(files);
  command.arguments.emplace_back("torivect-report");
  command.arguments.insert(command.arguments.end(), files.begin(), files.end());
  command.arguments.insert(command.arguments.end(), words.begin(), words.end());
  const std::pair<std::string_view, std::string_view> outputs[] = {
      {"--csv", kReportCsv}, {"--svg", kReportSvgPrefix}, {"--html", kReportHtml}};
  for (const auto& [option, name] : outputs) {
    command.arguments.emplace_back(option);
    command.arguments.push_back(command.folder + "/" + std::string(name));
  }
  command.accepted = true;
  return command;
}

std::string outputFolder(const std::vector<std::string>& files) {
  std::string folder = "outputs";
  // With outputs and outputs-2 both chosen, the result is outputs-3.
  for (int n = 2; std::find(files.begin(), files.end(), folder) != files.end(); ++n) {
    folder = "outputs-" + std::to_string(n);
  }
  return folder;
}

int runReportCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> copies = arguments; // argv's strings are the program's to change
  std::vector<char*> argv;
  for (std::string& argument : copies) {
    // The pointers go into the strings of copies, so that vector must not be resized before the
    // call ends.
    argv.push_back(argument.data());
  }
  // The closing null pointer is left out of the count, as is the rule for main's arguments.
  argv.push_back(nullptr);
  return report::reportMain(static_cast<int>(copies.size()), argv.data());
}

} // namespace torivect::web
