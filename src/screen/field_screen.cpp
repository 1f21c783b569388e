// The field-screen handler: the input fields of a system screen, walked page by page.
#include "screen/form_tables.h"
#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

// Keys that leave a field without its check: help, and the calculator's two keys.
bool unchecked(int k) { return k == -key::F1 || k == -key::ALT_F1 || k == -key::ALT_1; }

bool on_page(const table4& f, int page, int fld) {
  return fld >= f.dpg[page] && fld < f.dpg[page + 1];
}

}  // namespace

// Searches from page 1 and settles for the last page when none before it holds the field, so a
// result does not prove that fld is on that page.
int setpage(int type, int fld) {
  if (type < 0 || type >= kFormTypes) return 1;
  const table4& f = form[type];
  int last = f.lpg < kMaxPages ? f.lpg : kMaxPages - 1;
  int p = 1;
  while (p < last && !on_page(f, p, fld)) ++p;
  return p;
}

int scr_hdlr(int type, int page) {
  if (type < 0 || type >= kFormTypes || page < 0 || page >= kMaxPages) return key::ESC;
  select_form(type);
  const table4& f = form[type];
  int cur = first_field(type, page);
  for (;;) {
    // The movers can return a field number even for a form without fields, so the number is
    // checked before it is used as an index, and ends the screen as Esc would.
    if (cur < 0 || cur > f.dsize || cur >= kMaxScreenItems) return key::ESC;
    // The page is drawn only when the cursor has left it; a caller starting on a page with fields
    // must have drawn it already.
    if (!on_page(f, page, cur)) {
      page = setpage(type, cur);
      scr_attr = c_clear;
      scr_scrup(0, 3, 1, 22, 80);
      scr_dsply(type, page, 1);
    }
    int k = data_entry(cur);
    // A refused entry goes back into the same field, and the key that tried to leave it is
    // dropped.
    if (!unchecked(k) && !check_input(cur, page)) continue;
    switch (k) {
      case key::TAB:
      case key::ENTER:
        cur = next_field(type, page, cur);
        // Arriving on the page's first field number by a forward move counts as wrapping past the
        // end. With eop_key 0 the cursor just keeps cycling.
        if (cur == f.dpg[page] && eop_key != 0) return eop_key;
        break;
      case key::SHIFT_TAB:
      case key::UP:
        cur = prev_field(type, page, cur);
        break;
      case key::HOME:
        cur = first_field(type, page);
        break;
      case key::END:
        cur = last_field(type, page);
        break;
      case key::DOWN:
        cur = next_line(type, page, cur);
        break;
      case key::PGUP:
        cur = prev_page(type, page);
        break;
      case key::PGDN:
        cur = next_page(type, page);
        break;
      default:
        return k < 0 ? -k : k;
    }
  }
}

}  // namespace de91
