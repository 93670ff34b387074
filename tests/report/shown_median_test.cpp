// The median from counts of shown hundredths against the median of the sorted values: any
// difference would change a summary's median or cumulative share. The cases cross the blocks'
// edges, the dense range's end, the 16-bit counts' carry and the signs.

#include "report/shown_median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace torivect::report {
namespace {

struct Repeated {
  double hundredths;
  int repeats;
};

struct Case {
  std::string name;
  std::vector<Repeated> runs; // added in this order
};

double sortedMedian(const std::vector<double>& sorted) {
  if (sorted.empty()) {
    return 0.0;
  }
  const std::size_t middle = sorted.size() / 2;
  if (sorted.size() % 2 == 1) {
    return sorted[middle] / 100.0;
  }
  return (sorted[middle - 1] + sorted[middle]) / 200.0;
}

std::int64_t sortedAtMost(const std::vector<double>& sorted, double limit) {
  return std::upper_bound(sorted.begin(), sorted.end(), limit) - sorted.begin();
}

std::vector<Repeated> everyHundredthBelow(int end) {
  std::vector<Repeated> runs;
  for (int h = end - 1; h >= 0; --h) { // descending: blocks made out of order
    runs.push_back({static_cast<double>(h), 1});
  }
  return runs;
}

TEST(ShownMedian, IsTheMedianOfTheSortedValues) {
  const double dense = kDenseShownHundredths;
  const double block = kShownBlock;
  const Case cases[] = {
      {"nothing", {}},
      {"one value", {{125, 1}}},
      {"one zero", {{0, 1}}},
      {"two values, the mean of both", {{1, 1}, {4, 1}}},
      {"odd count, repeated middle", {{7, 3}, {2, 1}, {9, 1}}},
      {"the edges of a block", {{block - 1, 2}, {block, 1}, {block + 1, 2}, {0, 1}}},
      {"far apart blocks", {{3, 1}, {block * 100 + 5, 2}, {block * 60, 1}}},
      {"the end of the dense range",
       {{dense - 1, 1}, {dense, 2}, {dense + 1, 1}, {65535, 1}, {65536, 1}}},
      {"above 655.35", {{65536, 3}, {99999, 2}, {70000, 1}, {10, 1}}},
      {"huge values", {{1e30, 1}, {3.4e40, 2}, {dense * 7, 1}, {12, 1}}},
      {"a count of exactly 65536", {{5, 65536}, {3, 1}, {7, 65535}}},
      {"counts past 65536 in two values", {{5, 65537}, {7, 131075}, {1000, 2}, {4, 3}}},
      {"the median among the carried counts", {{9, 70000}, {8, 69999}, {10, 1}}},
      {"negatives", {{-50, 2}, {-1, 1}, {-1e30, 1}, {-dense, 1}, {-dense + 1, 1}}},
      {"both signs, the middle between them", {{-25, 2}, {25, 2}}},
      {"both signs around zero", {{-1, 3}, {0, 2}, {1, 1}, {-65536, 70000}}},
      {"negative zero counts as zero", {{-0.0, 2}, {0.0, 1}, {-3, 1}}},
      {"every hundredth below 1000.00", everyHundredthBelow(100000)},
  };
  for (const Case& c : cases) {
    ShownMedian counts;
    std::vector<double> sorted;
    for (const Repeated& run : c.runs) {
      for (int i = 0; i < run.repeats; ++i) {
        addShown(counts, run.hundredths);
        sorted.push_back(run.hundredths + 0.0);
      }
    }
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(shownCount(counts), static_cast<std::int64_t>(sorted.size())) << c.name;
    EXPECT_EQ(shownMedian(counts), sortedMedian(sorted)) << c.name;
    // The ranks where the values change and those beside them (in the long case every 1009th,
    // as each rank walks the counts from the start).
    const std::size_t stride = c.runs.size() > 100 ? 1009 : 1;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      const bool edge = k == 0 || k + 1 == sorted.size() || sorted[k] != sorted[k - 1] ||
                        sorted[k] != sorted[k + 1];
      if (edge && k % stride == 0) {
        EXPECT_EQ(shownRank(counts, static_cast<std::int64_t>(k)), sorted[k])
            << c.name << ": rank " << k;
      }
    }
    std::vector<double> limits = {0.0, -1.0, 25.0, 200.0, -dense, dense, 1e31, -1e31};
    for (std::size_t r = 0; r < c.runs.size(); r += stride) {
      const Repeated& run = c.runs[r];
      for (double d : {-1.0, 0.0, 1.0}) {
        limits.push_back(run.hundredths + d);
      }
    }
    for (double limit : limits) {
      EXPECT_EQ(countAtMost(counts, limit), sortedAtMost(sorted, limit))
          << c.name << ": at most " << limit;
    }
  }
}

} // namespace
} // namespace torivect::report
