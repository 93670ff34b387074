// The groups' clouds are binned together with the pooled one (a plot of the groups draws
// their densities once they hold more than kMaxSinglePoints in all): each group's grid must
// then be the one binnedCloud makes from all its points at once, for groups seen before the
// switch (one of them never after it), a group that is alone past it, and a group first seen
// after it.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "report/cohort.h"
#include "report/point_cloud.h"

namespace torivect::report {
namespace {

TEST(GroupClouds, BinnedWithThePooledCloudAsFromAllTheirPoints) {
  Cohort cohort;
  cohort.grouped = true;
  // Per group and reading, the same points kept plainly.
  std::vector<std::string> names;
  std::vector<std::array<PointCloud, 3>> plain;
  std::uint64_t state = 12345;
  const auto next = [&state](std::uint32_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>((state >> 33) % bound);
  };
  const auto group = [](std::size_t row) -> std::string {
    if (row < 12'000) {
      return row % 3 == 0 ? "D" : (row % 3 == 1 ? "A" : "B"); // D none after the switch
    }
    if (row < 25'000) {
      return "B"; // past the switch at 20,001 eyes in all
    }
    return row % 3 == 0 ? "C" : "A"; // C first seen after it
  };
  for (std::size_t row = 0; row < 30'000; ++row) {
    EyeOrigin origin{"a.txt", static_cast<std::int64_t>(row + 1), "", group(row)};
    // Wide magnitudes, so that the grids double their range on the way.
    const CohortRow eye =
        makeCohortRow(static_cast<float>(next(4000)) / 100.0f, static_cast<float>(next(180)),
                      static_cast<float>(next(300)) / 100.0f, static_cast<float>(next(180)));
    addRow(cohort, origin, eye);
    std::size_t k = 0;
    while (k < names.size() && names[k] != origin.group) {
      ++k;
    }
    if (k == names.size()) {
      names.push_back(origin.group);
      plain.emplace_back();
    }
    for (Reading reading : kReadings) {
      const EyeVector& v = eyeOf(eye, reading);
      addPoint(plain[k][static_cast<std::size_t>(reading)], v.x, v.y);
    }
  }
  ASSERT_EQ(cohort.groups.size(), 4u);
  for (std::size_t k = 0; k < names.size(); ++k) {
    ASSERT_EQ(cohort.groups[k].name, names[k]);
    for (Reading reading : kReadings) {
      const auto i = static_cast<std::size_t>(reading);
      const PointCloud& kept = cohort.groups[k].samples[i].cloud;
      const PointCloud expected = binnedCloud(plain[k][i]);
      const std::string where = names[k] + " " + readingName(reading);
      EXPECT_TRUE(kept.binned) << where;
      EXPECT_EQ(kept.count, expected.count) << where;
      EXPECT_EQ(kept.range, expected.range) << where;
      EXPECT_EQ(kept.maximumCellCount, expected.maximumCellCount) << where;
      EXPECT_TRUE(kept.cells == expected.cells) << where;
    }
  }
}

} // namespace
} // namespace torivect::report
