#pragma once
// The interface of the figure module, torivect-report-figures.so: the one part of the report
// that links librsvg and cairo. The tool loads it only when a run writes a PDF or PNG figure,
// so that those libraries (and the fonts and Unicode tables they bring) take no memory in any
// other run. A plain C interface: the module and the tool share no C++ object.

#include <cstddef>

// The module's file name, beside the tool in the build folder, and in the installed tree at
// TORIVECT_FIGURE_MODULE_DIR relative to the tool's folder.
#define TORIVECT_FIGURE_MODULE_NAME "torivect-report-figures.so"
// The name of the rendering function in the module.
#define TORIVECT_FIGURE_RENDER_SYMBOL "torivect_render_figure"

// Where the figure's bytes go, as they are made.
using TorivectFigureSink = void (*)(void* closure, const char* bytes, std::size_t size);

// Renders the SVG text as PDF (format 0) or PNG (format 1) at `dpi` (figure_render.h says
// how) into the sink. Returns 1; or 0 with the reason in `error` (NUL-terminated, cut to
// errorSize bytes).
extern "C" int torivect_render_figure(const char* svg, std::size_t size, int format, int dpi,
                                      TorivectFigureSink sink, void* closure, char* error,
                                      std::size_t errorSize);
using TorivectRenderFigure = decltype(&torivect_render_figure);
