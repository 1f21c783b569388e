// The pages a printer puts out, built while its bytes are interpreted: the open page, what
// overflows it, and the codes the interpreter does not know.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "emulator/emulator.h"

namespace de91::emulator {

inline constexpr int32_t kSheetWidth = kUnitsPerInch * 17 / 2;  // letter paper
inline constexpr int32_t kSheetHeight = kUnitsPerInch * 11;
// Every position an interpreter holds stays within this (about 24,800 inches), so that no sum or
// difference of two of them leaves int32.
inline constexpr int64_t kPositionLimit = int64_t{1} << 28;

// A position held within kPositionLimit either way.
inline int32_t saturated(int64_t position) {
  return static_cast<int32_t>(std::clamp(position, -kPositionLimit, kPositionLimit));
}

// The part of a sheet a printer prints on.
struct PrintableArea {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
};

class PageBuilder {
 public:
  PageBuilder(Layout& layout, PrintableArea area);

  // The page being printed, opened if none is: it comes out at eject(), or at finish() when
  // anything was printed on it.
  Page& page() { return open_ ? *open_ : open_page(); }
  // Something (a cell or a rule) has been printed on the open page.
  bool marked() const { return open_ && (!open_->cells.empty() || !open_->rules.empty()); }
  // The bottom of the printable area, for the open page and the next ones.
  void set_bottom(int32_t bottom);

  // A cell printed on the open page; `past_margin` when it passes the right margin the printer
  // keeps. A cell leaving the printable area across is a right-margin overflow, up or down a
  // page-length one; each kind counts once per cell.
  void put(const Cell& cell, bool past_margin) {
    Page& p = page();
    const int64_t right = int64_t{cell.x} + cell.width, bottom = int64_t{cell.top} + cell.height;
    if (past_margin || cell.x < p.left || right > p.right)
      ++p.overflows[static_cast<int>(Overflow::right_margin)];
    if (cell.top < p.top || bottom > p.bottom)
      ++p.overflows[static_cast<int>(Overflow::page_length)];
    p.cells.push_back(cell);
  }
  void put(const Rule& rule);
  void count(Overflow kind);

  // The open page comes out, blank or not.
  void eject();
  // A code the interpreter does not know, at `offset` of the bytes.
  void unknown(std::string_view code, size_t offset);
  // The bytes have ended: an open page with nothing printed on it never comes out.
  void finish();

 private:
  Page& open_page();

  Layout& layout_;
  PrintableArea area_;
  Page* open_ = nullptr;  // the page being printed, the last of the layout's; none between pages
};

// Stretches of cells put along one line of the open page, alike in their top, height and style,
// none leaving the printable area across: the line is checked against the area up and down once,
// and the cells are not checked at all. Good while the page stays open.
class LineOfCells {
 public:
  // `like`: the top, height and style of the cells.
  LineOfCells(PageBuilder& pages, const Cell& like)
      : page_(&pages.page()), left_(page_->left), right_(page_->right), like_(like) {
    off_page_ = like.top < page_->top || int64_t{like.top} + like.height > page_->bottom;
  }

  // How many cells, each at most `advance` wide and each where the one before ends or nearer,
  // stay inside the printable area across from x, their right edges at `limit` or before.
  size_t room(int64_t x, int32_t advance, int64_t limit) const {
    const int64_t right = std::min<int64_t>(limit, right_);
    if (x < left_ || x > right) return 0;
    return advance > 0 ? static_cast<size_t>((right - x) / advance) : SIZE_MAX;
  }
  // `count` cells more that room() has found inside the printable area across, put as copies of
  // `like` for the caller to give each its x, width and character.
  Cell* put(size_t count) {
    std::vector<Cell>& cells = page_->cells;
    const size_t first = cells.size();
    cells.resize(first + count, like_);
    if (off_page_) {
      page_->overflows[static_cast<int>(Overflow::page_length)] += static_cast<int>(count);
    }
    return cells.data() + first;
  }

 private:
  Page* page_;
  int32_t left_, right_;
  Cell like_;
  bool off_page_;
};

// The end of the run of bytes from b that print with `table` (no control code among them),
// taking at most `room` bytes and none at or past `end`.
template <class Table>
const char* printing_run_end(const char* b, const char* end, size_t room, const Table& table) {
  const char* const most = b + std::min<size_t>(room, static_cast<size_t>(end - b));
  while (b != most && !table[static_cast<uint8_t>(*b)].control) ++b;
  return b;
}

// The interpreters of the two families of printer languages.
void lay_out_dot_matrix(std::string_view bytes, Printer printer, PageBuilder& pages);
void lay_out_pcl(std::string_view bytes, PageBuilder& pages);

}  // namespace de91::emulator
