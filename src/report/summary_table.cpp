#include "report/summary_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace torivect::report {
namespace {

constexpr std::size_t kLabelWidth = 42;
constexpr std::size_t kCellWidth = 16;
constexpr std::size_t kColumnGap = 2; // blanks at least before each value
const std::string kMissing = "-";

std::string count(std::int64_t value) {
  return std::to_string(value);
}

std::string minusForm(const VectorStatistics& s) {
  double minusAxis = axisModulo180(s.centroidAxis + 90.0);
  return fixed(-s.centroidMagnitude, 3) + " x " + shownAxis(minusAxis, 1);
}

bool orientation(const VectorStatistics& s) {
  return s.ellipseStatus == EllipseStatus::Available && s.hasOrientation;
}

std::string pValue(double p) {
  return p < 0.001 ? "< 0.001" : fixed(p, 3);
}

std::string ellipseNote(const char* name, const VectorStatistics& s) {
  std::string note = std::string(name) + ": no ellipses and no test: ";
  if (s.ellipseStatus == EllipseStatus::TooFewEyes) {
    return note + "they need at least 3 eyes, there " + (s.n == 1 ? "is " : "are ") + count(s.n) +
           ".";
  }
  if (s.withoutAstigmatism == s.n) {
    return note + "all eyes are without astigmatism, so the spread is zero.";
  }
  return note + "the eyes lie on one point or one line of the plot (singular covariance: det S " +
         "<= 1e-9 (trace S)^2).";
}

// One table line from a figure of each reading, shown only where `exists` holds.
template <typename Figure, typename Exists>
SummaryLine line(std::string label, const std::array<VectorStatistics, 3>& stats, Figure figure,
                 Exists exists) {
  SummaryLine result;
  result.label = std::move(label);
  for (std::size_t i = 0; i < 3; ++i) {
    result.cells[i] = exists(stats[i]) ? figure(stats[i]) : kMissing;
  }
  return result;
}

bool any(const VectorStatistics& s) {
  return s.n > 0;
}
bool spread(const VectorStatistics& s) {
  return s.hasSpread;
}
bool ellipses(const VectorStatistics& s) {
  return s.ellipseStatus == EllipseStatus::Available;
}
bool always(const VectorStatistics&) {
  return true;
}

// The names of a list in parentheses, joined by the separator; ", ..." when the list names
// fewer than it counts.
std::string namesOf(const std::vector<std::string>& names, std::int64_t all,
                    const char* separator) {
  std::string text;
  for (const std::string& name : names) {
    text += (text.empty() ? "" : separator) + name;
  }
  if (all > static_cast<std::int64_t>(names.size())) {
    text += ", ...";
  }
  return "(" + text + ")";
}

std::string eyes(std::int64_t n) {
  return count(n) + (n == 1 ? " eye" : " eyes");
}

// The heading's lines for the lists and counts that are not empty.
void addListLines(std::vector<std::string>& heading, const Cohort& cohort) {
  const NamedList& missing = cohort.missing;
  if (missing.count > 0) {
    heading.push_back("missing: " + eyes(missing.count) +
                      " with an empty reading, left out of that reading and the change " +
                      namesOf(missing.names, missing.count, ", "));
  }
  const NamedList& bad = cohort.badCells;
  if (bad.count > 0) {
    heading.push_back("bad cells: " + eyes(bad.count) +
                      " with a cell that is not a number, left out of that reading and the "
                      "change by --skip-bad " +
                      namesOf(bad.names, bad.count, ", "));
  }
  const NamedList& check = cohort.checkThese;
  if (check.count > 0) {
    heading.push_back("check these: " + eyes(check.count) +
                      " with a reading no eye can have, kept in the statistics " +
                      namesOf(check.names, check.count, "; "));
  }
  if (cohort.skippedLines > 0) {
    heading.push_back("skipped: " + count(cohort.skippedLines) +
                      (cohort.skippedLines == 1 ? " line" : " lines") + " with every cell empty");
  }
  if (cohort.skippedValues > 0) {
    heading.push_back("skipped: " + count(cohort.skippedValues) +
                      (cohort.skippedValues == 1 ? " value" : " values") +
                      " left out by the --free-form rules, each the row before's");
  }
}

std::string pad(const std::string& text, std::size_t width, bool right) {
  if (text.size() >= width) {
    return text;
  }
  std::string filler(width - text.size(), ' ');
  return right ? filler + text : text + filler;
}

} // namespace

std::string shownAxis(double axis, int decimals) {
  std::string text = fixed(axis, decimals);
  return text.rfind("180", 0) == 0 ? fixed(0.0, decimals) : text;
}

bool centroidShowsAxis(const VectorStatistics& s) {
  return s.n > 0 && fixed(s.centroidMagnitude, 3) != fixed(0.0, 3);
}

std::string fixed(double value, int decimals) {
  char buffer[400];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) {
    return "?";
  }
  std::string text(buffer, end);
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

SummaryTable makeSummaryTable(const Cohort& cohort, const std::array<VectorStatistics, 3>& stats) {
  SummaryTable table;
  std::string files = count(static_cast<std::int64_t>(cohort.files.size())) +
                      (cohort.files.size() == 1 ? " file" : " files");
  table.heading.push_back("torivect-report " + std::string(kReportVersion) + ": " +
                          count(cohort.rowsRead) + (cohort.rowsRead == 1 ? " row" : " rows") +
                          " from " + files + ", " + count(cohort.rowsInStatistics) +
                          " in the statistics");
  if (cohort.rowsLeftOut == 0) {
    table.heading.push_back("left out: none");
  } else {
    table.heading.push_back("left out: " + count(cohort.rowsLeftOut) +
                            (cohort.rowsLeftOut == 1 ? " row" : " rows") +
                            " with a value that is not finite " +
                            namesOf(cohort.leftOutNames, cohort.rowsLeftOut, ", "));
  }
  addListLines(table.heading, cohort);

  auto& l = table.lines;
  l.push_back(line(
      "eyes", stats, [](const auto& s) { return count(s.n); }, always));
  l.push_back(line(
      "centroid (D)", stats, [](const auto& s) { return fixed(s.centroidMagnitude, 3); }, any));
  l.push_back(line(
      "centroid axis, plus cylinder (deg)", stats,
      [](const auto& s) { return shownAxis(s.centroidAxis, 1); }, centroidShowsAxis));
  l.push_back(line("centroid, minus cylinder", stats, minusForm, centroidShowsAxis));
  l.push_back(line(
      "SD of x (D)", stats, [](const auto& s) { return fixed(s.sdX, 3); }, spread));
  l.push_back(line(
      "SD of y (D)", stats, [](const auto& s) { return fixed(s.sdY, 3); }, spread));
  l.push_back(line(
      "SD of the centroid (D)", stats, [](const auto& s) { return fixed(s.sdCentroid, 3); },
      spread));
  l.push_back(line(
      "mean absolute magnitude (D)", stats, [](const auto& s) { return fixed(s.meanMagnitude, 3); },
      any));
  l.push_back(line(
      "SD of the magnitude (D)", stats, [](const auto& s) { return fixed(s.sdMagnitude, 3); },
      spread));
  l.push_back(line(
      "median magnitude (D)", stats, [](const auto& s) { return fixed(s.medianMagnitude, 3); },
      any));
  l.push_back(line(
      "minimum magnitude (D)", stats, [](const auto& s) { return fixed(s.minimumMagnitude, 2); },
      any));
  l.push_back(line(
      "maximum magnitude (D)", stats, [](const auto& s) { return fixed(s.maximumMagnitude, 2); },
      any));
  for (std::size_t step = 0; step < kCumulativeSteps; ++step) {
    double limit = kCumulativeStep * static_cast<double>(step + 1);
    l.push_back(line(
        "magnitude at most " + fixed(limit, 2) + " D (%)", stats,
        [step](const auto& s) { return fixed(s.cumulativePercent[step], 1); }, any));
  }
  l.push_back(line(
      "without astigmatism (0.00 D)", stats,
      [](const auto& s) { return count(s.withoutAstigmatism); }, always));
  l.push_back(line(
      "with the rule (60 to 120)", stats, [](const auto& s) { return count(s.withTheRule); },
      always));
  l.push_back(line(
      "against the rule (0 to 30, 150 to 180)", stats,
      [](const auto& s) { return count(s.againstTheRule); }, always));
  l.push_back(line(
      "oblique", stats, [](const auto& s) { return count(s.oblique); }, always));
  l.push_back(line(
      std::string(kPredictionEllipseName) + ", major semi-axis (D)", stats,
      [](const auto& s) { return fixed(s.dataEllipse.major, 3); }, ellipses));
  l.push_back(line(
      std::string(kPredictionEllipseName) + ", minor semi-axis (D)", stats,
      [](const auto& s) { return fixed(s.dataEllipse.minor, 3); }, ellipses));
  l.push_back(line(
      "major axis on the plot (deg)", stats,
      [](const auto& s) { return shownAxis(s.dataEllipse.angle, 2); }, orientation));
  l.push_back(line(
      "major axis as a cylinder axis (deg)", stats,
      [](const auto& s) { return fixed(s.dataEllipse.angle / 2.0, 2); }, orientation));
  l.push_back(line(
      "F(0.95; 2, n-2)", stats, [](const auto& s) { return fixed(s.criticalF, 3); }, ellipses));
  l.push_back(line(
      "95% centroid ellipse, major semi-axis (D)", stats,
      [](const auto& s) { return fixed(s.centroidEllipse.major, 3); }, ellipses));
  l.push_back(line(
      "95% centroid ellipse, minor semi-axis (D)", stats,
      [](const auto& s) { return fixed(s.centroidEllipse.minor, 3); }, ellipses));
  l.push_back(line(
      "Hotelling T2 (centroid against zero)", stats,
      [](const auto& s) { return fixed(s.hotellingT2, 3); }, ellipses));
  l.push_back(line(
      "Hotelling F(2, n-2)", stats, [](const auto& s) { return fixed(s.hotellingF, 3); },
      ellipses));
  l.push_back(line(
      "Hotelling p", stats, [](const auto& s) { return pValue(s.hotellingP); }, ellipses));

  for (Reading reading : kReadings) {
    const VectorStatistics& s = stats[static_cast<std::size_t>(reading)];
    if (s.ellipseStatus != EllipseStatus::Available) {
      table.notes.push_back(ellipseNote(readingName(reading), s));
    }
  }
  return table;
}

std::string summaryText(const SummaryTable& table) {
  // Each column keeps its usual width unless a label or a value needs more; then the whole
  // column widens: a label keeps one blank after it, a value two before it, so that a value's
  // own blank ("-0.676 x 2.9") never reads as a column boundary.
  std::size_t labelWidth = kLabelWidth;
  std::array<std::size_t, 3> cellWidth{};
  for (std::size_t i = 0; i < 3; ++i) {
    cellWidth[i] = std::max(kCellWidth, std::strlen(readingName(kReadings[i])) + kColumnGap);
  }
  for (const SummaryLine& l : table.lines) {
    labelWidth = std::max(labelWidth, l.label.size() + 1);
    for (std::size_t i = 0; i < 3; ++i) {
      cellWidth[i] = std::max(cellWidth[i], l.cells[i].size() + kColumnGap);
    }
  }
  std::string text;
  for (const std::string& heading : table.heading) {
    text += heading + "\n";
  }
  text += '\n';
  text += std::string(labelWidth, ' ');
  for (std::size_t i = 0; i < 3; ++i) {
    text += pad(readingName(kReadings[i]), cellWidth[i], true);
  }
  text += "\n";
  for (const SummaryLine& l : table.lines) {
    std::string row = pad(l.label, labelWidth, false);
    for (std::size_t i = 0; i < 3; ++i) {
      row += pad(l.cells[i], cellWidth[i], true);
    }
    text += row + "\n";
  }
  if (!table.notes.empty()) {
    text += "\n";
    for (const std::string& note : table.notes) {
      text += note + "\n";
    }
  }
  return text;
}

} // namespace torivect::report
