#pragma once
// The self-contained HTML page (--html): no scripts, no network, fonts from the system. It
// holds the statistics table, the three double-angle plots inline and a cumulative bar chart
// of the magnitudes at t0 and t1, and is well-formed XML throughout.
//
// Print (A4): three pages, each plot whole on its page: the table first, then the plots of t0
// and t1, then the plot of the change with the bar chart. On screen the three plots stand
// side by side at the top of the page, each in its own fixed box (the first at x 0 to 520,
// the second at 530 to 1050, the third at 1060 to 1580, y 0 to 600 CSS pixels).

#include <array>
#include <string>

#include "report/cohort.h"
#include "report/double_angle_plot.h"
#include "report/summary_table.h"

namespace torivect::report {

inline constexpr int kPrintedPages = 3;

// The bar chart's colours: t0 in the plots' blue, t1 in orange.
inline constexpr const char* kT1BarColour = "#E69F00";

std::string reportPage(const Cohort& cohort, const std::array<VectorStatistics, 3>& stats,
                       const SummaryTable& table, const std::array<PlotScale, 3>& scales);

// The cumulative bar chart as an <svg> element.
std::string cumulativeChart(const std::array<VectorStatistics, 3>& stats);

// Text with &, < and > escaped (and quotes, for attributes).
std::string escapeXml(const std::string& text);

} // namespace torivect::report
