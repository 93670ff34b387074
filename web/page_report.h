#pragma once
// torivect-report for the page: its command line made from the chosen files and the options
// typed, with the outputs the page names itself, and the report's own run on it.

#include <string>
#include <string_view>
#include <vector>

namespace torivect::web {

// The outputs of every page report, in a folder of the run's working directory (outputFolder)
// so that no chosen file is taken for one (a table exported as report.csv is read, not
// refused as the report's own output); the SVG files are "report-STEM.svg", by
// torivect-report's own names. Where a file is written does not change what is in it.
inline constexpr std::string_view kReportCsv = "report.csv";
inline constexpr std::string_view kReportSvgPrefix = "report";
inline constexpr std::string_view kReportHtml = "report.html";

// "outputs", or "outputs-2", "outputs-3" ... when a chosen file has that name.
std::string outputFolder(const std::vector<std::string>& files);

// The options text as words, without a shell: words are separated by blanks and tabs; a
// word may hold quoted parts ('...' or "...", each taken as written, blanks included), which
// join the unquoted characters around them. False with a message for an unclosed quote.
bool splitOptionWords(std::string_view text, std::vector<std::string>& words, std::string& message);

struct ReportCommand {
  bool accepted = false;
  std::vector<std::string> arguments; // the program's name first
  std::string folder;                 // of the outputs, to be made before the run
  std::string message;                // why refused
};

// "torivect-report FILE... WORD... --csv F/report.csv --svg F/report --html F/report.html",
// F the output folder. The
// output options are the page's own (refused in the text), PDF and PNG are not available in
// the page, and a file name that would read as an option is refused.
ReportCommand reportCommand(const std::vector<std::string>& files, std::string_view options);

// Runs torivect-report's own code on the arguments in the working directory. Returns 0, or
// ends the process as the tool does (its message on standard error, status 2).
int runReportCommand(const std::vector<std::string>& arguments);

} // namespace torivect::web
