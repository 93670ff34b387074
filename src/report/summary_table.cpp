/*
 * Builds the report's tables as strings and then lays them out as plain text, in two separate
 * stages. makeSummaryTable writes the heading, picks the layout with or without groups, and
 * formats each figure through rows that pair a label with a formatting function and a test of
 * whether the figure exists. A figure that fails its test becomes a dash, and notes explain absent
 * ellipses and tests. summaryText only measures and pads these finished strings, so column widths
 * depend on the formatted text and not on the numbers.
 */
#include "report/summary_table.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "report/number_text.h"
#include "report/shown_text.h"
#include "report/two_sample_test.h"
#include "version.h"

namespace torivect::report {
namespace {

constexpr std::size_t kLabelWidth = 42;
// Includes the gap: with 16, a value of up to 14 characters leaves the column at its usual width.
constexpr std::size_t kCellWidth = 16;
constexpr std::size_t kColumnGap = 2; // blanks at least before each value
const std::string kMissing = "-";

std::string count(std::int64_t value) {
  return std::to_string(value);
}

// The same cylinder in the other notation: the sign of the magnitude flips and the axis turns by
// 90 degrees. A centroid of 0.676 at 92.9 turns to 182.9, which folds back to 2.9, and reads
// "-0.676 x 2.9".
std::string minusForm(const VectorStatistics& s) {
  double minusAxis = axisModulo180(s.centroidAxis + 90.0);
  return fixed(-s.centroidMagnitude, 3) + " x " + shownAxis(minusAxis, 1);
}

// Both conditions are needed: an ellipse can be available and still have no direction for its
// major axis. Then the semi-axes are printed and the two angle rows show a dash.
bool orientation(const VectorStatistics& s) {
  return s.ellipseStatus == EllipseStatus::Available && s.hasOrientation;
}

// Three decimals would turn 0.0004 into 0.000, which reads as an impossible probability. Exactly
// 0.001 is still printed as a number.
std::string pValue(double p) {
  return p < 0.001 ? "< 0.001" : fixed(p, 3);
}

// Call this only for a status other than Available: whatever the first two tests do not catch is
// reported as a singular covariance.
std::string ellipseNote(const char* name, const VectorStatistics& s) {
  std::string note = std::string(name) + ": no ellipses and no test: ";
  // Has to be tested first. Without any eyes the next comparison would be 0 == 0 and blame the
  // missing ellipse on eyes without astigmatism.
  if (s.ellipseStatus == EllipseStatus::TooFewEyes) {
    return note + "they need at least 3 eyes, there " + (s.n == 1 ? "is " : "are ") + count(s.n) +
           ".";
  }
  if (s.withoutAstigmatism == s.n) {
    return note + "all eyes are without astigmatism, so the spread is zero.";
  }
  return note + "the eyes lie on one point or one line of the plot (singular covariance: det S " +
         "<= 1e-9 (trace S)^2).";
}

// The statistics of a table's columns: the readings of the cohort, or one reading of the
// pooled cohort and of each group.
using Columns = std::vector<const VectorStatistics*>;

// One table line from a figure of each column, shown only where `exists` holds.
template <typename Figure, typename Exists>
SummaryLine line(std::string label, const Columns& columns, Figure figure, Exists exists) {
  SummaryLine result;
  result.label = std::move(label);
  for (const VectorStatistics* s : columns) {
    // The test runs before the figure, so a figure that does not exist is never formatted. Each
    // column adds exactly one cell, missing or not, which keeps the cells aligned with the column
    // names.
    result.cells.push_back(exists(*s) ? figure(*s) : kMissing);
  }
  return result;
}

// For figures that a single eye is enough to define, such as the mean or the median.
bool any(const VectorStatistics& s) {
  return s.n > 0;
}
bool spread(const VectorStatistics& s) {
  return s.hasSpread;
}
bool ellipses(const VectorStatistics& s) {
  return s.ellipseStatus == EllipseStatus::Available;
}
// For counts, which are meaningful without any eyes too: such a column shows 0 instead of a dash.
bool always(const VectorStatistics&) {
  return true;
}

// The names of a list in parentheses, joined by the separator; ", ..." when the list names
// fewer than it counts.
std::string namesOf(const std::vector<std::string>& names, std::int64_t all,
                    const char* separator) {
  std::string text;
  for (const std::string& name : names) {
    text += (text.empty() ? "" : separator) + name;
  }
  // With two names kept out of a count of five, the result is "(a, b, ...)". The ending is the
  // same whichever separator joins the names.
  if (all > static_cast<std::int64_t>(names.size())) {
    text += ", ...";
  }
  return "(" + text + ")";
}

std::string eyes(std::int64_t n) {
  return count(n) + (n == 1 ? " eye" : " eyes");
}

// The heading's lines for the lists and counts that are not empty.
void addListLines(std::vector<std::string>& heading, const Cohort& cohort) {
  const NamedList& missing = cohort.missing;
  // Each of these lines depends on its own count, so an input with nothing to report adds no line
  // here and the heading stays at the two lines makeSummaryTable writes.
  if (missing.count > 0) {
    heading.push_back("missing: " + eyes(missing.count) +
                      " with an empty reading, left out of that reading and the change " +
                      namesOf(missing.names, missing.count, ", "));
  }
  const NamedList& bad = cohort.badCells;
  if (bad.count > 0) {
    heading.push_back("bad cells: " + eyes(bad.count) +
                      " with a cell that is not a number, left out of that reading and the "
                      "change by --skip-bad " +
                      namesOf(bad.names, bad.count, ", "));
  }
  const NamedList& check = cohort.checkThese;
  if (check.count > 0) {
    heading.push_back("check these: " + eyes(check.count) +
                      " with a reading no eye can have, kept in the statistics " +
                      namesOf(check.names, check.count, "; "));
  }
  if (cohort.skippedLines > 0) {
    heading.push_back("skipped: " + count(cohort.skippedLines) +
                      (cohort.skippedLines == 1 ? " line" : " lines") + " with every cell empty");
  }
  if (cohort.skippedValues > 0) {
    heading.push_back("skipped: " + count(cohort.skippedValues) +
                      (cohort.skippedValues == 1 ? " value" : " values") +
                      " left out by the --free-form rules, each the row before's");
  }
}

// A line of the figures: its label (with `labelEnd` after it), the figure of a column, and
// whether the column has it (otherwise the cell shows kMissing).
struct FigureRow {
  const char* label;
  // A plain function pointer, so only lambdas without captures fit. That lets the row tables be
  // constexpr; a figure that depends on a loop variable, such as a cumulative percentage, has to
  // be built in figureLines.
  std::string (*figure)(const VectorStatistics& s);
  bool (*exists)(const VectorStatistics& s);
  // Lets two rows share the constant kPredictionEllipseName and still differ in their labels: the
  // pointers cannot be joined at compile time, so addRows joins them when it makes the line.
  const char* labelEnd = "";
};

// The lines before the cumulative magnitudes.
constexpr FigureRow kMagnitudeRows[] = {
    {"eyes", [](const VectorStatistics& s) { return count(s.n); }, always},
    {"centroid (D)", [](const VectorStatistics& s) { return fixed(s.centroidMagnitude, 3); }, any},
    {"centroid axis, plus cylinder (deg)",
     [](const VectorStatistics& s) { return shownAxis(s.centroidAxis, 1); }, centroidShowsAxis},
    {"centroid, minus cylinder", minusForm, centroidShowsAxis},
    {"SD of x (D)", [](const VectorStatistics& s) { return fixed(s.sdX, 3); }, spread},
    {"SD of y (D)", [](const VectorStatistics& s) { return fixed(s.sdY, 3); }, spread},
    {"SD of the centroid (D)", [](const VectorStatistics& s) { return fixed(s.sdCentroid, 3); },
     spread},
    {"mean absolute magnitude (D)",
     [](const VectorStatistics& s) { return fixed(s.meanMagnitude, 3); }, any},
    {"SD of the magnitude (D)", [](const VectorStatistics& s) { return fixed(s.sdMagnitude, 3); },
     spread},
    {"median magnitude (D)", [](const VectorStatistics& s) { return fixed(s.medianMagnitude, 3); },
     any},
    {"minimum magnitude (D)",
     [](const VectorStatistics& s) { return fixed(s.minimumMagnitude, 2); }, any},
    {"maximum magnitude (D)",
     [](const VectorStatistics& s) { return fixed(s.maximumMagnitude, 2); }, any},
};

// The lines after the cumulative magnitudes.
constexpr FigureRow kClassAndEllipseRows[] = {
    {"without astigmatism (0.00 D)",
     [](const VectorStatistics& s) { return count(s.withoutAstigmatism); }, always},
    {"with the rule (60 to 120)", [](const VectorStatistics& s) { return count(s.withTheRule); },
     always},
    {"against the rule (0 to 30, 150 to 180)",
     [](const VectorStatistics& s) { return count(s.againstTheRule); }, always},
    {"oblique", [](const VectorStatistics& s) { return count(s.oblique); }, always},
    {kPredictionEllipseName,
     [](const VectorStatistics& s) { return fixed(s.dataEllipse.major, 3); }, ellipses,
     ", major semi-axis (D)"},
    {kPredictionEllipseName,
     [](const VectorStatistics& s) { return fixed(s.dataEllipse.minor, 3); }, ellipses,
     ", minor semi-axis (D)"},
    {"major axis on the plot (deg)",
     [](const VectorStatistics& s) { return shownAxis(s.dataEllipse.angle, 2); }, orientation},
    {"major axis as a cylinder axis (deg)",
     [](const VectorStatistics& s) { return fixed(s.dataEllipse.angle / 2.0, 2); }, orientation},
    {"F(0.95; 2, n-2)", [](const VectorStatistics& s) { return fixed(s.criticalF, 3); }, ellipses},
    {"95% centroid ellipse, major semi-axis (D)",
     [](const VectorStatistics& s) { return fixed(s.centroidEllipse.major, 3); }, ellipses},
    {"95% centroid ellipse, minor semi-axis (D)",
     [](const VectorStatistics& s) { return fixed(s.centroidEllipse.minor, 3); }, ellipses},
    {"Hotelling T2 (centroid against zero)",
     [](const VectorStatistics& s) { return fixed(s.hotellingT2, 3); }, ellipses},
    {"Hotelling F(2, n-2)", [](const VectorStatistics& s) { return fixed(s.hotellingF, 3); },
     ellipses},
    {"Hotelling p", [](const VectorStatistics& s) { return pValue(s.hotellingP); }, ellipses},
};

void addRows(std::vector<SummaryLine>& lines, const Columns& columns,
             std::span<const FigureRow> rows) {
  // The order of the array is the order of the printed lines.
  for (const FigureRow& row : rows) {
    lines.push_back(line(std::string(row.label) + row.labelEnd, columns, row.figure, row.exists));
  }
}

// The figures of one table, a line each.
std::vector<SummaryLine> figureLines(const Columns& columns) {
  std::vector<SummaryLine> l;
  addRows(l, columns, kMagnitudeRows);
  for (std::size_t step = 0; step < kCumulativeSteps; ++step) {
    // Steps count from zero, so the first limit is one kCumulativeStep. Multiplying anew each
    // time, instead of adding up, keeps rounding errors from piling up over the steps. The limit
    // in the label and the index in the lambda must stay in step.
    double limit = kCumulativeStep * static_cast<double>(step + 1);
    l.push_back(line(
        "magnitude at most " + fixed(limit, 2) + " D (%)", columns,
        [step](const auto& s) { return fixed(s.cumulativePercent[step], 1); }, any));
  }
  addRows(l, columns, kClassAndEllipseRows);
  return l;
}

// Meant for a test that is not available; any status but TooFewEyes is worded as a singular
// covariance.
std::string hotellingNote(const std::string& name, const TwoSampleTest& test) {
  const std::string note = name + ": no Hotelling test: ";
  if (test.hotelling == TestStatus::TooFewEyes) {
    return note + "it needs at least 4 eyes in the two groups and one in each, there are " +
           count(test.n1) + " and " + count(test.n2) + ".";
  }
  return note + "the pooled covariance is singular (det S <= 1e-9 (trace S)^2).";
}

// Its minimum differs from the one in hotellingNote. Groups of 1 and 3 eyes meet the Hotelling
// count of four but not the Welch count of two in each, so one pair can get a note for one test
// and not for the other.
std::string welchNote(const std::string& name, const TwoSampleTest& test) {
  const std::string note = name + ": no Welch test: ";
  if (test.welch == TestStatus::TooFewEyes) {
    return note + "it needs at least 2 eyes in each group, there are " + count(test.n1) + " and " +
           count(test.n2) + ".";
  }
  return note + "the magnitudes have no spread in either group.";
}

// One table per reading (the pooled cohort, then each group), then the two-sample tests of
// each pair of groups, one column per reading; the notes in the same order.
void addGroupedBlocks(SummaryTable& table, const Cohort& cohort,
                      const std::array<VectorStatistics, 3>& stats,
                      const std::vector<std::array<VectorStatistics, 3>>& groupStats,
                      const ReportLabels& labels) {
  // The pooled column takes index 0, so group i of the cohort is names[i + 1] in everything below.
  std::vector<std::string> names = {kPooledColumn};
  for (const GroupCohort& group : cohort.groups) {
    names.push_back(shownGroupName(group));
  }
  for (Reading reading : kReadings) {
    const auto r = static_cast<std::size_t>(reading);
    // Filled in the same order as names, so that columns[c] belongs to names[c]. This relies on
    // groupStats having one entry for each cohort group, in the same order. The pointers are
    // borrowed from the arguments and are used only within this iteration.
    Columns columns = {&stats[r]};
    for (const auto& group : groupStats) {
      columns.push_back(&group[r]);
    }
    table.blocks.push_back({labelOf(labels, reading).column, names, figureLines(columns)});
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c]->ellipseStatus != EllipseStatus::Available) {
        std::string name = labelOf(labels, reading).column;
        // The pooled cohort is noted under the reading alone; a group adds its name, as in "t0,
        // group B" for a reading labelled t0.
        if (c > 0) {
          name += ", group " + names[c];
        }
        table.notes.push_back(ellipseNote(name.c_str(), *columns[c]));
      }
    }
  }

  // Leaves before the block of tests is created, so a single group gets a note in place of an
  // empty table.
  if (cohort.groups.size() < 2) {
    table.notes.push_back("two-sample tests: none, there is only one group.");
    return;
  }
  SummaryBlock tests;
  tests.title = "two-sample tests";
  for (Reading reading : kReadings) {
    tests.columns.emplace_back(labelOf(labels, reading).column);
  }
  for (std::size_t i = 0; i < cohort.groups.size(); ++i) {
    // Starting after i takes each pair once and no group against itself: three groups give 1 with
    // 2, 1 with 3 and 2 with 3.
    for (std::size_t j = i + 1; j < cohort.groups.size(); ++j) {
      const std::string pair = names[i + 1] + " against " + names[j + 1];
      std::array<TwoSampleTest, 3> t;
      // All three readings are tested before any line is made, because a table line runs across
      // the readings while a test runs over one.
      for (Reading reading : kReadings) {
        const auto r = static_cast<std::size_t>(reading);
        t[r] = twoSampleTest(cohort.groups[i].samples[r], cohort.groups[j].samples[r]);
      }
      // The flag chooses which of the two statuses decides about the dash; it must match the test
      // the figure belongs to, or a value of an unavailable test would be printed. The lambda
      // refers to this pair's t and must not outlive the iteration.
      auto testLine = [&t](const char* label, auto figure, bool welch) {
        SummaryLine result{label, {}};
        for (const TwoSampleTest& test : t) {
          const TestStatus status = welch ? test.welch : test.hotelling;
          result.cells.push_back(status == TestStatus::Available ? figure(test) : kMissing);
        }
        return result;
      };
      // No cells: blockText prints such a line as a bare label, here a heading over the six
      // indented lines of this pair.
      tests.lines.push_back({pair, {}});
      tests.lines.push_back(testLine(
          "  Hotelling T2 (equal centroids)",
          [](const TwoSampleTest& x) { return fixed(x.hotellingT2, 3); }, false));
      tests.lines.push_back(testLine(
          "  Hotelling F(2, n1+n2-3)",
          [](const TwoSampleTest& x) { return fixed(x.hotellingF, 3); }, false));
      tests.lines.push_back(testLine(
          "  Hotelling p", [](const TwoSampleTest& x) { return pValue(x.hotellingP); }, false));
      tests.lines.push_back(testLine(
          "  Welch t (equal mean absolute magnitudes)",
          [](const TwoSampleTest& x) { return fixed(x.welchT, 3); }, true));
      tests.lines.push_back(testLine(
          "  Welch degrees of freedom",
          [](const TwoSampleTest& x) { return fixed(x.welchDegrees, 2); }, true));
      tests.lines.push_back(testLine(
          "  Welch p (two-sided)", [](const TwoSampleTest& x) { return pValue(x.welchP); }, true));
      // A reading can add two notes, Hotelling before Welch, since each test has its own status.
      for (Reading reading : kReadings) {
        const TwoSampleTest& test = t[static_cast<std::size_t>(reading)];
        const std::string name = pair + ", " + labelOf(labels, reading).column;
        if (test.hotelling != TestStatus::Available) {
          table.notes.push_back(hotellingNote(name, test));
        }
        if (test.welch != TestStatus::Available) {
          table.notes.push_back(welchNote(name, test));
        }
      }
    }
  }
  // Pushed last, which places the tests below the tables of the readings.
  table.blocks.push_back(std::move(tests));
}

// Never cuts: text at least as wide as the column is returned unchanged, so callers must have
// measured the widest entry beforehand. With `right` set the blanks go in front and the text is
// aligned to the right.
std::string pad(const std::string& text, std::size_t width, bool right) {
  if (text.size() >= width) {
    return text;
  }
  std::string filler(width - text.size(), ' ');
  return right ? filler + text : text + filler;
}

// One table as plain text. Each column keeps its usual width unless a label or a value needs
// more; then the whole column widens: a label keeps one blank after it, a value two before
// it, so that a value's own blank ("-0.676 x 2.9") never reads as a column boundary. A line
// without cells is its label alone. The label column is as wide in every table of a summary
// (labelWidth: at least the widest label of them all and a blank).
std::string blockText(const SummaryBlock& block, std::size_t labelWidth) {
  std::vector<std::size_t> cellWidth;
  for (const std::string& column : block.columns) {
    cellWidth.push_back(std::max(kCellWidth, column.size() + kColumnGap));
  }
  for (const SummaryLine& l : block.lines) {
    for (std::size_t i = 0; i < l.cells.size(); ++i) {
      // No line may have more cells than the block has columns, since cellWidth has one entry for
      // each column. A value of 15 characters widens its column from 16 to 17.
      cellWidth[i] = std::max(cellWidth[i], l.cells[i].size() + kColumnGap);
    }
  }
  // The header row puts the title where the labels stand; an empty title becomes blanks, so that
  // the column names still line up with the values.
  std::string text = pad(block.title, labelWidth, false);
  for (std::size_t i = 0; i < block.columns.size(); ++i) {
    text += pad(block.columns[i], cellWidth[i], true);
  }
  text += "\n";
  for (const SummaryLine& l : block.lines) {
    if (l.cells.empty()) {
      text += l.label + "\n";
      continue;
    }
    std::string row = pad(l.label, labelWidth, false);
    for (std::size_t i = 0; i < l.cells.size(); ++i) {
      row += pad(l.cells[i], cellWidth[i], true);
    }
    text += row + "\n";
  }
  return text;
}

} // namespace

std::string shownGroupName(const GroupCohort& group) {
  return group.name.empty() ? std::string("(no name)") : shownName(group.name);
}

bool centroidShowsAxis(const VectorStatistics& s) {
  // Compares the printed forms, not the numbers, to agree with the centroid row, which also uses
  // three decimals: 0.0004 prints as 0.000 and has no axis. If the decimals of that row change,
  // these must change too. Both the plus and the minus cylinder rows depend on this.
  return s.n > 0 && fixed(s.centroidMagnitude, 3) != fixed(0.0, 3);
}

SummaryTable makeSummaryTable(const Cohort& cohort, const std::array<VectorStatistics, 3>& stats,
                              const std::vector<std::array<VectorStatistics, 3>>& groupStats,
                              const ReportLabels& labels) {
  SummaryTable table;
  std::string files = count(static_cast<std::int64_t>(cohort.files.size())) +
                      (cohort.files.size() == 1 ? " file" : " files");
  // TORIVECT_VERSION has to be a string literal, because it is joined with its neighbours at
  // compile time.
  table.heading.push_back(std::string("torivect-report " TORIVECT_VERSION ": ") +
                          count(cohort.rowsRead) + (cohort.rowsRead == 1 ? " row" : " rows") +
                          " from " + files + ", " + count(cohort.rowsInStatistics) +
                          " in the statistics");
  if (cohort.rowsLeftOut == 0) {
    table.heading.push_back("left out: none");
  } else {
    table.heading.push_back("left out: " + count(cohort.rowsLeftOut) +
                            (cohort.rowsLeftOut == 1 ? " row" : " rows") +
                            " with a value that is not finite " +
                            namesOf(cohort.leftOutNames, cohort.rowsLeftOut, ", "));
  }
  addListLines(table.heading, cohort);

  // The layout follows groupStats, not cohort.groups: without statistics for the groups the single
  // table is made, even if the cohort lists groups.
  if (groupStats.empty()) {
    Columns columns;
    // Columns follow the array's index order and the names below follow kReadings, so both orders
    // have to agree, or values would stand under the wrong reading.
    for (const VectorStatistics& s : stats) {
      columns.push_back(&s);
    }
    std::vector<std::string> names;
    for (Reading reading : kReadings) {
      names.emplace_back(labelOf(labels, reading).column);
    }
    table.blocks.push_back({"", names, figureLines(columns)});
    for (Reading reading : kReadings) {
      const VectorStatistics& s = stats[static_cast<std::size_t>(reading)];
      if (s.ellipseStatus != EllipseStatus::Available) {
        table.notes.push_back(ellipseNote(labelOf(labels, reading).column.c_str(), s));
      }
    }
    return table;
  }
  addGroupedBlocks(table, cohort, stats, groupStats, labels);
  return table;
}

std::string summaryText(const SummaryTable& table) {
  std::string text;
  for (const std::string& heading : table.heading) {
    text += heading + "\n";
  }
  // A first pass over all tables, before anything is laid out, so that their value columns start
  // at the same place. The label "95% prediction ellipse of the eyes, major semi-axis (D)" has 55
  // characters, which makes the width at least 56 instead of 42.
  std::size_t labelWidth = kLabelWidth;
  for (const SummaryBlock& block : table.blocks) {
    labelWidth = std::max(labelWidth, block.title.size() + 1);
    for (const SummaryLine& l : block.lines) {
      // A heading without cells has nothing to its right, so a pair of long group names does not
      // widen the labels.
      if (!l.cells.empty()) {
        labelWidth = std::max(labelWidth, l.label.size() + 1);
      }
    }
  }
  for (const SummaryBlock& block : table.blocks) {
    text += '\n';
    text += blockText(block, labelWidth);
  }
  // The blank line before the notes appears only when there are notes, so the text does not end in
  // an empty line.
  if (!table.notes.empty()) {
    text += "\n";
    for (const std::string& note : table.notes) {
      text += note + "\n";
    }
  }
  return text;
}

} // namespace torivect::report
