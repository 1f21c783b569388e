/*
 * Counts the non-blank cells of one layout that match no mark on the same-numbered page of a form,
 * sorting each form page's marks once and searching them per cell.
 */
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "emulator/cell_boxes.h"
#include "emulator/emulator.h"

namespace de91::emulator {

namespace {

bool before(const Cell* a, const Cell* b) {
  return std::tie(a->glyph, a->top, a->x) < std::tie(b->glyph, b->top, b->x);
}

// Whether the marks of a form page, sorted by glyph, top and left edge, print `c` in its place.
bool printed(const std::vector<const Cell*>& marks, const Cell& c) {
  Cell from = c;
  // One unit above the band, because x also orders the marks: with top 500 and height 100 the
  // search starts at 474, so marks at 475 left of `c` are still met.
  from.top = c.top - c.height / 4 - 1;
  for (auto it = std::lower_bound(marks.begin(), marks.end(), &from, before);
       it != marks.end() && (*it)->glyph == c.glyph && (*it)->top <= int64_t{c.top} + c.height / 4;
       ++it) {
    if (same_place(c, **it)) return true;
  }
  return false;
}

}  // namespace

// A data page past the form's last finds no marks, so each non-blank cell on it counts.
int misplaced_cells(const Layout& data, const Layout& form) {
  int misplaced = 0;
  std::vector<const Cell*> marks;
  for (size_t p = 0; p < data.pages.size(); ++p) {
    marks.clear();
    if (p < form.pages.size()) {
      for (const Cell& c : form.pages[p].cells) {
        if (!blank(c)) marks.push_back(&c);
      }
    }
    std::sort(marks.begin(), marks.end(), before);
    for (const Cell& c : data.pages[p].cells) {
      if (!blank(c) && !printed(marks, c)) ++misplaced;
    }
  }
  return misplaced;
}

}  // namespace de91::emulator
