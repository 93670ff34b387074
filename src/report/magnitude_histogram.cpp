/*
 * Draws the bar chart of astigmatism magnitudes as SVG text, one string built from top to bottom.
 * Each reading's sample becomes counts per class, then percentages for the chosen kind, kept with
 * its colour in a list that the legend, the axis, the bars and the accessible description all
 * read. The list has to be complete before any drawing, since its length sets the bar width and
 * its highest share the axis. Nothing is kept between calls, so the same cohort and labels give
 * the same text.
 */
#include "report/magnitude_histogram.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "report/double_angle_plot.h"
#include "report/number_text.h"
#include "report/report_page.h"
#include "report/shown_text.h"
#include "report/svg_element.h"

namespace torivect::report {
namespace {

// The canvas and, inside it, the plot area in SVG units. The margin left of kLeft holds the tick
// percentages and the turned axis name, the space above kTop the heading and the legend. Some text
// positions further down are written out from these values, so a change here has to be carried to
// them.
constexpr int kWidth = 760;
constexpr int kHeight = 380;
constexpr double kLeft = 60.0;
constexpr double kRight = 745.0;
constexpr double kTop = 104.0;
constexpr double kBottom = 318.0;

// The change's bars, in the palette's bluish green.
constexpr const char* kChangeBarColour = "#009E73";

// One reading as drawn. The percentages already follow the chart's kind, so a Series made for one
// kind cannot serve the other.
struct Series {
  Reading reading;
  const char* colour;
  MagnitudeClasses classes;
  std::array<double, kMagnitudeClasses> percent;
};

// The top of the percentage axis: 100 for the cumulative chart, else the smallest of 20, 40,
// 60, 80 and 100 that holds the highest bar.
int axisTop(const std::vector<Series>& series, HistogramKind kind) {
  if (kind == HistogramKind::Cumulative) {
    return 100;
  }
  // With no eyes at all the highest share stays 0 and the axis ends at 20, so the later division
  // by the top is never by zero. A highest bar of exactly 40 keeps 40, and 41 takes 60.
  double highest = 0.0;
  for (const Series& s : series) {
    for (double p : s.percent) {
      highest = std::max(highest, p);
    }
  }
  int top = 20;
  while (top < 100 && highest > top) {
    top += 20;
  }
  return top;
}

// The visible heading puts this text into the SVG without escaping, so it has to stay free of
// markup characters.
std::string heading(HistogramKind kind) {
  return kind == HistogramKind::Classes ? "Astigmatism by magnitude"
                                        : "Cumulative astigmatism by magnitude";
}

// "t0, t1 and the change" by the captions of the readings drawn.
std::string readingList(const std::vector<Series>& series, const ReportLabels& labels) {
  std::string text;
  for (std::size_t i = 0; i < series.size(); ++i) {
    // The first caption is tested before the last one, so a single reading gets no "and".
    text += (i == 0                   ? ""
             : i + 1 == series.size() ? " and "
                                      : ", ") +
            labelOf(labels, series[i].reading).caption;
  }
  return text;
}

// The chart in words for the SVG's desc element: the class labels once, then each reading's shares
// in the same order. Shares have one decimal here, finer than the whole percents on the bars, and
// a dash stands for each class of a reading without eyes.
std::string description(const std::vector<Series>& series, const ReportLabels& labels,
                        HistogramKind kind) {
  std::string text = kind == HistogramKind::Classes
                         ? "Percentage of eyes by class of magnitude (D)"
                         : "Cumulative percentage of eyes by magnitude (D)";
  text += ", classes";
  for (std::size_t k = 0; k < kMagnitudeClasses; ++k) {
    text += (k == 0 ? " " : ", ") + classLabel(k, kind);
  }
  for (const Series& s : series) {
    text +=
        "; " + labelOf(labels, s.reading).caption + " (n = " + std::to_string(s.classes.n) + "):";
    for (double p : s.percent) {
      text += ' ';
      text += s.classes.n > 0 ? fixed(p, 1) : std::string("-");
    }
  }
  return text + ".";
}

} // namespace

// Expects whole hundredths: 50 gives floor(49 / 25) = 1, 51 gives 2, 200 gives 7 and 201 the open
// class 8.
std::size_t magnitudeClass(double hundredths) {
  // Written as a negated comparison so that a NaN also lands in class 0 and does not reach the
  // cast to an integer below.
  if (!(hundredths > static_cast<double>(kClassHundredths))) {
    return 0;
  }
  // 26 to 50 hundredths is class 1, 51 to 75 class 2, and so on; past 200 the open class.
  const double k = std::floor((hundredths - 1.0) / kClassHundredths);
  return k >= static_cast<double>(kMagnitudeClasses - 1) ? kMagnitudeClasses - 1
                                                         : static_cast<std::size_t>(k);
}

MagnitudeClasses magnitudeClasses(const VectorSample& sample) {
  MagnitudeClasses classes;
  classes.n = sample.n;
  // Class k holds the shown hundredths above 25 k up to 25 (k + 1), the first one from 0 and
  // the last one open: differences of the counts at most each class's upper end.
  std::int64_t below = 0;
  // For shown values 10, 25, 26 and 210 the counts at most 25, 50, ..., 200 are 2, 3, ..., 3,
  // which gives classes of 2, 1 and then zeros. The open class takes the rest, 4 - 3 = 1.
  for (std::size_t k = 0; k + 1 < kMagnitudeClasses; ++k) {
    const std::int64_t atMost = countAtMost(sample.shown, static_cast<double>(kClassHundredths) *
                                                              static_cast<double>(k + 1));
    classes.counts[k] = atMost - below;
    below = atMost;
  }
  classes.counts[kMagnitudeClasses - 1] = shownCount(sample.shown) - below;
  return classes;
}

std::array<double, kMagnitudeClasses> classPercentages(const MagnitudeClasses& classes,
                                                       HistogramKind kind) {
  std::array<double, kMagnitudeClasses> percent{};
  // Without eyes the division below would be 0 / 0, so the zeros are returned as they are.
  if (classes.n == 0) {
    return percent;
  }
  std::int64_t sum = 0;
  for (std::size_t k = 0; k < kMagnitudeClasses; ++k) {
    // The running sum stays in whole eyes and is divided afresh for each class, so no rounding
    // builds up. With n = 8 and counts 3, 1, ... the classes give 37.5 and 12.5, the cumulative
    // chart 37.5 and 50.
    sum = kind == HistogramKind::Cumulative ? sum + classes.counts[k] : classes.counts[k];
    percent[k] = 100.0 * static_cast<double>(sum) / static_cast<double>(classes.n);
  }
  return percent;
}

std::string classLabel(std::size_t k, HistogramKind kind) {
  // The class's upper end in hundredths: 50 for k = 1, labelled 0.26 to 0.50. The open class has
  // no upper end, so its label steps back one width, from 225 to 2.00.
  const auto upper = static_cast<int>(k + 1) * kClassHundredths;
  if (k + 1 == kMagnitudeClasses) {
    return kind == HistogramKind::Classes
               ? "> " + fixed(static_cast<double>(upper - kClassHundredths) / 100.0, 2)
               : std::string("all");
  }
  if (kind == HistogramKind::Cumulative) {
    return "\u2264 " + fixed(upper / 100.0, 2);
  }
  const int lower = k == 0 ? 0 : upper - kClassHundredths + 1;
  return fixed(lower / 100.0, 2) + "\u2013" + fixed(upper / 100.0, 2);
}

// Ties round to even in fixed(), so exactly 0.5 is written "< 1" and exactly 99.5 "> 99". The
// signs need XML escaping before they go into the chart.
std::string barPercent(double percent) {
  const std::string whole = fixed(percent, 0);
  if (whole == "0" && percent > 0.0) {
    return "< 1"; // some eyes, if fewer than half a percent
  }
  if (whole == "100" && percent < 100.0) {
    return "> 99"; // not every eye
  }
  return whole;
}

// The name is also the prefix of the SVG's ids, so changing it changes both.
const char* histogramName(HistogramKind kind) {
  return kind == HistogramKind::Classes ? "histogram" : "cumulative";
}

std::string magnitudeHistogram(const Cohort& cohort, const ReportLabels& labels,
                               HistogramKind kind) {
  std::vector<Series> series;
  // Indexed by the value of Reading, not by the place in the list, so the order here must follow
  // the enum.
  const char* colours[3] = {kPointColour, kT1BarColour, kChangeBarColour};
  for (Reading reading : kReadings) {
    const VectorSample& sample = sampleOf(cohort, reading);
    // Only the change is dropped when empty. Another reading without eyes stays in the list: it
    // keeps its legend line, marked "no eyes", and its slot in each class, but gets no bars.
    if (reading == Reading::Change && sample.n == 0) {
      continue; // no eye has both readings
    }
    const MagnitudeClasses classes = magnitudeClasses(sample);
    series.push_back({reading, colours[static_cast<std::size_t>(reading)], classes,
                      classPercentages(classes, kind)});
  }
  // The two kinds get different ids, so both charts can stand in one page and each aria-labelledby
  // finds its own title and description.
  const std::string id = histogramName(kind);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
                    "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                    "\" role=\"img\" aria-labelledby=\"" + id + "-title " + id + "-desc\">\n";
  svg += "<title id=\"" + id + "-title\">" +
         xmlText(heading(kind) + ": " + readingList(series, labels)) + "</title>\n";
  svg += "<desc id=\"" + id + "-desc\">" + xmlText(description(series, labels, kind)) + "</desc>\n";
  svg += SvgElement("rect")
             .text("width", std::to_string(kWidth))
             .text("height", std::to_string(kHeight))
             .text("fill", "#ffffff")
             .empty();
  // x = 380 is half of kWidth, written out by hand.
  svg += "<text x=\"380\" y=\"24\" font-family=\"sans-serif\" font-size=\"16\" "
         "font-weight=\"bold\" text-anchor=\"middle\">" +
         heading(kind) + "</text>\n";

  // The legend, a line per reading.
  svg += "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000000\">\n";
  for (std::size_t i = 0; i < series.size(); ++i) {
    // Baselines at 48, 64 and 80 for three readings, which ends the legend above the percentages
    // of a full bar, at 101. A fourth line at 96 would run into them.
    const double y = 48.0 + 16.0 * static_cast<double>(i);
    svg += SvgElement("rect")
               .number("x", kLeft + 10.0, 0)
               .number("y", y - 10.0, 0)
               .text("width", "12")
               .text("height", "12")
               .text("fill", series[i].colour)
               .empty();
    const MagnitudeClasses& c = series[i].classes;
    svg += SvgElement("text")
               .number("x", kLeft + 28.0, 0)
               .number("y", y, 0)
               .around(xmlText(labelOf(labels, series[i].reading).caption +
                               " (n = " + std::to_string(c.n) + (c.n == 0 ? ", no eyes)" : ")")));
  }
  svg += "</g>\n";

  // The percentage axis and its grid.
  const int top = axisTop(series, kind);
  // Either step divides the top evenly, so the last grid line falls on kTop: 0, 10, ..., 40 for a
  // top of 40, and 0, 20, 40, 60 for 60.
  const int tick = top <= 40 ? 10 : 20;
  const double perPercent = (kBottom - kTop) / top;
  svg += "<g font-family=\"sans-serif\" font-size=\"11\" fill=\"#333333\" text-anchor=\"end\">\n";
  for (int percent = 0; percent <= top; percent += tick) {
    const double y = kBottom - perPercent * percent;
    svg += SvgElement("line")
               .number("x1", kLeft, 1)
               .number("y1", y, 1)
               .number("x2", kRight, 1)
               .number("y2", y, 1)
               .text("stroke", percent == 0 ? "#808080" : "#dddddd")
               .empty();
    svg += SvgElement("text")
               .number("x", kLeft - 6.0, 1)
               .number("y", y + 4.0, 1)
               .around(std::to_string(percent) + "%");
  }
  svg += "</g>\n";

  // The bars, each reading's side by side within a class, with their percentages above them.
  const double group = (kRight - kLeft) / static_cast<double>(kMagnitudeClasses);
  // A class is 685 / 9 = 76.1 wide. Three readings get bars of (76.1 - 14) / 3 = 20.7 and two the
  // full 22. The 14 keeps neighbouring classes apart, and half of what the bars leave free goes
  // before the first one.
  const double bar = std::min(22.0, (group - 14.0) / static_cast<double>(series.size()));
  const double first = (group - bar * static_cast<double>(series.size())) / 2.0;
  // The percentages are collected apart and added after all the bars: they take their own black
  // fill instead of a reading's colour, and no later bar is painted over them.
  std::string percentages;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const Series& s = series[i];
    if (s.classes.n == 0) {
      continue;
    }
    svg += SvgElement("g").text("fill", s.colour).open();
    for (std::size_t k = 0; k < kMagnitudeClasses; ++k) {
      const double height = perPercent * s.percent[k];
      const double x =
          kLeft + group * static_cast<double>(k) + first + bar * static_cast<double>(i);
      svg += SvgElement("rect")
                 .number("x", x, 1)
                 .number("y", kBottom - height, 1)
                 .number("width", bar, 1)
                 .number("height", height, 1)
                 .empty();
      percentages += SvgElement("text")
                         .number("x", x + bar / 2.0, 1)
                         .number("y", kBottom - height - 3.0, 1)
                         .around(xmlText(barPercent(s.percent[k])));
    }
    svg += "</g>\n";
  }
  svg += "<g font-family=\"sans-serif\" font-size=\"8.5\" fill=\"#000000\" "
         "text-anchor=\"middle\">\n" +
         percentages + "</g>\n";

  // The classes under the axis, and the axis's name.
  svg += "<g font-family=\"sans-serif\" font-size=\"11\" fill=\"#333333\" "
         "text-anchor=\"middle\">\n";
  for (std::size_t k = 0; k < kMagnitudeClasses; ++k) {
    svg += SvgElement("text")
               .number("x", kLeft + group * (static_cast<double>(k) + 0.5), 1)
               .number("y", kBottom + 16.0, 1)
               .around(xmlText(classLabel(k, kind)));
  }
  // 402 is about the middle between kLeft and kRight, and 211 below the middle between kTop and
  // kBottom.
  svg += "<text x=\"402\" y=\"358\">magnitude of the astigmatism (D)</text>\n";
  // The rotation is about the text's own anchor point, so the name turns in place and reads
  // upwards. This string also closes the label group and the svg element.
  svg +=
      "<text transform=\"rotate(-90 16 211)\" x=\"16\" y=\"211\">eyes (%)</text>\n</g>\n</svg>\n";
  return svg;
}

std::string magnitudeHistogramFile(const Cohort& cohort, const ReportLabels& labels,
                                   HistogramKind kind) {
  // The declaration belongs only at the very start of a file, so the chart meant for embedding
  // comes without it.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + magnitudeHistogram(cohort, labels, kind);
}

} // namespace torivect::report
