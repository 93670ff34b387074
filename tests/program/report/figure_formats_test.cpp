// The figures as PDF and PNG (--pdf, --png, --dpi): a PDF is one vector page of its SVG's
// size, a PNG that size times dpi / 96; the refusals of the options; a figure that cannot be
// written leaves every output as it was. A build without librsvg and cairo refuses the
// options as not built.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "program/report/report_run.h"
#include "report/figure_render.h"

namespace torivect::testing {
namespace {

// The width and height attributes of the first <svg> element, in pixels.
struct PixelSize {
  long width = 0;
  long height = 0;
};

long attributeOf(const std::string& svg, const std::string& name) {
  const std::size_t start = svg.find("<svg ");
  const std::size_t at = svg.find(" " + name + "=\"", start);
  if (start == std::string::npos || at == std::string::npos) {
    return -1;
  }
  return std::stol(svg.substr(at + name.size() + 3));
}

PixelSize svgSize(const std::string& svg) {
  return {attributeOf(svg, "width"), attributeOf(svg, "height")};
}

// The size in the PNG's header chunk (IHDR), or -1 x -1 for bytes that are no PNG.
PixelSize pngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0) {
    return {-1, -1};
  }
  auto number = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = value << 8 | static_cast<unsigned char>(png[at + i]);
    }
    return static_cast<long>(value);
  };
  return {number(16), number(20)};
}

// The line of a tool's output that starts with `key`, without the key and the blanks after it.
std::string lineOf(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, key.size(), key) == 0) {
      return line.substr(line.find_first_not_of(' ', key.size()));
    }
  }
  return "(no " + key + " line)";
}

std::string points(long pixels) {
  std::ostringstream text;
  text << static_cast<double>(pixels) * 72.0 / 96.0;
  return text.str();
}

struct FigureRun {
  std::string name;
  std::vector<std::string> files; // fixtures in tests/report/data
  std::vector<std::string> options;
};

const std::vector<FigureRun>& figureRuns() {
  static const std::vector<FigureRun> runs = {
      {"one cohort", {"worked-example.txt"}, {}},
      {"two groups", {"groups-a.txt", "groups-b.txt"}, {"--group-per-file"}},
  };
  return runs;
}

constexpr const char* kReadings[] = {"t0", "t1", "change"};

// Each plot as PDF: one page of the SVG's width and height in points (px * 72 / 96, as
// pdfinfo reports it), drawn as vectors (no image inside, the text in fonts).
TEST(FigureFormats, PdfIsOneVectorPageOfTheSvgSize) {
  if (!report::figureRenderingBuilt()) {
    GTEST_SKIP() << "PDF figures not built (no librsvg and cairo)";
  }
  const std::string pdfinfo = TORIVECT_PDFINFO;
  const std::string pdfimages = TORIVECT_PDFIMAGES;
  if (pdfinfo.empty() || pdfimages.empty()) {
    GTEST_SKIP() << "pdfinfo or pdfimages not found (Debian package poppler-utils)";
  }
  for (const FigureRun& run : figureRuns()) {
    TempDirectory dir;
    std::vector<std::string> arguments = run.options;
    arguments.insert(arguments.end(), {"--svg", "s", "--pdf", "p"});
    for (const std::string& file : run.files) {
      writeFile(dir.file(file), reportFixture(file));
      arguments.push_back(file);
    }
    const ProgramResult result = runReport(dir.path, arguments);
    ASSERT_EQ(result.exitStatus, 0) << run.name << ": " << result.err;
    for (const char* reading : kReadings) {
      const std::string where = run.name + ", " + reading;
      const PixelSize size = svgSize(readFile(dir.file(std::string("s-") + reading + ".svg")));
      const std::string pdf = dir.file(std::string("p-") + reading + ".pdf");
      ProgramRun info;
      info.executable = pdfinfo;
      info.arguments = {pdf};
      const ProgramResult facts = runTorivect(info);
      ASSERT_EQ(facts.exitStatus, 0) << where << ": " << facts.err;
      EXPECT_EQ(lineOf(facts.out, "Pages:"), "1") << where;
      EXPECT_EQ(lineOf(facts.out, "Page size:"),
                points(size.width) + " x " + points(size.height) + " pts")
          << where;
      ProgramRun images;
      images.executable = pdfimages;
      images.arguments = {"-list", pdf};
      const ProgramResult list = runTorivect(images);
      ASSERT_EQ(list.exitStatus, 0) << where << ": " << list.err;
      // The header of the list and its rule, and no image below them.
      EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << where << ":\n"
                                                                       << list.out;
      EXPECT_NE(readFile(pdf).find("/Font"), std::string::npos) << where << ": no font";
    }
  }
}

// Each plot as PNG: the SVG's size times dpi / 96, rounded to whole pixels; 300 dpi unless
// --dpi says otherwise.
TEST(FigureFormats, PngIsTheSvgSizeTimesDpiOver96) {
  if (!report::figureRenderingBuilt()) {
    GTEST_SKIP() << "PNG figures not built (no librsvg and cairo)";
  }
  struct Case {
    const FigureRun& run;
    std::vector<std::string> dpi;
    long dotsPerInch;
  };
  // A PNG takes its time by its pixels: the large ones once each.
  const Case cases[] = {{figureRuns()[0], {"--dpi", "600"}, 600},
                        {figureRuns()[1], {}, 300},
                        {figureRuns()[1], {"--dpi", "10"}, 10}};
  for (const Case& c : cases) {
    const FigureRun& run = c.run;
    TempDirectory dir;
    std::vector<std::string> arguments = run.options;
    arguments.insert(arguments.end(), {"--svg", "s", "--png", "q"});
    arguments.insert(arguments.end(), c.dpi.begin(), c.dpi.end());
    for (const std::string& file : run.files) {
      writeFile(dir.file(file), reportFixture(file));
      arguments.push_back(file);
    }
    const ProgramResult result = runReport(dir.path, arguments);
    ASSERT_EQ(result.exitStatus, 0) << run.name << ": " << result.err;
    for (const char* reading : kReadings) {
      const std::string where = run.name + ", " + reading + ", " + std::to_string(c.dotsPerInch);
      const PixelSize svg = svgSize(readFile(dir.file(std::string("s-") + reading + ".svg")));
      const PixelSize png = pngSize(readFile(dir.file(std::string("q-") + reading + ".png")));
      const auto scaled = [&](long pixels) {
        return std::lround(static_cast<double>(pixels) * static_cast<double>(c.dotsPerInch) / 96.0);
      };
      EXPECT_EQ(png.width, scaled(svg.width)) << where;
      EXPECT_EQ(png.height, scaled(svg.height)) << where;
    }
  }
}

// The options' refusals, and a figure that cannot be written: the one message, status 2, and
// every file as it was (the SVGs of the same run are not left behind either).
TEST(FigureFormats, Refusals) {
  const std::vector<std::pair<std::string, std::string>> rows = {{"a.txt", "1 90 2 90\n"}};
  std::vector<RefusedRun> cases;
  if (!report::figureRenderingBuilt()) {
    for (const char* option : {"--pdf", "--png"}) {
      cases.push_back({std::string(option) + " not built",
                       rows,
                       {option, "p", "a.txt"},
                       std::string("torivect-report: ") + option +
                           ": not built in this torivect-report (it needs librsvg and cairo) "
                           "(see --help)"});
    }
  } else {
    const std::string range = " is outside 10 to 2400 (see --help)";
    cases = {
        {"dpi below the range",
         rows,
         {"--png", "q", "--dpi", "9", "a.txt"},
         "torivect-report: --dpi: 9" + range},
        {"dpi above the range",
         rows,
         {"--png", "q", "--dpi", "2401", "a.txt"},
         "torivect-report: --dpi: 2401" + range},
        {"dpi zero",
         rows,
         {"--png", "q", "--dpi", "0", "a.txt"},
         "torivect-report: --dpi: 0" + range},
        {"dpi negative",
         rows,
         {"--png", "q", "--dpi=-300", "a.txt"},
         "torivect-report: --dpi: -300" + range},
        {"dpi far above the range",
         rows,
         {"--png", "q", "--dpi", "99999999999", "a.txt"},
         "torivect-report: --dpi: 99999999999" + range},
        {"dpi with a fraction",
         rows,
         {"--png", "q", "--dpi", "600.5", "a.txt"},
         "torivect-report: --dpi: \"600.5\" is not a whole number of dots per inch (see --help)"},
        {"dpi in hexadecimal",
         rows,
         {"--png", "q", "--dpi", "0x60", "a.txt"},
         "torivect-report: --dpi: \"0x60\" is not a whole number of dots per inch (see --help)"},
        {"dpi with a plus sign",
         rows,
         {"--png", "q", "--dpi", "+600", "a.txt"},
         "torivect-report: --dpi: \"+600\" is not a whole number of dots per inch (see --help)"},
        {"dpi without a PNG",
         rows,
         {"--pdf", "p", "--dpi", "600", "a.txt"},
         "torivect-report: --dpi needs --png (see --help)"},
        {"one name for the CSV and a PDF",
         rows,
         {"--csv", "p-t1.pdf", "--pdf", "p", "a.txt"},
         "torivect-report: p-t1.pdf: named by both --csv and --pdf (see --help)"},
        {"a PDF in a folder that is not there",
         rows,
         {"--svg", "s", "--pdf", "none/p", "a.txt"},
         "none/p-t0.pdf: No such file or directory"},
        {"a PNG where a folder is",
         {rows[0], {"q-t1.png/", ""}},
         {"--svg", "s", "--png", "q", "a.txt"},
         "q-t1.png: Is a directory"},
    };
  }
  for (const RefusedRun& c : cases) {
    expectRefused(c);
  }
}

#ifndef _WIN32
// A tool whose figure module is not where it looks (copied away from its build folder) says
// so for the first figure and leaves nothing behind: no SVG of the run, no temporary file.
TEST(FigureFormats, AMissingModuleIsNamed) {
  if (!report::figureRenderingBuilt()) {
    GTEST_SKIP() << "PDF figures not built (no librsvg and cairo)";
  }
  TempDirectory dir;
  makeDirectory(dir.file("bin"));
  writeFile(dir.file("bin/torivect-report"), readFile(TORIVECT_REPORT_EXECUTABLE));
  ASSERT_EQ(::chmod(dir.file("bin/torivect-report").c_str(), 0755), 0);
  writeFile(dir.file("a.txt"), "1 90 2 90\n");
  ProgramRun run;
  run.executable = dir.file("bin/torivect-report");
  run.arguments = {"--svg", "s", "--pdf", "p", "a.txt"};
  run.workingDirectory = dir.path;
  const ProgramResult result = runTorivect(run);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  const std::string expected =
      "p-t0.pdf: the figure renderer torivect-report-figures.so could not be loaded: ";
  ASSERT_EQ(errorLines(result).size(), 1u) << result.err;
  EXPECT_EQ(errorLines(result)[0].substr(0, expected.size()), expected) << result.err;
  EXPECT_NE(result.err.find("lib/torivect/modules/torivect-report-figures.so"), std::string::npos)
      << result.err;
  EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"a.txt", "bin"}));
}
#endif

} // namespace
} // namespace torivect::testing
