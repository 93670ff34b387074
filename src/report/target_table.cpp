/*
 * Turns the sample and its statistics into text and appends it to a SummaryTable: heading lines
 * for the eyes left out, then three blocks. Small helpers each build a cell, a line or a group of
 * lines, and they put a dash where too few eyes leave a figure undefined, so that a default of 0.0
 * is not printed as a result. The sample supplies just the lists of names; the numbers come from
 * the statistics, which must have been made from the same sample.
 */
#include "report/target_table.h"

#include "report/number_text.h"
#include "report/shown_text.h"

namespace torivect::report {
namespace {

const std::string kMissing = "-";

std::string count(std::int64_t value) {
  return std::to_string(value);
}

std::string eyes(std::int64_t n) {
  return count(n) + (n == 1 ? " eye" : " eyes");
}

std::string namesOf(const NamedList& list) {
  std::string text;
  for (const std::string& name : list.names) {
    text += (text.empty() ? "" : ", ") + name;
  }
  // The count can exceed the names kept, and the dots then tell the reader that the list is cut: a
  // count of 3 with the names A and B gives "(A, B, ...)".
  if (list.count > static_cast<std::int64_t>(list.names.size())) {
    text += ", ...";
  }
  return "(" + text + ")";
}

void addListLine(std::vector<std::string>& heading, const char* what, const NamedList& list,
                 const char* why) {
  if (list.count > 0) {
    heading.push_back(std::string(what) + eyes(list.count) + why + namesOf(list));
  }
}

// The cells follow the column order n, mean, SD, median of the block they go into, so a change
// there must be made here and in magnitudeLine too. A single eye has a mean and a median but a
// dash for the SD.
SummaryLine seriesLine(std::string label, const SeriesFigures& f) {
  SummaryLine line{std::move(label), {count(f.n)}};
  line.cells.push_back(f.n > 0 ? fixed(f.mean, 3) : kMissing);
  line.cells.push_back(f.hasSpread ? fixed(f.sd, 3) : kMissing);
  line.cells.push_back(f.n > 0 ? fixed(f.median, 3) : kMissing);
  return line;
}

// The mean, SD and median of the shown magnitudes of a vector sample.
SummaryLine magnitudeLine(std::string label, const VectorStatistics& s) {
  SummaryLine line{std::move(label), {count(s.n)}};
  line.cells.push_back(s.n > 0 ? fixed(s.meanMagnitude, 3) : kMissing);
  line.cells.push_back(s.hasSpread ? fixed(s.sdMagnitude, 3) : kMissing);
  line.cells.push_back(s.n > 0 ? fixed(s.medianMagnitude, 3) : kMissing);
  return line;
}

void addCentroidLines(std::vector<SummaryLine>& lines, const char* name,
                      const VectorStatistics& s) {
  const std::string n = name;
  lines.push_back(
      {"centroid of " + n + " (D)", {s.n > 0 ? fixed(s.centroidMagnitude, 3) : kMissing}});
  // A centroid can have a magnitude without a meaningful axis, so the axis has its own test
  // instead of the count of eyes.
  lines.push_back({"centroid axis of " + n + " (deg)",
                   {centroidShowsAxis(s) ? shownAxis(s.centroidAxis, 1) : kMissing}});
  lines.push_back(
      {"SD of the " + n + " centroid (D)", {s.hasSpread ? fixed(s.sdCentroid, 3) : kMissing}});
}

// The first argument is the denominator of the share, not the number of eyes within the limit. It
// tells a true 0.0 percent from a share of no eyes, which percent() in target_sample.cpp also
// returns as 0.0.
std::string percentCell(std::int64_t of, double value) {
  return of > 0 ? fixed(value, 1) : kMissing;
}

} // namespace

std::string angleBinLabel(std::size_t bin) {
  if (bin == 0) {
    return "below -45";
  }
  if (bin + 1 == kAngleBins) {
    return "45 and above";
  }
  // Bin 0 is the open one below, so the first closed bin is 1: it gives "[-45, -40)", bin 10 gives
  // "[0, 5)" and bin 18 "[40, 45)". This must stay in step with angleBin in target_sample.cpp,
  // which does the counting.
  const int low = -45 + 5 * static_cast<int>(bin - 1);
  std::string label = "[";
  label.append(std::to_string(low)).append(", ").append(std::to_string(low + 5)).append(")");
  return label;
}

void addTargetTables(SummaryTable& table, const TargetSample& sample,
                     const TargetStatistics& stats) {
  addListLine(table.heading, "no target: ", sample.missing,
              " with an empty target cell, left out of the target-based analysis ");
  addListLine(table.heading, "bad target cells: ", sample.bad,
              " with a target cell that is not a number, left out of the target-based analysis "
              "by --skip-bad ");
  addListLine(table.heading, "target not finite: ", sample.notFinite,
              " with a target, or a vector from it, that is not finite, left out of the "
              "target-based analysis ");

  SummaryBlock figures{"target-based analysis", {"n", "mean", "SD", "median"}, {}};
  figures.lines.push_back(magnitudeLine("|TIA| (D)", stats.tia));
  figures.lines.push_back(magnitudeLine("|SIA| (D)", stats.sia));
  figures.lines.push_back(magnitudeLine("|DV| (D)", stats.dv));
  figures.lines.push_back(seriesLine("ME = |SIA| - |TIA| (D)", stats.me));
  figures.lines.push_back(seriesLine("|AE| (deg)", stats.absAe));
  figures.lines.push_back(seriesLine("CI = |SIA| / |TIA|", stats.ci));
  figures.lines.push_back(seriesLine("IOS = |DV| / |TIA|", stats.ios));
  figures.lines.push_back(seriesLine("FI = FE / |TIA|", stats.fi));
  table.blocks.push_back(std::move(figures));

  SummaryBlock cohort{"target-based figures", {"value"}, {}};
  // The reference is valid for filling the block only until cohort is moved into the table below;
  // lines added through it after that would not reach the table.
  std::vector<SummaryLine>& l = cohort.lines;
  l.push_back({"eyes with a target", {count(stats.eyes)}});
  l.push_back({"|TIA| 0.00 D: no CI, IOS, FE, FI, torque", {count(stats.withoutRatios)}});
  l.push_back({"|TIA| or |SIA| 0.00 D: no AE", {count(stats.withoutAngle)}});
  l.push_back({"CI 0.00: left out of the geometric mean", {count(stats.ciZero)}});
  l.push_back({"CI geometric mean (mean of ln CI)",
               {stats.geometricN > 0 ? fixed(stats.geometricMean, 3) : kMissing}});
  l.push_back({"CI 95% interval (ln scale, back by exp)",
               {stats.hasGeometricInterval
                    ? fixed(stats.geometricLow, 3) + " to " + fixed(stats.geometricHigh, 3)
                    : kMissing}});
  addCentroidLines(l, "TIA", stats.tia);
  addCentroidLines(l, "SIA", stats.sia);
  addCentroidLines(l, "DV", stats.dv);
  l.push_back(
      {"|AE| at most 5 deg (%)", {percentCell(stats.angleEyes, stats.angleWithin5Percent)}});
  l.push_back(
      {"|AE| at most 15 deg (%)", {percentCell(stats.angleEyes, stats.angleWithin15Percent)}});
  // The labels are matched to the shares by index, so their order and number must follow
  // kDvLimitsHundredths.
  const char* dvLabels[] = {"|DV| at most 0.25 D (%)", "|DV| at most 0.50 D (%)",
                            "|DV| at most 1.00 D (%)"};
  for (std::size_t k = 0; k < stats.dvWithinPercent.size(); ++k) {
    l.push_back({dvLabels[k], {percentCell(stats.eyes, stats.dvWithinPercent[k])}});
  }
  table.blocks.push_back(std::move(cohort));

  SummaryBlock bins{"angle of error (deg)", {"eyes"}, {}};
  // Empty bins get a line with 0 as well, so the block has kAngleBins lines in order of angle.
  for (std::size_t bin = 0; bin < kAngleBins; ++bin) {
    bins.lines.push_back({angleBinLabel(bin), {count(stats.angleBins[bin])}});
  }
  table.blocks.push_back(std::move(bins));
}

} // namespace torivect::report
