// The ellipse of the eyes is a 95% prediction ellipse for the cohort's own n, not the
// large-sample contour sqrt(5.991465 lambda), and the plot and the table name it so.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program/report/report_run.h"
#include "program/report/summary_cells.h"
#include "report/cohort_statistics.h"
#include "report/distributions.h"

namespace torivect::testing {
namespace {

using namespace report;

// n eyes of magnitudes 0.5 to 1.5 at axes spread round 90.
VectorSample spreadSample(int n) {
  VectorSample sample;
  for (int i = 0; i < n; ++i) {
    double m = 0.5 + static_cast<double>(i % 11) / 10.0;
    double axis = 80.0 + static_cast<double>((i * 7) % 21);
    EyeVector eye = eyeVector(m, axis);
    eye.shownHundredths = std::rint(m * 100.0);
    eye.classAxis = eye.axis;
    addEye(sample, eye);
  }
  return sample;
}

// The semi-axes against the large-sample ones, sqrt(5.991465 lambda): 2.26 times as long
// for 5 eyes, nearly the same for 1000. The minor axis scales alike.
TEST(FiguresEllipse, PredictionEllipseAgainstTheLargeSampleContour) {
  struct Case {
    int n;
    double ratio;
    double tolerance;
  };
  const Case cases[] = {{5, 2.2587, 0.0005}, {30, 1.0924, 0.0005}, {1000, 1.0025, 0.0005}};
  for (const Case& c : cases) {
    VectorSample sample = spreadSample(c.n);
    VectorStatistics s = summarise(sample);
    ASSERT_EQ(s.ellipseStatus, EllipseStatus::Available) << c.n;
    const double n = static_cast<double>(c.n);
    const double sxx = sample.comomentXX / (n - 1.0);
    const double syy = sample.comomentYY / (n - 1.0);
    const double sxy = sample.comomentXY / (n - 1.0);
    const double root = std::hypot((sxx - syy) / 2.0, sxy);
    const double major = std::sqrt(5.991465 * ((sxx + syy) / 2.0 + root));
    const double minor = std::sqrt(5.991465 * ((sxx + syy) / 2.0 - root));
    EXPECT_NEAR(s.dataEllipse.major / major, c.ratio, c.tolerance) << c.n;
    EXPECT_NEAR(s.dataEllipse.minor / minor, c.ratio, c.tolerance) << c.n;
  }
}

// The F quantile and tail against printed tables, and each other.
TEST(FiguresEllipse, FQuantileAndTail) {
  struct Case {
    double m;
    double quantile;
  };
  const Case cases[] = {{1, 199.5}, {3, 9.552}, {10, 4.103}, {30, 3.316}, {120, 3.072}};
  for (const Case& c : cases) {
    const double f = fQuantile95TwoDegrees(c.m);
    EXPECT_NEAR(f, c.quantile, 0.0006 * c.quantile) << c.m;
    EXPECT_NEAR(fUpperTailTwoDegrees(f, c.m), 0.05, 1e-12) << c.m;
  }
}

// The worked example (5 eyes): the table, the legend and the plot's description name the
// ellipse, with semi-axes 2.26 times those of the 95% contour (1.676 and 0.565); the centroid
// ellipse stays as it is.
TEST(FiguresEllipse, NamedInTheTableAndThePlot) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/rows.txt", reportFixture("worked-example.txt"));
  ProgramResult result = runReport(dir, {"--svg", "plot", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(summaryCells(result.out, "95% prediction ellipse of the eyes, major semi-axis (D)"),
            (std::vector<std::string>{"3.785", "-", "3.785"}));
  EXPECT_EQ(summaryCells(result.out, "95% prediction ellipse of the eyes, minor semi-axis (D)"),
            (std::vector<std::string>{"1.276", "-", "1.276"}));
  EXPECT_EQ(summaryCells(result.out, "95% centroid ellipse, major semi-axis (D)"),
            (std::vector<std::string>{"1.545", "-", "1.545"}));
  EXPECT_EQ(result.out.find("data ellipse"), std::string::npos);
  std::string svg = readFile(dir + "/plot-t0.svg");
  EXPECT_NE(svg.find(">95% prediction ellipse of the eyes</text>"), std::string::npos);
  EXPECT_NE(svg.find("; 95% prediction ellipse of the eyes 3.785 by 1.276 D.</desc>"),
            std::string::npos);
  EXPECT_EQ(svg.find("data ellipse"), std::string::npos);
  removeTree(dir);
}

// Eyes on one line of the plot leave a determinant of rounding size; the note says which
// threshold judged it singular.
TEST(FiguresEllipse, SingularNoteStatesTheThreshold) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/rows.txt", reportFixture("one-axis.txt"));
  ProgramResult result = runReport(dir, {"rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find("\nchange: no ellipses and no test: the eyes lie on one point or one "
                            "line of the plot (singular covariance: det S <= 1e-9 (trace S)^2).\n"),
            std::string::npos)
      << result.out;
  removeTree(dir);
}

} // namespace
} // namespace torivect::testing
