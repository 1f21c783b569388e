// The pick list: one entry of a list laid out in rows and columns, chosen with the cursor keys.
#include <cstdint>

#include "screen/form_tables.h"
#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kNoChoice = -1;
constexpr int kWindowTextClass = 2;

struct Highlights {
  uint8_t window_text;  // entries of text class 2
  uint8_t other;
};

// Takes the background out of an attribute: 0x1E less 0x10 leaves 0x0E. The cast keeps the result
// to one byte.
uint8_t difference(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a - b); }

// The highlight colours follow from the window colours, so an entry stands out on any setting.
Highlights highlights() {
  // On a coloured background the highlight is the entry's own colour without that background. If
  // both attributes are equal the difference would be 0, black on black, so a fixed light colour
  // is used.
  if (c_windowbkgd != 0) {
    return {c_windowtext == c_windowbkgd ? uint8_t{0x07} : difference(c_windowtext, c_windowbkgd),
            c_windowdata == c_windowbkgd ? uint8_t{0x0F} : difference(c_windowdata, c_windowbkgd)};
  }
  if (monitor == 'M') return {0x70, 0x78};
  uint8_t data = difference(c_windowdata, c_windowbkgd);
  // On a black background the entry keeps its colour on light grey: 0x0B becomes 0x7B. Colour 7
  // would vanish there, so it turns bright white.
  return {0x70, data == 7 ? uint8_t{0x7F} : static_cast<uint8_t>(data | 0x70)};
}

bool is_window_text(int c) { return item_class(tuser[c]) == kWindowTextClass; }

void draw(int c, uint8_t attr) { display_choice(c, attr, item_row(tuser[c]), tuser[c].col); }

// The range is tested first, so tuser is read only for an index between two choices of the page.
bool valid_start(int page, int c) {
  int first = first_choice(page), last = last_choice(page);
  return first != kNoChoice && c >= first && c <= last && item_is_choice(tuser[c]);
}

}  // namespace

int list_hdlr(int page) {
  int cur = valid_start(page, menufld) ? menufld : first_choice(page);
  const Highlights hl = highlights();
  for (;;) {
    if (cur != kNoChoice) draw(cur, is_window_text(cur) ? hl.window_text : hl.other);
    wait_for_keyboardhit();
    int k = read_key();
    // The normal colour is put back before the key is acted on, so the entry is not left
    // highlighted on return, even after Enter.
    if (cur != kNoChoice) draw(cur, is_window_text(cur) ? c_windowtext : c_windowdata);
    switch (k) {
      case key::HOME:
        cur = first_choice(page);
        break;
      case key::END:
        cur = last_choice(page);
        break;
      case key::TAB:
      case key::RIGHT:
        // Left and Right stay within the row, while Up and Down follow table order. With no
        // current entry, these movers try the page's first or last choice.
        cur = next_column(page, cur);
        break;
      case key::SHIFT_TAB:
      case key::LEFT:
        cur = prev_column(page, cur);
        break;
      case key::UP:
        cur = prev_choice(page, cur);
        break;
      case key::DOWN:
        cur = next_choice(page, cur);
        break;
      case key::ENTER:
        if (cur == kNoChoice) break;
        menufld = cur;
        // Returns the text item's number, not its hot key; -1 means the list was left without a
        // choice.
        return cur;
      case key::ESC:
      case key::F10:
        if (cur != kNoChoice) menufld = cur;
        return -1;
      default:
        break;
    }
  }
}

}  // namespace de91
