/*
 * Turns a page image into gray levels and measures it for the drawing tests. read_png stores the
 * resolution with the pixels, and pixel uses it to turn page units into pixel positions, on which
 * ink builds; darkest takes pixels directly.
 */
#include "draw/png_pixels.h"

#include <cairo.h>

#include <algorithm>

#include "emulator/emulator.h"

namespace de91::test {

GrayImage read_png(const std::string& path, int dpi) {
  GrayImage image;
  image.dpi = dpi;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // A file that cannot be read, or has another pixel format, leaves width and height 0, which
  // callers test.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24) {
    image.width = cairo_image_surface_get_width(s);
    image.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    image.gray.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
      // Rows are stride bytes apart, which may be more than the width needs.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < image.width; ++x) {
        const uint32_t p = row[x];
        image.gray[static_cast<size_t>(y) * image.width + x] =
            static_cast<uint8_t>((((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3);
      }
    }
  }
  cairo_surface_destroy(s);
  return image;
}

int GrayImage::pixel(int32_t units) const {
  // Rounds down for positions on the page: 13500 units at 300 dpi are pixel 375.
  return static_cast<int>(static_cast<long>(units) * dpi / emulator::kUnitsPerInch);
}

long GrayImage::ink(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  long sum = 0;
  // The end pixels are left out, so adjoining boxes share none.
  for (int y = std::max(pixel(y0), 0); y < std::min(pixel(y1), height); ++y)
    for (int x = std::max(pixel(x0), 0); x < std::min(pixel(x1), width); ++x) sum += 255 - at(x, y);
  return sum;
}

uint8_t GrayImage::darkest(int x0, int y0, int x1, int y1) const {
  // A box wholly outside the image stays white.
  uint8_t dark = 255;
  for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x)
      dark = std::min(dark, at(x, y));
  return dark;
}

}  // namespace de91::test
