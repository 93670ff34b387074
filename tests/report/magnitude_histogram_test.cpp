// The classes of the magnitude histograms: an eye's class is decided on its magnitude as
// shown (hundredths), the last class is open, and the bars' percentages never show a share
// that is there as 0 nor one that is not everything as 100.

#include "report/magnitude_histogram.h"

#include <gtest/gtest.h>

#include <string>

#include "report/cohort_row.h"

namespace torivect::report {
namespace {

TEST(MagnitudeHistogram, ClassOfShownHundredths) {
  struct Case {
    double hundredths;
    std::size_t k;
  };
  const Case cases[] = {{0, 0},   {1, 0},     {25, 0},    {26, 1},  {50, 1},  {51, 2},
                        {75, 2},  {76, 3},    {175, 6},   {176, 7}, {200, 7}, {201, 8},
                        {999, 8}, {65535, 8}, {65536, 8}, {1e9, 8}};
  std::string failures;
  for (const Case& c : cases) {
    if (magnitudeClass(c.hundredths) != c.k) {
      failures += ' ';
      failures += std::to_string(c.hundredths);
      failures += " -> ";
      failures += std::to_string(magnitudeClass(c.hundredths));
    }
  }
  EXPECT_EQ(failures, "");
}

// Eyes tallied by their shown hundredths, some past the tally (kept one by one): the counts
// by class, the shares and the running shares.
TEST(MagnitudeHistogram, SharesOfTalliedAndLargeMagnitudes) {
  VectorSample sample;
  for (double h : {0.0, 25.0, 26.0, 100.0, 101.0, 200.0, 201.0, 70000.0}) {
    EyeVector eye = eyeVector(h / 100.0, 90.0);
    eye.shownHundredths = h;
    eye.classAxis = eye.axis;
    addEye(sample, eye);
  }
  const MagnitudeClasses classes = magnitudeClasses(sample);
  EXPECT_EQ(classes.n, 8);
  const std::array<std::int64_t, kMagnitudeClasses> counts = {2, 1, 0, 1, 1, 0, 0, 1, 2};
  EXPECT_EQ(classes.counts, counts);
  const auto shares = classPercentages(classes, HistogramKind::Classes);
  const auto running = classPercentages(classes, HistogramKind::Cumulative);
  const std::array<double, kMagnitudeClasses> expectedShares = {25.0, 12.5, 0.0,  12.5, 12.5,
                                                                0.0,  0.0,  12.5, 25.0};
  const std::array<double, kMagnitudeClasses> expectedRunning = {25.0, 37.5, 37.5, 50.0, 62.5,
                                                                 62.5, 62.5, 75.0, 100.0};
  EXPECT_EQ(shares, expectedShares);
  EXPECT_EQ(running, expectedRunning);
  const auto none = classPercentages(MagnitudeClasses{}, HistogramKind::Cumulative);
  EXPECT_EQ(none, (std::array<double, kMagnitudeClasses>{}));
}

TEST(MagnitudeHistogram, BarPercentages) {
  struct Case {
    double percent;
    const char* shown;
  };
  const Case cases[] = {{0.0, "0"},   {0.2, "< 1"},   {0.5, "< 1"},    {0.51, "1"},   {53.3, "53"},
                        {99.4, "99"}, {99.5, "> 99"}, {99.99, "> 99"}, {100.0, "100"}};
  std::string failures;
  for (const Case& c : cases) {
    if (barPercent(c.percent) != c.shown) {
      failures += ' ';
      failures += std::to_string(c.percent);
      failures += " -> ";
      failures += barPercent(c.percent);
    }
  }
  EXPECT_EQ(failures, "");
}

TEST(MagnitudeHistogram, ClassLabels) {
  std::string classes;
  std::string cumulative;
  for (std::size_t k = 0; k < kMagnitudeClasses; ++k) {
    classes += classLabel(k, HistogramKind::Classes) + "|";
    cumulative += classLabel(k, HistogramKind::Cumulative) + "|";
  }
  EXPECT_EQ(classes, "0.00\u20130.25|0.26\u20130.50|0.51\u20130.75|0.76\u20131.00|1.01\u20131.25|"
                     "1.26\u20131.50|1.51\u20131.75|1.76\u20132.00|> 2.00|");
  EXPECT_EQ(cumulative, "\u2264 0.25|\u2264 0.50|\u2264 0.75|\u2264 1.00|\u2264 1.25|\u2264 1.50|"
                        "\u2264 1.75|\u2264 2.00|all|");
}

} // namespace
} // namespace torivect::report
