#pragma once
// The histograms of the magnitudes that astigmatism outcome reports show: the share of eyes
// in each class of magnitude, 0.00-0.25, 0.26-0.50, ..., 1.76-2.00 and the open class above
// 2.00 D, and the cumulative share, at most 0.25, ..., at most 2.00 D and all, t0 beside t1,
// and the change beside them when it has eyes. Each bar carries its percentage. An eye's
// class is decided on its magnitude as shown, in hundredths of a dioptre, so that an eye shown
// as 0.25 is in the first class and one shown as 0.26 in the second. Each reading's shares are
// of its own eyes. The pooled cohort only, also with groups.

#include <array>
#include <cstdint>
#include <string>

#include "report/cohort.h"
#include "report/reading_labels.h"

namespace torivect::report {

inline constexpr std::size_t kMagnitudeClasses = 9;
inline constexpr int kClassHundredths = 25; // the width of a class

struct MagnitudeClasses {
  std::int64_t n = 0;
  std::array<std::int64_t, kMagnitudeClasses> counts{};
};

// The class of a magnitude shown as `hundredths` hundredths of a dioptre.
std::size_t magnitudeClass(double hundredths);

MagnitudeClasses magnitudeClasses(const VectorSample& sample);

enum class HistogramKind { Classes, Cumulative };

// The percentage of each class (Classes) or of each class and those below it (Cumulative);
// zeros for a reading without eyes.
std::array<double, kMagnitudeClasses> classPercentages(const MagnitudeClasses& classes,
                                                       HistogramKind kind);

// The label under a class: "0.00-0.25" ... "> 2.00" (with an en dash), or "\u2264 0.25" ...
// "\u2264 2.00" and "all".
std::string classLabel(std::size_t k, HistogramKind kind);

// A percentage on its bar, without the sign the axis carries: whole percent, "< 1" for a
// share above zero that rounds to 0 and "> 99" for one below 100 that rounds to 100.
std::string barPercent(double percent);

// The chart as an <svg> element (ids start with "histogram" or "cumulative"), and as a file
// of its own with the XML declaration.
std::string magnitudeHistogram(const Cohort& cohort, const ReportLabels& labels,
                               HistogramKind kind);
std::string magnitudeHistogramFile(const Cohort& cohort, const ReportLabels& labels,
                                   HistogramKind kind);

// The file name's last part: "histogram" or "cumulative".
const char* histogramName(HistogramKind kind);

} // namespace torivect::report
