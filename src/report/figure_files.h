#pragma once
// The files of the report's figures: each figure, named by its stem ("t0", "t1", "change"),
// goes to PREFIX-STEM.svg, PREFIX-STEM.pdf and PREFIX-STEM.png for each of --svg, --pdf and
// --png given, the PDF and PNG rendered from the SVG text (figure_render.h). A figure of the
// report is written only through writeFigureFiles, and its files' names from figureFiles are
// among those checked before any input is read (two outputs under one name, an output onto
// an input), so that every figure is there in every format.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/figure_render.h"

namespace torivect::report {

struct FigureOutputs {
  std::optional<std::string> svgPrefix;
  std::optional<std::string> pdfPrefix;
  std::optional<std::string> pngPrefix;
  int dpi = kDefaultDpi; // the PNG's
};

// One file of a figure and the option that asks for it.
struct FigureFile {
  std::string path;
  const char* option;
};

// The files of the figure named `stem`, in the order --svg, --pdf, --png.
std::vector<FigureFile> figureFiles(const FigureOutputs& outputs, std::string_view stem);

// Writes the figure to each of its files, as outputs of the run (output_files.h).
void writeFigureFiles(const FigureOutputs& outputs, std::string_view stem, std::string_view svg);

} // namespace torivect::report
