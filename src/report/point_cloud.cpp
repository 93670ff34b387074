#include "report/point_cloud.h"

#include <algorithm>
#include <cmath>

namespace torivect::report {
namespace {

constexpr auto kCells = static_cast<std::size_t>(kDensityCells);

bool inside(double range, double x, double y) {
  return std::fabs(x) < range && std::fabs(y) < range;
}

// Doubles the range: the old grid becomes the middle half of the new one, each new cell the
// sum of two by two old cells.
void doubleRange(PointCloud& cloud) {
  std::vector<std::uint32_t> merged(kCells * kCells, 0);
  std::uint32_t maximum = 0;
  for (std::size_t row = 0; row < kCells; ++row) {
    for (std::size_t column = 0; column < kCells; ++column) {
      std::size_t newRow = kCells / 4 + row / 2;
      std::size_t newColumn = kCells / 4 + column / 2;
      std::uint32_t& cell = merged[newRow * kCells + newColumn];
      cell += cloud.cells[row * kCells + column];
      maximum = cell > maximum ? cell : maximum;
    }
  }
  cloud.cells.swap(merged);
  cloud.range *= 2.0;
  cloud.inverseSide *= 0.5;
  cloud.maximumCellCount = maximum;
}

// The product with inverseSide, 1 / (2 * range) and exact as range is a power of two, is the
// quotient by 2 * range, rounded alike: both are the one exact value, rounded once.
std::size_t cellIndex(double coordinate, double range, double inverseSide) {
  double position = (coordinate + range) * inverseSide * static_cast<double>(kCells);
  auto index = static_cast<std::size_t>(position < 0.0 ? 0.0 : position);
  return index < kCells ? index : kCells - 1;
}

void binPoint(PointCloud& cloud, double x, double y) {
  while (!inside(cloud.range, x, y)) {
    doubleRange(cloud);
  }
  std::uint32_t& cell = cloud.cells[cellIndex(y, cloud.range, cloud.inverseSide) * kCells +
                                    cellIndex(x, cloud.range, cloud.inverseSide)];
  ++cell;
  cloud.maximumCellCount = cell > cloud.maximumCellCount ? cell : cloud.maximumCellCount;
}

void startBinning(PointCloud& cloud) {
  cloud.binned = true;
  cloud.range = 0.25;
  cloud.inverseSide = 2.0;
  cloud.cells.assign(kCells * kCells, 0);
  cloud.maximumCellCount = 0;
  for (const PlotPoint& p : cloud.points) {
    binPoint(cloud, p.x, p.y);
  }
  std::vector<PlotPoint>().swap(cloud.points);
}

} // namespace

void addPoint(PointCloud& cloud, double x, double y) {
  ++cloud.count;
  if (cloud.binned) {
    binPoint(cloud, x, y);
    return;
  }
  if (cloud.points.size() == cloud.points.capacity()) {
    // Grown by doubling but never past the most it holds before binning: a vector left to
    // double would take 32768 places for those 20,001, in every cloud of every group.
    const std::size_t doubled = 2 * cloud.points.size();
    cloud.points.reserve(doubled < 64 ? 64 : std::min(doubled, kMaxSinglePoints + 1));
  }
  cloud.points.push_back({x, y});
  if (cloud.points.size() > kMaxSinglePoints) {
    startBinning(cloud);
  }
}

void binCloud(PointCloud& cloud) {
  if (!cloud.binned) {
    startBinning(cloud);
  }
}

PointCloud binnedCloud(const PointCloud& cloud) {
  PointCloud copy = cloud;
  if (!copy.binned) {
    startBinning(copy);
  }
  return copy;
}

double cellSide(const PointCloud& cloud) {
  return 2.0 * cloud.range / static_cast<double>(kCells);
}

PlotPoint cellCentre(const PointCloud& cloud, int column, int row) {
  double side = cellSide(cloud);
  return {-cloud.range + (column + 0.5) * side, -cloud.range + (row + 0.5) * side};
}

} // namespace torivect::report
