#include <cstdint>
#include <string>
#include <vector>

#include "emulator/cell_boxes.h"
#include "emulator/emulator.h"
#include "platform/platform.h"

namespace de91::emulator {

namespace {

constexpr int32_t kColumn = kUnitsPerInch / 10;
constexpr int32_t kRow = kUnitsPerInch / 6;
// Cells beyond these are left out of the text (nothing prints that far off a sheet).
constexpr int64_t kMostColumns = 256, kMostRows = 256;

// The nearest step of the grid to a distance from its origin.
int64_t nearest(int64_t distance, int32_t step) {
  const int64_t shifted = distance + step / 2;
  return shifted >= 0 ? shifted / step : -((-shifted + step - 1) / step);
}

}  // namespace

std::string layout_text(const Layout& layout) {
  std::string out;
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    const Page& page = layout.pages[p];
    if (p > 0) out += '\f';
    std::vector<std::u32string> rows;
    for (const Cell& c : page.cells) {
      if (blank(c)) continue;
      const int64_t col = nearest(int64_t{c.x} - page.left, kColumn);
      const int64_t row = nearest(int64_t{c.top} - page.top, kRow);
      if (col < 0 || col >= kMostColumns || row < 0 || row >= kMostRows) continue;
      if (rows.size() <= static_cast<size_t>(row)) rows.resize(static_cast<size_t>(row) + 1);
      std::u32string& line = rows[static_cast<size_t>(row)];
      if (line.size() <= static_cast<size_t>(col)) line.resize(static_cast<size_t>(col) + 1, U' ');
      line[static_cast<size_t>(col)] = c.glyph;
    }
    for (const std::u32string& line : rows) {
      // Room for the longest UTF-8 of every glyph and the line end, given back after.
      const size_t at = out.size();
      out.resize(at + 3 * line.size() + 1);
      char* const start = out.data() + at;
      char* q = start;
      for (char32_t g : line) q = platform::utf8_at(q, g);
      *q++ = '\n';
      out.resize(at + static_cast<size_t>(q - start));
    }
  }
  return out;
}

}  // namespace de91::emulator
