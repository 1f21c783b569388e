// draw_pdf and draw_png: cairo's PDF and image surfaces around the drawing of each page.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "emulator/draw_faces.h"
#include "emulator/draw_page.h"
#include "emulator/drawing.h"
#include "platform/platform.h"

namespace de91::emulator {
namespace {

constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
// cairo's largest image side.
constexpr long kMostPixels = 32767;

// A file cairo writes into, with the system's reason when a write fails.
struct Sink {
  FILE* file = nullptr;
  int error = 0;
};

cairo_status_t write_to(void* closure, const unsigned char* data, unsigned int length) {
  Sink& sink = *static_cast<Sink*>(closure);
  if (std::fwrite(data, 1, length, sink.file) == length) return CAIRO_STATUS_SUCCESS;
  sink.error = errno;
  return CAIRO_STATUS_WRITE_ERROR;
}

// Opens `path` for writing; false with the reason.
bool open_sink(const std::string& path, Sink& sink, std::string& error) {
  sink.file = std::fopen(path.c_str(), "wb");
  if (sink.file) return true;
  error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

// Closes the file once cairo is done with it; false with the reason of the first failure, the
// unfinished file then removed (when it is a file: never a device or a pipe).
bool close_sink(const std::string& path, Sink& sink, cairo_status_t status, std::string& error) {
  if (std::fclose(sink.file) != 0 && sink.error == 0) sink.error = errno;
  if (status == CAIRO_STATUS_SUCCESS && sink.error == 0) return true;
  error = "cannot write " + path + ": " +
          (sink.error != 0 ? std::strerror(sink.error) : cairo_status_to_string(status));
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
  return false;
}

// Glyphs from their outlines as they are, unhinted: the same shapes on every machine.
void set_font_options(cairo_t* cr) {
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

// cairo refuses a title that is not UTF-8 only when the document is finished.
bool is_utf8(const std::string& text) {
  for (size_t i = 0; i < text.size();)
    if (platform::decode_utf8(text, i) < 0) return false;
  return true;
}

// Every page has a sheet to draw on.
bool sized(const Layout& layout, std::string& error) {
  if (layout.pages.empty()) {
    error = "there is no page to draw";
    return false;
  }
  for (size_t i = 0; i < layout.pages.size(); ++i) {
    if (layout.pages[i].width > 0 && layout.pages[i].height > 0) continue;
    error = "page " + std::to_string(i + 1) + " has no size";
    return false;
  }
  return true;
}

long pixels(int32_t units, int dpi) {
  return std::lround(static_cast<double>(units) * dpi / kUnitsPerInch);
}

std::string image_name(const std::string& dir, size_t page) {
  char name[32];
  std::snprintf(name, sizeof name, "/page-%03zu.png", page);
  return dir + name;
}

// The gray levels of a drawn page, in an image of one byte a pixel, which cairo writes as a
// gray PNG: a third of the bytes of the colour image to compress.
cairo_surface_t* gray_of(cairo_surface_t* rgb) {
  const int width = cairo_image_surface_get_width(rgb),
            height = cairo_image_surface_get_height(rgb);
  cairo_surface_t* gray = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  if (cairo_surface_status(gray) != CAIRO_STATUS_SUCCESS) return gray;
  cairo_surface_flush(rgb);
  cairo_surface_flush(gray);
  const unsigned char* from = cairo_image_surface_get_data(rgb);
  unsigned char* to = cairo_image_surface_get_data(gray);
  const int from_stride = cairo_image_surface_get_stride(rgb);
  const int to_stride = cairo_image_surface_get_stride(gray);
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(from + static_cast<size_t>(y) * from_stride);
    unsigned char* out = to + static_cast<size_t>(y) * to_stride;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      out[x] = static_cast<unsigned char>((((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3);
    }
  }
  cairo_surface_mark_dirty(gray);
  return gray;
}

// One page as an image: white paper, the page drawn at `dpi`, written to `path` in gray.
bool draw_image(const Page& page, int dpi, const Faces& faces, const std::string& path,
                std::string& error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(pixels(page.width, dpi)),
                                 static_cast<int>(pixels(page.height, dpi)));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  set_font_options(cr);
  cairo_scale(cr, static_cast<double>(dpi) / kUnitsPerInch,
              static_cast<double>(dpi) / kUnitsPerInch);
  draw_page(cr, page, faces);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_t* gray = nullptr;
  if (status == CAIRO_STATUS_SUCCESS) {
    gray = gray_of(surface);
    status = cairo_surface_status(gray);
  }
  cairo_surface_destroy(surface);
  bool ok = false;
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "cannot draw " + path + ": " + cairo_status_to_string(status);
  } else {
    Sink sink;
    ok = open_sink(path, sink, error) &&
         close_sink(path, sink, cairo_surface_write_to_png_stream(gray, write_to, &sink), error);
  }
  if (gray) cairo_surface_destroy(gray);
  return ok;
}

}  // namespace

bool draw_pdf(const Layout& layout, const std::string& path, const DrawOptions& options,
              std::string& error) {
  if (!is_utf8(options.title)) {
    error = "the title is not UTF-8 text";
    return false;
  }
  Faces faces;
  if (!sized(layout, error) || !faces.load(options.font_dir, error)) return false;
  Sink sink;
  if (!open_sink(path, sink, error)) return false;
  const Page& first = layout.pages.front();
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      write_to, &sink, first.width * kPointsPerUnit, first.height * kPointsPerUnit);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "DE91");
  if (!options.title.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, options.title.c_str());
  // Without a date of its own cairo writes the clock's; an empty one writes none.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
  cairo_t* cr = cairo_create(surface);
  set_font_options(cr);
  for (const Page& page : layout.pages) {
    cairo_pdf_surface_set_size(surface, page.width * kPointsPerUnit, page.height * kPointsPerUnit);
    cairo_save(cr);
    cairo_scale(cr, kPointsPerUnit, kPointsPerUnit);
    draw_page(cr, page, faces);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return close_sink(path, sink, status, error);
}

bool draw_png(const Layout& layout, const std::string& dir, int dpi, const DrawOptions& options,
              std::string& error) {
  if (dpi <= 0) {
    error = "the resolution must be at least one dot per inch";
    return false;
  }
  if (!sized(layout, error)) return false;
  for (size_t i = 0; i < layout.pages.size(); ++i) {
    const Page& page = layout.pages[i];
    if (pixels(page.width, dpi) <= kMostPixels && pixels(page.height, dpi) <= kMostPixels &&
        pixels(page.width, dpi) > 0 && pixels(page.height, dpi) > 0)
      continue;
    error = "page " + std::to_string(i + 1) + " does not fit an image at " + std::to_string(dpi) +
            " dots per inch";
    return false;
  }
  Faces faces;
  if (!faces.load(options.font_dir, error)) return false;
  std::error_code failed;
  std::filesystem::create_directories(dir, failed);
  if (failed) {
    error = "cannot make the folder " + dir + ": " + failed.message();
    return false;
  }
  for (size_t i = 0; i < layout.pages.size(); ++i)
    if (!draw_image(layout.pages[i], dpi, faces, image_name(dir, i + 1), error)) return false;
  return true;
}

}  // namespace de91::emulator
