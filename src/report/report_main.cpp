// torivect-report's run: cohort statistics and double-angle plots of batch data files.
//
// Reads every row of the files named, pools them into one cohort, writes the plain-text
// summary to standard output and, as asked, the per-row CSV, the three plots and the two
// histograms (SVG, PDF, PNG), and the HTML page. Exit status 0, or 2 with a one-line message
// for bad input, I/O and usage errors.

#include <array>
#include <filesystem>
#include <memory>
#include <new>

#include "report/cohort.h"
#include "report/cohort_input.h"
#include "report/csv_output.h"
#include "report/double_angle_plot.h"
#include "report/figure_files.h"
#include "report/magnitude_histogram.h"
#include "report/output_files.h"
#include "report/plausibility.h"
#include "report/report_main.h"
#include "report/report_options.h"
#include "report/report_page.h"
#include "report/shown_text.h"
#include "report/summary_table.h"
#include "report/target_plots.h"
#include "report/target_sample.h"
#include "report/target_table.h"
#include "textio/platform_io.h"

namespace {

using namespace torivect::report;

void outOfMemory() {
  failRun("torivect-report: out of memory");
}

// An output that would replace one of the input files is refused before anything is read.
void refuseInputAsOutput(const ReportOptions& options, const std::vector<std::string>& outputs) {
  for (const std::string& output : outputs) {
    for (const std::string& input : options.files) {
      if (torivect::sameFile(input, output)) {
        failRun(shownName(output) + ": is an input file; the report does not change its input");
      }
    }
  }
}

struct NamedOutput {
  std::string path;
  const char* option;
};

// Two outputs under one name would overwrite each other: a usage error. Names are compared
// as paths (a/./b is a/b), and names of files that exist by what they are, so a link or a
// second spelling of one file is caught too.
void refuseSharedNames(const std::vector<NamedOutput>& outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const NamedOutput& a = outputs[j];
      const NamedOutput& b = outputs[i];
      bool same = std::filesystem::path(a.path).lexically_normal() ==
                  std::filesystem::path(b.path).lexically_normal();
      same = same || torivect::sameFile(a.path, b.path);
      if (same) {
        failRun("torivect-report: " + shownName(b.path) + ": named by both " + a.option + " and " +
                b.option + " (see --help)");
      }
    }
  }
}

} // namespace

int torivect::report::reportMain(int argc, char** argv) {
  std::set_new_handler(outOfMemory);
  const ReportOptions options = parseReportOptions(argc, argv);

  const TargetSource targetSource = options.input.targetColumns ? TargetSource::Columns
                                    : options.targetZero        ? TargetSource::Zero
                                                                : TargetSource::None;
  // The target-based figures beside the plots, by these stems.
  const std::array<const char*, 5> targetFigureNames = {"tia", "sia", "dv", "tia-sia",
                                                        "angle-of-error"};
  std::vector<NamedOutput> named;
  if (options.csv) {
    named.push_back({*options.csv, "--csv"});
  }
  for (Reading reading : kReadings) {
    for (const FigureFile& file : figureFiles(options.figures, readingName(reading))) {
      named.push_back({file.path, file.option});
    }
  }
  for (HistogramKind kind : {HistogramKind::Classes, HistogramKind::Cumulative}) {
    for (const FigureFile& file : figureFiles(options.figures, histogramName(kind))) {
      named.push_back({file.path, file.option});
    }
  }
  if (targetSource != TargetSource::None) {
    for (const char* figure : targetFigureNames) {
      for (const FigureFile& file : figureFiles(options.figures, figure)) {
        named.push_back({file.path, file.option});
      }
    }
  }
  if (options.html) {
    named.push_back({*options.html, "--html"});
  }
  refuseSharedNames(named);
  std::vector<std::string> outputs;
  for (const NamedOutput& output : named) {
    outputs.push_back(output.path);
  }
  refuseInputAsOutput(options, outputs);
  if (targetSource == TargetSource::Columns) {
    for (const std::string& file : options.files) {
      if (inputKindOf(file, options.input) == InputKind::Batch) {
        failRun("torivect-report: --target: " + shownName(file) +
                " is a batch data file, which has no target columns (--target-zero sets every "
                "eye's target to no astigmatism)");
      }
    }
  }
  installReadFailureMessages();

  Cohort cohort;
  cohort.files = options.files;
  cohort.grouped = options.groupPerFile || options.input.groupColumn.has_value();
  OutputFile* csv = nullptr;
  CsvColumns columns;
  columns.id = options.input.idColumn.has_value();
  columns.group = options.input.groupColumn.has_value() || options.groupPerFile;
  columns.target = targetSource != TargetSource::None;
  // Only a run with a target pays for the analysis's counts.
  std::unique_ptr<TargetSample> targetSample;
  if (targetSource != TargetSource::None) {
    targetSample = std::make_unique<TargetSample>();
    targetSample->change = &sampleOf(cohort, Reading::Change);
  }
  if (options.csv) {
    csv = &beginOutputFile(*options.csv);
    writeOutput(*csv, csvHeader(columns));
  }
  InputOptions input = options.input;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::string& file = options.files[i];
    if (options.groupPerFile) {
      input.groupName = options.groupNames.empty() ? file : options.groupNames[i];
    }
    const bool refuse = options.refuseImplausible;
    const FileReadCounts counts = readCohortFile(file, input, [&](const EyeInput& eye) {
      const CohortRow row = makeCohortRow(eye);
      if (refuse) {
        const std::string odd = implausibleReadings(row);
        if (!odd.empty()) {
          failRun(eyeName(eye.origin) + ": " + odd + " (refused by --refuse-implausible)");
        }
      }
      if (targetSource == TargetSource::None) {
        addRow(cohort, eye.origin, row);
        if (csv != nullptr) {
          appendCsvLine(csv->buffer, eye.origin, row, columns);
          appendedToBuffer(*csv);
        }
        return;
      }
      const bool zero = targetSource == TargetSource::Zero;
      const ReadingState state = zero ? ReadingState::Present : eye.target;
      TargetEye target;
      if (state == ReadingState::Present) {
        target = targetEye(row, zero ? 0.0f : eye.targetMagnitude, zero ? 0.0f : eye.targetAxis);
        target.read = true;
        target.readMagnitude = zero ? 0.0f : eye.targetMagnitude;
        target.readAxis = zero ? 0.0f : eye.targetAxis;
      }
      // Only eyes with both readings have a target analysis to miss; the eye goes into the
      // analysis before it goes into the cohort's change sample, which the analysis shares.
      if (row.finite && row.hasT0 && row.hasT1) {
        addTargetEye(*targetSample, eye.origin, state, target);
      }
      addRow(cohort, eye.origin, row);
      if (csv != nullptr) {
        appendCsvLine(csv->buffer, eye.origin, row, columns, &target);
        appendedToBuffer(*csv);
      }
    });
    cohort.skippedLines += counts.skippedLines;
    cohort.skippedValues += counts.skippedValues;
  }
  if (cohort.rowsRead == 0) {
    failRun("torivect-report: no rows");
  }

  std::array<VectorStatistics, 3> stats;
  for (Reading reading : kReadings) {
    stats[static_cast<std::size_t>(reading)] = summarise(sampleOf(cohort, reading));
  }
  std::vector<std::array<VectorStatistics, 3>> groupStats;
  for (const GroupCohort& group : cohort.groups) {
    std::array<VectorStatistics, 3>& g = groupStats.emplace_back();
    for (Reading reading : kReadings) {
      const auto i = static_cast<std::size_t>(reading);
      g[i] = summarise(group.samples[i]);
    }
  }
  ReportLabels labels = options.names ? namedLabels(*options.names) : defaultLabels();
  if (options.title) {
    labels.title = shownName(*options.title);
  }
  SummaryTable table = makeSummaryTable(cohort, stats, groupStats, labels);
  TargetStatistics targetStats;
  if (targetSample) {
    targetStats = summariseTargets(*targetSample);
    addTargetTables(table, *targetSample, targetStats);
  }
  // By default t0 and t1 share one scale, so that the two plots compare at a glance; with
  // groups the scale holds every group's points and ellipses.
  std::array<double, 3> extents{};
  for (Reading reading : kReadings) {
    const auto i = static_cast<std::size_t>(reading);
    extents[i] = plotExtent(sampleOf(cohort, reading), stats[i]);
    for (std::size_t k = 0; k < cohort.groups.size(); ++k) {
      extents[i] = std::max(extents[i], plotExtent(cohort.groups[k].samples[i], groupStats[k][i]));
    }
  }
  const std::array<PlotScale, 3> scales = plotScales(extents, options.scale);

  for (Reading reading : kReadings) {
    const std::string_view name = readingName(reading);
    const std::vector<FigureFile> files = figureFiles(options.figures, name);
    if (files.empty()) {
      continue;
    }
    const auto i = static_cast<std::size_t>(reading);
    const ReadingLabel& label = labelOf(labels, reading);
    if (cohort.groups.empty()) {
      writeFigureFiles(
          options.figures, name,
          doubleAnglePlotFile(reading, label, sampleOf(cohort, reading), stats[i], scales[i]));
    } else if (files.size() == 1 && !options.figures.pdfPrefix && !options.figures.pngPrefix) {
      // The SVG alone is written a group at a time: the text of up to eight density grids is
      // never held whole. A PDF or PNG is rendered from the whole text.
      OutputFile& svg = beginOutputFile(files.front().path);
      writeGroupedPlotFile([&svg](std::string_view part) { writeOutput(svg, part); }, reading,
                           label, plotGroups(cohort, groupStats, reading), scales[i]);
    } else {
      writeFigureFiles(
          options.figures, name,
          groupedPlotFile(reading, label, plotGroups(cohort, groupStats, reading), scales[i]));
    }
  }
  for (HistogramKind kind : {HistogramKind::Classes, HistogramKind::Cumulative}) {
    if (!figureFiles(options.figures, histogramName(kind)).empty()) {
      writeFigureFiles(options.figures, histogramName(kind),
                       magnitudeHistogramFile(cohort, labels, kind));
    }
  }
  if (targetSample && !figureFiles(options.figures, targetFigureNames[0]).empty()) {
    const TargetSample& targets = *targetSample;
    const std::array<std::string, 5> figures = {polarPlot(TargetVector::Tia, targets, targetStats),
                                                polarPlot(TargetVector::Sia, targets, targetStats),
                                                polarPlot(TargetVector::Dv, targets, targetStats),
                                                scatterPlot(targets), angleHistogram(targetStats)};
    for (std::size_t k = 0; k < figures.size(); ++k) {
      writeFigureFiles(options.figures, targetFigureNames[k], svgFile(figures[k]));
    }
  }
  if (options.html) {
    OutputFile& page = beginOutputFile(*options.html);
    writeReportPage([&page](std::string_view part) { writeOutput(page, part); }, cohort, stats,
                    table, scales, groupStats, labels,
                    targetSample ? targetSectionHtml(*targetSample, targetStats) : std::string());
  }
  finishOutputFiles(summaryText(table));
  return 0;
}
