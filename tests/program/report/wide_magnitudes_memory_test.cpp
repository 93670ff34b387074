// Magnitudes from 655.36 D up take the median's counts past their first 65536 hundredths: a
// million such rows through a pipe, over every hundredth from 655.36 to 999.99 D, stay within
// 16 MB, and their medians are those of the values sorted.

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

// The median of whole hundredths as the summary shows it: the mean of the two middle ones.
std::string medianText(std::vector<std::uint32_t> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f",
                (static_cast<double>(values[middle - 1]) + values[middle]) / 200.0);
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
  const auto t0 = [](std::uint32_t k) { return 65536u + k * 7919u % 34464u; };
  const auto t1 = [](std::uint32_t k) {
    return 65536u + (k % 3 == 0 ? k * 104729u % 34464u : k * 13u % 9000u);
  };
  const auto row = [&t0, &t1](int i) {
    const auto k = static_cast<std::uint32_t>(i);
    const std::string axis = std::to_string(k * 37u % 180u);
    return decimalText(t0(k)) + " " + axis + " " + decimalText(t1(k)) + " " + axis + "\n";
  };
  const ProgramResult result = runReportOnRows({}, kRows, row);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.rfind("torivect-report 3.1.0: 1000000 rows from 1 file, 1000000 in the "
                             "statistics\n",
                             0),
            0u)
      << result.out.substr(0, 200);
  const std::vector<std::string> medians = summaryCells(result.out, "median magnitude (D)");
  ASSERT_EQ(medians.size(), 3u) << result.out;
  std::vector<std::uint32_t> values0;
  std::vector<std::uint32_t> values1;
  for (int i = 0; i < kRows; ++i) {
    values0.push_back(t0(static_cast<std::uint32_t>(i)));
    values1.push_back(t1(static_cast<std::uint32_t>(i)));
  }
  EXPECT_EQ(medians[0], medianText(values0));
  EXPECT_EQ(medians[1], medianText(values1));
  EXPECT_LT(result.maxRssKb, kWideMemoryKb);
}

} // namespace
} // namespace torivect::testing

#endif
