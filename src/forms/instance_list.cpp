// The list of every instance of the return, with marks: to delete, to review or to print forms.
#include "forms/forms.h"
#include "forms/list_rows.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace de91 {

namespace {

// The page constants select pages of the system form, type 0; a call draws the frame, the list
// headings and the heading page its caller passed.
constexpr int kFramePage = 1;
constexpr int kListPage = 10;
constexpr int kRows = 14;
constexpr int kRowFields = 5;
constexpr int kPagerRow = 22;
constexpr int kPgUpCol = 11;
constexpr int kPgDnCol = 17;

// put_row_text stores pointers to these buffers in the screen fields, so they must outlive the
// draw; paint_field reads them again after draw_instances has returned.
char file_text[kRowText];
char cells[kRows][kRowFields][kRowText];

// Draws the rows from `top` under heading page `page`; the field number of the first row's mark.
int draw_instances(int page, int top) {
  set_keys({{1, 1}, {10, 4}});
  page_adv = 0;
  fk_dsply();
  set_addr(0);
  int first = form[0].dpg[kListPage];
  put_row_text(first, file_text, cfile);
  for (int r = 0; r < kRows; ++r) {
    int i = top + r;
    // Field first holds the file name and the rows follow it, five fields each, so row 2 starts at
    // first + 11.
    int fld = first + 1 + r * kRowFields;
    bool used = i <= fctr && formseq[i] < kMaxInstances;
    const table5* a = used ? &actforms[formseq[i]] : nullptr;
    char mark[2] = {used ? dr[i] : ' ', '\0'};
    const char* desc = a && a->aform < kFormTypes ? form[a->aform].longdesc : "";
    const char* parent = a && i > 0 && a->supf < kFormTypes ? form[a->supf].name : "";
    put_row_text(fld, cells[r][0], mark);
    put_row_text(fld + 1, cells[r][1], desc);
    put_row_text(fld + 2, cells[r][2], parent);
    put_row_text(fld + 3, cells[r][3], a && i > 0 ? a->suplabel : "");
    put_row_text(fld + 4, cells[r][4], a ? a->formid : "");
    // Protection is set or cleared on every draw, because the same fields serve each page and a
    // row empty on one can be filled on the next.
    if (system_field(fld)) {
      if (used) duser[fld].dcode = static_cast<uint8_t>(duser[fld].dcode & ~kProtected);
      else duser[fld].dcode = static_cast<uint8_t>(duser[fld].dcode | kProtected);
    }
  }
  scr_attr = c_clear;
  scr_scrup(0, 3, 1, 22, 79);
  scr_attr = c_normtext;
  scr_dsply(0, kFramePage, 1);
  scr_dsply(0, kListPage, 1);
  scr_dsply(0, page, 1);
  for (int r = 0; r < kRows; ++r)
    if (top + r > fctr)
      for (int k = 0; k < kRowFields; ++k) blank_field(first + 1 + r * kRowFields + k, c_normtext);
  scr_attr = c_normtext;
  if (top > 0) scr_puts(kPagerRow, kPgUpCol, "PGUP");
  // With 15 entries fctr is 14, so the first page, positions 0 to 13, shows PGDN.
  if (top + kRows <= fctr) scr_puts(kPagerRow, kPgDnCol, "PGDN");
  return first + 1;
}

}  // namespace

// Runs until ENTER, ESC or F10 and returns that key, with the choices left as '+' in dr; an empty
// list returns ESC at once.
int list_forms(int page) {
  // Rebuilds formseq and fctr and blanks the marks, so dr is indexed by list position, not by
  // instance number.
  reset_stat(dr);
  if (fctr < 0) return key::ESC;
  ListCursor c;
  for (;;) {
    int first = draw_instances(page, c.top);
    // The + 1 skips the mark field, so the highlight falls on the description.
    int desc = first + (c.cur - c.top) * kRowFields + 1;
    paint_field(desc, c_datareverse);
    wait_for_keyboardhit();
    int k = read_key();
    if (k != key::ENTER) paint_field(desc, c_data);
    if (c.move(k, fctr, kRows)) continue;
    switch (k) {
      case ' ':
        dr[c.cur] = dr[c.cur] == '+' ? ' ' : '+';
        c.down(fctr, kRows);
        break;
      case '+':
        dr[c.cur] = '+';
        c.down(fctr, kRows);
        break;
      case '-':
        dr[c.cur] = ' ';
        c.down(fctr, kRows);
        break;
      case key::F1:
        help();
        break;
      case key::ESC:
      case key::F10:
        return k;
      case key::ENTER: {
        bool marked = false;
        for (int i = 0; i <= fctr; ++i) marked = marked || dr[i] == '+';
        // ENTER with nothing marked takes the cursor row, so the caller finds at least one '+'.
        if (!marked) dr[c.cur] = '+';
        return key::ENTER;
      }
      default:
        break;
    }
  }
}

}  // namespace de91
