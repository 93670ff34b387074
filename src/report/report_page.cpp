/*
 * Assembles the report as one XHTML text and hands it to a TextWriter in order: head and title
 * block, plots, target section, statistics, histograms. writeReportPage gathers markup in a local
 * string and empties it into the writer before each plot, because writePlotFigure writes to the
 * same writer directly. reportPage is the same run with a writer that appends to a string. Titles,
 * labels, cells, file names and notes pass through xmlText, while plots, histograms and the target
 * section go in as finished markup.
 */
#include "report/report_page.h"

#include "report/magnitude_histogram.h"
#include "report/number_text.h"
#include "report/shown_text.h"
#include "report/svg_element.h"

namespace torivect::report {
namespace {

// The screen and print rules rely on the class names written below. In print, two plots of 90mm
// and the 4mm gap take 184mm of the 186mm that A4 leaves between its margins, so the third wraps
// below them. header.page outranks .page, which keeps the title on the sheet of the plots, and the
// :last-child rule avoids an empty sheet after the histograms. The text is written raw into the
// style element, so it must stay without < and &, which would end well-formed XML.
constexpr const char* kStyle = R"(
body { font-family: system-ui, "DejaVu Sans", sans-serif; color: #000000; background: #ffffff; margin: 0; }
h1 { font-size: 1.4em; margin: 0 0 0.4em 0; }
h2 { font-size: 1.1em; margin: 0.6em 0 0.3em 0; }
table { border-collapse: collapse; font-size: 0.9em; }
th, td { padding: 1px 10px; border-bottom: 1px solid #dddddd; }
th { text-align: left; }
td.value { text-align: right; font-variant-numeric: tabular-nums; }
figure { margin: 0; break-inside: avoid; page-break-inside: avoid; }
figcaption { font-size: 0.85em; }
svg { display: block; }
.notes { font-size: 0.9em; }
@media screen {
  .page { padding: 0 16px; overflow-x: auto; }
  header.page { padding-top: 12px; padding-bottom: 12px; }
  header h1 { font-size: 22px; line-height: 28px; margin: 0 0 4px 0; }
  header p { font-size: 15px; line-height: 20px; margin: 0; overflow-wrap: anywhere; }
  .plots { display: grid; grid-template-columns: repeat(auto-fit, minmax(min(360px, 100%), 1fr));
           gap: 16px; max-width: 1620px; }
  .plots figure { max-width: 560px; }
  .plots svg.plot { width: 100%; height: auto; }
  .plots figcaption { line-height: 20px; margin: 4px 0 0 0; }
  .charts { display: grid; grid-template-columns: minmax(0, 760px); gap: 16px; }
  figure svg.chart { width: 100%; max-width: 760px; height: auto; }
  .charts figcaption { line-height: 20px; margin: 4px 0 0 0; }
}
@page { size: A4; margin: 12mm; }
@media print {
  body { font-size: 9pt; }
  .page { break-after: page; page-break-after: always; }
  .page:last-child { break-after: auto; page-break-after: auto; }
  header.page { break-after: avoid; page-break-after: avoid; }
  .plots { display: flex; flex-wrap: wrap; justify-content: center; column-gap: 4mm; }
  .plots figure { width: 90mm; }
  figure svg.plot { width: 90mm; height: 103.8mm; }
  figure svg.chart { width: 170mm; height: 85mm; margin: 0 auto; }
  figcaption { text-align: center; margin: 1mm 0 3mm 0; }
}
)";

// One table of the summary; its title heads the label column, and a line without cells heads
// the lines below it across the whole table.
std::string blockHtml(const SummaryBlock& block, bool grouped) {
  std::string html = std::string(grouped ? "<table class=\"grouped\">" : "<table>") +
                     "\n<thead><tr><th>" + xmlText(block.title) + "</th>";
  for (const std::string& column : block.columns) {
    html += "<th>" + xmlText(column) + "</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  for (const SummaryLine& line : block.lines) {
    if (line.cells.empty()) {
      // The label column counts too: a block with three value columns gives a colspan of 4.
      html += "<tr><th colspan=\"" + std::to_string(block.columns.size() + 1) + "\">" +
              xmlText(line.label) + "</th></tr>\n";
      continue;
    }
    html += "<tr><th>" + xmlText(line.label) + "</th>";
    // Cells meet their headings by position alone, so a line needs one cell for each entry of
    // block.columns, in the same order.
    for (const std::string& cell : line.cells) {
      html += "<td class=\"value\">" + xmlText(cell) + "</td>";
    }
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

// With groups the tables are wider (a column per group) and there are four of them: no line
// wraps, a table scrolls sideways on a narrow screen, and in print each table stays on one
// page in a smaller type, so that eight groups fit across A4.
constexpr const char* kGroupedStyle = R"(
table.grouped { margin: 0 0 0.8em 0; break-inside: avoid; page-break-inside: avoid; }
table.grouped th, table.grouped td { white-space: nowrap; }
@media screen {
  .tables { overflow-x: auto; }
}
@media print {
  table.grouped { font-size: 6.5pt; }
  table.grouped th, table.grouped td { padding: 0 3px; }
}
)";

std::string tableHtml(const SummaryTable& table, bool grouped) {
  std::string html;
  for (const SummaryBlock& block : table.blocks) {
    html += blockHtml(block, grouped);
  }
  return html;
}

// The figure of one plot, written in parts, so that a plot of several groups' grids is never
// held whole.
void writePlotFigure(const TextWriter& write, Reading reading, const Cohort& cohort,
                     const VectorStatistics& stats, const PlotScale& scale,
                     const std::vector<std::array<VectorStatistics, 3>>& groupStats,
                     const ReadingLabel& label) {
  std::string name = readingName(reading);
  const bool grouped = !cohort.groups.empty();
  // The name goes into the id unescaped, so readingName has to give text that can stand in an
  // attribute. The opening tag must be written before the plot, since the grouped plot goes
  // straight to the writer.
  write("<figure id=\"figure-" + name + "\">\n");
  if (grouped) {
    // The grouped plot receives the writer and sends its own parts, drawing on groupStats and
    // leaving stats unused. The plot without groups comes back as one string and uses stats
    // instead.
    writeGroupedPlot(write, reading, label, plotGroups(cohort, groupStats, reading), scale);
  } else {
    write(doubleAnglePlot(reading, label, sampleOf(cohort, reading), stats, scale));
  }
  write("<figcaption>Double-angle plot of " + xmlText(label.caption) +
        (grouped ? ", plus-cylinder axes, by group." : ", plus-cylinder axes.") +
        "</figcaption>\n</figure>\n");
}

} // namespace

std::string reportPage(const Cohort& cohort, const std::array<VectorStatistics, 3>& stats,
                       const SummaryTable& table, const std::array<PlotScale, 3>& scales,
                       const std::vector<std::array<VectorStatistics, 3>>& groupStats,
                       const ReportLabels& labels, const std::string& targetSection) {
  std::string page;
  // Each part is appended during the call, so the view it arrives in need not outlive the call.
  writeReportPage([&page](std::string_view part) { page += part; }, cohort, stats, table, scales,
                  groupStats, labels, targetSection);
  return page;
}

void writeReportPage(const TextWriter& write, const Cohort& cohort,
                     const std::array<VectorStatistics, 3>& stats, const SummaryTable& table,
                     const std::array<PlotScale, 3>& scales,
                     const std::vector<std::array<VectorStatistics, 3>>& groupStats,
                     const ReportLabels& labels, const std::string& targetSection) {
  std::string html = "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                     "lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                     "<title>" +
                     xmlText(labels.title) + "</title>\n<style>";
  html += kStyle;
  const bool grouped = !cohort.groups.empty();
  if (grouped) {
    // Needed only with groups: its selectors match the grouped class that blockHtml sets and the
    // tables wrapper, and both are written only then.
    html += kGroupedStyle;
  }
  html += "</style>\n</head>\n<body>\n";
  // What the page is: the title, the rows and files it was made from.
  html += "<header class=\"page\" id=\"title\">\n<h1>" + xmlText(labels.title) + "</h1>\n";
  for (const std::string& heading : table.heading) {
    html += "<p>" + xmlText(heading) + "</p>\n";
  }
  html += "<p>Files:";
  for (const std::string& file : cohort.files) {
    html += ' ';
    // Escaping comes last, so that whatever shownName returns is fit for the markup.
    html += xmlText(shownName(file));
  }
  html += "</p>\n</header>\n";
  html += "<section class=\"page\" id=\"plots\">\n<div class=\"plots\">\n";
  for (Reading reading : kReadings) {
    // The reading's enum value is the index into stats and scales, so the values of kReadings must
    // stay within 0 to 2 and in the order in which those arrays were filled.
    auto i = static_cast<std::size_t>(reading);
    // What has been gathered must go out before the figure, or the figure would land ahead of its
    // own section. Clearing it keeps the text from being sent twice. The first round sends
    // everything from the doctype to the opening of the plots; the second and third send an empty
    // part, which the writer has to accept.
    write(html);
    html.clear();
    writePlotFigure(write, reading, cohort, stats[i], scales[i], groupStats,
                    labelOf(labels, reading));
  }
  html += "</div>\n</section>\n";
  // Inserted as it stands between two sections, so it must be complete, well-formed markup with
  // its own section element. An empty string adds nothing.
  html += targetSection;
  html += "<section class=\"page\" id=\"summary\">\n<h2>Statistics</h2>\n";
  // The wrapper is the element that scrolls sideways on screen when the grouped tables are wider
  // than the window.
  html += grouped ? "<div class=\"tables\">\n" + tableHtml(table, true) + "</div>\n"
                  : tableHtml(table, false);
  if (!table.notes.empty()) {
    html += "<div class=\"notes\">\n";
    for (const std::string& note : table.notes) {
      html += "<p>" + xmlText(note) + "</p>\n";
    }
    html += "</div>\n";
  }
  html += "</section>\n";
  // The histograms of the magnitudes, on a page of their own in print.
  html += "<section class=\"page\" id=\"histograms\">\n<h2>Magnitudes</h2>\n<div "
          "class=\"charts\">\n";
  // Unlike the plots, both histograms come back as whole strings and join the gathered text; the
  // kind picks the chart, the id and the first half of the caption.
  for (HistogramKind kind : {HistogramKind::Classes, HistogramKind::Cumulative}) {
    html += std::string("<figure id=\"figure-") + histogramName(kind) + "\">\n" +
            magnitudeHistogram(cohort, labels, kind) + "<figcaption>" +
            (kind == HistogramKind::Classes ? "Percentage of eyes by class of magnitude"
                                            : "Cumulative percentage of eyes by magnitude") +
            " (D), of each reading's eyes; the classes are decided on the magnitudes as "
            "shown.</figcaption>\n</figure>\n";
  }
  html += "</div>\n</section>\n</body>\n</html>\n";
  // The last part holds everything after the third plot, from the closing of the plots section to
  // the end of the page.
  write(html);
}

} // namespace torivect::report
