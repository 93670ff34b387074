#pragma once
// The figures as PDF and PNG: the SVG text the report writes, rendered by librsvg onto a
// cairo surface in the figure module, loaded on the first figure (figure_module.h). Every
// figure in these formats is made here, from the very text its SVG file holds, so a PDF or
// PNG shows what the SVG shows.
//
// Sizes follow the SVG's width and height in CSS pixels (96 per inch), as librsvg maps them:
// a PDF page of width * 72 / 96 by height * 72 / 96 points, drawn as vectors; a PNG of
// width * dpi / 96 by height * dpi / 96 pixels (rounded to whole pixels), on the SVG's own
// ground. A build without librsvg and cairo renders nothing (figureRenderingBuilt()).

#include <string>
#include <string_view>

namespace torivect::report {

enum class FigureFormat { Pdf, Png };

// The PNG resolution, in dots per inch: --dpi and the range it accepts. At the top a
// 520 x 600 plot is a 13000 x 15000 pixel image, about 780 MB while it is drawn.
inline constexpr int kDefaultDpi = 300;
inline constexpr int kMinDpi = 10;
inline constexpr int kMaxDpi = 2400;

// Whether this build has librsvg and cairo to render PDF and PNG figures.
bool figureRenderingBuilt();

// The figure's bytes in the format, or false with `error` saying why it cannot be rendered
// (the module missing, an SVG that librsvg refuses, an image too large to allocate).
bool renderFigure(std::string_view svg, FigureFormat format, int dpi, std::string& bytes,
                  std::string& error);

// Writes the figure rendered from the SVG text to `path`, one of the run's output files
// (output_files.h: replaced with the others once everything succeeded). A figure that cannot
// be rendered ends the run with a message naming the path.
void writeFigure(const std::string& path, std::string_view svg, FigureFormat format, int dpi);

} // namespace torivect::report
