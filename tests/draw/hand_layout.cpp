/*
 * Builds letter pages and fills them with cells for the drawing tests. Positions start from an
 * origin one inch in from the left and top edges; put_text appends one cell per character, in
 * order, so the last cell of a page is the latest one placed.
 */
#include "draw/hand_layout.h"

#include "platform/platform.h"

namespace de91::test {

emulator::Page letter_page() {
  emulator::Page page;
  // Multiplied before halving, which keeps the half inch: 91800 units.
  page.width = emulator::kUnitsPerInch * 17 / 2;
  page.height = emulator::kUnitsPerInch * 11;
  page.left = page.top = emulator::kUnitsPerInch / 2;
  page.right = page.width - emulator::kUnitsPerInch / 2;
  page.bottom = page.height - emulator::kUnitsPerInch / 2;
  return page;
}

int32_t grid_x(int column, const Grid& grid) {
  return emulator::kUnitsPerInch + column * grid.pitch;
}

int32_t grid_top(int row, const Grid& grid) { return emulator::kUnitsPerInch + row * grid.line; }

void put_text(emulator::Page& page, int row, int column, std::u32string_view text,
              const Grid& grid) {
  const int columns = (grid.style & emulator::kDoubleWidth) ? 2 : 1;
  for (char32_t g : text) {
    emulator::Cell c;
    c.x = grid_x(column, grid);
    c.top = grid_top(row, grid);
    c.width = grid.pitch * columns;
    c.height = grid.height;
    c.glyph = g;
    // A character without a CP437 code gets '?' as its byte but keeps its own glyph.
    const int code = platform::unicode_to_cp437(g);
    c.byte = static_cast<uint8_t>(code < 0 ? '?' : code);
    c.style = grid.style;
    page.cells.push_back(c);
    column += columns;
  }
}

}  // namespace de91::test
