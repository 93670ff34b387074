// The figure module (figure_module.h): librsvg draws the SVG onto a cairo PDF or image
// surface, whose bytes go to the tool's sink.

#include "report/figure_module.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <librsvg/rsvg.h>
#include <string>

#include "version.h"

namespace {

// librsvg maps CSS pixels at 96 per inch; a PDF point is 1/72 inch.
constexpr double kCssPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;
// cairo's images are at most 32767 pixels on a side.
constexpr double kMaxImageSide = 32767.0;

// Packs the caller's function and closure behind the single pointer cairo hands to its callback.
// It must outlive the surface, which may write until it is finished.
struct Sink {
  TorivectFigureSink write;
  void* closure;
};

// The sink returns nothing, so no failure of its own can be passed on to cairo.
cairo_status_t toSink(void* closure, const unsigned char* data, unsigned int length) {
  const Sink* sink = static_cast<const Sink*>(closure);
  sink->write(sink->closure, reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The parsed SVG, released at the end of a rendering.
struct SvgHandle {
  RsvgHandle* handle = nullptr;
  SvgHandle() = default;
  // A copy would release the same handle twice.
  SvgHandle(const SvgHandle&) = delete;
  SvgHandle& operator=(const SvgHandle&) = delete;
  ~SvgHandle() {
    if (handle != nullptr) {
      g_object_unref(handle);
    }
  }
};

// The text of a GLib error, released.
std::string errorText(GError* error) {
  // The message is copied before the error that owns it is freed.
  std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown";
  if (error != nullptr) {
    g_error_free(error);
  }
  return text;
}

// Draws the SVG onto the surface at `scale` device units per CSS pixel; false with `error`
// set when cairo or librsvg fails.
bool drawOnto(cairo_surface_t* surface, RsvgHandle* handle, double width, double height,
              double scale, std::string& error) {
  // A failed cairo_create still returns a context, one that carries the error, so the status check
  // below covers it too.
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  const RsvgRectangle viewport{0.0, 0.0, width, height};
  GError* failure = nullptr;
  if (rsvg_handle_render_document(handle, cr, &viewport, &failure) == FALSE) {
    error = "the figure could not be drawn: " + errorText(failure);
  } else if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_status(cr));
  }
  cairo_destroy(cr);
  // Success is read from the text, so the caller must pass `error` in empty.
  return error.empty();
}

bool renderPdf(RsvgHandle* handle, double width, double height, Sink& sink, std::string& error) {
  // 0.75 points per pixel: a 520 x 600 plot becomes a 390 x 450 point page.
  const double toPoints = kPointsPerInch / kCssPixelsPerInch;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(toSink, &sink, width * toPoints, height * toPoints);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                 "torivect-report " TORIVECT_VERSION);
  bool done = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (!done) {
    error = cairo_status_to_string(cairo_surface_status(surface));
  } else {
    done = drawOnto(surface, handle, width, height, toPoints, error);
  }
  // The document is complete, and written out, once the surface is finished.
  cairo_surface_finish(surface);
  // Finishing can fail after a good drawing, so the status is read again; an earlier error is
  // kept.
  if (done && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(surface));
    done = false;
  }
  cairo_surface_destroy(surface);
  return done;
}

bool renderPng(RsvgHandle* handle, double width, double height, int dpi, Sink& sink,
               std::string& error) {
  // At 300 dpi the scale is 3.125, and a 520 x 600 plot gives 1625 x 1875 pixels.
  const double scale = dpi / kCssPixelsPerInch;
  const double wide = std::round(width * scale);
  const double high = std::round(height * scale);
  // Checked before the casts to int and before any surface exists. A dpi of zero or less ends here
  // too, as its sides round to less than 1.
  if (wide < 1.0 || high < 1.0 || wide > kMaxImageSide || high > kMaxImageSide) {
    error = "a " + std::to_string(static_cast<long long>(wide)) + " x " +
            std::to_string(static_cast<long long>(high)) +
            " pixel image is not possible (1 to 32767 pixels a side)";
    return false;
  }
  // The image starts transparent, so whatever the SVG leaves unpainted stays so in the PNG.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(wide),
                                                        static_cast<int>(high));
  bool done = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (!done) {
    error = cairo_status_to_string(cairo_surface_status(surface));
  } else {
    done = drawOnto(surface, handle, width, height, scale, error);
  }
  if (done) {
    // Encoding starts after a complete drawing, so a failed one sends no bytes; a PDF may already
    // have sent some.
    const cairo_status_t written = cairo_surface_write_to_png_stream(surface, toSink, &sink);
    if (written != CAIRO_STATUS_SUCCESS) {
      error = cairo_status_to_string(written);
      done = false;
    }
  }
  cairo_surface_destroy(surface);
  return done;
}

// Parses the text, takes its size in pixels and hands both to the renderer of the format. The
// renderers destroy their surfaces before returning, so the handle is released last.
bool render(const char* svg, std::size_t size, int format, int dpi, Sink& sink,
            std::string& error) {
  SvgHandle parsed;
  GError* failure = nullptr;
  parsed.handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg), size, &failure);
  if (parsed.handle == nullptr) {
    error = "the SVG could not be read: " + errorText(failure);
    return false;
  }
  // Set before the size is asked for, since lengths in inches or millimetres are converted with
  // it.
  rsvg_handle_set_dpi(parsed.handle, kCssPixelsPerInch);
  double width = 0.0;
  double height = 0.0;
  // Written as !(x > 0) so that a not-a-number size is refused as well.
  if (rsvg_handle_get_intrinsic_size_in_pixels(parsed.handle, &width, &height) == FALSE ||
      !(width > 0.0) || !(height > 0.0)) {
    error = "the SVG has no width and height in pixels";
    return false;
  }
  // These codes are part of the C interface; renderFigure passes the same 0 and 1.
  switch (format) {
  case 0:
    return renderPdf(parsed.handle, width, height, sink, error);
  case 1:
    return renderPng(parsed.handle, width, height, dpi, sink, error);
  default:
    error = "no such figure format";
    return false;
  }
}

} // namespace

// C linkage and default visibility keep the name findable by dlsym under
// TORIVECT_FIGURE_RENDER_SYMBOL.
extern "C" __attribute__((visibility("default"))) int
torivect_render_figure(const char* svg, std::size_t size, int format, int dpi,
                       TorivectFigureSink sink, void* closure, char* error, std::size_t errorSize) {
  Sink to{sink, closure};
  std::string why;
  if (render(svg, size, format, dpi, to, why)) {
    return 1;
  }
  if (errorSize > 0) {
    // One byte is kept for the NUL: a buffer of 512 holds at most 511 bytes of the reason. With a
    // size of 0, `error` is not touched.
    const std::size_t kept = why.size() < errorSize ? why.size() : errorSize - 1;
    std::memcpy(error, why.data(), kept);
    error[kept] = '\0';
  }
  return 0;
}
