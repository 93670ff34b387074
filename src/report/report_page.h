#pragma once
// The self-contained HTML page (--html): no scripts, no network, fonts from the system. It
// holds the statistics table, the three double-angle plots inline and the two histograms of
// the magnitudes (by class and cumulative), and is well-formed XML throughout.
//
// On screen, top to bottom: the title with the rows and files, the three plots, the
// statistics table and the histograms. The plots stand in a grid of columns at least 360 CSS
// pixels wide, as many as fit (three from 1144 pixels of window, two from 768, else one, at
// most 560 wide), the histograms one below the other, at most 760 wide, so no window from
// about 400 pixels up needs scrolling sideways.
//
// Print (A4): three pages, no figure cut across them: the title and the three plots (t0 and t1
// side by side, the change below), then the table, then the two histograms.

#include <array>
#include <string>
#include <vector>

#include "report/cohort.h"
#include "report/double_angle_plot.h"
#include "report/reading_labels.h"
#include "report/summary_table.h"

namespace torivect::report {

inline constexpr int kPrintedPages = 3;
// With a target: the target-based figures on a page after the plots, and the statistics with
// the target's tables on two.
inline constexpr int kPrintedPagesWithTarget = 5;

// The histograms' colour of t1 (t0 in the plots' blue).
inline constexpr const char* kT1BarColour = "#E69F00";

// groupStats: each group's statistics, in the order of cohort.groups (empty without groups);
// with groups the plots are drawn group by group. labels: the page's title and the readings'
// names. targetSection: the figures of the target-based analysis as a page of their own,
// after the plots (empty without a target; the page then prints on kPrintedPages).
std::string reportPage(const Cohort& cohort, const std::array<VectorStatistics, 3>& stats,
                       const SummaryTable& table, const std::array<PlotScale, 3>& scales,
                       const std::vector<std::array<VectorStatistics, 3>>& groupStats,
                       const ReportLabels& labels, const std::string& targetSection = {});

// The same page handed to `write` in parts (a plot at a time), so that no text of the whole
// page is held.
void writeReportPage(const TextWriter& write, const Cohort& cohort,
                     const std::array<VectorStatistics, 3>& stats, const SummaryTable& table,
                     const std::array<PlotScale, 3>& scales,
                     const std::vector<std::array<VectorStatistics, 3>>& groupStats,
                     const ReportLabels& labels, const std::string& targetSection = {});

} // namespace torivect::report
