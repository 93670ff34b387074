#include "report/report_options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

#include "report/output_files.h"
#include "report/summary_table.h"

namespace torivect::report {

ReportOptions parseReportOptions(int argc, char** argv) {
  ReportOptions options;
  CLI::App app{"Cohort statistics and double-angle plots of astigmatism data files: the "
               "centroid and its spread, the magnitudes, the axis classes, 95% ellipses and "
               "Hotelling's test, for t0, t1 and the change.",
               "torivect-report"};
  app.add_option("FILE", options.files,
                 "data files, four numbers per row: t0 magnitude, t0 axis, t1 magnitude, t1 "
                 "axis; pooled into one cohort")
      ->required();
  app.add_flag("--header", options.input.header, "skip the first line (column names) of each file");
  app.add_option("--csv", options.csv, "write one line per row to FILE")->type_name("FILE");
  app.add_option("--svg", options.svgPrefix,
                 "write the plots PREFIX-t0.svg, PREFIX-t1.svg and PREFIX-change.svg")
      ->type_name("PREFIX");
  app.add_option("--html", options.html, "write a self-contained HTML page to FILE")
      ->type_name("FILE");
  app.set_version_flag("--version", std::string("torivect-report ") + kReportVersion,
                       "show the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    writeStandardOutput(app.help());
    std::exit(0);
  } catch (const CLI::CallForAllHelp&) {
    writeStandardOutput(app.help("", CLI::AppFormatMode::All));
    std::exit(0);
  } catch (const CLI::CallForVersion& version) {
    writeStandardOutput(std::string(version.what()) + "\n");
    std::exit(0);
  } catch (const CLI::ParseError& error) {
    // Every other code of the option library is a usage error.
    failRun(std::string("torivect-report: ") + error.what() + " (see --help)");
  }
  return options;
}

} // namespace torivect::report
