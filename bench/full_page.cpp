/*
 * Builds one sheet as lines of text, turns each character into a cell on a fixed grid, and repeats
 * that page as often as asked. The line builder and the page builder share only the line number,
 * which selects the kind of line and its height on the sheet. Each line must come out at 80
 * characters: at a tenth of an inch each they fill the 8 inches between the side margins, as 60
 * lines at a sixth of an inch fill the 10 inches between top and bottom.
 */
#include "full_page.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace de91::bench {
namespace {

constexpr int32_t kPitch = emulator::kUnitsPerInch / 10;
constexpr int32_t kLine = emulator::kUnitsPerInch / 6;

// Line `n` of the sheet: the box's top and bottom, a rule between entries, or an entry of a
// label and an amount; 80 characters each.
std::u32string line_of(int n) {
  // 1 + 62 + 1 + 15 + 1 = 80 characters, with the crossing in the same column as the middle bar of
  // an entry.
  auto ruled = [](char32_t left, char32_t cross, char32_t right) {
    return left + std::u32string(62, U'─') + cross + std::u32string(15, U'─') + right;
  };
  if (n == 0) return ruled(U'┌', U'┬', U'┐');
  if (n == kFullPageLines - 1) return ruled(U'└', U'┴', U'┘');
  if (n % 2 == 0) return ruled(U'├', U'┼', U'┤');
  const int dollars = 1234 * n;
  char amount[16], label[64], entry[96];
  std::snprintf(amount, sizeof amount, "%d,%03d.%02d", dollars / 1000, dollars % 1000, n);
  std::snprintf(label, sizeof label, " %2d. Wages, salaries, tips and other pay", n / 2 + 1);
  std::snprintf(entry, sizeof entry, "|%-62s| %13s |", label, amount);
  std::u32string text;
  // The bars are plain '|' until now because snprintf pads by bytes; a multi-byte bar would upset
  // the columns.
  for (const char* p = entry; *p; ++p) text += *p == '|' ? U'│' : static_cast<char32_t>(*p);
  return text;
}

}  // namespace

emulator::Layout full_pages(int pages) {
  emulator::Page page;
  // Multiplied before dividing, which keeps the half inch of 8.5; 17 / 2 alone would give 8.
  page.width = emulator::kUnitsPerInch * 17 / 2;
  page.height = emulator::kUnitsPerInch * 11;
  page.left = emulator::kUnitsPerInch / 4;
  page.right = page.width - page.left;
  page.top = emulator::kUnitsPerInch / 2;
  page.bottom = page.height - page.top;
  for (int n = 0; n < kFullPageLines; ++n) {
    const std::u32string text = line_of(n);
    for (size_t i = 0; i < text.size(); ++i) {
      emulator::Cell c;
      c.x = page.left + static_cast<int32_t>(i) * kPitch;
      c.top = page.top + n * kLine;
      c.width = kPitch;
      c.height = kLine;
      c.glyph = text[i];
      c.byte = static_cast<uint8_t>(platform::unicode_to_cp437(text[i]));
      c.style = n % 10 == 1 ? emulator::kBold : 0;
      page.cells.push_back(c);
    }
  }
  emulator::Layout layout;
  layout.pages.assign(static_cast<size_t>(pages), page);
  return layout;
}

}  // namespace de91::bench
