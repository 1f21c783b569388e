#include "emulator/page_builder.h"

#include <algorithm>

namespace de91::emulator {

namespace {

// The most unknown codes a layout keeps the bytes of, and the most bytes kept of each.
constexpr size_t kUnknownKept = 32;
constexpr size_t kUnknownBytesKept = 16;

}  // namespace

PageBuilder::PageBuilder(Layout& layout, PrintableArea area) : layout_(layout), area_(area) {}

Page& PageBuilder::open_page() {
  // A sheet holds about as many cells as the one before it: room for them saves the vector's
  // regrowth on every sheet.
  const size_t expected = layout_.pages.empty() ? 0 : layout_.pages.back().cells.size();
  Page& p = layout_.pages.emplace_back();
  p.cells.reserve(expected);
  p.width = kSheetWidth;
  p.height = kSheetHeight;
  p.left = area_.left;
  p.right = area_.right;
  p.top = area_.top;
  p.bottom = area_.bottom;
  open_ = &p;
  return p;
}

void PageBuilder::set_bottom(int32_t bottom) {
  area_.bottom = bottom;
  if (open_) open_->bottom = bottom;
}

void PageBuilder::put(const Rule& rule) {
  Page& p = page();
  const int64_t right = int64_t{rule.x} + rule.width, bottom = int64_t{rule.top} + rule.height;
  if (rule.x < p.left || right > p.right) count(Overflow::right_margin);
  if (rule.top < p.top || bottom > p.bottom) count(Overflow::page_length);
  p.rules.push_back(rule);
}

void PageBuilder::count(Overflow kind) { ++page().overflows[static_cast<int>(kind)]; }

void PageBuilder::eject() {
  page();
  open_ = nullptr;
}

void PageBuilder::unknown(std::string_view code, size_t offset) {
  ++layout_.unknown_codes;
  if (layout_.unknown.size() < kUnknownKept)
    layout_.unknown.push_back({offset, std::string(code.substr(0, kUnknownBytesKept))});
}

void PageBuilder::finish() {
  if (open_ && !marked()) layout_.pages.pop_back();
  open_ = nullptr;
}

}  // namespace de91::emulator
