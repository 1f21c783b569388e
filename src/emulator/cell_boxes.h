// How the page check, the misplaced-cell count and the text read cells' boxes.
#pragma once

#include <cstdint>

#include "emulator/emulator.h"

namespace de91::emulator {

// A cell that leaves no mark: a blank, or a code that printed nothing.
inline bool blank(const Cell& c) {
  return c.glyph == U' ' || c.glyph == U'\u00A0' || c.width <= 0 || c.height <= 0;
}

// Two boxes are the same place when they are less than a quarter of a cell apart either way (a
// character struck twice, or shifted a dot to look bold).
inline bool same_place(const Cell& a, const Cell& b) {
  const int64_t w = a.width < b.width ? a.width : b.width;
  const int64_t h = a.height < b.height ? a.height : b.height;
  const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.top} - b.top;
  return (dx < 0 ? -dx : dx) * 4 <= w && (dy < 0 ? -dy : dy) * 4 <= h;
}

}  // namespace de91::emulator
