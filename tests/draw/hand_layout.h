// Laid-out pages built by hand, as the emulator lays them out: letter paper, cells on a grid.
#pragma once

#include <cstdint>
#include <string_view>

#include "emulator/emulator.h"

namespace de91::test {

inline constexpr int32_t kTenPitch = emulator::kUnitsPerInch / 10;
inline constexpr int32_t kSixLines = emulator::kUnitsPerInch / 6;

// A blank letter sheet with half-inch margins.
emulator::Page letter_page();

// The grid cells are placed on: one inch from the sheet's left and top edges.
struct Grid {
  int32_t pitch = kTenPitch;   // a column's width
  int32_t line = kSixLines;    // the line spacing
  int32_t height = kSixLines;  // the font's height
  uint8_t style = 0;           // Style bits of the cells
};

// Puts `text` on the page from row `row`, column `column` on (a double-width cell takes two
// columns).
void put_text(emulator::Page& page, int row, int column, std::u32string_view text,
              const Grid& grid = {});

// The left edge and top of a grid position on the page.
int32_t grid_x(int column, const Grid& grid);
int32_t grid_top(int row, const Grid& grid);

}  // namespace de91::test
