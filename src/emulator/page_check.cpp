#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "emulator/cell_boxes.h"
#include "emulator/emulator.h"

namespace de91::emulator {

namespace {

// A mark is held against at most this many marks near it: no page has more within a cell, and a
// pile of marks in one place (a page that ran far past its end) costs no more than a full page.
constexpr int kMostNeighbours = 256;

// Two marks collide when their boxes overlap by more than a third of the smaller box across and
// down, unless they are the same glyph in the same place (struck twice) or one is an underscore
// (underlining by striking over).
bool collide(const Cell& a, const Cell& b) {
  if (a.glyph == U'_' || b.glyph == U'_') return false;
  if (a.glyph == b.glyph && same_place(a, b)) return false;
  const int64_t across = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width) -
                         std::max(a.x, b.x);
  const int64_t down = std::min<int64_t>(int64_t{a.top} + a.height, int64_t{b.top} + b.height) -
                       std::max(a.top, b.top);
  return across * 3 > std::min(a.width, b.width) && down * 3 > std::min(a.height, b.height);
}

// The colliding pairs of a page's marks, a mark struck more than once in the same box counted
// once: sorted into rows of one top each, a mark is held against the marks of its own row after it
// and of the rows below that begin above its bottom, from the first that can reach it across.
int collisions(const Page& page) {
  std::vector<const Cell*> marks;
  int32_t widest = 0;
  for (const Cell& c : page.cells) {
    if (blank(c)) continue;
    marks.push_back(&c);
    widest = std::max(widest, c.width);
  }
  auto key = [](const Cell* c) { return std::tie(c->top, c->x, c->glyph, c->width, c->height); };
  std::sort(marks.begin(), marks.end(),
            [&key](const Cell* a, const Cell* b) { return key(a) < key(b); });
  marks.erase(std::unique(marks.begin(), marks.end(),
                          [&key](const Cell* a, const Cell* b) { return key(a) == key(b); }),
              marks.end());
  std::vector<size_t> row_starts;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (i == 0 || marks[i]->top != marks[i - 1]->top) row_starts.push_back(i);
  }
  row_starts.push_back(marks.size());
  int count = 0;
  for (size_t r = 0; r + 1 < row_starts.size(); ++r) {
    for (size_t i = row_starts[r]; i < row_starts[r + 1]; ++i) {
      const Cell& a = *marks[i];
      const int64_t bottom = int64_t{a.top} + a.height, right = int64_t{a.x} + a.width;
      int neighbours = 0;
      for (size_t s = r; s + 1 < row_starts.size() && marks[row_starts[s]]->top < bottom &&
                         neighbours < kMostNeighbours;
           ++s) {
        auto first = marks.begin() + static_cast<std::ptrdiff_t>(s == r ? i + 1 : row_starts[s]);
        const auto end = marks.begin() + static_cast<std::ptrdiff_t>(row_starts[s + 1]);
        first = std::lower_bound(first, end, int64_t{a.x} - widest,
                                 [](const Cell* c, int64_t x) { return c->x < x; });
        for (; first != end && (*first)->x < right && neighbours < kMostNeighbours; ++first) {
          ++neighbours;
          if (collide(a, **first)) ++count;
        }
      }
    }
  }
  return count;
}

}  // namespace

PageCheck check_pages(const Layout& layout) {
  PageCheck check;
  check.sheets = static_cast<int>(layout.pages.size());
  check.unknown_codes = layout.unknown_codes;
  for (const Page& page : layout.pages) {
    for (const Cell& c : page.cells) {
      if (c.foreign && c.byte >= 0x80) ++check.wrong_glyphs;
    }
    for (int n : page.overflows) check.overflows += n;
    check.collisions += collisions(page);
  }
  return check;
}

}  // namespace de91::emulator
