// A PNG page image read back as gray levels, measured in page units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace de91::test {

struct GrayImage {
  int width = 0, height = 0;  // 0 when the file is no PNG cairo reads
  int dpi = 0;                // to find page positions in it
  std::vector<uint8_t> gray;  // row by row, 0 black to 255 white

  uint8_t at(int x, int y) const { return gray[static_cast<size_t>(y) * width + x]; }
  // The pixel of a page position (1/10800 inch).
  int pixel(int32_t units) const;
  // The ink (255 less the gray level, summed) in the box x0 ... x1, y0 ... y1 of page units.
  long ink(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
  // The darkest pixel in the box of pixels x0 ... x1, y0 ... y1.
  uint8_t darkest(int x0, int y0, int x1, int y1) const;
};

GrayImage read_png(const std::string& path, int dpi);

}  // namespace de91::test
