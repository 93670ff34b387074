/*
 * Turns the collected samples and statistics of the target-based analysis into SVG text: a
 * half-circle polar plot for a chosen vector, a scatter of |SIA| against |TIA| with its
 * least-squares line, and a histogram of the angle of error. The samples supply the point clouds,
 * the largest magnitudes and the sums for the line, while the statistics supply the centroids and
 * the angle bins. A plot first fixes its scale, then opens the drawing with svgStart and appends
 * elements in painting order, later ones covering earlier ones, and closes the tags itself.
 * targetSectionHtml sets the drawings into one HTML section, and svgFile makes a drawing a file of
 * its own. Nothing is kept between calls.
 */
#include "report/target_plots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "report/distributions.h"
#include "report/double_angle_plot.h"
#include "report/number_text.h"
#include "report/shown_text.h"
#include "report/summary_table.h"
#include "report/svg_element.h"
#include "report/target_table.h"
#include "report/trigonometry.h"

namespace torivect::report {
namespace {

// Indexed by the value of TargetVector, so the rows must stand in the enumerators' order. The
// short names become parts of element ids and the headings go into the captions unescaped, so
// neither may hold markup characters.
constexpr std::array<TargetVectorNames, 3> kNames = {{
    {"tia", "TIA, target-induced astigmatism"},
    {"sia", "SIA, surgically induced astigmatism"},
    {"dv", "DV, difference vector"},
}};

// The polar plot's half circle.
constexpr double kPolarX = 260.0;
// The baseline of the half circle. The outer arc peaks at 232 - 180 = 52 and the label of axis 90
// sits at 232 - 194 + 4 = 42, below the heading at 20; the legend starts under the ring labels at
// 246. Moving one of these means checking the others.
constexpr double kPolarY = 232.0;
constexpr double kPolarRadius = 180.0;

// One decimal, as the coordinates written through SvgElement's number calls have here, for the
// path data and attributes that are joined by hand.
std::string n1(double value) {
  return fixed(value, 1);
}

std::string eyes(std::int64_t n) {
  return std::to_string(n) + (n == 1 ? " eye" : " eyes");
}

double radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

// The <svg> element's start, its title, description and white ground.
std::string svgStart(const std::string& id, const char* cssClass, int width, int height,
                     const std::string& title, const std::string& description) {
  // The id is the stem of the ids that aria-labelledby points to, so two drawings on one page need
  // different ids. The id and the class go in as they are; only the title and the description are
  // escaped. The svg element stays open, and the caller must append its end tag.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"" + std::string(cssClass) +
                    "\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "\" role=\"img\" aria-labelledby=\"" + id + "-title " +
                    id + "-desc\">\n";
  svg += "<title id=\"" + id + "-title\">" + xmlText(title) + "</title>\n";
  svg += "<desc id=\"" + id + "-desc\">" + xmlText(description) + "</desc>\n";
  // The ground has to be the first shape, or it would cover what was drawn before it.
  svg += SvgElement("rect")
             .text("width", std::to_string(width))
             .text("height", std::to_string(height))
             .text("fill", "#ffffff")
             .empty();
  return svg;
}

// Takes plain text and escapes it here, so callers must not pass text that is escaped already.
std::string heading(double x, const std::string& text) {
  return SvgElement("text")
      .number("x", x, 1)
      .text("y", "20")
      .text("font-family", "sans-serif")
      .text("font-size", "15")
      .text("font-weight", "bold")
      .text("text-anchor", "middle")
      .around(xmlText(text));
}

const VectorSample& sampleOf(const TargetSample& sample, TargetVector vector) {
  switch (vector) {
  case TargetVector::Tia:
    return sample.tia;
  case TargetVector::Sia:
    return siaSample(sample);
  case TargetVector::Dv:
    return sample.dv;
  }
  // Reached only by a value that is none of the three enumerators; it is then treated as the TIA,
  // as in statsOf.
  return sample.tia;
}

// Must choose the same vector as sampleOf, since polarPlot draws the points from one and the
// centroid from the other.
const VectorStatistics& statsOf(const TargetStatistics& stats, TargetVector vector) {
  switch (vector) {
  case TargetVector::Tia:
    return stats.tia;
  case TargetVector::Sia:
    return stats.sia;
  case TargetVector::Dv:
    return stats.dv;
  }
  return stats.tia;
}

// A double-angle point (x, y) at its single angle: the magnitude at the axis itself.
PlotPoint singleAngle(double x, double y, double pixelsPerDioptre) {
  // Only the angle is halved; the length stays. The point (0, 2) has the double angle 90, so it is
  // drawn 2 D from the centre at axis 45.
  const double magnitude = hypotenuse(x, y);
  // The plus axis in [0, pi): the upper half circle.
  double axis = arcTangent2(y, x) / 2.0;
  // Half of the arctangent lies between -90 and 90 degrees, and a negative axis is the same axis
  // 180 degrees on. For (0, -1) the double angle is -90, its half -45, and the axis drawn is 135;
  // without this step the point would fall below the baseline.
  axis = axis < 0.0 ? axis + std::numbers::pi : axis;
  // The height is subtracted because y grows downwards in SVG.
  return {kPolarX + magnitude * pixelsPerDioptre * cosine(axis),
          kPolarY - magnitude * pixelsPerDioptre * sine(axis)};
}

// A ring is an arc from its right end on the baseline to its left end. The last flag before the
// end point, the sweep, is 0, which runs counter-clockwise on the screen and so over the top; with
// 1 the arc would hang below the baseline.
void addHalfRings(std::string& svg, const PlotScale& scale, double pixelsPerDioptre) {
  svg += "<g fill=\"none\" stroke=\"#b0b0b0\" stroke-width=\"1\">\n";
  // Rounded, not cut off: a quotient of doubles can fall just short of a whole number (0.3 / 0.1
  // gives 2.9999999999999996), and the outermost ring would then be lost.
  const int rings = static_cast<int>(std::lround(scale.radius / scale.step));
  for (int k = 1; k <= rings; ++k) {
    const double r = k * scale.step * pixelsPerDioptre;
    svg += "<path d=\"M " + n1(kPolarX + r) + " " + n1(kPolarY) + " A " + n1(r) + " " + n1(r) +
           " 0 0 0 " + n1(kPolarX - r) + " " + n1(kPolarY) + "\"/>\n";
  }
  svg += "</g>\n<g stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
  // The spokes at 0 and 180 together form the baseline, which the open arcs do not draw.
  for (int axis = 0; axis <= 180; axis += 15) {
    svg += SvgElement("line")
               .number("x1", kPolarX, 1)
               .number("y1", kPolarY, 1)
               .number("x2", kPolarX + kPolarRadius * cosine(radians(axis)), 1)
               .number("y2", kPolarY - kPolarRadius * sine(radians(axis)), 1)
               .empty();
  }
  svg += "</g>\n<g font-family=\"sans-serif\" font-size=\"11\" fill=\"#333333\" "
         "text-anchor=\"middle\">\n";
  // The labels stand 14 pixels outside the outer ring; the 4 added to y lowers the text, which SVG
  // places by its baseline, to about the middle of its spoke.
  for (int axis = 0; axis <= 180; axis += 15) {
    svg += SvgElement("text")
               .number("x", kPolarX + (kPolarRadius + 14.0) * cosine(radians(axis)), 1)
               .number("y", kPolarY - (kPolarRadius + 14.0) * sine(radians(axis)) + 4.0, 1)
               .around(std::to_string(axis));
  }
  // The ring labels under the baseline, right of the centre.
  for (int k = 1; k <= rings; ++k) {
    svg += SvgElement("text")
               .number("x", kPolarX + k * scale.step * pixelsPerDioptre, 1)
               .number("y", kPolarY + 14.0, 1)
               .around(ringLabel(k * scale.step, scale.step));
  }
  // The loop above starts at ring 1, so the centre's zero is written here, and it carries the unit
  // for the whole row.
  svg += SvgElement("text").number("x", kPolarX, 1).number("y", kPolarY + 14.0, 1).around("0 D");
  svg += "</g>\n";
}

// The cloud holds either single points or, when binned, counts per grid cell. Both are in
// double-angle coordinates and pass through singleAngle before they are drawn.
void addPolarPoints(std::string& svg, const PointCloud& cloud, double pixelsPerDioptre) {
  // Translucent, so eyes that lie on one another show darker. The circles of a binned cloud set an
  // opacity of their own, which overrides the group's.
  svg += SvgElement("g").text("fill", kPointColour).text("fill-opacity", "0.45").open();
  if (!cloud.binned) {
    for (const PlotPoint& p : cloud.points) {
      const PlotPoint at = singleAngle(p.x, p.y, pixelsPerDioptre);
      svg +=
          SvgElement("circle").number("cx", at.x, 1).number("cy", at.y, 1).text("r", "3").empty();
    }
  } else {
    // Each occupied cell of the double-angle grid at the single angle of its centre, its
    // opacity growing with the logarithm of its count.
    const double top = logOnePlus(static_cast<double>(cloud.maximumCellCount));
    // The fullest cell gets 0.15 + 0.85 = 1.00, and the 0.15 keeps a sparse cell visible. With a
    // fullest cell of 15 eyes, a cell of one eye gets 0.15 + 0.85 * ln 2 / ln 16 = 0.36; in plain
    // proportion its share would be a fifteenth, not a quarter.
    forEachOccupiedCell(cloud, [&](PlotPoint centre, std::uint32_t count) {
      const PlotPoint at = singleAngle(centre.x, centre.y, pixelsPerDioptre);
      svg +=
          SvgElement("circle")
              .number("cx", at.x, 1)
              .number("cy", at.y, 1)
              .text("r", "2")
              .number("fill-opacity", 0.15 + 0.85 * logOnePlus(static_cast<double>(count)) / top, 2)
              .empty();
    });
  }
  svg += "</g>\n";
}

// The centroid's marker: a small diamond, outlined, at its magnitude and axis.
std::string diamond(double cx, double cy, double r) {
  // The corners lie r above, right of, below and left of the centre. The legend uses the same
  // function, so its sign matches the marker in the plot.
  return "<path d=\"M " + n1(cx) + " " + n1(cy - r) + " L " + n1(cx + r) + " " + n1(cy) + " L " +
         n1(cx) + " " + n1(cy + r) + " L " + n1(cx - r) + " " + n1(cy) + " Z\" fill=\"" +
         std::string(kCentroidColour) + "\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
}

// A least-squares line of |SIA| on |TIA|, where it exists.
struct LeastSquares {
  // While this is false the intercept and the slope are placeholders and must not be drawn or
  // printed; hasR2 guards r2 in the same way.
  bool exists = false;
  double intercept = 0.0;
  double slope = 0.0;
  bool hasR2 = false;
  double r2 = 0.0;
};

// Works from the means and the summed products of deviations, without going over the eyes again.
// For the eyes (1, 1) and (2, 3) the means are 1.5 and 2, the sums 0.5 for TIA with itself, 1 for
// TIA with SIA and 2 for SIA with itself: slope 2, intercept -1, r2 = 1 / (0.5 * 2) = 1.
LeastSquares leastSquares(const TargetSample& s) {
  LeastSquares line;
  // With one eye, or with the same |TIA| throughout, the slope would divide by zero. Written as a
  // negated comparison, the test turns away a NaN too.
  if (s.eyes < 2 || !(s.comomentTiaTia > 0.0)) {
    return line;
  }
  line.exists = true;
  line.slope = s.comomentTiaSia / s.comomentTiaTia;
  line.intercept = s.meanSia - line.slope * s.meanTia;
  // When |SIA| does not vary, the line is flat and r2 would be 0 / 0, so the line is kept and r2
  // left out.
  if (s.comomentSiaSia > 0.0) {
    line.hasR2 = true;
    line.r2 = s.comomentTiaSia * s.comomentTiaSia / (s.comomentTiaTia * s.comomentSiaSia);
  }
  return line;
}

// Gives plain text, used both in the drawing's description and in its legend; both places escape
// it.
std::string equationText(const LeastSquares& line) {
  if (!line.exists) {
    return "no least-squares line: it needs 2 eyes with different |TIA|";
  }
  // The sign is written apart from the absolute value, as in "y = 0.850 x - 0.120". A negative
  // intercept that fixed() writes as 0.000 takes the plus sign.
  std::string text = "least squares: y = " + fixed(line.slope, 3) + " x " +
                     (line.intercept < 0.0 && fixed(line.intercept, 3) != "0.000" ? "- " : "+ ") +
                     fixed(std::fabs(line.intercept), 3);
  return text + (line.hasR2 ? ", r\u00B2 = " + fixed(line.r2, 3) : std::string());
}

} // namespace

// The value is not checked, so it must be one of the enumerators. The reference is to a constant
// table and stays valid.
const TargetVectorNames& targetVectorNames(TargetVector vector) {
  return kNames[static_cast<std::size_t>(vector)];
}

std::string polarPlot(TargetVector vector, const TargetSample& sample,
                      const TargetStatistics& stats) {
  const TargetVectorNames& names = targetVectorNames(vector);
  const VectorSample& points = sampleOf(sample, vector);
  const VectorStatistics& s = statsOf(stats, vector);
  // Taken from the larger of the farthest point and the centroid, since both are drawn on this one
  // scale.
  const PlotScale scale = plotScale(std::max(points.maximumMagnitude, s.centroidMagnitude));
  // With a scale radius of 3 D this is 60 pixels per dioptre, and a vector of 1.5 D ends 90 pixels
  // from the centre.
  const double pixelsPerDioptre = kPolarRadius / scale.radius;
  const std::string id = std::string("polar-") + names.name;
  std::string svg =
      svgStart(id, "chart", kChartWidth, kChartHeight,
               std::string("Single-angle polar plot: ") + names.heading,
               std::string("Single-angle polar plot of ") + names.heading + ", magnitude as " +
                   "the radius, plus-cylinder axis as the angle: " + eyes(s.n) + "; " +
                   centroidText(s) + ".");
  svg += heading(kPolarX, names.heading);
  addHalfRings(svg, scale, pixelsPerDioptre);
  addPolarPoints(svg, points.cloud, pixelsPerDioptre);
  // Without eyes there is no centroid to mark. Its axis is a single angle in degrees already, so
  // it is only turned into radians here and not halved as in singleAngle.
  if (s.n > 0) {
    const double r = s.centroidMagnitude * pixelsPerDioptre;
    const double a = radians(s.centroidAxis);
    svg += diamond(kPolarX + r * cosine(a), kPolarY - r * sine(a), 5.0);
  }
  svg += "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000000\">\n";
  svg += SvgElement("circle")
             .text("cx", "30")
             .text("cy", "262")
             .text("r", "4")
             .text("fill", kPointColour)
             .text("fill-opacity", "0.45")
             .empty();
  // In a binned cloud a dot stands for a cell and not for an eye, so the text calls the dots a
  // density.
  svg += SvgElement("text")
             .text("x", "40")
             .text("y", "266")
             .around("n = " + (points.cloud.binned ? std::to_string(s.n) + " (density of the eyes)"
                                                   : eyes(s.n)));
  svg += diamond(30.0, 282.0, 5.0);
  svg += SvgElement("text")
             .text("x", "40")
             .text("y", "286")
             .around(xmlText(journalCentroid(s) + " (double-angle mean)"));
  // Closes the legend's group and the svg element that svgStart left open.
  svg += "</g>\n</svg>\n";
  return svg;
}

std::string scatterPlot(const TargetSample& sample) {
  constexpr double kLeft = 70.0;
  constexpr double kTop = 50.0;
  constexpr double kSide = 400.0;
  // One scale serves both axes, which makes y = x run from corner to corner and lets distances
  // from it be compared by eye.
  const PlotScale scale = plotScale(sample.largestMagnitude);
  const double perDioptre = kSide / scale.radius;
  const auto px = [&](double d) { return kLeft + d * perDioptre; };
  // Flipped, because y grows downwards: with a scale radius of 4 D a dioptre is 100 pixels, so 1 D
  // lies at y = 350 and 0 D at 450.
  const auto py = [&](double d) { return kTop + kSide - d * perDioptre; };
  const LeastSquares line = leastSquares(sample);
  std::string svg = svgStart("scatter", "plot", 520, 600, "|SIA| against |TIA|",
                             "Scatter of the achieved against the intended change of "
                             "astigmatism: " +
                                 eyes(sample.eyes) + "; " + equationText(line) + ".");
  svg += heading(260.0, "|SIA| against |TIA|");
  // The least-squares line is drawn across the full width and can leave the square at the top or
  // the bottom; the clip cuts it there. The group that holds the data refers to this id, so the
  // two must change together.
  svg += "<defs><clipPath id=\"scatter-area\"><rect x=\"" + n1(kLeft) + "\" y=\"" + n1(kTop) +
         "\" width=\"" + n1(kSide) + "\" height=\"" + n1(kSide) + "\"/></clipPath></defs>\n";
  svg += "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
  const int steps = static_cast<int>(std::lround(scale.radius / scale.step));
  // Runs from 0 to steps inclusive, so the grid lines also form the square's four edges.
  for (int k = 0; k <= steps; ++k) {
    const double d = k * scale.step;
    svg += SvgElement("line")
               .number("x1", px(d), 1)
               .number("y1", py(0.0), 1)
               .number("x2", px(d), 1)
               .number("y2", py(scale.radius), 1)
               .empty();
    svg += SvgElement("line")
               .number("x1", px(0.0), 1)
               .number("y1", py(d), 1)
               .number("x2", px(scale.radius), 1)
               .number("y2", py(d), 1)
               .empty();
  }
  svg += "</g>\n<g font-family=\"sans-serif\" font-size=\"11\" fill=\"#333333\">\n";
  for (int k = 0; k <= steps; ++k) {
    const double d = k * scale.step;
    svg += SvgElement("text")
               .number("x", px(d), 1)
               .number("y", py(0.0) + 16.0, 1)
               .text("text-anchor", "middle")
               .around(ringLabel(d, scale.step));
    svg += SvgElement("text")
               .number("x", px(0.0) - 6.0, 1)
               .number("y", py(d) + 4.0, 1)
               .text("text-anchor", "end")
               .around(ringLabel(d, scale.step));
  }
  svg += SvgElement("text")
             .number("x", px(scale.radius / 2.0), 1)
             .number("y", py(0.0) + 34.0, 1)
             .text("text-anchor", "middle")
             .around("|TIA|, intended (D)");
  // The rotation's centre has to equal the text's own x and y, or the turned label would swing
  // away from its place beside the axis.
  svg += SvgElement("text")
             .text("x", "18")
             .number("y", py(scale.radius / 2.0), 1)
             .text("text-anchor", "middle")
             .text("transform", "rotate(-90 18 " + n1(py(scale.radius / 2.0)) + ")")
             .around("|SIA|, achieved (D)");
  svg += "</g>\n<g clip-path=\"url(#scatter-area)\">\n";
  // The line y = x comes before the points and lies under them, while the least-squares line is
  // added after them and lies on top.
  svg += SvgElement("line")
             .number("x1", px(0.0), 1)
             .number("y1", py(0.0), 1)
             .number("x2", px(scale.radius), 1)
             .number("y2", py(scale.radius), 1)
             .text("stroke", "#555555")
             .text("stroke-width", "1.5")
             .text("stroke-dasharray", "6 4")
             .empty();
  const PointCloud& cloud = sample.magnitudes;
  svg += SvgElement("g").text("fill", kPointColour).text("fill-opacity", "0.45").open();
  if (!cloud.binned) {
    for (const PlotPoint& p : cloud.points) {
      svg += SvgElement("circle")
                 .number("cx", px(p.x), 1)
                 .number("cy", py(p.y), 1)
                 .text("r", "3")
                 .empty();
    }
  } else {
    // The side of a grid cell in pixels, so that neighbouring cells meet without gaps or overlap
    // beyond the rounding of the coordinates.
    const double side = cellSide(cloud) * perDioptre;
    const double top = logOnePlus(static_cast<double>(cloud.maximumCellCount));
    // A rect is placed by its top left corner, hence half a side is taken off in x and in y. The
    // opacity follows the rule used in addPolarPoints.
    forEachOccupiedCell(cloud, [&](PlotPoint centre, std::uint32_t count) {
      svg +=
          SvgElement("rect")
              .number("x", px(centre.x) - side / 2.0, 1)
              .number("y", py(centre.y) - side / 2.0, 1)
              .number("width", side, 2)
              .number("height", side, 2)
              .number("fill-opacity", 0.15 + 0.85 * logOnePlus(static_cast<double>(count)) / top, 2)
              .empty();
    });
  }
  svg += "</g>\n";
  if (line.exists) {
    // Drawn between the plot's left and right edges and not just over the data: intercept 0.2 and
    // slope 0.9 on a 4 D scale give a line from 0.2 to 3.8.
    svg += SvgElement("line")
               .number("x1", px(0.0), 1)
               .number("y1", py(line.intercept), 1)
               .number("x2", px(scale.radius), 1)
               .number("y2", py(line.intercept + line.slope * scale.radius), 1)
               .text("stroke", kCentroidColour)
               .text("stroke-width", "2")
               .empty();
  }
  // The clipped group must end before the legend, which lies below the square's bottom edge at 450
  // and would otherwise be cut away.
  svg += "</g>\n<g font-family=\"sans-serif\" font-size=\"13\" fill=\"#000000\">\n";
  svg += SvgElement("line")
             .text("x1", "20")
             .text("y1", "526")
             .text("x2", "40")
             .text("y2", "526")
             .text("stroke", "#555555")
             .text("stroke-width", "1.5")
             .text("stroke-dasharray", "6 4")
             .empty();
  svg += SvgElement("text")
             .text("x", "46")
             .text("y", "530")
             .around("y = x: the change achieved is the change intended");
  // Only the colour sample depends on the line; the text beside it is written either way, since
  // equationText then says why there is none.
  if (line.exists) {
    svg += SvgElement("line")
               .text("x1", "20")
               .text("y1", "550")
               .text("x2", "40")
               .text("y2", "550")
               .text("stroke", kCentroidColour)
               .text("stroke-width", "2")
               .empty();
  }
  svg += SvgElement("text").text("x", "46").text("y", "554").around(xmlText(equationText(line)));
  svg += SvgElement("text").text("x", "46").text("y", "578").around("n = " + eyes(sample.eyes));
  svg += "</g>\n</svg>\n";
  return svg;
}

std::string angleHistogram(const TargetStatistics& stats) {
  constexpr double kLeft = 50.0;
  constexpr double kBottom = 240.0;
  constexpr double kHeight = 180.0;
  constexpr double kBin = 22.0;
  // The count axis in four whole steps.
  std::int64_t largest = 1;
  // The search starts from 1, so empty bins throughout still leave a count axis above zero and the
  // heights below never divide by zero.
  for (const std::int64_t count : stats.angleBins) {
    largest = std::max(largest, count);
  }
  // Rounded up to a multiple of 4, so the ticks are whole numbers of eyes: 9 becomes 12 with ticks
  // at 0, 3, 6, 9 and 12, while 8 stays 8.
  largest = (largest + 3) / 4 * 4;
  std::string description = "Angle of error, eyes per 5-degree bin from below -45 to 45 and "
                            "above:";
  // The counts go into the description in bin order, so the figure can be read without being seen.
  for (const std::int64_t count : stats.angleBins) {
    description += ' ';
    description += std::to_string(count);
  }
  std::string svg = svgStart("angle-of-error", "chart", kChartWidth, kChartHeight, "Angle of error",
                             description + ".");
  svg += heading(260.0, "Angle of error (" + eyes(stats.angleEyes) + ")");
  svg += "<g font-family=\"sans-serif\" font-size=\"11\" fill=\"#333333\" text-anchor=\"end\">\n";
  for (int tick = 0; tick <= 4; ++tick) {
    const double y = kBottom - kHeight * tick / 4.0;
    svg += SvgElement("line")
               .number("x1", kLeft, 1)
               .number("y1", y, 1)
               .number("x2", kLeft + kBin * static_cast<double>(kAngleBins), 1)
               .number("y2", y, 1)
               .text("stroke", "#dddddd")
               .empty();
    // The division is exact after the rounding above.
    svg += SvgElement("text")
               .number("x", kLeft - 6.0, 1)
               .number("y", y + 4.0, 1)
               .around(std::to_string(largest / 4 * tick));
  }
  svg += "</g>\n";
  svg += SvgElement("g").text("fill", kPointColour).open();
  for (std::size_t bin = 0; bin < kAngleBins; ++bin) {
    // A count of 9 on an axis up to 12 gives a bar of 180 * 9 / 12 = 135 pixels.
    const double height =
        kHeight * static_cast<double>(stats.angleBins[bin]) / static_cast<double>(largest);
    // Two pixels are left free on either side of the bar, 18 of the bin's 22 being filled.
    svg += SvgElement("rect")
               .number("x", kLeft + kBin * static_cast<double>(bin) + 2.0, 1)
               .number("y", kBottom - height, 1)
               .number("width", kBin - 4.0, 1)
               .number("height", height, 1)
               .empty();
  }
  svg += "</g>\n<g font-family=\"sans-serif\" font-size=\"10\" fill=\"#333333\" "
         "text-anchor=\"middle\">\n";
  for (std::size_t bin = 0; bin < kAngleBins; ++bin) {
    const double centre = kLeft + kBin * (static_cast<double>(bin) + 0.5);
    const std::int64_t count = stats.angleBins[bin];
    // An empty bin gets no number. The others stand 4 pixels above their bar, and even a
    // full-height bar ends at 60, well below the heading.
    if (count > 0) {
      svg +=
          SvgElement("text")
              .number("x", centre, 1)
              .number("y",
                      kBottom -
                          kHeight * static_cast<double>(count) / static_cast<double>(largest) - 4.0,
                      1)
              .around(std::to_string(count));
    }
  }
  // The bin edges from -45 to 45, every 15 degrees, and the open ends.
  for (int edge = -45; edge <= 45; edge += 15) {
    // The 1.0 skips the open bin on the left, and 5 degrees make one bin: -45 falls at 50 + 22 =
    // 72, and 0 at 50 + 22 * 10 = 270, over the middle of the axis title.
    const double x = kLeft + kBin * (1.0 + (edge + 45) / 5.0);
    svg += SvgElement("text")
               .number("x", x, 1)
               .number("y", kBottom + 14.0, 1)
               .around(std::to_string(edge));
  }
  // The labels of the two open bins stand a line lower than the edge numbers, as they would run
  // into -45 and 45 on the same line.
  svg += SvgElement("text")
             .number("x", kLeft + kBin * 0.5, 1)
             .number("y", kBottom + 26.0, 1)
             .around(xmlText(angleBinLabel(0)));
  svg += SvgElement("text")
             .number("x", kLeft + kBin * (static_cast<double>(kAngleBins) - 0.5), 1)
             .number("y", kBottom + 26.0, 1)
             .around(xmlText("\u2265 45"));
  svg += "<text x=\"270\" y=\"290\">angle of error (deg): SIA counter-clockwise of TIA is "
         "positive</text>\n</g>\n</svg>\n";
  return svg;
}

std::string targetSectionHtml(const TargetSample& sample, const TargetStatistics& stats) {
  // In print the charts are drawn at the plots' width, two by two, so that the five figures
  // share one A4 page; the longer statistics then flow onto two pages, no table split, before
  // the histograms' page.
  std::string html = "<style>\ntable + table { margin-top: 0.8em; }\n@media print {\n  .targets "
                     "figure svg.chart { width: 90mm; height: 51.9mm; }\n  table { "
                     "break-inside: avoid; page-break-inside: avoid; }\n}\n</style>\n";
  html += "<section class=\"page\" id=\"target-figures\">\n<h2>Target-based "
          "analysis</h2>\n<div class=\"plots targets\">\n";
  // These three figures, the histogram and the scatter stand on one page together, which works
  // because their svg ids differ. The drawings are embedded as they are returned, without an XML
  // declaration.
  for (TargetVector vector : {TargetVector::Tia, TargetVector::Sia, TargetVector::Dv}) {
    const TargetVectorNames& names = targetVectorNames(vector);
    html += std::string("<figure id=\"figure-") + names.name + "\">\n" +
            polarPlot(vector, sample, stats) + "<figcaption>Single-angle polar plot of " +
            names.heading + ", the centroid marked.</figcaption>\n</figure>\n";
  }
  html += "<figure id=\"figure-angle-of-error\">\n" + angleHistogram(stats) +
          "<figcaption>Angle of error by 5-degree bins.</figcaption>\n</figure>\n";
  html += "<figure id=\"figure-tia-sia\">\n" + scatterPlot(sample) +
          "<figcaption>|SIA| against |TIA|, with y = x and the least-squares "
          "line.</figcaption>\n</figure>\n";
  return html + "</div>\n</section>\n";
}

// An XML declaration must be the very first thing in a document, so it is added only for a
// stand-alone file; the svg passed in must not have one.
std::string svgFile(const std::string& svg) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg;
}

} // namespace torivect::report
