// Choosing among the copies of a form: those at one line, with free rows for new copies, or all.
#include "forms/forms.h"
#include "forms/list_rows.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kCopyPage = 12;
constexpr int kRows = 13;
constexpr int kPagerRow = 22;
constexpr int kPgUpCol = 22;
constexpr int kPgDnCol = 28;
// The list's window, put back as it was when the list is left.
constexpr int kTop = 3, kLeft = 18, kBottom = 22, kRight = 62;

char title_text[kRowText];
char row_text[kRows][kRowText];

// Draws the rows from `top`; the field number of the first row.
int draw_copies(int t, int top, int last) {
  set_keys({{1, 1}, {10, 4}});
  page_adv = 0;
  fk_dsply();
  set_addr(0);
  int first = form[0].dpg[kCopyPage];
  put_row_text(first, title_text, form[t].longdesc);
  for (int r = 0; r < kRows; ++r) {
    int i = top + r;
    const char* text = "";
    // Rows up to fctr show existing copies, rows up to last are free, and later ones are blanked
    // below. With fctr = 1 and last = 4, rows 0 and 1 show their ids and 2 to 4 show "Unused".
    if (i <= fctr && formseq[i] < kMaxInstances) text = actforms[formseq[i]].formid;
    else if (i <= last) text = "Unused";
    put_row_text(first + 1 + r, row_text[r], text);
  }
  scr_attr = c_windowtext;
  scr_dsply(0, kCopyPage, 1);
  // Done after scr_dsply, which would otherwise draw these fields again.
  for (int r = 0; r < kRows; ++r)
    if (top + r > last) blank_field(first + 1 + r, c_windowtext);
  scr_attr = c_windowbord;
  if (top > 0) scr_puts(kPagerRow, kPgUpCol, "PGUP");
  if (top + kRows <= last) scr_puts(kPagerRow, kPgDnCol, "PGDN");
  return first + 1;
}

// The copy list's keys until a copy is picked or added (its instance) or the list is left (-1).
int pick_copy(int t, int parent, int fld, int last) {
  ListCursor c;
  for (;;) {
    int first = draw_copies(t, c.top, last);
    int at = first + c.cur - c.top;
    paint_field(at, c_windowreverse);
    wait_for_keyboardhit();
    int k = read_key();
    if (k != key::ENTER) paint_field(at, c_windowdata);
    if (c.move(k, last, kRows)) continue;
    switch (k) {
      case key::F1:
        help();
        break;
      case key::ESC:
      case key::F10:
        return -1;
      case key::ENTER:
        if (c.cur <= fctr) return formseq[c.cur];
        if (c.cur <= last) return newentry(t, parent, fld);
        break;
      default:
        break;
    }
  }
}

}  // namespace

// fctr is the index of the last copy listed, not a count. With maxcopy 5, three in use and two of
// them at this line, last is 1 + 2 = 3, which leaves two free rows.
int select_copy(int t, int parent, int fld) {
  if (t <= 0 || t >= kFormTypes) return -1;
  get_supforms(parent, t, fld);
  int free_rows = form[t].maxcopy - form[t].inuse;
  return continue_select_copy(t, parent, fld, fctr + (free_rows > 0 ? free_rows : 0));
}

int select_copy_F8(int t) {
  if (t <= 0 || t >= kFormTypes) return -1;
  get_allcopies(t);
  // Ends at the last existing copy, so no free rows are offered. With none in use last is -1 and
  // the call below returns -1.
  return continue_select_copy(t, 0, 0, form[t].inuse - 1);
}

int continue_select_copy(int t, int parent, int fld, int last) {
  if (t <= 0 || t >= kFormTypes || last < 0) return -1;
  if (last >= kMaxInstances) last = kMaxInstances - 1;
  uint8_t under[2 * (kBottom - kTop + 1) * (kRight - kLeft + 1)];
  savescreen(kTop, kLeft, kBottom, kRight, under);
  int r = pick_copy(t, parent, fld, last);
  restorescreen(kTop, kLeft, kBottom, kRight, under);
  return r;
}

}  // namespace de91
