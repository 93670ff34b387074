// Ring labels carry the decimals their step needs: steps of 2.5 x 10^k are not rounded away.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program/report/report_run.h"
#include "report/double_angle_plot.h"

namespace torivect::testing {
namespace {

// The labels of every ring of the scale an extent gets, as the plot makes them.
TEST(FiguresRingLabels, EachStepWithItsDecimals) {
  struct Case {
    double extent;
    std::string labels; // ring by ring
  };
  const Case cases[] = {
      {11.0, "2.5 5.0 7.5 10.0 12.5"},
      {0.1, "0.025 0.050 0.075 0.100"},
      {1.1, "0.25 0.50 0.75 1.00 1.25"},
      {0.04, "0.01 0.02 0.03 0.04"},
      {2.35, "0.5 1.0 1.5 2.0 2.5"},
      {4.9, "1 2 3 4 5"},
      {7.0, "2 4 6 8"},
      {110.0, "25 50 75 100 125"},
      {1100.0, "250 500 750 1000 1250"},
  };
  for (const Case& c : cases) {
    report::PlotScale scale = report::plotScale(c.extent);
    std::string labels;
    const auto rings = static_cast<int>(std::lround(scale.radius / scale.step));
    for (int k = 1; k <= rings; ++k) {
      if (k > 1) {
        labels += ' ';
      }
      labels += report::ringLabel(k * scale.step, scale.step);
    }
    EXPECT_EQ(labels, c.labels) << c.extent;
  }
}

// The row 11 0 0 0 draws t0 and the change with rings every 2.5 D.
TEST(FiguresRingLabels, QuarterTenStepsInThePlot) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/rows.txt", "11 0 0 0\n");
  ProgramResult result = runReport(dir, {"--svg", "plot", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  for (const char* reading : {"t0", "change"}) {
    std::string svg = readFile(dir + "/plot-" + reading + ".svg");
    std::size_t at = 0;
    for (const char* label : {">2.5 D<", ">5.0 D<", ">7.5 D<", ">10.0 D<", ">12.5 D<"}) {
      at = svg.find(label, at);
      EXPECT_NE(at, std::string::npos) << reading << ": " << label;
    }
  }
  removeTree(dir);
}

} // namespace
} // namespace torivect::testing
