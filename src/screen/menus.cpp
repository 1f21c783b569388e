// The menu handler and the choice movers over the menu choices of a system screen page.
#include <cctype>

#include "screen/form_tables.h"
#include "screen/screen.h"
#include "screen/screen_format.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kNoChoice = -1;

struct Translation {
  int key;
  int becomes;
};
// Function keys that stand for the choices of the menus they are exit keys of.
constexpr Translation kMenuKeys[] = {
    {key::fkey(8), '1'}, {key::ALT_D, '2'},   {key::fkey(2), '3'}, {key::fkey(7), '4'},
    {'+', '5'},          {key::F11, '5'},     {key::ALT_T, '6'},   {key::ALT_S, '7'},
    {key::ALT_F, '8'},   {key::fkey(3), '9'},
};

// The first match wins, and a key without an entry comes back unchanged.
int translate(int k) {
  for (const Translation& t : kMenuKeys)
    if (t.key == k) return t.becomes;
  return k;
}

// Text items in the system form's table.
int item_count() {
  int n = form[0].tsize + 1;
  if (n < 0) return 0;
  return n > kMaxScreenItems ? kMaxScreenItems : n;
}

// The page's text items [lo, hi); empty for a page outside the table.
void page_span(int page, int& lo, int& hi) {
  lo = hi = 0;
  if (page < 0 || page >= kMaxPages) return;
  int n = item_count();
  // Both ends are held to the item count: with 45 items, a page listed as 40 to 52 becomes [40,
  // 45).
  lo = form[0].tpg[page] < n ? form[0].tpg[page] : n;
  hi = form[0].tpg[page + 1] < n ? form[0].tpg[page + 1] : n;
  if (hi < lo) hi = lo;
}

bool is_choice(int i) { return i >= 0 && i < item_count() && item_is_choice(tuser[i]); }

bool on_page(int page, int i) {
  int lo, hi;
  page_span(page, lo, hi);
  return i >= lo && i < hi;
}

// The hot key is the first character of the item's text, or 0 when the text is null or empty.
int hot_key_of(int c) {
  const char* t = tuser[c].text;
  return t ? static_cast<unsigned char>(t[0]) : 0;
}

void draw_selected(int c) { display_choice(c, c_windowreverse, item_row(tuser[c]), tuser[c].col); }

// The whole choice is drawn first and its first character is then written again in the hot key's
// colour, so the order matters.
void draw_unselected(int c) {
  int row = item_row(tuser[c]), col = tuser[c].col;
  display_choice(c, c_windowtext, row, col);
  if (int hot = hot_key_of(c)) {
    scr_attr = c_windowdata;
    scr_putc(row, col, hot);
  }
}

// The choice on the page whose hot key is k, or kNoChoice.
int choice_with_hot_key(int page, int k) {
  // Hot keys are single bytes, so extended key codes cannot match. Zero is ruled out too, or it
  // would pick a choice that has no text.
  if (k <= 0 || k > 255) return kNoChoice;
  int lo, hi;
  page_span(page, lo, hi);
  for (int i = lo; i < hi; ++i)
    if (item_is_choice(tuser[i]) && hot_key_of(i) == k) return i;
  return kNoChoice;
}

}  // namespace

void display_choice(int choice, int attr, int row, int col) {
  if (choice < 0 || choice >= kMaxScreenItems) return;
  scr_attr = static_cast<uint8_t>(attr);
  // A blank on each side makes the bar one column wider than the text at both ends, so moving off
  // a choice must redraw both.
  scr_putc(row, col - 1, ' ');
  const auto* p = reinterpret_cast<const unsigned char*>(tuser[choice].text);
  if (p != nullptr) {
    while (*p != '\0') {
      // A repeat command takes three bytes: the command, a count and a character. Count 5 with '-'
      // draws five dashes and moves col on by 5. If the text ends before all three are there, the
      // byte is drawn as an ordinary character.
      if (*p == scrfmt::kRepeatCmd && p[1] != '\0' && p[2] != '\0') {
        scr_putcm(row, col, p[2], p[1]);
        col += p[1];
        p += 3;
        continue;
      }
      scr_putc(row, col++, *p++);
    }
  }
  scr_putc(row, col, ' ');
}

int first_choice(int page) {
  int lo, hi;
  page_span(page, lo, hi);
  for (int i = lo; i < hi; ++i)
    if (item_is_choice(tuser[i])) return i;
  return kNoChoice;
}

int last_choice(int page) {
  int lo, hi;
  page_span(page, lo, hi);
  for (int i = hi - 1; i >= lo; --i)
    if (item_is_choice(tuser[i])) return i;
  return kNoChoice;
}

// Searches the whole table in order and wraps; when the next choice lies on another page, the
// cursor returns to this page's first choice. The result is kNoChoice if the page has none.
int next_choice(int page, int c) {
  int n = item_count();
  // With no valid choice the search starts on the last item, so that its first step lands on item
  // 0.
  int i = (c >= 0 && c < n) ? c : n - 1;
  for (int step = 0; step < n; ++step) {
    i = i + 1 < n ? i + 1 : 0;
    if (item_is_choice(tuser[i])) return on_page(page, i) ? i : first_choice(page);
  }
  return first_choice(page);
}

int prev_choice(int page, int c) {
  int n = item_count();
  int i = (c >= 0 && c < n) ? c : 0;
  for (int step = 0; step < n; ++step) {
    // Running into the start of the table wraps to the page's last choice rather than to the end
    // of the table.
    if (i == 0) return last_choice(page);
    --i;
    if (item_is_choice(tuser[i])) return on_page(page, i) ? i : last_choice(page);
  }
  return last_choice(page);
}

// Cycles through the choices of the same row on this page, and returns c itself when it is alone
// there.
int next_column(int page, int c) {
  int lo, hi;
  page_span(page, lo, hi);
  // Besides giving a start when there is no current choice, this makes sure that c lies within the
  // span; the loop below ends only by meeting a choice in the row or c itself.
  if (c < lo || c >= hi) return first_choice(page);
  int row = item_row(tuser[c]);
  for (int i = c + 1;; ++i) {
    if (i >= hi) i = lo;
    if (i == c) return c;
    if (item_is_choice(tuser[i]) && item_row(tuser[i]) == row) return i;
  }
}

int prev_column(int page, int c) {
  int lo, hi;
  page_span(page, lo, hi);
  if (c < lo || c >= hi) return first_choice(page);
  int row = item_row(tuser[c]);
  for (int i = c - 1;; --i) {
    // Wraps to the page's last item, so Left from the first column goes to the last choice of the
    // same row.
    if (i < lo) i = hi - 1;
    if (i == c) return c;
    if (item_is_choice(tuser[i]) && item_row(tuser[i]) == row) return i;
  }
}

namespace {

// The menu loop; with choice_digits the command keys of kMenuKeys come back as their choice's
// digit, else every command key comes back as itself.
int run_menu(int page, bool choice_digits) {
  // Starts on the choice last used if it belongs to this page, so returning to a menu finds the
  // cursor where it was left.
  int cur = (is_choice(menufld) && on_page(page, menufld)) ? menufld : first_choice(page);
  for (;;) {
    if (cur != kNoChoice) draw_selected(cur);
    wait_for_keyboardhit();
    int k = read_key();
    // Only keys that key_typ reports as exit keys are translated: '+' becomes '5' only where the
    // screen has listed it in ekey.
    if (choice_digits && key_typ(k) == -1) k = translate(k);
    // Enter keeps the highlight on the chosen item; for other keys it is removed before the cursor
    // can move.
    if (k != key::ENTER && cur != kNoChoice) draw_unselected(cur);
    switch (k) {
      case key::TAB:
      case key::RIGHT:
      case key::DOWN:
        cur = next_choice(page, cur);
        break;
      case key::SHIFT_TAB:
      case key::UP:
      case key::LEFT:
        cur = prev_choice(page, cur);
        break;
      case key::HOME:
        cur = first_choice(page);
        break;
      case key::END:
        cur = last_choice(page);
        break;
      case key::ENTER:
        if (cur == kNoChoice) break;
        menufld = cur;
        return hot_key_of(cur);
      case key::ESC:
      case key::F10:
        if (cur != kNoChoice) menufld = cur;
        return k;
      default: {
        // With choice digits, only F1 and F9 come back as themselves, and only while they have a
        // label; a translated key goes on to the hot key search as its digit. Without them, every
        // exit key is returned here.
        const bool passed = choice_digits ? (k == key::F1 && ftbl[1] != 0) || (k == key::fkey(9) && ftbl[9] != 0)
                                          : key_typ(k) == -1;
        if (passed) {
          if (cur != kNoChoice) menufld = cur;
          return k;
        }
        // Lower-case letters are raised first, so 'p' finds a choice whose text begins with 'P'.
        if (k >= 'a' && k <= 'z') k = std::toupper(k);
        int found = choice_with_hot_key(page, k);
        // This leaves only the switch: an unknown key is ignored, and the loop highlights the
        // current choice again.
        if (found == kNoChoice) break;
        draw_selected(found);
        // Kept so that the next call starts on the choice picked by its hot key, just as after
        // Enter.
        menufld = found;
        return k;
      }
    }
  }
}

}  // namespace

int menu_hdlr(int page) { return run_menu(page, true); }

int command_menu_hdlr(int page) { return run_menu(page, false); }

}  // namespace de91
