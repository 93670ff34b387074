#pragma once
// The figures of the target-based analysis as SVG documents, in the style of the double-angle
// plots: single-angle polar plots of TIA, SIA and DV (0 to 180 degrees on a half circle, the
// magnitude as the radius, the centroid marked), the scatter of |SIA| against |TIA| with the
// line y = x and the least-squares line (its equation and r^2), and the histogram of the
// angle of error by the summary's bins. Each has a <title> and <desc> for screen readers and
// ids that start with its own name, so that they share a page with the other plots.

#include <string>

#include "report/target_sample.h"

namespace torivect::report {

enum class TargetVector { Tia, Sia, Dv };

struct TargetVectorNames {
  const char* name;    // "tia": the file name and the ids
  const char* heading; // "TIA, target-induced astigmatism"
};
const TargetVectorNames& targetVectorNames(TargetVector vector);

// The size of the figures: the polar plots and the histogram are charts, the scatter a plot.
inline constexpr int kChartWidth = 520;
inline constexpr int kChartHeight = 300;

std::string polarPlot(TargetVector vector, const TargetSample& sample,
                      const TargetStatistics& stats);
std::string scatterPlot(const TargetSample& sample);
std::string angleHistogram(const TargetStatistics& stats);

// The figures as a page of the HTML report: the three polar plots and the histogram as
// charts two by two, and the scatter, all on one A4 page in print; with its own style.
std::string targetSectionHtml(const TargetSample& sample, const TargetStatistics& stats);

// As files of their own, with the XML declaration.
std::string svgFile(const std::string& svg);

} // namespace torivect::report
