#pragma once
// The command line of torivect-report.

#include <optional>
#include <string>
#include <vector>

namespace torivect::report {

struct ReportOptions {
  std::vector<std::string> files;
  bool header = false;
  std::optional<std::string> csv;
  std::optional<std::string> svgPrefix;
  std::optional<std::string> html;
};

// Parses the arguments. --help and --version write their text to standard output and end
// the process with status 0; a usage error ends it with a one-line hint and status 2.
ReportOptions parseReportOptions(int argc, char** argv);

} // namespace torivect::report
