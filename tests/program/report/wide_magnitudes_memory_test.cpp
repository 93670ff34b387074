// Magnitudes from 655.36 D up take the median's counts past their first 65536 hundredths: a
// million such rows through a pipe, over every hundredth from 655.36 to 999.99 D, stay within
// 16 MB, alone and in eight groups with the plots and the page, and their medians are those
// of the values sorted.

#include <gtest/gtest.h>

#ifdef _WIN32

TEST(WideMagnitudes, NeedsPosix) {
  GTEST_SKIP() << "named pipes: POSIX only";
}

#else

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "program/report/fifo_feed.h"
#include "program/report/report_run.h"
#include "program/report/summary_cells.h"

namespace torivect::testing {
namespace {

constexpr long kWideMemoryKb = 16 * 1024;

std::string decimalText(std::uint32_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
  return text;
}

// The median as the summary shows it (the mean of the two middle values) of the hundredths
// value(0) ... value(rows - 1), all in [kLow, kLow + kValues), from a plain count of each: the
// test's memory stays small, since the tool's peak memory counts what the test held when it
// started the tool.
constexpr std::uint32_t kLow = 65536;
constexpr std::uint32_t kValues = 34464;
template <typename Value> std::string medianText(int rows, Value value) {
  std::vector<std::uint32_t> counts(kValues, 0);
  for (int i = 0; i < rows; ++i) {
    counts[value(static_cast<std::uint32_t>(i)) - kLow] += 1;
  }
  const auto rank = [&counts](std::uint64_t k) {
    std::uint64_t seen = 0;
    std::uint32_t v = 0;
    while (seen + counts[v] <= k) {
      seen += counts[v];
      ++v;
    }
    return static_cast<double>(kLow + v);
  };
  const auto middle = static_cast<std::uint64_t>(rows / 2);
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", (rank(middle - 1) + rank(middle)) / 200.0);
  return text;
}

TEST(WideMagnitudes, AMillionRowsAbove655DFromAPipeStayWithin16MB) {
  std::string why;
  if (!memoryIsMeasurable(why)) {
    GTEST_SKIP() << why;
  }
  // t0 goes over all 34464 hundredths from 655.36 to 999.99 D; t1 mostly over its lower part,
  // so that its median is no midpoint of the range. Each row's two readings share an axis, so
  // the change stays below 344.64 D.
  constexpr int kRows = 1'000'000;
  const auto t0 = [](std::uint32_t k) { return kLow + k * 7919u % kValues; };
  const auto t1 = [](std::uint32_t k) {
    return kLow + (k % 3 == 0 ? k * 104729u % kValues : k * 13u % 9000u);
  };
  const auto row = [&t0, &t1](int i) {
    const auto k = static_cast<std::uint32_t>(i);
    const std::string axis = std::to_string(k * 37u % 180u);
    return decimalText(t0(k)) + " " + axis + " " + decimalText(t1(k)) + " " + axis + "\n";
  };
  const ProgramResult result = runReportOnRows({}, kRows, row);
  expectMillionRowsRead(result);
  const std::vector<std::string> medians = summaryCells(result.out, "median magnitude (D)");
  ASSERT_EQ(medians.size(), 3u) << result.out;
  EXPECT_EQ(medians[0], medianText(kRows, t0));
  EXPECT_EQ(medians[1], medianText(kRows, t1));
  EXPECT_LT(result.maxRssKb, kWideMemoryKb);
}

// Eight groups interleaved in one table, with the plots and the page: each group's counts,
// clouds and plot, and the page that holds three plots of eight density grids, stay within
// the same 16 MB.
TEST(WideMagnitudes, EightGroupsWithThePlotsAndThePageStayWithin16MB) {
  std::string why;
  if (!memoryIsMeasurable(why)) {
    GTEST_SKIP() << why;
  }
  const auto row = [](int i) {
    const auto k = static_cast<std::uint32_t>(i);
    const std::uint32_t t0 = kLow + k * 7919u % kValues;
    const std::uint32_t t1 = kLow + k * 104729u % kValues;
    char text[64];
    std::snprintf(text, sizeof text, "G%u,%u.%02u,%u,%u.%02u,%u\n", k % 8u, t0 / 100, t0 % 100,
                  k * 37u % 180u, t1 / 100, t1 % 100, k * 37u % 180u);
    return std::string(text);
  };
  const ProgramResult result = runReportOnRows(
      {"--table", "--group", "group", "--svg", "plot", "--html", "report.html"}, 1'000'000,
      [&row](int i) { return i == 0 ? "group,m0,a0,m1,a1\n" + row(i) : row(i); });
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  std::vector<std::string> eyes(9, "125000"); // the cohort, then each group
  eyes[0] = "1000000";
  EXPECT_EQ(summaryCells(result.out, "eyes"), eyes) << result.out.substr(0, 2000);
  EXPECT_LT(result.maxRssKb, kWideMemoryKb);
}

} // namespace
} // namespace torivect::testing

#endif
