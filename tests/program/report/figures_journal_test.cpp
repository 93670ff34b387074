// The figures as journals print them: the legends' centroid in two decimals and whole
// degrees with Hotelling's p, the magnitude histograms, the readings' names and the page's
// title (escaped wherever they go), the plots' scales, and the inset that makes a centroid
// ellipse too small to see visible.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/report/report_run.h"
#include "program/report/summary_cells.h"

namespace torivect::testing {
namespace {

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The text of the <desc> element.
std::string descOf(const std::string& svg) {
  const std::size_t start = svg.find("-desc\">");
  const std::size_t end = svg.find("</desc>");
  if (start == std::string::npos || end == std::string::npos) {
    return "(no desc)";
  }
  return svg.substr(start + 7, end - start - 7);
}

// Tight rows: fifty eyes of 1.00 to 1.04 D at 88 to 92 degrees at t0, one of them at 4.5 D at
// t1, which takes the shared scale of t0 and t1 to 5 D.
std::string tightRows() {
  std::string rows;
  for (int i = 0; i < 50; ++i) {
    rows += "1.0" + std::to_string(i % 5) + " " + std::to_string(88 + i / 5 % 5) +
            (i == 0 ? " 4.5 90\n" : " 0.5 90\n");
  }
  return rows;
}

// The worked example (5 eyes) in the legends' style: its t0 centroid is the journals' own
// example; the t1 plot has no centroid axis and no test, and the table keeps three decimals.
TEST(FiguresJournal, LegendsInTheJournalsStyle) {
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), reportFixture("worked-example.txt"));
  ProgramResult result = runReport(dir.path, {"--svg", "plot", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string t0 = readFile(dir.file("plot-t0.svg"));
  EXPECT_NE(t0.find(">centroid 0.68 D @ 93\u00B0 \u00B1 0.72 D, Hotelling p = 0.296</text>"),
            std::string::npos);
  EXPECT_NE(t0.find(">mean absolute magnitude 0.90 \u00B1 0.29 D</text>"), std::string::npos);
  const std::string t1 = readFile(dir.file("plot-t1.svg"));
  EXPECT_NE(t1.find(">centroid 0.00 D \u00B1 0.00 D</text>"), std::string::npos);
  EXPECT_EQ(summaryCells(result.out, "centroid (D)"),
            (std::vector<std::string>{"0.676", "0.000", "0.676"}));

  // A tight cohort: p below 0.001.
  writeFile(dir.file("tight.txt"), tightRows());
  result = runReport(dir.path, {"--svg", "tight", "tight.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(readFile(dir.file("tight-t0.svg")).find(", Hotelling p &lt; 0.001</text>"),
            std::string::npos);
}

// Ten eyes at the edges of the classes, decided on the shown hundredths: 0.2549 is shown as
// 0.25 (first class), 2.004 as 2.00 (the last closed class), 2.006 as 2.01 (the open one).
// Each reading's shares are of its own eyes, in the desc and on the bars.
TEST(FiguresJournal, HistogramsByShownClass) {
  TempDirectory dir;
  const char* t0[] = {"0",    "0.25", "0.2549", "0.26",  "0.50",
                      "0.51", "2.00", "2.004",  "2.006", "3.5"};
  std::string rows;
  for (const char* m : t0) {
    rows += std::string(m) + " 90 0.75 90\n";
  }
  writeFile(dir.file("rows.txt"), rows);
  ProgramResult result = runReport(dir.path, {"--svg", "plot", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  struct Case {
    const char* file;
    const char* t0;
    const char* t1;
  };
  const Case cases[] = {
      {"plot-histogram.svg", "; t0 (n = 10): 30.0 20.0 10.0 0.0 0.0 0.0 0.0 20.0 20.0;",
       "; t1 (n = 10): 0.0 0.0 100.0 0.0 0.0 0.0 0.0 0.0 0.0;"},
      {"plot-cumulative.svg", "; t0 (n = 10): 30.0 50.0 60.0 60.0 60.0 60.0 60.0 80.0 100.0;",
       "; t1 (n = 10): 0.0 0.0 100.0 100.0 100.0 100.0 100.0 100.0 100.0;"},
  };
  for (const Case& c : cases) {
    const std::string svg = readFile(dir.file(c.file));
    const std::string desc = descOf(svg);
    EXPECT_NE(desc.find(c.t0), std::string::npos) << c.file << ": " << desc;
    EXPECT_NE(desc.find(c.t1), std::string::npos) << c.file << ": " << desc;
    // The change has eyes: three readings, 27 bars, each with its percentage.
    EXPECT_NE(desc.find("; the change (n = 10):"), std::string::npos) << c.file;
    EXPECT_EQ(occurrences(svg, "<rect x="), 3u + 27u) << c.file; // the legend's three
    EXPECT_NE(svg.find(">30</text>"), std::string::npos) << c.file;
  }
  const std::string classes = readFile(dir.file("plot-histogram.svg"));
  EXPECT_NE(classes.find(">0.26\u20130.50</text>"), std::string::npos);
  EXPECT_NE(classes.find(">&gt; 2.00</text>"), std::string::npos);
  EXPECT_NE(readFile(dir.file("plot-cumulative.svg")).find(">all</text>"), std::string::npos);
}

// A table without t1 readings: no change to draw, and t1 in the legend without eyes.
TEST(FiguresJournal, HistogramWithoutTheChange) {
  TempDirectory dir;
  writeFile(dir.file("rows.csv"), "c0,a0,c1,a1\n1.00,90,,\n0.50,10,,\n");
  ProgramResult result = runReport(dir.path, {"--svg", "plot", "rows.csv"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string svg = readFile(dir.file("plot-histogram.svg"));
  EXPECT_NE(svg.find(">t1 (n = 0, no eyes)</text>"), std::string::npos);
  EXPECT_EQ(svg.find("the change"), std::string::npos);
  EXPECT_EQ(occurrences(svg, "<rect x="), 2u + 9u); // the legend's two, t0's bars
  EXPECT_NE(descOf(svg).find("; t0 (n = 2): 0.0 50.0 0.0 50.0 0.0 0.0 0.0 0.0 0.0; t1 (n = 0): - "),
            std::string::npos)
      << descOf(svg);
}

// The readings' names and the title stand, escaped, in every title, legend, caption and
// table; the file names stay. (No double quote in the arguments: the Windows runs pass them
// quoted as they are.)
TEST(FiguresJournal, NamesAndTitleEscaped) {
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), reportFixture("worked-example.txt"));
  ProgramResult result =
      runReport(dir.path, {"--names", "Pre <1> & k,Post\top,Change", "--title", "Study <A> & B",
                           "--svg", "plot", "--html", "page.html", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string pre = "Pre &lt;1&gt; &amp; k";
  const std::string t0 = readFile(dir.file("plot-t0.svg"));
  EXPECT_NE(t0.find(">Double-angle plot: " + pre + "</title>"), std::string::npos);
  EXPECT_NE(t0.find(">" + pre + " (plus cylinder)</text>"), std::string::npos);
  EXPECT_NE(descOf(t0).find("Double-angle plot of " + pre + ": 5 eyes"), std::string::npos);
  // The tab, as the summary shows it.
  EXPECT_NE(readFile(dir.file("plot-t1.svg")).find(">Post\\top (plus cylinder)</text>"),
            std::string::npos);
  const std::string histogram = readFile(dir.file("plot-histogram.svg"));
  EXPECT_NE(histogram.find(">" + pre + " (n = 5)</text>"), std::string::npos);
  EXPECT_NE(histogram.find(">Change (n = 5)</text>"), std::string::npos);
  const std::string page = readFile(dir.file("page.html"));
  EXPECT_NE(page.find("<title>Study &lt;A&gt; &amp; B</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Study &lt;A&gt; &amp; B</h1>"), std::string::npos);
  EXPECT_NE(page.find("<figcaption>Double-angle plot of " + pre + ", plus-cylinder axes."),
            std::string::npos);
  EXPECT_NE(page.find("<th>" + pre + "</th><th>Post\\top</th><th>Change</th>"), std::string::npos);
  for (const std::string& text : {t0, histogram, page}) {
    EXPECT_EQ(text.find("<1>"), std::string::npos);
    EXPECT_EQ(text.find("<A>"), std::string::npos);
    EXPECT_EQ(text.find('\t'), std::string::npos);
  }
  // The summary: the names head the columns, and a note names its reading.
  const std::vector<std::string> lines = splitLines(result.out);
  const std::string header = lines.at(3);
  EXPECT_NE(header.find("Pre <1> & k  "), std::string::npos) << header;
  EXPECT_NE(header.find("Post\\top"), std::string::npos) << header;
  EXPECT_NE(result.out.find("\nPost\\top: no ellipses and no test: "), std::string::npos);
  EXPECT_EQ(summaryCells(result.out, "eyes"), (std::vector<std::string>{"5", "5", "5"}));
  EXPECT_EQ(
      directoryEntries(dir.path),
      (std::vector<std::string>{"page.html", "plot-change.svg", "plot-cumulative.svg",
                                "plot-histogram.svg", "plot-t0.svg", "plot-t1.svg", "rows.txt"}));
}

// The ring labels of a plot, inside out: the texts that are a number and " D".
std::string ringLabels(const std::string& svg) {
  std::string labels;
  const std::string end = " D</text>";
  for (std::size_t at = svg.find(end); at != std::string::npos; at = svg.find(end, at + 1)) {
    const std::size_t start = svg.rfind('>', at) + 1;
    const std::string number = svg.substr(start, at - start);
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos) {
      continue;
    }
    if (!labels.empty()) {
      labels += ' ';
    }
    labels += number;
  }
  return labels;
}

// The worked example: t0 and the change reach 4.6 D (the prediction ellipse of 5 eyes), t1
// has no astigmatism.
TEST(FiguresJournal, ScalesChosen) {
  struct Case {
    std::vector<std::string> scale;
    const char* t0;
    const char* t1;
    const char* change;
  };
  const char* wide = "1 2 3 4 5";
  const Case cases[] = {
      {{}, wide, wide, wide},
      {{"--scale", "shared"}, wide, wide, wide},
      {{"--scale", "each"}, wide, "0.25 0.50 0.75 1.00", wide},
      {{"--scale", "3.3"}, "1 2 3 3.3", "1 2 3 3.3", "1 2 3 3.3"},
      {{"--scale", "1.25 D"},
       "0.25 0.50 0.75 1.00 1.25",
       "0.25 0.50 0.75 1.00 1.25",
       "0.25 0.50 0.75 1.00 1.25"},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    writeFile(dir.file("rows.txt"), reportFixture("worked-example.txt"));
    std::vector<std::string> arguments = c.scale;
    arguments.insert(arguments.end(), {"--svg", "plot", "rows.txt"});
    ProgramResult result = runReport(dir.path, arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string name = c.scale.empty() ? "(default)" : c.scale.back();
    EXPECT_EQ(ringLabels(readFile(dir.file("plot-t0.svg"))), c.t0) << name;
    EXPECT_EQ(ringLabels(readFile(dir.file("plot-t1.svg"))), c.t1) << name;
    EXPECT_EQ(ringLabels(readFile(dir.file("plot-change.svg"))), c.change) << name;
    EXPECT_EQ(readFile(dir.file("plot-t0.svg")).find(" not drawn</text>"), std::string::npos)
        << name;
  }
  // A scale that leaves eyes out says how many, by their shown magnitudes: 1.00, 0.75, 1.25
  // and 1.00 lie beyond 0.5 D, 0.50 does not; t1 has none.
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), reportFixture("worked-example.txt"));
  ProgramResult result = runReport(dir.path, {"--scale", "0.5", "--svg", "plot", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(readFile(dir.file("plot-t0.svg")).find(">4 eyes beyond 0.5 D, not drawn</text>"),
            std::string::npos);
  EXPECT_EQ(readFile(dir.file("plot-t1.svg")).find(" not drawn</text>"), std::string::npos);
}

// Option values the report cannot take.
TEST(FiguresJournal, NamesAndScalesRefused) {
  const std::vector<std::pair<std::string, std::string>> rows = {{"a.txt", "1 2 3 4\n"}};
  const std::string names = "\" is not three names (t0, t1 and the change) separated by commas "
                            "(see --help)";
  const std::string scales = "\" is none of shared, each and a number of dioptres above 0 and at "
                             "most 100 (see --help)";
  const RefusedRun cases[] = {
      {"two names", rows, {"--names", "a,b", "a.txt"}, "torivect-report: --names: \"a,b" + names},
      {"four names",
       rows,
       {"--names", "a,b,c,d", "a.txt"},
       "torivect-report: --names: \"a,b,c,d" + names},
      {"a blank name",
       rows,
       {"--names", "a, ,c", "a.txt"},
       "torivect-report: --names: \"a, ,c" + names},
      {"scale zero", rows, {"--scale", "0", "a.txt"}, "torivect-report: --scale: \"0" + scales},
      {"negative scale",
       rows,
       {"--scale", "-2", "a.txt"},
       "torivect-report: --scale: \"-2" + scales},
      {"scale past 100",
       rows,
       {"--scale", "101", "a.txt"},
       "torivect-report: --scale: \"101" + scales},
      {"scale of a word",
       rows,
       {"--scale", "wide", "a.txt"},
       "torivect-report: --scale: \"wide" + scales},
      {"scale with a comma",
       rows,
       {"--scale", "2,5", "a.txt"},
       "torivect-report: --scale: \"2,5" + scales},
      {"scale of degrees",
       rows,
       {"--scale", "2 deg", "a.txt"},
       "torivect-report: --scale: \"2 deg" + scales},
  };
  for (const RefusedRun& c : cases) {
    expectRefused(c);
  }
}

// The last dashed ellipse (the centroid's, drawn last: in the inset where there is one) and
// whether the plot has an inset, with its factor.
struct DrawnCentroid {
  double rx = 0.0;
  double ry = 0.0;
  std::string factor; // "" without an inset
};

// The value of the attribute in the element's text, or "".
std::string attribute(const std::string& element, const std::string& name) {
  const std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) {
    return "";
  }
  const std::size_t start = at + name.size() + 3;
  return element.substr(start, element.find('"', start) - start);
}

DrawnCentroid drawnCentroid(const std::string& svg) {
  DrawnCentroid drawn;
  for (std::size_t at = svg.find("<ellipse "); at != std::string::npos;
       at = svg.find("<ellipse ", at + 1)) {
    const std::string element = svg.substr(at, svg.find("/>", at) - at);
    if (attribute(element, "stroke-dasharray") == "6 4") {
      drawn.rx = std::stod(attribute(element, "rx"));
      drawn.ry = std::stod(attribute(element, "ry"));
    }
  }
  const std::string factor = ">centre \u00D7";
  const std::size_t at = svg.find(factor);
  if (at != std::string::npos) {
    const std::size_t start = at + factor.size();
    drawn.factor = svg.substr(start, svg.find('<', start) - start);
  }
  return drawn;
}

// On the 5 D scale the t0 centroid ellipse of the tight rows (0.018 by 0.005 D) would be 1.4
// px across, so the plot magnifies the centre 20 times (the round factor that keeps it within
// half the inset), where it is 29 px across. On a 1.25 D scale it is 5.8 px across and needs
// no inset, nor does the worked example's.
TEST(FiguresJournal, InsetWhereTheCentroidEllipseIsTooSmall) {
  const std::string tight = tightRows();
  struct Case {
    const char* name;
    std::string rows;
    std::vector<std::string> options;
    const char* factor;
  };
  const Case cases[] = {
      {"tight, 5 D", tight, {}, "20"},
      {"tight, 1.25 D", tight, {"--scale", "1.25"}, ""},
      {"worked example", reportFixture("worked-example.txt"), {}, ""},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    writeFile(dir.file("rows.txt"), c.rows);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--svg", "plot", "rows.txt"});
    ProgramResult result = runReport(dir.path, arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string svg = readFile(dir.file("plot-t0.svg"));
    const DrawnCentroid drawn = drawnCentroid(svg);
    EXPECT_EQ(drawn.factor, c.factor) << c.name;
    EXPECT_GE(2.0 * std::max(drawn.rx, drawn.ry), 4.0) << c.name;
    EXPECT_EQ(svg.find("-inset-area") != std::string::npos, *c.factor != '\0') << c.name;
    EXPECT_EQ(descOf(svg).find(std::string("; an inset shows the centre magnified ") + c.factor +
                               " times.") != std::string::npos,
              *c.factor != '\0')
        << c.name << ": " << descOf(svg);
  }
}

// Two groups, one of them tight: the grouped plot magnifies the centre round the tight
// group's centroid, its points in its colour and symbol.
TEST(FiguresJournal, InsetOfAGroupedPlot) {
  TempDirectory dir;
  writeFile(dir.file("a.txt"), tightRows());
  writeFile(
      dir.file("b.txt"),
      "3 0 0.5 90\n2.5 20 1 90\n2 170 0.25 90\n2.5 10 0.5 80\n1.5 5 0.75 100\n2 175 0.5 95\n");
  ProgramResult result =
      runReport(dir.path, {"--group-per-file", "--svg", "plot", "a.txt", "b.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string svg = readFile(dir.file("plot-t0.svg"));
  EXPECT_EQ(drawnCentroid(svg).factor, "20");
  const std::string inset = svg.substr(svg.find("t0-inset-area"));
  EXPECT_NE(inset.find("<g fill=\"#0072B2\" fill-opacity=\"0.55\""), std::string::npos);
  EXPECT_NE(inset.find("fill=\"#0072B2\" stroke=\"#000000\" stroke-width=\"0.75\""),
            std::string::npos);
}

} // namespace
} // namespace torivect::testing
