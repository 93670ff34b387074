#include "report/double_angle_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "report/distributions.h"
#include "report/number_text.h"
#include "report/shown_text.h"
#include "report/summary_table.h"
#include "report/svg_element.h"
#include "report/trigonometry.h"

namespace torivect::report {
namespace {

constexpr double kCentreX = 260.0;
constexpr double kCentreY = 262.0;
constexpr double kRadius = 200.0;       // pixels at the outer ring
constexpr double kRingLabelAxis = 37.5; // plus axis (degrees) of the ring labels

// Dioptres to pixels: the point (atX, atY) D is drawn at (originX, originY).
struct Frame {
  double pixelsPerDioptre;
  double originX = kCentreX;
  double originY = kCentreY;
  double atX = 0.0;
  double atY = 0.0;
  double px(double x) const { return originX + (x - atX) * pixelsPerDioptre; }
  double py(double y) const { return originY - (y - atY) * pixelsPerDioptre; }
};

std::string n1(double value) {
  return fixed(value, 1);
}

// The element drawn only inside the plot area.
SvgElement clipped(SvgElement element, const std::string& clip) {
  element.text("clip-path", "url(#" + clip + ")");
  return element;
}

void addRingsAndSpokes(std::string& svg, const PlotScale& scale, const Frame& frame) {
  svg += "<g fill=\"none\" stroke=\"#b0b0b0\" stroke-width=\"1\">\n";
  const std::vector<double> rings = ringRadii(scale);
  for (double ring : rings) {
    svg += SvgElement("circle")
               .number("cx", kCentreX, 1)
               .number("cy", kCentreY, 1)
               .number("r", ring * frame.pixelsPerDioptre, 1)
               .empty();
  }
  svg += "</g>\n<g stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
  for (int axis = 0; axis < 180; axis += 15) {
    double angle = 2.0 * axis * std::numbers::pi / 180.0;
    svg += SvgElement("line")
               .number("x1", kCentreX, 1)
               .number("y1", kCentreY, 1)
               .number("x2", kCentreX + kRadius * cosine(angle), 1)
               .number("y2", kCentreY - kRadius * sine(angle), 1)
               .empty();
  }
  svg += "</g>\n<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#333333\" "
         "text-anchor=\"middle\">\n";
  for (int axis = 0; axis < 180; axis += 15) {
    double angle = 2.0 * axis * std::numbers::pi / 180.0;
    std::string label = axis == 0 ? "0/180" : std::to_string(axis);
    svg += SvgElement("text")
               .number("x", kCentreX + (kRadius + 18.0) * cosine(angle), 1)
               .number("y", kCentreY - (kRadius + 18.0) * sine(angle) + 4.0, 1)
               .around(label);
  }
  // The ring labels lie on the bisector between the spokes of plus axes 30 and 45, among
  // oblique eyes, which are the fewest in most cohorts, and away from the with- and
  // against-the-rule spokes. Each stands on its ring, and a white halo keeps it legible over
  // the spokes.
  const double labelAngle = 2.0 * kRingLabelAxis * std::numbers::pi / 180.0;
  svg += "</g>\n<g font-family=\"sans-serif\" font-size=\"11\" fill=\"#555555\" "
         "text-anchor=\"middle\" stroke=\"#ffffff\" stroke-width=\"5\" "
         "stroke-linejoin=\"round\" paint-order=\"stroke\">\n";
  for (double ring : rings) {
    double r = ring * frame.pixelsPerDioptre;
    // A ring of a whole step is labelled with the step's decimals; the outer ring of a chosen
    // scale that is no whole step, with the scale as given.
    const bool whole = std::fabs(ring / scale.step - std::round(ring / scale.step)) < 1e-6;
    svg += SvgElement("text")
               .number("x", kCentreX + r * cosine(labelAngle), 1)
               .number("y", kCentreY - r * sine(labelAngle) - 3.0, 1)
               .around(
                   (whole ? ringLabel(ring, scale.step) : shortestFloat(static_cast<float>(ring))) +
                   " D");
  }
  svg += "</g>\n";
}

// The opacity of a density cell: `lowest` for a single eye, up to lowest + span for the
// fullest cell.
struct DensityOpacity {
  double lowest;
  double span;
};

// The density layer: one square per occupied cell, its opacity growing with the logarithm of
// its count, so single outliers stay visible beside the crowded middle.
void addDensityLayer(std::string& svg, const std::string& clip, const std::string& colour,
                     const PointCloud& cloud, const Frame& frame, DensityOpacity opacity) {
  const double side = cellSide(cloud) * frame.pixelsPerDioptre;
  const double top = logOnePlus(static_cast<double>(cloud.maximumCellCount));
  svg += clipped(SvgElement("g").text("fill", colour), clip).open();
  SvgElement cell("rect");
  forEachOccupiedCell(cloud, [&](PlotPoint centre, std::uint32_t count) {
    cell.clear()
        .number("x", frame.px(centre.x) - side / 2.0, 1)
        .number("y", frame.py(centre.y) - side / 2.0, 1)
        .number("width", side, 2)
        .number("height", side, 2)
        .number("fill-opacity",
                opacity.lowest + opacity.span * logOnePlus(static_cast<double>(count)) / top, 2)
        .appendEmpty(svg);
  });
  svg += "</g>\n";
}

void addPoints(std::string& svg, const std::string& clip, const VectorSample& sample,
               const Frame& frame) {
  const PointCloud& cloud = sample.cloud;
  if (!cloud.binned) {
    svg += clipped(SvgElement("g").text("fill", kPointColour).text("fill-opacity", "0.45"), clip)
               .open();
    SvgElement circle("circle");
    for (const PlotPoint& p : cloud.points) {
      circle.clear()
          .number("cx", frame.px(p.x), 1)
          .number("cy", frame.py(p.y), 1)
          .text("r", "3")
          .appendEmpty(svg);
    }
    svg += "</g>\n";
    return;
  }
  addDensityLayer(svg, clip, kPointColour, cloud, frame, {0.15, 0.85});
}

std::string ellipseElement(const Ellipse& e, const VectorStatistics& stats, const Frame& frame,
                           const std::string& style) {
  double cx = frame.px(stats.centroidX);
  double cy = frame.py(stats.centroidY);
  return SvgElement("ellipse")
      .number("cx", cx, 1)
      .number("cy", cy, 1)
      .number("rx", e.major * frame.pixelsPerDioptre, 1)
      .number("ry", e.minor * frame.pixelsPerDioptre, 1)
      .text("transform",
            "rotate(" + fixed(-e.angle, 2) + " " + fixed(cx, 1) + " " + fixed(cy, 1) + ")")
      .attributes(style)
      .empty();
}

// The ellipse of the eyes, solid, and the centroid's, dashed, where there are ellipses.
void addEllipses(std::string& svg, const VectorStatistics& stats, const Frame& frame,
                 const std::string& colour) {
  if (stats.ellipseStatus != EllipseStatus::Available) {
    return;
  }
  const std::string stroke = "fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"";
  svg += ellipseElement(stats.dataEllipse, stats, frame, stroke);
  svg += ellipseElement(stats.centroidEllipse, stats, frame, stroke + " stroke-dasharray=\"6 4\"");
}

std::string eyes(std::int64_t n) {
  return std::to_string(n) + (n == 1 ? " eye" : " eyes");
}

// A legend's line of an ellipse from x, 20 wide, before the text at height y.
SvgElement legendLine(double x, double y, const std::string& colour) {
  SvgElement line("line");
  line.number("x1", x, 0)
      .number("y1", y - 4.0, 1)
      .number("x2", x + 20.0, 0)
      .number("y2", y - 4.0, 1);
  line.text("stroke", colour).text("stroke-width", "2");
  return line;
}

// A legend's text at (x, y).
SvgElement legendText(double x, double y) {
  SvgElement text("text");
  text.number("x", x, 0).number("y", y, 1);
  return text;
}

// The outline of group k's symbol around (cx, cy), r the radius of its circle: a <circle>,
// or a <path> of the polygon.
std::string symbolElement(std::size_t k, double cx, double cy, double r,
                          const std::string& attributes) {
  if (k == 0) {
    return SvgElement("circle").number("cx", cx, 1).number("cy", cy, 1).number("r", r, 1).start +
           attributes + "/>\n";
  }
  // The vertices on a unit scale, y down, each shape of about the circle's area.
  static const std::vector<std::vector<PlotPoint>> shapes = [] {
    std::vector<std::vector<PlotPoint>> all(kMaxGroups);
    all[1] = {{-0.9, -0.9}, {0.9, -0.9}, {0.9, 0.9}, {-0.9, 0.9}};
    all[2] = {{0.0, -1.25}, {1.1, 0.65}, {-1.1, 0.65}};
    all[3] = {{0.0, -1.25}, {1.25, 0.0}, {0.0, 1.25}, {-1.25, 0.0}};
    all[4] = {{0.0, 1.25}, {1.1, -0.65}, {-1.1, -0.65}};
    const double w = 0.4;
    all[5] = {{-w, -1.2}, {w, -1.2}, {w, -w}, {1.2, -w}, {1.2, w},   {w, w},
              {w, 1.2},   {-w, 1.2}, {-w, w}, {-1.2, w}, {-1.2, -w}, {-w, -w}};
    for (const PlotPoint& p : all[5]) {
      // The plus turned by 45 degrees.
      const double c = std::numbers::sqrt2 / 2.0;
      all[6].push_back({c * (p.x - p.y), c * (p.x + p.y)});
    }
    for (int i = 0; i < 10; ++i) {
      const double radius = i % 2 == 0 ? 1.35 : 0.6;
      const double angle = (-90.0 + 36.0 * i) * std::numbers::pi / 180.0;
      all[7].push_back({radius * cosine(angle), radius * sine(angle)});
    }
    return all;
  }();
  std::string d;
  for (const PlotPoint& p : shapes[k]) {
    d += (d.empty() ? "M " : " L ") + n1(cx + r * p.x) + " " + n1(cy + r * p.y);
  }
  return "<path d=\"" + d + " Z\"" + attributes + "/>\n";
}

// The centroid marker of group k (the plain plot's is the diamond), small, so that the
// ellipses drawn over it stay visible.
constexpr double kMarkerRadius = 2.4;
constexpr std::size_t kPlainSymbol = 3;

// Where a centroid ellipse is less than this many pixels across, the plot adds an inset.
constexpr double kSmallestEllipse = 4.0;

// The inset: a square in the plot's top right corner, clear of the outer ring, the axis
// labels and the heading.
constexpr double kInsetSide = 100.0;
constexpr double kInsetLeft = 414.0;
constexpr double kInsetTop = 30.0;

// What an inset shows of one set of eyes: its centroid, its ellipses, its points (each drawn
// as the plot draws it: the plain plot's as circles in the point colour, a group's as its
// symbol in its colour).
struct InsetSubject {
  const VectorStatistics* stats;
  const PointCloud* cloud;
  std::string colour; // of the centroid and the ellipses
  std::size_t symbol; // of the centroid
  bool grouped;
};

struct Inset {
  bool shown = false;
  double centreX = 0.0; // D
  double centreY = 0.0;
  double factor = 1.0;
};

bool ellipseTooSmall(const VectorStatistics& stats, double pixelsPerDioptre) {
  return stats.n > 0 && stats.ellipseStatus == EllipseStatus::Available &&
         2.0 * stats.centroidEllipse.major * pixelsPerDioptre < kSmallestEllipse;
}

// The round factor (1, 2 or 5 times a power of ten, at least 2) that makes the centroid
// ellipses too small to see fill about half the inset.
Inset insetFor(const std::vector<const VectorStatistics*>& stats, double pixelsPerDioptre) {
  Inset inset;
  double left = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  double top = 0.0;
  for (const VectorStatistics* s : stats) {
    if (!ellipseTooSmall(*s, pixelsPerDioptre)) {
      continue;
    }
    const double reach = s->centroidEllipse.major;
    const double x = s->centroidX;
    const double y = s->centroidY;
    if (!inset.shown) {
      left = x - reach;
      right = x + reach;
      bottom = y - reach;
      top = y + reach;
    }
    inset.shown = true;
    left = std::min(left, x - reach);
    right = std::max(right, x + reach);
    bottom = std::min(bottom, y - reach);
    top = std::max(top, y + reach);
  }
  if (!inset.shown) {
    return inset;
  }
  inset.centreX = (left + right) / 2.0;
  inset.centreY = (bottom + top) / 2.0;
  const double across = std::max({right - left, top - bottom, 1e-9}) * pixelsPerDioptre;
  const double wanted = 0.5 * kInsetSide / across;
  inset.factor = 2.0;
  for (double power = 1.0; power < 1e9; power *= 10.0) {
    for (double m : {1.0, 2.0, 5.0}) {
      if (m * power >= 2.0 && m * power <= wanted) {
        inset.factor = m * power;
      }
    }
  }
  return inset;
}

// The marker and the ellipses of each subject, the markers first, so that no marker hides an
// ellipse.
void addCentroids(std::string& svg, const std::string& clip,
                  const std::vector<InsetSubject>& subjects, const Frame& frame) {
  svg += clipped(SvgElement("g"), clip).open();
  for (const InsetSubject& s : subjects) {
    if (s.stats->n > 0) {
      svg += symbolElement(s.symbol, frame.px(s.stats->centroidX), frame.py(s.stats->centroidY),
                           kMarkerRadius,
                           " fill=\"" + s.colour + "\" stroke=\"#000000\" stroke-width=\"0.75\"");
    }
  }
  for (const InsetSubject& s : subjects) {
    if (s.stats->n > 0) {
      addEllipses(svg, *s.stats, frame, s.colour);
    }
  }
  svg += "</g>\n";
}

// The magnified centre: a framed square with the points, markers and ellipses near the small
// centroid ellipses, its factor printed in it, and on the plot a frame round what it shows.
void addInset(std::string& svg, const std::string& id, const std::vector<InsetSubject>& subjects,
              const Frame& frame, const Inset& inset) {
  const double half = kInsetSide / 2.0;
  Frame magnified{frame.pixelsPerDioptre * inset.factor, kInsetLeft + half, kInsetTop + half,
                  inset.centreX, inset.centreY};
  const double shownHalf = half / inset.factor;
  svg += SvgElement("rect")
             .number("x", frame.px(inset.centreX) - shownHalf, 1)
             .number("y", frame.py(inset.centreY) - shownHalf, 1)
             .number("width", 2.0 * shownHalf, 1)
             .number("height", 2.0 * shownHalf, 1)
             .text("fill", "none")
             .text("stroke", "#555555")
             .text("stroke-width", "1")
             .empty();
  const std::string clip = id + "-inset-area";
  svg += "<defs><clipPath id=\"" + clip + "\">" +
         SvgElement("rect")
             .number("x", kInsetLeft, 0)
             .number("y", kInsetTop, 0)
             .number("width", kInsetSide, 0)
             .number("height", kInsetSide, 0)
             .start +
         "/></clipPath></defs>\n";
  svg += SvgElement("rect")
             .number("x", kInsetLeft, 0)
             .number("y", kInsetTop, 0)
             .number("width", kInsetSide, 0)
             .number("height", kInsetSide, 0)
             .text("fill", "#ffffff")
             .text("stroke", "#555555")
             .text("stroke-width", "1")
             .empty();
  // The points within the square, as on the plot but for a density layer, which the inset
  // leaves out.
  for (const InsetSubject& s : subjects) {
    if (s.cloud->binned) {
      continue;
    }
    svg += clipped(SvgElement("g")
                       .text("fill", s.grouped ? s.colour : std::string(kPointColour))
                       .text("fill-opacity", s.grouped ? "0.55" : "0.45"),
                   clip)
               .open();
    const double reach = 1.1 * shownHalf / frame.pixelsPerDioptre;
    for (const PlotPoint& p : s.cloud->points) {
      if (std::fabs(p.x - inset.centreX) > reach || std::fabs(p.y - inset.centreY) > reach) {
        continue;
      }
      svg += s.grouped ? symbolElement(s.symbol, magnified.px(p.x), magnified.py(p.y), 3.5, "")
                       : SvgElement("circle")
                             .number("cx", magnified.px(p.x), 1)
                             .number("cy", magnified.py(p.y), 1)
                             .text("r", "3")
                             .empty();
    }
    svg += "</g>\n";
  }
  addCentroids(svg, clip, subjects, magnified);
  svg += SvgElement("text")
             .number("x", kInsetLeft + 4.0, 0)
             .number("y", kInsetTop + kInsetSide - 5.0, 0)
             .text("font-family", "sans-serif")
             .text("font-size", "11")
             .text("fill", "#333333")
             .text("stroke", "#ffffff")
             .text("stroke-width", "3")
             .text("paint-order", "stroke")
             .around("centre \u00D7" + fixed(inset.factor, 0));
}

// The journals' centroid and the p of Hotelling's test where there is one.
std::string legendCentroid(const VectorStatistics& stats) {
  std::string text = journalCentroid(stats);
  if (stats.ellipseStatus == EllipseStatus::Available) {
    text += ", Hotelling p " +
            (stats.hotellingP < 0.001 ? std::string("< 0.001") : "= " + fixed(stats.hotellingP, 3));
  }
  return text;
}

void addLegend(std::string& svg, const VectorSample& sample, const VectorStatistics& stats) {
  const std::string colour = kCentroidColour;
  double y = 508.0;
  svg += "<g font-family=\"sans-serif\" font-size=\"13\" fill=\"#000000\">\n";
  svg += SvgElement("circle")
             .text("cx", "30")
             .number("cy", y - 4.0, 1)
             .text("r", "4")
             .text("fill", kPointColour)
             .text("fill-opacity", "0.45")
             .empty();
  svg += legendText(42.0, y).around(
      "n = " +
      (sample.cloud.binned ? std::to_string(stats.n) + " (density of the eyes)" : eyes(stats.n)));
  y += 20.0;
  svg += symbolElement(kPlainSymbol, 30.0, y - 4.0, 4.0,
                       " fill=\"" + colour + "\" stroke=\"#000000\" stroke-width=\"1\"");
  svg += legendText(42.0, y).around(xmlText(legendCentroid(stats)));
  y += 20.0;
  std::string magnitude = "mean absolute magnitude ";
  if (stats.n == 0) {
    magnitude += "none";
  } else {
    magnitude += fixed(stats.meanMagnitude, 2) +
                 (stats.hasSpread ? " \u00B1 " + fixed(stats.sdMagnitude, 2) : std::string()) +
                 " D";
  }
  svg += legendText(42.0, y).around(xmlText(magnitude));
  y += 20.0;
  if (stats.ellipseStatus == EllipseStatus::Available) {
    svg += legendLine(20.0, y, colour).empty();
    svg += legendText(46.0, y).around(xmlText(kPredictionEllipseName));
    y += 20.0;
    svg += legendLine(20.0, y, colour).text("stroke-dasharray", "6 4").empty();
    svg += legendText(46.0, y).around("95% confidence ellipse of the centroid");
  } else {
    svg += legendText(42.0, y).around(std::string("no ellipses: ") +
                                      (stats.ellipseStatus == EllipseStatus::TooFewEyes
                                           ? "fewer than 3 eyes"
                                           : "no spread in two directions"));
  }
  svg += "</g>\n";
}

std::string descriptionOf(const ReadingLabel& label, const VectorStatistics& stats) {
  std::string text =
      "Double-angle plot of " + label.longName + ": " + eyes(stats.n) + "; " + centroidText(stats);
  if (stats.n > 0) {
    text += "; mean absolute magnitude " + fixed(stats.meanMagnitude, 3) + " D";
  }
  if (stats.ellipseStatus == EllipseStatus::Available) {
    text += "; " + std::string(kPredictionEllipseName) + " " + fixed(stats.dataEllipse.major, 3) +
            " by " + fixed(stats.dataEllipse.minor, 3) + " D";
  }
  return text + ".";
}

// The <svg> element's start, its title and description, the white ground, the clip of the
// plot area and the heading.
std::string plotStart(Reading reading, const ReadingLabel& label, int height,
                      const std::string& descriptionText) {
  const std::string id = readingName(reading);
  const std::string clip = id + "-plot-area";
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" width=\"" +
                    std::to_string(kPlotWidth) + "\" height=\"" + std::to_string(height) +
                    "\" viewBox=\"0 0 " + std::to_string(kPlotWidth) + " " +
                    std::to_string(height) + "\" role=\"img\" aria-labelledby=\"" + id + "-title " +
                    id + "-desc\">\n";
  svg +=
      "<title id=\"" + id + "-title\">Double-angle plot: " + xmlText(label.longName) + "</title>\n";
  svg += "<desc id=\"" + id + "-desc\">" + xmlText(descriptionText) + "</desc>\n";
  svg += SvgElement("rect")
             .text("width", std::to_string(kPlotWidth))
             .text("height", std::to_string(height))
             .text("fill", "#ffffff")
             .empty();
  svg += "<defs><clipPath id=\"" + clip + "\"><circle cx=\"" + n1(kCentreX) + "\" cy=\"" +
         n1(kCentreY) + "\" r=\"" + n1(kRadius) + "\"/></clipPath></defs>\n";
  svg += "<text x=\"" + n1(kCentreX) +
         "\" y=\"24\" font-family=\"sans-serif\" font-size=\"16\" "
         "font-weight=\"bold\" text-anchor=\"middle\">" +
         xmlText(label.heading) + " (plus cylinder)</text>\n";
  return svg;
}

void addGroupPoints(std::string& svg, const std::string& clip, std::size_t k,
                    const PointCloud& cloud, const Frame& frame) {
  const std::string colour = kGroupColours[k];
  if (!cloud.binned) {
    svg += clipped(SvgElement("g").text("fill", colour).text("fill-opacity", "0.55"), clip).open();
    for (const PlotPoint& p : cloud.points) {
      svg += symbolElement(k, frame.px(p.x), frame.py(p.y), 3.5, "");
    }
    svg += "</g>\n";
    return;
  }
  // The density layer in the group's colour, as for the whole cohort.
  addDensityLayer(svg, clip, colour, cloud, frame, {0.1, 0.6});
}

// One line per group, then one for the two kinds of ellipse.
void addGroupLegend(std::string& svg, const std::vector<PlotGroup>& groups, bool binned) {
  double y = 508.0;
  svg += "<g font-family=\"sans-serif\" font-size=\"13\" fill=\"#000000\">\n";
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const PlotGroup& group = groups[k];
    svg += symbolElement(k, 30.0, y - 4.0, 5.0,
                         " fill=\"" + std::string(kGroupColours[k]) +
                             "\" stroke=\"#000000\" stroke-width=\"1\"");
    std::string text = group.name + ": n = " + std::to_string(group.stats->n) +
                       (binned ? " (density)" : "") + ", " + legendCentroid(*group.stats);
    if (group.stats->n > 0 && group.stats->ellipseStatus != EllipseStatus::Available) {
      text += ", no ellipses";
    }
    svg += legendText(42.0, y).around(xmlText(text));
    y += 20.0;
  }
  svg += legendLine(20.0, y, "#333333").empty();
  svg += legendText(46.0, y).around("95% prediction ellipse");
  svg += legendLine(220.0, y, "#333333").text("stroke-dasharray", "6 4").empty();
  svg += legendText(246.0, y).around("95% confidence ellipse of the centroid");
  svg += "</g>\n";
}

std::string groupedDescription(const ReadingLabel& label, const std::vector<PlotGroup>& groups) {
  std::string text = "Double-angle plot of " + label.longName + " by group";
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const PlotGroup& group = groups[k];
    text += std::string(k == 0 ? ": " : "; ") + group.name + " (" + kGroupSymbols[k] +
            "): " + eyes(group.stats->n) + ", " + centroidText(*group.stats);
  }
  return text + ".";
}

// The eyes whose magnitude, as shown, lies beyond the outer ring: a scale chosen by the user
// may leave some out of the plot.
std::int64_t eyesBeyond(const VectorSample& sample, double radius) {
  const double limit = std::floor(radius * 100.0 + 1e-6); // hundredths
  return shownCount(sample.shown) - countAtMost(sample.shown, limit);
}

// The note in the top left corner that counts the eyes beyond the outer ring, where there are.
void addBeyondNote(std::string& svg, std::int64_t beyond, const PlotScale& scale) {
  if (beyond == 0) {
    return;
  }
  svg += SvgElement("text")
             .text("x", "12")
             .text("y", "48")
             .text("font-family", "sans-serif")
             .text("font-size", "12")
             .text("fill", "#333333")
             .around(eyes(beyond) + " beyond " + shortestFloat(static_cast<float>(scale.radius)) +
                     " D, not drawn");
}

// The centroids and ellipses of the subjects over the points, and the inset where one of the
// centroid ellipses is too small to see.
void addCentroidsAndInset(std::string& svg, Reading reading,
                          const std::vector<InsetSubject>& subjects, const Frame& frame,
                          const Inset& inset) {
  const std::string id = readingName(reading);
  addCentroids(svg, id + "-plot-area", subjects, frame);
  if (inset.shown) {
    addInset(svg, id, subjects, frame, inset);
  }
}

// What the description says of the inset.
std::string insetNote(const Inset& inset) {
  return inset.shown ? "; an inset shows the centre magnified " + fixed(inset.factor, 0) + " times"
                     : std::string();
}

} // namespace

std::string centroidText(const VectorStatistics& stats) {
  if (stats.n == 0) {
    return "centroid: none";
  }
  std::string text = "centroid " + fixed(stats.centroidMagnitude, 3) + " D";
  if (centroidShowsAxis(stats)) {
    text += " at " + shownAxis(stats.centroidAxis, 1) + "\u00B0";
  }
  if (stats.hasSpread) {
    text += " \u00B1 " + fixed(stats.sdCentroid, 3) + " D (SD)";
  }
  return text;
}

std::string journalCentroid(const VectorStatistics& stats) {
  if (stats.n == 0) {
    return "centroid: none";
  }
  const std::string magnitude = fixed(stats.centroidMagnitude, 2);
  std::string text = "centroid " + magnitude + " D";
  if (magnitude != "0.00") {
    text += " @ " + shownAxis(stats.centroidAxis, 0) + "\u00B0";
  }
  if (stats.hasSpread) {
    text += " \u00B1 " + fixed(stats.sdCentroid, 2) + " D";
  }
  return text;
}

std::string ringLabel(double value, double step) {
  // The fewest decimals that show every multiple of the step exactly: 2.5 needs one, 0.025
  // three. The steps are built by repeated products, so they sit near, not on, their decimals.
  int decimals = 0;
  double scaled = step;
  while (decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-6 * scaled) {
    ++decimals;
    scaled *= 10.0;
  }
  return fixed(value, decimals);
}

std::vector<double> ringRadii(const PlotScale& scale) {
  std::vector<double> rings;
  const auto whole = static_cast<int>(std::floor(scale.radius / scale.step + 1e-6));
  for (int k = 1; k <= whole && k <= kMaxRings; ++k) {
    rings.push_back(k * scale.step);
  }
  if (rings.empty() || rings.back() < scale.radius * (1.0 - 1e-6)) {
    rings.push_back(scale.radius);
  }
  return rings;
}

PlotScale plotScale(double extent) {
  PlotScale scale;
  if (!(extent > 0.0) || !std::isfinite(extent)) {
    return scale;
  }
  // Round steps: 1, 2 and 5 times a power of ten, and 0.25 beside 0.2 (quarter dioptres).
  const double mantissas[] = {1.0, 2.0, 2.5, 5.0};
  double power = 0.01;
  while (power * 1000.0 < extent) {
    power *= 10.0;
  }
  for (int round = 0; round < 400; ++round) {
    for (double m : mantissas) {
      double step = m * power;
      if (m == 2.0 && power < 1.0) {
        continue; // 0.2 and 0.02: quarter steps read better
      }
      double rings = std::ceil(extent / step - 1e-9);
      if (rings <= kMaxRings) {
        scale.step = step;
        scale.radius = std::max(1.0, rings) * step;
        return scale;
      }
    }
    power *= 10.0;
  }
  return scale;
}

PlotScale chosenScale(double dioptres) {
  PlotScale scale = plotScale(dioptres);
  scale.radius = dioptres;
  return scale;
}

std::array<PlotScale, 3> plotScales(const std::array<double, 3>& extents,
                                    const ScaleChoice& choice) {
  switch (choice.mode) {
  case ScaleMode::Shared: {
    const double readings = std::max(extents[0], extents[1]);
    return {plotScale(readings), plotScale(readings), plotScale(extents[2])};
  }
  case ScaleMode::Each:
    return {plotScale(extents[0]), plotScale(extents[1]), plotScale(extents[2])};
  case ScaleMode::Fixed: {
    const PlotScale scale = chosenScale(choice.dioptres);
    return {scale, scale, scale};
  }
  }
  return {};
}

double plotExtent(const VectorSample& sample, const VectorStatistics& stats) {
  double extent = sample.maximumMagnitude;
  if (stats.ellipseStatus == EllipseStatus::Available) {
    extent = std::max(extent, stats.centroidMagnitude + stats.dataEllipse.major);
  }
  return extent;
}

std::string doubleAnglePlot(Reading reading, const ReadingLabel& label, const VectorSample& sample,
                            const VectorStatistics& stats, const PlotScale& scale) {
  const std::string clip = std::string(readingName(reading)) + "-plot-area";
  Frame frame{kRadius / scale.radius};
  const Inset inset = insetFor({&stats}, frame.pixelsPerDioptre);
  std::string description = descriptionOf(label, stats);
  description.insert(description.size() - 1, insetNote(inset));
  std::string svg = plotStart(reading, label, kPlotHeight, description);
  addRingsAndSpokes(svg, scale, frame);
  addPoints(svg, clip, sample, frame);
  addCentroidsAndInset(
      svg, reading, {{&stats, &sample.cloud, kCentroidColour, kPlainSymbol, false}}, frame, inset);
  addBeyondNote(svg, eyesBeyond(sample, scale.radius), scale);
  addLegend(svg, sample, stats);
  svg += "</svg>\n";
  return svg;
}

std::string doubleAnglePlotFile(Reading reading, const ReadingLabel& label,
                                const VectorSample& sample, const VectorStatistics& stats,
                                const PlotScale& scale) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
         doubleAnglePlot(reading, label, sample, stats, scale);
}

std::vector<PlotGroup> plotGroups(const Cohort& cohort,
                                  const std::vector<std::array<VectorStatistics, 3>>& groupStats,
                                  Reading reading) {
  const auto r = static_cast<std::size_t>(reading);
  std::vector<PlotGroup> groups;
  for (std::size_t k = 0; k < cohort.groups.size() && k < groupStats.size(); ++k) {
    groups.push_back(
        {shownGroupName(cohort.groups[k]), &cohort.groups[k].samples[r], &groupStats[k][r]});
  }
  return groups;
}

int groupedPlotHeight(std::size_t groups) {
  // The legend's last line stands at 508 + 20 * groups and needs 12 below it.
  return std::max(kPlotHeight, 508 + 20 * static_cast<int>(groups) + 12);
}

void writeGroupedPlot(const TextWriter& write, Reading reading, const ReadingLabel& label,
                      const std::vector<PlotGroup>& groups, const PlotScale& scale) {
  const std::string clip = std::string(readingName(reading)) + "-plot-area";
  Frame frame{kRadius / scale.radius};
  std::vector<const VectorStatistics*> stats;
  for (const PlotGroup& group : groups) {
    stats.push_back(group.stats);
  }
  const Inset inset = insetFor(stats, frame.pixelsPerDioptre);
  std::string description = groupedDescription(label, groups);
  description.insert(description.size() - 1, insetNote(inset));
  std::string svg = plotStart(reading, label, groupedPlotHeight(groups.size()), description);
  addRingsAndSpokes(svg, scale, frame);
  // Past kMaxSinglePoints in all, every group is drawn as a density layer, so that a grouped
  // plot is no larger than one of the whole cohort.
  std::int64_t points = 0;
  for (const PlotGroup& group : groups) {
    points += group.sample->cloud.count;
  }
  const bool binned = points > static_cast<std::int64_t>(kMaxSinglePoints);
  std::vector<PointCloud> binnedClouds(binned ? groups.size() : 0);
  std::vector<InsetSubject> subjects;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    write(svg);
    svg.clear();
    const PointCloud* cloud = &groups[k].sample->cloud;
    if (binned) {
      binnedClouds[k] = binnedCloud(*cloud);
      cloud = &binnedClouds[k];
    }
    addGroupPoints(svg, clip, k, *cloud, frame);
    subjects.push_back({groups[k].stats, cloud, kGroupColours[k], k, true});
  }
  addCentroidsAndInset(svg, reading, subjects, frame, inset);
  std::int64_t beyond = 0;
  for (const PlotGroup& group : groups) {
    beyond += eyesBeyond(*group.sample, scale.radius);
  }
  addBeyondNote(svg, beyond, scale);
  addGroupLegend(svg, groups, binned);
  svg += "</svg>\n";
  write(svg);
}

void writeGroupedPlotFile(const TextWriter& write, Reading reading, const ReadingLabel& label,
                          const std::vector<PlotGroup>& groups, const PlotScale& scale) {
  write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  writeGroupedPlot(write, reading, label, groups, scale);
}

std::string groupedPlot(Reading reading, const ReadingLabel& label,
                        const std::vector<PlotGroup>& groups, const PlotScale& scale) {
  std::string svg;
  writeGroupedPlot([&svg](std::string_view part) { svg += part; }, reading, label, groups, scale);
  return svg;
}

std::string groupedPlotFile(Reading reading, const ReadingLabel& label,
                            const std::vector<PlotGroup>& groups, const PlotScale& scale) {
  std::string svg;
  writeGroupedPlotFile([&svg](std::string_view part) { svg += part; }, reading, label, groups,
                       scale);
  return svg;
}

} // namespace torivect::report
