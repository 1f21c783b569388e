// The editing loop of one form instance: redraw, field movement, paging, the command keys and
// leaving.
#include <cstdio>
#include <cstring>

#include "calc/calc.h"
#include "calculator/calculator.h"
#include "editor/editor.h"
#include "federal/federal.h"
#include "forms/forms.h"
#include "print/print.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "storage/storage.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kTitleRow = 1;
constexpr int kStatusRow = 24;
constexpr int kMarkerOffset = 3;  // the "C"/"O" marker stands this many columns left of a field
constexpr int kListItems = 45;
constexpr int kListTotalField = 1;
constexpr int kFirstPageKey = key::ALT_1;
constexpr int kLastPageKey = key::ALT_EQUALS;
constexpr const char* kQuitQuestion = "OK to quit without saving tax return?";

// Function-key labels F1 ... F10 while a form is edited: Help, Save, Prime, Recalc, Menu, Supp,
// Print, Forms, Ovride, Return.
constexpr int kFormLabels[10] = {1, 5, 22, 8, 9, 7, 21, 6, 10, 4};
constexpr int kFormExits[] = {key::ESC,     key::ALT_T,   key::ALT_1,      key::ALT_1 + 1,
                              key::ALT_1 + 2, key::ALT_1 + 3, key::ALT_1 + 4, key::ALT_1 + 5,
                              key::ALT_1 + 6, key::ALT_1 + 7, key::ALT_1 + 8, key::ALT_0,
                              key::ALT_MINUS, key::ALT_EQUALS, key::ALT_D,   '+',
                              key::ALT_F,   key::ALT_S,   key::ALT_R};
static_assert(sizeof kFormExits / sizeof kFormExits[0] <= kExitKeys);

bool is_main_form(int t) { return t == 1 || t == 2; }

bool on_page(const table4& f, int page, int fld) {
  return page >= 0 && page < kMaxPages && fld >= f.dpg[page] && fld < f.dpg[page + 1];
}

bool valid_field(int t, int fld) {
  return fld >= 0 && fld <= form[t].dsize && fld < kMaxScreenItems;
}

void show_page_number(int page, int last) {
  char num[4];
  scr_attr = c_status;
  scr_puts(kStatusRow, 69, "PG ");
  std::snprintf(num, sizeof num, "%2d", page % 100);
  scr_puts(kStatusRow, 72, num);
  scr_puts(kStatusRow, 74, " of ");
  std::snprintf(num, sizeof num, "%2d", last % 100);
  scr_puts(kStatusRow, 78, num);
}

// Recomputes the instance's chain; a worksheet the main form removed may have moved the instance
// down, so it is found again by type and copy. False when it is gone.
bool recalc(int& inst, int t, int copy) {
  calc_return(inst);
  if (!instance_still(inst, t, copy)) inst = find_instance(t, copy);
  return inst >= 0;
}

void redraw_form(int t, int page, bool clear) {
  if (clear) {
    scr_attr = c_clear;
    scr_scrup(0, 1, 1, 25, 80);
  }
  setup();
  timebuf[0] = '\0';
  set_addr(t);
  scr_dsply(t, page, clear ? 1 : 0);
  const char* title = form[t].longdesc ? form[t].longdesc : "";
  scr_attr = c_hightext;
  scr_puts(kTitleRow, (80 - static_cast<int>(std::strlen(title))) / 2, title);
  show_page_number(page, form[t].lpg);
  tax_stat();
  // A message raised just before the redraw stays in place of the result line until the next key.
  message_again();
}

// A LIST shows its total at once, before the next redraw.
void show_list_total() {
  xLIST& l = u.fLIST;
  int64_t total = 0;
  for (int i = 0; i < kListItems; ++i) total += l.lamt[i];
  l.ltot = saturate(total);
  if (actd == nullptr || form[kListForm].dsize < kListTotalField) return;
  const table1a& d = actd[kListTotalField];
  char text[90];
  format_field(d, text, sizeof text, false);
  scr_attr = c_data;
  scr_puts(d.drow, d.dcol, text);
}

// F9: the override mark of a computed line, whose marker column shows "C" or "O".
void toggle_override(int fld) {
  if (actd == nullptr || actp == nullptr) return;
  const table1a& d = actd[fld];
  int row = d.drow, col = d.dcol - kMarkerOffset;
  int shown = scr_getc(row, col) & 0xFF;
  if (shown != 'C' && shown != 'O') return;
  if (actp[fld] < 128) {
    actp[fld] = static_cast<uint8_t>(actp[fld] + 128);
    scr_attr = c_hightext;
    scr_putc(row, col, 'O');
  } else {
    actp[fld] = static_cast<uint8_t>((actp[fld] + 128) % 256);
    scr_attr = c_normtext;
    scr_putc(row, col, 'C');
  }
}

}  // namespace

bool leaving_return = false;

void setup() {
  set_keys(kFormLabels, kFormExits);
  page_adv = 1;
  fk_dsply();
  set_addr(0);
  scr_attr = c_normtext;
  scr_dsply(0, 1, 1);
}

int form_handler(int inst) {
  if (inst < 0 || inst >= kMaxInstances) return 0;
  const int t = actforms[inst].aform;
  const int copy = actforms[inst].copy;
  if (t <= 0 || t >= kFormTypes) return 0;
  leaving_return = false;
  scr_attr = c_clear;
  scr_scrup(0, 1, 1, 25, 80);
  if (!load_forms(t)) return 0;
  if (form[t].copyinmem == 0 && !is_main_form(t)) init_input(t);
  // Values that could not be brought in are another copy's: editing them would change that copy.
  if (!load_data(t, inst)) return 0;
  init_form(t, inst);
  const uint32_t pin = pin_instance(inst);

  int page = 1;
  int cur = first_field(t, page);
  bool redraw = true, clear = true;
  for (;;) {
    if (!on_page(form[t], page, cur)) {
      page = setpage(t, cur);
      redraw = true;
    }
    if (redraw) {
      redraw = false;
      if (!recalc(inst, t, copy)) return 0;
      redraw_form(t, page, clear);
      clear = true;
    }
    const int serial = deletion_serial;
    int k = data_entry(cur);
    if (k != -key::F1 && valid_field(t, cur) && !validate(t, cur)) continue;
    if (t == kListForm) show_list_total();
    k = k < 0 ? -k : k;
    if (k >= kFirstPageKey && k <= kLastPageKey) {
      int p = k - (kFirstPageKey - 1);
      if (p > form[t].lpg) p = form[t].lpg;
      if (p < 1) p = 1;
      page = p;
      cur = first_field(t, page);
      redraw = true;
      continue;
    }
    switch (k) {
      case key::TAB:
      case key::ENTER:
        cur = next_field(t, page, cur);
        break;
      case key::SHIFT_TAB:
      case key::UP:
        cur = prev_field(t, page, cur);
        break;
      case key::DOWN:
        cur = next_line(t, page, cur);
        break;
      case key::HOME:
        cur = first_field(t, page);
        break;
      case key::END:
        cur = last_field(t, page);
        break;
      case key::PGUP:
        cur = prev_page(t, page);
        break;
      case key::PGDN:
        cur = next_page(t, page);
        break;
      case key::ESC:
      case key::F10:
        if (!recalc(inst, t, copy)) return 0;
        set_formid(t, inst);
        if (!is_main_form(t) || saved != 0) return 0;
        if (prompt(kQuitQuestion)) {
          set_addr(t);
          clear_status_line();
          leaving_return = true;
          return 0;
        }
        set_addr(t);
        redraw = true;
        break;
      case key::F1:
        help();
        redraw = true;
        break;
      case key::fkey(2):
        saved = choice_F2_save(inst);
        redraw = true;
        break;
      case key::fkey(3):
        prime_return();
        saved = 0;
        load_forms(t);
        redraw = true;
        break;
      case key::fkey(4):
        redraw = true;
        clear = false;
        break;
      case key::fkey(5):
        if (choice_F5_menu(t, copy, cur, inst) == 1) return 0;
        redraw = true;
        break;
      case key::fkey(6): {
        if (!recalc(inst, t, copy)) return 0;
        set_formid(t, inst);
        int r = valid_field(t, cur) ? chg_display(inst, cur) : -1;
        if (r > 0) {
          form_handler(r);
          load_forms(t);
        }
        redraw = true;
        break;
      }
      case key::fkey(7):
        choice_F7_print(t);
        redraw = true;
        break;
      case key::fkey(8):
        if (!recalc(inst, t, copy)) return 0;
        choice_F8_forms(t);
        redraw = true;
        break;
      case key::ALT_R:
        choice_review_forms(t);
        redraw = true;
        break;
      case key::ALT_D:
        if (choice_delete_forms(t, copy, inst) == 1) return 0;
        redraw = true;
        break;
      case key::fkey(9):
        if (valid_field(t, cur)) toggle_override(cur);
        redraw = true;
        clear = false;
        break;
      case key::ALT_T:
        tax_summary();
        redraw = true;
        break;
      case key::ALT_S:
        open_system_options();
        load_forms(t);
        redraw = true;
        break;
      case key::ALT_F:
        file_maint();
        redraw = true;
        break;
      case '+':
        choice_calculator(t, cur);
        redraw = true;
        break;
      default:
        beep();
        break;
    }
    if (leaving_return) return 0;
    // A deletion in a form opened from here may have removed this instance, moved its number
    // (another one of the same type and copy may hold it now) or renumbered its copies: leave.
    // A worksheet removed by a computation only moved it: find it again.
    if (deletion_serial != serial && pinned_instance(pin) != inst) return 0;
    if (!instance_still(inst, t, copy)) {
      if (deletion_serial != serial) return 0;
      inst = find_instance(t, copy);
      if (inst < 0) return 0;
    }
  }
}

}  // namespace de91
