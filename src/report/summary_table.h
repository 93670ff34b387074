#pragma once
// The statistics table of a cohort, one line per figure and one column per reading (t0, t1,
// change), with the notes that say why a figure is missing. The plain-text summary on
// standard output and the table of the HTML page are both made from it.

#include <array>
#include <string>
#include <vector>

#include "report/cohort.h"

namespace torivect::report {

inline constexpr const char* kReportVersion = "3.1.0";

struct SummaryLine {
  std::string label;
  std::array<std::string, 3> cells; // "-" where the figure does not exist
};

struct SummaryTable {
  std::vector<std::string> heading; // lines about the input and the rows left out
  std::vector<SummaryLine> lines;
  std::vector<std::string> notes;
};

SummaryTable makeSummaryTable(const Cohort& cohort, const std::array<VectorStatistics, 3>& stats);

// The table as plain text, LF-ended lines, fixed columns.
std::string summaryText(const SummaryTable& table);

// A number with a fixed count of decimals; a negative zero is written as zero.
std::string fixed(double value, int decimals);

// An axis in [0, 180) with a fixed count of decimals; one that rounds up to 180 is shown as 0,
// the same axis.
std::string shownAxis(double axis, int decimals);

// Whether the centroid has an axis to show: it does not when its magnitude is shown as 0.000,
// whatever direction the rounding left.
bool centroidShowsAxis(const VectorStatistics& s);

// How the table, the plots' legends and the manual page name the ellipse of the eyes.
inline constexpr const char* kPredictionEllipseName = "95% prediction ellipse of the eyes";

} // namespace torivect::report
