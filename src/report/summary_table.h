#pragma once
// The statistics tables of a cohort, one line per figure, with the notes that say why a
// figure is missing. Without groups there is one table, one column per reading (t0, t1,
// change). With groups there is one table per reading, its columns the pooled cohort and then
// each group, and a table of the two-sample tests of each pair of groups, one column per
// reading. The plain-text summary on standard output and the tables of the HTML page are
// both made from it.

#include <array>
#include <string>
#include <vector>

#include "report/cohort.h"
#include "report/reading_labels.h"

namespace torivect::report {

// The name of the pooled cohort's column in a grouped table.
inline constexpr const char* kPooledColumn = "pooled";

struct SummaryLine {
  std::string label;
  // One per column, "-" where the figure does not exist; none on a line that heads the lines
  // below it (the pair of groups a test compares).
  std::vector<std::string> cells;
};

struct SummaryBlock {
  std::string title; // above the labels: the reading, or empty for the table without groups
  std::vector<std::string> columns;
  std::vector<SummaryLine> lines;
};

struct SummaryTable {
  std::vector<std::string> heading; // lines about the input and the rows left out
  std::vector<SummaryBlock> blocks;
  std::vector<std::string> notes;
};

// stats: the pooled cohort's, by reading; groupStats: each group's, in the order of
// cohort.groups (empty without groups); labels: the readings' names in the columns, the
// tables' titles and the notes.
SummaryTable makeSummaryTable(const Cohort& cohort, const std::array<VectorStatistics, 3>& stats,
                              const std::vector<std::array<VectorStatistics, 3>>& groupStats = {},
                              const ReportLabels& labels = defaultLabels());

// A group's name as the tables, the notes and the plots show it: as shownName shows it, or
// "(no name)" for an empty one.
std::string shownGroupName(const GroupCohort& group);

// The table as plain text, LF-ended lines, fixed columns.
std::string summaryText(const SummaryTable& table);

// Whether the centroid has an axis to show: it does not when its magnitude is shown as 0.000,
// whatever direction the rounding left.
bool centroidShowsAxis(const VectorStatistics& s);

// How the table, the plots' legends and the manual page name the ellipse of the eyes.
inline constexpr const char* kPredictionEllipseName = "95% prediction ellipse of the eyes";

} // namespace torivect::report
