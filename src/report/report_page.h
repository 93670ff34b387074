#pragma once
// The self-contained HTML page (--html): no scripts, no network, fonts from the system. It
// holds the statistics table, the three double-angle plots inline and a cumulative bar chart
// of the magnitudes at t0 and t1, and is well-formed XML throughout.
//
// On screen, top to bottom: the title with the rows and files, the three plots, the
// statistics table and the bar chart. The plots stand in a grid of columns at least 360 CSS
// pixels wide, as many as fit (three from 1144 pixels of window, two from 768, else one, at
// most 560 wide), so no window from about 400 pixels up needs scrolling sideways.
//
// Print (A4): two pages, no plot cut across them: the title and the three plots (t0 and t1
// side by side, the change below), then the table and the bar chart.

#include <array>
#include <string>
#include <vector>

#include "report/cohort.h"
#include "report/double_angle_plot.h"
#include "report/summary_table.h"

namespace torivect::report {

inline constexpr int kPrintedPages = 2;
// With a target: the target-based figures on a page after the plots, and the statistics with
// the target's tables on two.
inline constexpr int kPrintedPagesWithTarget = 4;

// The bar chart's colours: t0 in the plots' blue, t1 in orange.
inline constexpr const char* kT1BarColour = "#E69F00";

// groupStats: each group's statistics, in the order of cohort.groups (empty without groups);
// with groups the plots are drawn group by group.
// targetSection: the figures of the target-based analysis as a page of their own, after the
// plots (empty without a target; the page then prints on kPrintedPages).
std::string reportPage(const Cohort& cohort, const std::array<VectorStatistics, 3>& stats,
                       const SummaryTable& table, const std::array<PlotScale, 3>& scales,
                       const std::vector<std::array<VectorStatistics, 3>>& groupStats = {},
                       const std::string& targetSection = {});

// The cumulative bar chart as an <svg> element.
std::string cumulativeChart(const std::array<VectorStatistics, 3>& stats);

} // namespace torivect::report
