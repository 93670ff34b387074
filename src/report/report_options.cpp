/*
 * Turns the command line into one ReportOptions, or ends the run with a usage message. CLI11
 * parses first, storing plain options straight in the result and values with a syntax of their own
 * in local strings. After that, small readers convert those strings, and combinations of options
 * that contradict or need each other are refused. The order matters: the conversions read what the
 * parse has stored, and some checks rely on earlier ones having passed. No data file is opened
 * here.
 */
#include "report/report_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include "report/output_files.h"
#include "report/reading_labels.h"
#include "report/table_cell.h"
#include "version.h"

namespace torivect::report {
namespace {

// Ends the process through failRun, so code after a call can rely on the check having passed, and
// a function that returns a value may end with this call.
[[noreturn]] void failUsage(const std::string& text) {
  failRun("torivect-report: " + text + " (see --help)");
}

// The --separator value: a tab (written "tab" or "\t", or the tab itself), ';' or ','.
char separatorOf(const std::string& text) {
  // The middle form is a backslash and the letter t, as a shell hands over \t when it does not
  // expand it.
  if (text == "tab" || text == "\\t" || text == "\t") {
    return '\t';
  }
  if (text == ";" || text == ",") {
    return text[0];
  }
  failUsage("--separator: \"" + text + "\" is none of tab, ; and ,");
}

// A --t0 or --t1 value: two columns, the magnitude's and the axis's, split at the one comma.
void checkColumnPair(const char* option, const std::string& text) {
  const std::size_t comma = text.find(',');
  // A comma at the start, at the end or a second one is refused: ",2", "1," and "1,2,3" all fail,
  // "1,2" passes. Whether the columns exist is not looked at here.
  if (comma == std::string::npos || comma == 0 || comma + 1 == text.size() ||
      text.find(',', comma + 1) != std::string::npos) {
    failUsage(std::string(option) + ": \"" + text +
              "\" is not MAG,AXIS (two column names or numbers)");
  }
}

// The largest scale --scale takes: no eye comes near it.
constexpr float kLargestScale = 100.0F;

// A --scale value: "shared", "each", or the dioptres of the outer ring, read as a table's
// magnitude cell is (a number, a unit D allowed), above zero and at most kLargestScale.
ScaleChoice scaleOf(const std::string& text) {
  if (text == "shared") {
    return {ScaleMode::Shared, 0.0F};
  }
  if (text == "each") {
    return {ScaleMode::Each, 0.0F};
  }
  CellScan scan;
  startCell(scan);
  for (char c : text) {
    // The cast keeps bytes from 0x80 up from arriving as negative numbers where char is signed.
    feedCell(scan, static_cast<unsigned char>(c));
  }
  float dioptres = 0.0F;
  // The order of the tests counts: finishCell fills dioptres, so the limits may be compared only
  // after it. A comma is refused first, so "2,5" fails here even with --decimal-comma, while "2.5"
  // gives a fixed scale of 2.5.
  if (text.find(',') == std::string::npos &&
      finishCell(scan, CellUnit::Dioptres, dioptres) == CellValue::Number && dioptres > 0.0F &&
      dioptres <= kLargestScale) {
    return {ScaleMode::Fixed, dioptres};
  }
  failUsage("--scale: \"" + text +
            "\" is none of shared, each and a number of dioptres above 0 and at most 100");
}

// The --dpi value: decimal digits only (no sign but a minus, no fraction, no base prefix),
// within kMinDpi to kMaxDpi.
int dpiOf(const std::string& text) {
  const char* end = text.data() + text.size();
  int value = 0;
  // from_chars skips no blanks and stops at the first character it cannot use, so "96x" leaves
  // stop short of end and " 96" is an error.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  const bool digits = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
  // A number too large for an int is let through here, because it is still a whole number:
  // "99999999999" gets the message about the range below, not this one.
  if (!digits || stop != end || (error != std::errc() && error != std::errc::result_out_of_range)) {
    failUsage("--dpi: \"" + text + "\" is not a whole number of dots per inch");
  }
  // The overflow must be tested beside the limits, since from_chars leaves value at 0 then. A
  // negative number such as "-5" also gets this far and is judged by its value.
  if (error == std::errc::result_out_of_range || value < kMinDpi || value > kMaxDpi) {
    failUsage("--dpi: " + text + " is outside " + std::to_string(kMinDpi) + " to " +
              std::to_string(kMaxDpi));
  }
  return value;
}

} // namespace

// Returns only when the options are consistent; help and version leave with status 0, and errors
// through failUsage. CLI11 keeps references to the variables bound below, so each must live until
// parse has run.
ReportOptions parseReportOptions(int argc, char** argv) {
  ReportOptions options;
  // An alias into the result: what is stored through input is returned with options.
  InputOptions& input = options.input;
  CLI::App app{"Cohort statistics and double-angle plots of astigmatism data files: the "
               "centroid and its spread, the magnitudes, the axis classes, 95% ellipses and "
               "Hotelling's test, for t0, t1 and the change.",
               "torivect-report"};
  // One syntax on every system: CLI11 built for Windows would take "/name" for an option.
  app.allow_windows_style_options(false);
  // Takes the words that belong to no option, in order. Being required, a run without files is a
  // usage error, though --help and --version are still answered without one.
  app.add_option("FILE", options.files,
                 "data files, pooled into one cohort: tables (*.csv, *.tsv, or --table) with a "
                 "header line and one eye per line, or batch data files of four numbers per "
                 "row: t0 magnitude, t0 axis, t1 magnitude, t1 axis")
      ->required();
  app.add_flag("--header", input.header,
               "batch data files: skip the first line (column names) of each file; a first "
               "line of numbers is an error");
  app.add_flag("--free-form", input.freeForm,
               "batch data files: read by the batch run's full rules (null values, repeat "
               "counts, rows over several lines) instead of one row of four numbers per line");
  app.add_flag("--table", input.table, "read every file as a table, whatever its name");
  app.add_flag("--batch", input.batch, "read every file as a batch data file, whatever its name");
  std::string separator;
  app.add_option("--separator", separator,
                 "tables: the cell separator, tab, ; or , (default: found in the header line)")
      ->type_name("SEP");
  app.add_flag("--decimal-comma", input.decimalComma,
               "tables: a comma is the decimal point (default: found in the values where the "
               "separator is not a comma)");
  app.add_option("--t0", input.t0Columns,
                 "tables: the t0 magnitude and axis columns, by header name or 1-based number "
                 "(default: the four columns besides --id and --group, in order)")
      ->type_name("MAG,AXIS");
  app.add_option("--t1", input.t1Columns, "tables: the t1 magnitude and axis columns")
      ->type_name("MAG,AXIS");
  // A list, so that a repeated --target reaches the count check below with its own message. Each
  // use takes exactly one value: in "--target 5,6 eyes.csv" the second word stays a FILE.
  std::vector<std::string> targets;
  app.add_option("--target", targets,
                 "tables: the target's magnitude and axis columns, for the target-based "
                 "analysis (TIA, SIA, DV, CI, angle of error)")
      ->type_name("MAG,AXIS")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->expected(1)
      ->allow_extra_args(false);
  app.add_flag("--target-zero", options.targetZero,
               "the target-based analysis with every eye's target no astigmatism (batch data "
               "files and tables)");
  app.add_option("--id", input.idColumn,
                 "tables: the column of each eye's ID, shown in the CSV, the lists and the "
                 "messages")
      ->type_name("COLUMN");
  app.add_option("--group", input.groupColumn,
                 "tables: the column of each eye's group; the cohort is compared group by group")
      ->type_name("COLUMN");
  app.add_flag("--skip-bad", input.skipBad,
               "tables: a cell that is not a number leaves its reading out, listed, instead of "
               "stopping the run");
  app.add_flag("--refuse-implausible", options.refuseImplausible,
               "readings no eye can have (a magnitude or change above 10 D, an axis outside 0 "
               "to 180) are errors instead of listed under \"check these\"");
  app.add_flag("--group-per-file", options.groupPerFile,
               "each file is a group, named by its file name or --group-name");
  // One value per use, as with --target, so a file name after it is not swallowed as another group
  // name. The order given is kept, because names are matched to files by position.
  app.add_option("--group-name", options.groupNames,
                 "with --group-per-file: the group name of each file, once per file in order")
      ->type_name("NAME")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->expected(1)
      ->allow_extra_args(false);
  app.add_option("--csv", options.csv, "write one line per row to FILE")->type_name("FILE");
  FigureOutputs& figures = options.figures;
  // The rendering options are registered even in a build without rendering, so that using one
  // gives the reason below instead of an unknown option error.
  const std::string notBuilt =
      figureRenderingBuilt() ? ""
                             : " (not built in this torivect-report: it needs librsvg and cairo)";
  app.add_option("--svg", figures.svgPrefix,
                 "write the plots PREFIX-t0.svg, PREFIX-t1.svg and PREFIX-change.svg and the "
                 "histograms PREFIX-histogram.svg and PREFIX-cumulative.svg; with a target also "
                 "PREFIX-tia.svg, PREFIX-sia.svg, PREFIX-dv.svg, PREFIX-tia-sia.svg and "
                 "PREFIX-angle-of-error.svg")
      ->type_name("PREFIX");
  app.add_option("--pdf", figures.pdfPrefix,
                 "write the plots and histograms as vector PDF: PREFIX-t0.pdf, PREFIX-t1.pdf, "
                 "PREFIX-change.pdf, PREFIX-histogram.pdf and PREFIX-cumulative.pdf (with a "
                 "target the target's figures too, named as by --svg), each page the size of "
                 "its SVG" +
                     notBuilt)
      ->type_name("PREFIX");
  app.add_option("--png", figures.pngPrefix,
                 "write the plots and histograms as PNG images: PREFIX-t0.png, PREFIX-t1.png, "
                 "PREFIX-change.png, PREFIX-histogram.png and PREFIX-cumulative.png (with a "
                 "target the target's figures too)" +
                     notBuilt)
      ->type_name("PREFIX");
  std::string dpi;
  app.add_option("--dpi", dpi,
                 "the PNG's resolution, " + std::to_string(kMinDpi) + " to " +
                     std::to_string(kMaxDpi) + " dots per inch: the SVG's size times N / 96 " +
                     "pixels (default " + std::to_string(kDefaultDpi) + ")" + notBuilt)
      ->type_name("N");
  app.add_option("--html", options.html, "write a self-contained HTML page to FILE")
      ->type_name("FILE");
  std::string scale;
  app.add_option("--scale", scale,
                 "the plots' scales: shared (t0 and t1 on one scale, the change on its own; the "
                 "default), each (every plot its own) or D (every plot's outer ring at D "
                 "dioptres)")
      ->type_name("shared|each|D");
  std::string names;
  app.add_option("--names", names,
                 "the three readings' names, t0, t1 and the change in order, separated by "
                 "commas, for every title, legend and table (the file names stay)")
      ->type_name("T0,T1,CHANGE");
  app.add_option("--title", options.title,
                 "the HTML page's title (default: Astigmatism cohort "
                 "report)")
      ->type_name("TEXT");
  app.set_version_flag("--version", "torivect-report " TORIVECT_VERSION,
                       "show the version and exit");
  // CLI11 reports help and version by throwing as well. Their types derive from ParseError, so
  // they must be caught before it, or --help would end as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // A failed write ends the run inside this call, so status 0 is reached only once the whole
    // text is out.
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
    failUsage(error.what());
  }

  // Asks whether the option was given, not whether its text is empty: an empty value is checked
  // and refused rather than taken for the default.
  if (app.count("--scale") > 0) {
    options.scale = scaleOf(scale);
  }
  if (app.count("--names") > 0) {
    std::array<std::string, 3> split;
    if (!splitReadingNames(names, split)) {
      failUsage("--names: \"" + names +
                "\" is not three names (t0, t1 and the change) separated by commas");
    }
    options.names = split;
  }
  if (app.count("--separator") > 0) {
    input.separator = separatorOf(separator);
  }
  if (input.table && input.batch) {
    failUsage("--table and --batch exclude each other");
  }
  // True when exactly one of the two is set; the message then names the one that is missing.
  if (input.t0Columns.has_value() != input.t1Columns.has_value()) {
    failUsage(input.t0Columns ? "--t0 needs --t1" : "--t1 needs --t0");
  }
  // Past the check above, t0 being set means t1 is set too, so both can be dereferenced.
  if (input.t0Columns) {
    checkColumnPair("--t0", *input.t0Columns);
    checkColumnPair("--t1", *input.t1Columns);
  }
  // From here on targets holds one value at most, which is why front() stands for the whole list.
  if (targets.size() > 1) {
    failUsage("--target given " + std::to_string(targets.size()) +
              " times (one target, MAG,AXIS, per run)");
  }
  if (!targets.empty()) {
    checkColumnPair("--target", targets.front());
    if (options.targetZero) {
      failUsage("--target and --target-zero exclude each other");
    }
    input.targetColumns = targets.front();
  }
  // Both would decide the group of the same eye, one by a cell and one by its file.
  if (input.groupColumn && options.groupPerFile) {
    failUsage("--group and --group-per-file exclude each other");
  }
  // Comes before the --dpi checks, so a build without rendering says so first, instead of asking
  // for a --png it could not write either.
  for (const char* option : {"--pdf", "--png", "--dpi"}) {
    if (app.count(option) > 0 && !figureRenderingBuilt()) {
      failUsage(std::string(option) +
                ": not built in this torivect-report (it needs librsvg and cairo)");
    }
  }
  if (app.count("--dpi") > 0) {
    if (!figures.pngPrefix) {
      failUsage("--dpi needs --png");
    }
    // Without --dpi the text is never read and figures.dpi keeps its initial value.
    figures.dpi = dpiOf(dpi);
  }
  if (!options.groupNames.empty()) {
    if (!options.groupPerFile) {
      failUsage("--group-name needs --group-per-file");
    }
    // The run looks up the group name by the file's index, so a shorter list would be read past
    // its end: three files need three names. With no names at all the check is skipped and each
    // file's own name serves.
    if (options.groupNames.size() != options.files.size()) {
      failUsage("--group-name given " + std::to_string(options.groupNames.size()) + " times for " +
                std::to_string(options.files.size()) + " files (one name per file, in order)");
    }
  }
  return options;
}

} // namespace torivect::report
