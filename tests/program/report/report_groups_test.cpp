// Groups: the worked example of two groups against figures computed without the report
// (two_groups.py, its output committed as data/two-groups.expected), its summary byte for
// byte, the limit of 8 groups, the notes where a two-sample test cannot be done, and, in
// process, the groups a cohort gathers and the distribution functions the tests rest on.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "program/report/report_run.h"
#include "program/report/summary_cells.h"
#include "report/cohort.h"
#include "report/distributions.h"
#include "report/two_sample_test.h"

namespace torivect::testing {
namespace {

// The cell of a grouped summary: in the table whose title line starts with `title`, the line
// whose label (without its leading blanks) is `label`, the column named `column`. Empty when
// there is none.
std::string groupedCell(const std::string& summary, const std::string& title,
                        const std::string& label, const std::string& column) {
  const std::vector<std::string> lines = splitLines(summary);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(title + "  ", 0) != 0 || (i > 0 && !lines[i - 1].empty())) {
      continue;
    }
    const std::vector<std::string> columns = wideSplit(lines[i].substr(title.size()));
    for (std::size_t k = i + 1; k < lines.size() && !lines[k].empty(); ++k) {
      const std::string line = lines[k].substr(lines[k].find_first_not_of(' '));
      if (line.rfind(label + "  ", 0) != 0) {
        continue;
      }
      const std::vector<std::string> cells = wideSplit(line.substr(label.size()));
      for (std::size_t c = 0; c < columns.size() && c < cells.size(); ++c) {
        if (columns[c] == column) {
          return cells[c];
        }
      }
    }
  }
  return "";
}

// Five eyes against six, each file a group named on the command line: every figure the
// independent calculation gives is the summary's within half a unit of its last decimal (a
// hair more for the change, which carries the batch run's single-precision arithmetic), and
// a p shown as "< 0.001" is below 0.001. Each failing figure is reported on its own.
TEST(ReportGroups, WorkedExampleOfTwoGroups) {
  TempDirectory dir;
  writeFile(dir.file("groups-a.txt"), reportFixture("groups-a.txt"));
  writeFile(dir.file("groups-b.txt"), reportFixture("groups-b.txt"));
  ProgramResult result = runReport(dir.path, {"--group-per-file", "--group-name", "A",
                                              "--group-name", "B", "groups-a.txt", "groups-b.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, reportFixture("two-groups.out"));

  int figures = 0;
  for (const std::string& row : splitLines(reportFixture("two-groups.expected"))) {
    std::vector<std::string> field;
    std::istringstream fields(row);
    for (std::string f; std::getline(fields, f, '\t');) {
      field.push_back(f);
    }
    ASSERT_EQ(field.size(), 5u) << row;
    const std::string& table = field[0];
    const double exact = std::stod(field[3]);
    const int decimals = std::stoi(field[4]);
    const std::string shown = groupedCell(result.out, table, field[1], field[2]);
    ++figures;
    if (shown == "< 0.001") {
      EXPECT_LT(exact, 0.001) << row;
      continue;
    }
    const bool change = table == "change" || field[2] == "change";
    const double tolerance =
        0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9) + (change ? 2e-5 * std::fabs(exact) : 0.0);
    char* end = nullptr;
    const double value = std::strtod(shown.c_str(), &end);
    if (shown.empty() || *end != '\0') {
      ADD_FAILURE() << row << ": the summary shows \"" << shown << "\"";
      continue;
    }
    EXPECT_LE(std::fabs(value - exact), tolerance) << row << ": the summary shows " << shown;
  }
  EXPECT_EQ(figures, 54);
}

struct GroupCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> arguments;
  int exitStatus;
  std::vector<std::string> lines; // on standard error for status 2, else in the summary
};

// The limit of 8 groups, a single group (no pair to test), and the notes that say why a
// two-sample test is not done: too few eyes (a group of one, four eyes in all for Hotelling,
// two in each group for Welch) and no spread (all eyes of both groups on one line of the plot;
// the same magnitude throughout).
TEST(ReportGroups, LimitAndTestsThatCannotBeDone) {
  std::vector<std::pair<std::string, std::string>> nine;
  std::vector<std::string> nineNames = {"--group-per-file"};
  for (int i = 1; i <= 9; ++i) {
    nine.emplace_back("g" + std::to_string(i) + ".txt", "1 " + std::to_string(10 * i) + " 0 0\n");
    nineNames.push_back("g" + std::to_string(i) + ".txt");
  }
  std::vector<std::string> eightNames(nineNames.begin(), nineNames.end() - 1);
  const GroupCase cases[] = {
      {"a 9th group",
       nine,
       nineNames,
       2,
       {"g9.txt:1: group \"g9.txt\" would be group 9; the report compares at most 8 groups"}},
      {"8 groups are fine",
       nine,
       eightNames,
       0,
       {"g7.txt against g8.txt",
        "g1.txt against g8.txt, t0: no Welch test: it needs at least 2 eyes in each group, "
        "there are 1 and 1."}},
      {"one eye against three",
       {{"a.txt", "1 90 0.5 90\n"}, {"b.txt", "1 90 0.5 90\n2 45 1 40\n1.5 10 1 20\n"}},
       {"--group-per-file", "a.txt", "b.txt"},
       0,
       {"a.txt against b.txt, t0: no Welch test: it needs at least 2 eyes in each group, there "
        "are 1 and 3."}},
      {"two eyes against one",
       {{"a.txt", "1 90 0.5 90\n2 45 1 40\n"}, {"b.txt", "1.5 10 1 20\n"}},
       {"--group-per-file", "a.txt", "b.txt"},
       0,
       {"a.txt against b.txt, t1: no Hotelling test: it needs at least 4 eyes in the two groups "
        "and one in each, there are 2 and 1."}},
      {"one group",
       {{"a.txt", "1 90 0.5 90\n2 45 1 40\n1.5 10 1 20\n"}},
       {"--group-per-file", "a.txt"},
       0,
       {"t0                                                                pooled           a.txt",
        "two-sample tests: none, there is only one group."}},
      {"all on one line of the plot, the same magnitude",
       {{"a.txt", "1 90 1 90\n1 0 1 0\n"}, {"b.txt", "1 90 1 90\n1 0 1 0\n1 90 1 90\n"}},
       {"--group-per-file", "--group-name", "x", "--group-name", "y", "a.txt", "b.txt"},
       0,
       {"x against y, t0: no Hotelling test: the pooled covariance is singular (det S <= 1e-9 "
        "(trace S)^2).",
        "x against y, t0: no Welch test: the magnitudes have no spread in either group."}},
  };
  for (const GroupCase& c : cases) {
    TempDirectory dir;
    for (const auto& [name, bytes] : c.files) {
      writeFile(dir.file(name), bytes);
    }
    ProgramResult result = runReport(dir.path, c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.name << "\n" << result.err;
    const std::vector<std::string> have =
        c.exitStatus == 2 ? errorLines(result) : splitLines(result.out);
    for (const std::string& line : c.lines) {
      EXPECT_NE(std::find(have.begin(), have.end(), line), have.end())
          << c.name << ": no line \"" << line << "\" in\n"
          << (c.exitStatus == 2 ? result.err : result.out);
    }
    if (c.exitStatus == 2) {
      EXPECT_EQ(result.out, "") << c.name;
    }
  }
}

// The lines of an SVG between the line that starts with `start` and the next "</g>".
std::vector<std::string> groupLines(const std::string& svg, const std::string& start) {
  std::vector<std::string> result;
  const std::vector<std::string> lines = splitLines(svg);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(start, 0) == 0) {
      for (std::size_t k = i + 1; k < lines.size() && lines[k] != "</g>"; ++k) {
        result.push_back(lines[k]);
      }
      break;
    }
  }
  return result;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// A grouped plot: each group's points in its own colour and symbol (a circle for the first,
// a path for the others), its centroid and, where it has them, its two ellipses in its colour,
// and a legend line each; with 8 groups the plot grows so that the legend stays inside it; past
// the single-point limit in all, every group is a density layer.
TEST(ReportGroups, PlotsGroupByGroup) {
  TempDirectory dir;
  writeFile(dir.file("a.txt"), "1 90 0.5 90\n0.75 80 0.25 85\n1.25 100 0.5 95\n1 95 0.5 105\n");
  writeFile(dir.file("b.txt"), "2 10 1 20\n1.5 170 0.75 160\n2.5 5 1.25 15\n");
  writeFile(dir.file("c.txt"), "1 45 1 45\n1.5 50 1 40\n");
  ProgramResult result =
      runReport(dir.path, {"--group-per-file", "--svg", "p", "a.txt", "b.txt", "c.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string svg = readFile(dir.file("p-t0.svg"));
  struct Group {
    const char* colour;
    const char* element;
    std::size_t eyes;
    std::size_t ellipses;
    const char* legend;
  };
  const Group groups[] = {
      {"#0072B2", "<circle ", 4, 2, ">a.txt: n = 4, centroid "},
      {"#D55E00", "<path ", 3, 2, ">b.txt: n = 3, centroid "},
      {"#009E73", "<path ", 2, 0, ">c.txt: n = 2, centroid "},
  };
  for (const Group& g : groups) {
    const std::vector<std::string> points =
        groupLines(svg, "<g fill=\"" + std::string(g.colour) + "\" fill-opacity=\"0.55\"");
    EXPECT_EQ(points.size(), g.eyes) << g.colour;
    for (const std::string& point : points) {
      EXPECT_EQ(point.rfind(g.element, 0), 0u) << g.colour << ": " << point;
    }
    // The legend draws its ellipse samples in grey: these are the group's ellipses.
    EXPECT_EQ(occurrences(svg, "stroke=\"" + std::string(g.colour) + "\" stroke-width=\"2\""),
              g.ellipses)
        << g.colour;
    EXPECT_EQ(occurrences(svg, "fill=\"" + std::string(g.colour) +
                                   "\" stroke=\"#000000\" stroke-width=\"0.75\""),
              1u)
        << g.colour << ": one centroid";
    EXPECT_EQ(occurrences(svg, g.legend), 1u) << g.legend;
  }
  EXPECT_NE(svg.find("no ellipses</text>"), std::string::npos);
  EXPECT_NE(svg.find(" height=\"600\" "), std::string::npos);

  std::vector<std::string> arguments = {"--group-per-file", "--svg", "q"};
  for (int i = 1; i <= 8; ++i) {
    const std::string name = "g" + std::to_string(i) + ".txt";
    writeFile(dir.file(name), "1 " + std::to_string(20 * i) + " 0.5 0\n");
    arguments.push_back(name);
  }
  result = runReport(dir.path, arguments);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string eight = readFile(dir.file("q-change.svg"));
  EXPECT_NE(eight.find(" height=\"680\" viewBox=\"0 0 520 680\""), std::string::npos);
  double lowest = 0.0;
  for (std::size_t at = eight.find("<text x=\"46\" y=\""); at != std::string::npos;
       at = eight.find("<text x=\"46\" y=\"", at + 1)) {
    lowest = std::max(lowest, std::stod(eight.substr(at + 16)));
  }
  EXPECT_GT(lowest, 600.0);
  EXPECT_LE(lowest + 12.0, 680.0);
  EXPECT_EQ(occurrences(eight, "fill-opacity=\"0.55\""), 8u);

  // Two groups of 2501 eyes: each under the single-point limit of 5,000, together over it, so
  // both are drawn as density layers.
  std::string rows;
  for (int i = 0; i < 2501; ++i) {
    rows += std::to_string(1 + i % 3) + " " + std::to_string(i % 180) + " 0.5 " +
            std::to_string((7 * i) % 180) + "\n";
  }
  writeFile(dir.file("d1.txt"), rows);
  writeFile(dir.file("d2.txt"), rows);
  result = runReport(dir.path, {"--group-per-file", "--svg", "d", "d1.txt", "d2.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string dense = readFile(dir.file("d-t1.svg"));
  EXPECT_EQ(occurrences(dense, "fill-opacity=\"0.55\""), 0u);
  EXPECT_EQ(occurrences(dense, ": n = 2501 (density), centroid "), 2u);
  EXPECT_GT(occurrences(dense, "<rect "), 2u);
  EXPECT_LT(dense.size(), 2u * 128u * 128u * 100u);
}

} // namespace
} // namespace torivect::testing

namespace torivect::report {
namespace {

EyeOrigin origin(const std::string& group, std::int64_t row) {
  EyeOrigin o;
  o.file = "cohort.csv";
  o.row = row;
  o.group = group;
  return o;
}

// The groups of a table's group column: in the order first seen, each eye in the pooled
// samples and in its own group's; a row left out still brings its group in, with no eye.
TEST(ReportGroups, EyesGoIntoTheirGroups) {
  Cohort cohort;
  cohort.grouped = true;
  const CohortRow eye = makeCohortRow(1.0f, 90.0f, 0.5f, 90.0f);
  const CohortRow leftOut = makeCohortRow(std::nanf(""), 90.0f, 0.5f, 90.0f);
  addRow(cohort, origin("toric", 2), eye);
  addRow(cohort, origin("control", 3), eye);
  addRow(cohort, origin("toric", 4), eye);
  addRow(cohort, origin("", 5), eye);
  addRow(cohort, origin("late", 6), leftOut);
  ASSERT_EQ(cohort.groups.size(), 4u);
  const char* names[] = {"toric", "control", "", "late"};
  const std::int64_t eyes[] = {2, 1, 1, 0};
  for (std::size_t g = 0; g < 4; ++g) {
    EXPECT_EQ(cohort.groups[g].name, names[g]);
    for (Reading reading : kReadings) {
      EXPECT_EQ(cohort.groups[g].samples[static_cast<std::size_t>(reading)].n, eyes[g])
          << names[g] << " " << readingName(reading);
    }
  }
  EXPECT_EQ(sampleOf(cohort, Reading::T0).n, 4);
  EXPECT_EQ(cohort.rowsLeftOut, 1);

  Cohort plain;
  addRow(plain, origin("toric", 2), eye);
  EXPECT_TRUE(plain.groups.empty());
}

// The two-sided t tail against closed forms for 1, 2 and 3 degrees of freedom and the 97.5%
// quantiles of tables, and the incomplete beta function on both sides of its switch of continued
// fraction (I_x(a, 1) = x^a, I_x(1, b) = 1 - (1-x)^b), for a non-whole a too.
TEST(ReportGroups, SpecialFunctions) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* name;
    double value;
    double expected;
  };
  const double t = 2.5;
  const Case cases[] = {
      {"t, 1 df", tTwoSidedP(t, 1.0), 1.0 - 2.0 / pi * std::atan(t)},
      {"t, 2 df", tTwoSidedP(t, 2.0), 1.0 - t / std::sqrt(2.0 + t * t)},
      {"t, 3 df", tTwoSidedP(t, 3.0),
       1.0 - 2.0 / pi * (std::atan(t / std::sqrt(3.0)) + t / std::sqrt(3.0) / (1.0 + t * t / 3.0))},
      {"t, 3 df, small t", tTwoSidedP(0.1, 3.0),
       1.0 - 2.0 / pi *
                 (std::atan(0.1 / std::sqrt(3.0)) + 0.1 / std::sqrt(3.0) / (1.0 + 0.01 / 3.0))},
      {"t(0.975; 30)", tTwoSidedP(2.042272456301238, 30.0), 0.05},
      {"t(0.975; 120)", tTwoSidedP(1.979930405082423, 120.0), 0.05},
      {"t = 0", tTwoSidedP(0.0, 7.3), 1.0},
      {"I_0.3(2.5, 1)", incompleteBeta(0.3, 2.5, 1.0), std::pow(0.3, 2.5)},
      {"I_0.9(2.5, 1)", incompleteBeta(0.9, 2.5, 1.0), std::pow(0.9, 2.5)},
      {"I_0.2(1, 3.5)", incompleteBeta(0.2, 1.0, 3.5), 1.0 - std::pow(0.8, 3.5)},
      {"I_0.95(1, 3.5)", incompleteBeta(0.95, 1.0, 3.5), 1.0 - std::pow(0.05, 3.5)},
      {"I_0.5(4.2, 4.2)", incompleteBeta(0.5, 4.2, 4.2), 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.value, c.expected, 1e-7 * std::fabs(c.expected) + 1e-13) << c.name;
  }
}

} // namespace
} // namespace torivect::report
