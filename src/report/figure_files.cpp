/*
 * Turns the figure options into output paths and into the writing of those files. Both public
 * functions test the same three optionals in the same order and build each path through
 * figurePath, so the names listed for checking are the names written. The SVG text goes out as
 * given; the other two formats are rendered from it.
 */
#include "report/figure_files.h"

#include "report/output_files.h"

namespace torivect::report {
namespace {

std::string figurePath(const std::string& prefix, std::string_view stem, const char* extension) {
  std::string path = prefix + "-";
  path += stem;
  return path + extension;
}

} // namespace

// A prefix counts when it is set, even if empty; with none set the list is empty.
std::vector<FigureFile> figureFiles(const FigureOutputs& outputs, std::string_view stem) {
  std::vector<FigureFile> files;
  if (outputs.svgPrefix) {
    files.push_back({figurePath(*outputs.svgPrefix, stem, ".svg"), "--svg"});
  }
  if (outputs.pdfPrefix) {
    files.push_back({figurePath(*outputs.pdfPrefix, stem, ".pdf"), "--pdf"});
  }
  if (outputs.pngPrefix) {
    files.push_back({figurePath(*outputs.pngPrefix, stem, ".png"), "--png"});
  }
  return files;
}

void writeFigureFiles(const FigureOutputs& outputs, std::string_view stem, std::string_view svg) {
  if (outputs.svgPrefix) {
    writeOutput(beginOutputFile(figurePath(*outputs.svgPrefix, stem, ".svg")), svg);
  }
  if (outputs.pdfPrefix) {
    // The dpi has no effect on a PDF page.
    writeFigure(figurePath(*outputs.pdfPrefix, stem, ".pdf"), svg, FigureFormat::Pdf, outputs.dpi);
  }
  if (outputs.pngPrefix) {
    writeFigure(figurePath(*outputs.pngPrefix, stem, ".png"), svg, FigureFormat::Png, outputs.dpi);
  }
}

} // namespace torivect::report
