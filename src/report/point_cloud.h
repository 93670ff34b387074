#pragma once
// The points of one double-angle plot, kept in bounded memory: every point while there are at
// most kMaxSinglePoints, and past that a density grid of counts instead, which a plot draws as
// a binned layer. The grid covers [-range, range] on both axes; range is a power of two that
// doubles (merging cells two by two) whenever a point falls outside it, so the memory stays
// the same however many points and however wide they spread.
//
// The limit keeps the HTML page quick to show: a browser takes about 0.3 to 0.4 s more for a
// page of 5,000 single points than for one of 4 eyes, about as much as for the density
// layer, and about 0.8 s more for 20,000 (bench/page_render.sh, docs/performance.md).

#include <cstdint>
#include <vector>

namespace torivect::report {

inline constexpr std::size_t kMaxSinglePoints = 5'000;
inline constexpr int kDensityCells = 128; // cells along each side of the grid

struct PlotPoint {
  double x = 0.0;
  double y = 0.0;
};

struct PointCloud {
  std::int64_t count = 0;
  std::vector<PlotPoint> points;    // while count <= kMaxSinglePoints
  bool binned = false;              // the grid holds every point instead
  double range = 0.0;               // half the side of the grid
  double inverseSide = 0.0;         // 1 / (2 * range), exact: range is a power of two
  std::vector<std::uint32_t> cells; // kDensityCells squared, row by row from the bottom
  std::uint32_t maximumCellCount = 0;
};

void addPoint(PointCloud& cloud, double x, double y);

// Turns the cloud into its density grid now, as it turns past kMaxSinglePoints; a cloud
// already binned stays as it is. Later points are binned one by one, so the grid ends as
// binnedCloud would make it from all the points at once.
void binCloud(PointCloud& cloud);

// The cloud as a density grid whatever its count, for a plot that draws several clouds
// together and so holds more than kMaxSinglePoints in all.
PointCloud binnedCloud(const PointCloud& cloud);

// The centre of a grid cell and the side of a cell, in dioptres.
double cellSide(const PointCloud& cloud);
PlotPoint cellCentre(const PointCloud& cloud, int column, int row);

// Calls visit(centre, count) for each cell of a binned cloud that holds an eye, row by row
// from the bottom: the centre in dioptres, the count of its eyes.
template <typename Visit> void forEachOccupiedCell(const PointCloud& cloud, Visit visit) {
  for (int row = 0; row < kDensityCells; ++row) {
    for (int column = 0; column < kDensityCells; ++column) {
      const std::uint32_t count = cloud.cells[static_cast<std::size_t>(row) * kDensityCells +
                                              static_cast<std::size_t>(column)];
      if (count != 0) {
        visit(cellCentre(cloud, column, row), count);
      }
    }
  }
}

} // namespace torivect::report
