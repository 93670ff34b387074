#include "report/figure_render.h"

#include "report/output_files.h"
#include "report/shown_text.h"

#ifdef TORIVECT_FIGURE_RENDERING
#include <dlfcn.h>
#include <unistd.h>

#include "report/figure_module.h"
#endif

namespace torivect::report {

#ifdef TORIVECT_FIGURE_RENDERING

namespace {

// The folder of the running tool, with its last slash; empty when it cannot be known.
std::string toolFolder() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
    return "";
  }
  path.resize(static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

// The module's rendering function, loaded on first use: beside the tool (its build folder),
// else where the installed tree keeps it. Null with `error` set when neither loads.
TorivectRenderFigure renderFunction(std::string& error) {
  static TorivectRenderFigure loaded = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const std::string folder = toolFolder();
    void* module = nullptr;
    for (const std::string& place :
         {folder + TORIVECT_FIGURE_MODULE_NAME,
          folder + TORIVECT_FIGURE_MODULE_DIR "/" TORIVECT_FIGURE_MODULE_NAME}) {
      module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module != nullptr) {
        break;
      }
      const char* why = ::dlerror();
      failure = why != nullptr ? why : place;
    }
    if (module != nullptr) {
      // The module stays loaded until the process ends: its fonts are cached for the run.
      loaded =
          reinterpret_cast<TorivectRenderFigure>(::dlsym(module, TORIVECT_FIGURE_RENDER_SYMBOL));
      if (loaded == nullptr) {
        const char* why = ::dlerror();
        failure = why != nullptr ? why : TORIVECT_FIGURE_RENDER_SYMBOL;
      }
    }
  }
  if (loaded == nullptr) {
    error = "the figure renderer " TORIVECT_FIGURE_MODULE_NAME " could not be loaded: " + failure;
  }
  return loaded;
}

void appendBytes(void* closure, const char* bytes, std::size_t size) {
  static_cast<std::string*>(closure)->append(bytes, size);
}

} // namespace

bool figureRenderingBuilt() {
  return true;
}

bool renderFigure(std::string_view svg, FigureFormat format, int dpi, std::string& bytes,
                  std::string& error) {
  bytes.clear();
  error.clear();
  const TorivectRenderFigure render = renderFunction(error);
  if (render == nullptr) {
    return false;
  }
  char why[512] = {};
  const int code = format == FigureFormat::Pdf ? 0 : 1;
  if (render(svg.data(), svg.size(), code, dpi, appendBytes, &bytes, why, sizeof why) == 0) {
    error = why;
    bytes.clear();
    return false;
  }
  return true;
}

} // namespace torivect::report

// The font cache fontconfig builds for librsvg's text lives until the process ends, and
// fontconfig keeps no pointer to much of it: the leak checker of the sanitizer builds would
// fail every run that renders a figure. Only fontconfig's own memory is let go unreported.
#if defined(__SANITIZE_ADDRESS__)
#define TORIVECT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORIVECT_LEAK_CHECKED 1
#endif
#endif
#ifdef TORIVECT_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
// Nor is the use of the suppression reported: a run's standard error holds its own messages.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

namespace torivect::report {

#else

bool figureRenderingBuilt() {
  return false;
}

bool renderFigure(std::string_view, FigureFormat, int, std::string& bytes, std::string& error) {
  bytes.clear();
  error = "PDF and PNG figures are not built in (no librsvg and cairo)";
  return false;
}

#endif

void writeFigure(const std::string& path, std::string_view svg, FigureFormat format, int dpi) {
  OutputFile& file = beginOutputFile(path);
  std::string bytes;
  std::string error;
  if (!renderFigure(svg, format, dpi, bytes, error)) {
    failRun(shownName(path) + ": " + error);
  }
  writeOutput(file, bytes);
}

} // namespace torivect::report
