#pragma once
// The command line of torivect-report.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "report/cohort_input.h"
#include "report/double_angle_plot.h"
#include "report/figure_files.h"

namespace torivect::report {

struct ReportOptions {
  std::vector<std::string> files;
  InputOptions input; // how the files are read
  // Readings no eye can have are errors instead of listed under "check these".
  bool refuseImplausible = false;
  bool groupPerFile = false;           // each file is a group
  std::vector<std::string> groupNames; // --group-name, one per file in order
  bool targetZero = false;             // every eye's target is no astigmatism (--target-zero)
  std::optional<std::string> csv;
  FigureOutputs figures; // --svg, --pdf, --png, --dpi
  std::optional<std::string> html;
  ScaleChoice scale;                               // --scale
  std::optional<std::array<std::string, 3>> names; // --names, as given
  std::optional<std::string> title;                // --title, as given
};

// Parses the arguments. --help and --version write their text to standard output and end
// the process with status 0; a usage error ends it with a one-line hint and status 2.
ReportOptions parseReportOptions(int argc, char** argv);

} // namespace torivect::report
