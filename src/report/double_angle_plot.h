#pragma once
// The double-angle plot of one reading (t0, t1 or the change) as an SVG document, written
// directly: rings at round steps labelled in dioptres, spokes labelled with the plus axis (0
// and 180 to the right, 45 at the top, 90 to the left, 135 at the bottom), the points
// semi-transparent (a binned density layer past kMaxSinglePoints), the centroid, the 95%
// prediction ellipse of the eyes solid and the 95% confidence ellipse of the centroid dashed,
// and a legend in the journals' style (two decimals, whole degrees). The centroid marker is
// small and drawn under the ellipses; where a centroid ellipse would be less than 4 pixels
// across, the plot adds a magnified inset of the centre with its factor printed. Colours
// from a palette that colour-blind readers tell apart; a <title> and <desc> for screen
// readers.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report/cohort.h"
#include "report/reading_labels.h"

namespace torivect::report {

// The point colour (blue) and the colour of the centroid and the ellipses (vermillion).
inline constexpr const char* kPointColour = "#0072B2";
inline constexpr const char* kCentroidColour = "#D55E00";

inline constexpr int kPlotWidth = 520;
inline constexpr int kPlotHeight = 600;

struct PlotScale {
  double radius = 1.0; // D at the outer ring
  double step = 0.25;  // D between rings
};

inline constexpr int kMaxRings = 5;

// The smallest round scale that holds the extent (D), with at most kMaxRings rings.
PlotScale plotScale(double extent);

// A scale of the given radius (D), its rings at the round step plotScale would take for it and
// the outer ring at the radius itself.
PlotScale chosenScale(double dioptres);

// The radii of the rings drawn: every whole step within the radius, and the radius.
std::vector<double> ringRadii(const PlotScale& scale);

// How the three plots are scaled (--scale): t0 and t1 on one scale that holds both and the
// change on its own (Shared), each plot on its own (Each), or every plot on `dioptres` D.
enum class ScaleMode { Shared, Each, Fixed };
struct ScaleChoice {
  ScaleMode mode = ScaleMode::Shared;
  float dioptres = 0.0F;
};

// The scales of the plots (by Reading) for their extents.
std::array<PlotScale, 3> plotScales(const std::array<double, 3>& extents,
                                    const ScaleChoice& choice);

// How far from the origin a plot must reach for the points, the centroid and its ellipses.
double plotExtent(const VectorSample& sample, const VectorStatistics& stats);

// The <svg> element; ids inside it start with the reading's name, so several plots can share
// one page. The label names the reading in the heading, the title and the description.
std::string doubleAnglePlot(Reading reading, const ReadingLabel& label, const VectorSample& sample,
                            const VectorStatistics& stats, const PlotScale& scale);

// The plot as a file of its own, with the XML declaration.
std::string doubleAnglePlotFile(Reading reading, const ReadingLabel& label,
                                const VectorSample& sample, const VectorStatistics& stats,
                                const PlotScale& scale);

// Groups are told apart by colour and by symbol, so that they stay apart in print and in
// grey: group k (from 0, in the order of the cohort) has colour kGroupColours[k] (the
// palette that colour-blind readers tell apart, its yellow, too light on paper, replaced by
// a wine red) and symbol kGroupSymbols[k]. Its points, its centroid (the symbol, outlined in
// black) and its two ellipses are in its colour.
inline constexpr std::array<const char*, kMaxGroups> kGroupColours = {
    "#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9", "#000000", "#882255"};
inline constexpr std::array<const char*, kMaxGroups> kGroupSymbols = {
    "circle", "square", "triangle", "diamond", "inverted triangle", "plus", "cross", "star"};

struct PlotGroup {
  std::string name; // as the summary shows it
  const VectorSample* sample = nullptr;
  const VectorStatistics* stats = nullptr;
};

// The groups of the cohort for the plot of one reading; groupStats in the order of
// cohort.groups.
std::vector<PlotGroup> plotGroups(const Cohort& cohort,
                                  const std::vector<std::array<VectorStatistics, 3>>& groupStats,
                                  Reading reading);

// The height of a grouped plot: the plain plot's, or more where the legend needs a line for
// each group and one for the ellipses.
int groupedPlotHeight(std::size_t groups);

// Takes a text part by part, in order: a grouped plot (up to eight density grids) and the page
// that holds three of them are handed over in parts instead of as one text.
using TextWriter = std::function<void(std::string_view)>;

// The plot of one reading, group by group, with a legend line per group (its symbol, name, n
// and centroid). The same scale, rings, spokes and ids as the plot of the whole cohort.
std::string groupedPlot(Reading reading, const ReadingLabel& label,
                        const std::vector<PlotGroup>& groups, const PlotScale& scale);
std::string groupedPlotFile(Reading reading, const ReadingLabel& label,
                            const std::vector<PlotGroup>& groups, const PlotScale& scale);
// The same texts handed to `write` a group's points at a time.
void writeGroupedPlot(const TextWriter& write, Reading reading, const ReadingLabel& label,
                      const std::vector<PlotGroup>& groups, const PlotScale& scale);
void writeGroupedPlotFile(const TextWriter& write, Reading reading, const ReadingLabel& label,
                          const std::vector<PlotGroup>& groups, const PlotScale& scale);

// The centroid as the plots' descriptions and the summary give it, three decimals and a tenth
// of a degree: "centroid 0.183 D at 179.0° ± 1.243 D (SD)" ("centroid: none" without eyes).
std::string centroidText(const VectorStatistics& stats);
// The centroid in the journals' style, as the legends give it, two decimals and whole
// degrees: "centroid 0.68 D @ 93° ± 0.72 D" (the SD; no axis for a centroid shown as 0.00).
std::string journalCentroid(const VectorStatistics& stats);

// A ring's value with as many decimals as the step needs: "0.25", "2.5", "0.025".
std::string ringLabel(double value, double step);

} // namespace torivect::report
