// The print menu and the print options screen, on the printing screen file.
#include <cstdio>
#include <cstring>

#include "forms/forms.h"
#include "print/print.h"
#include "screen/screen.h"
#include "screen/system_screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kMenuPage = 2, kOptionsPage = 8;
constexpr int kTop = 3, kLeft = 13, kBottom = 22, kRight = 78;
constexpr int kHelpLabel = 1, kReturnLabel = 4;
constexpr int kInvalidValue = 2;
constexpr int kModeUnsuited = 47;  // "Print mode does not suit this printer"
constexpr int kPrint = key::fkey(2);
constexpr int kLeave = key::F10;

constexpr const char* kMainModes[] = {"Draft; ", "Data Only; ", "Laser; "};
constexpr const char* kOtherModes[] = {"Substitute", "Data Only"};

char shown_printer[41], shown_modes[41];
int remembered_choice = 0;


// Binds field n of the page to `value` when it has the type `type` and fits in `size` bytes.
void bind(int page, int n, char type, void* value, size_t size) {
  table1a* d = page_field(page, n);
  if (!d) return;
  bool fits = decode_type(d->dcode) == type && (type != 'A' || d->len + 1u <= size);
  d->uval = fits ? value : nullptr;
}

void fill(char* buf, size_t size, const char* text) {
  std::snprintf(buf, size, "%-*s", static_cast<int>(size - 1), text);
}

void fill_menu_fields() {
  fill(shown_printer, sizeof shown_printer, printer_kind_name(pr_type1));
  char modes[41];
  int main_mode = pr_opt2 - '1', other_mode = pr_opt5 - '1';
  std::snprintf(modes, sizeof modes, "%s%s",
                main_mode >= 0 && main_mode < 3 ? kMainModes[main_mode] : "Graphic; ",
                other_mode >= 0 && other_mode < 2 ? kOtherModes[other_mode] : "Laser");
  fill(shown_modes, sizeof shown_modes, modes);
  // A field shows as many characters as it is wide.
  table1a* d = page_field(kMenuPage, 0);
  if (d && d->len < sizeof shown_printer) shown_printer[d->len] = '\0';
  d = page_field(kMenuPage, 1);
  if (d && d->len < sizeof shown_modes) shown_modes[d->len] = '\0';
  bind(kMenuPage, 0, 'A', shown_printer, sizeof shown_printer);
  bind(kMenuPage, 1, 'A', shown_modes, sizeof shown_modes);
}

void menu_keys() {
  set_keys({{1, kHelpLabel}, {10, kReturnLabel}}, {key::ESC, key::F1, key::F10});
  fk_dsply();
  set_addr(0);
}

// After a sub-screen: the menu as it was, with the settings it shows brought up to date.
void back_to_menu() {
  keep_system_screen(printscr);
  restorescreen(kTop, kLeft, kBottom, kRight, window);
  menu_keys();
  fill_menu_fields();
  scr_dsply(0, kMenuPage, 0);
}

void advance_choice() {
  int after = next_choice(kMenuPage, menufld);
  remembered_choice = after < 0 ? 0 : after;
}

// The decimal value of an adjustment as typed: leading sign and digits; blank gives 0.
int adjustment(const char* text) {
  int i = 0;
  while (text[i] == ' ') ++i;
  int sign = 1;
  if (text[i] == '-' || text[i] == '+') sign = text[i++] == '-' ? -1 : 1;
  int v = 0;
  for (; text[i] >= '0' && text[i] <= '9' && v < 1000; ++i) v = v * 10 + (text[i] - '0');
  return sign * v;
}

// The question a print mode the printer cannot print asks before the run, or nullptr when the
// mode suits the printer: laser mode sends PCL form images a dot-matrix printer prints as stray
// characters, and graphic mode draws with dot-matrix characters on a page printer.
const char* unsuited_mode_question() {
  if (pr_opt11 == 'Y') return nullptr;  // export mode prints values only, into a file
  if (!hp_printer() && (pr_opt2 == '3' || pr_opt5 == '3'))
    return "Laser mode is for HP printers. Print anyway?";
  if (hp_printer() && pr_opt2 == '4') return "Graphic mode is for dot-matrix. Print anyway?";
  return nullptr;
}

// Warns of a print mode that does not suit the printer; true when the user prints all the same.
bool mode_accepted() {
  const char* question = unsuited_mode_question();
  if (!question) return true;
  message(kModeUnsuited);
  // The question's box stands over the menu; the menu comes back as it was, with its keys.
  static uint8_t under[2 * 80 * (kBottom - kTop + 1)];
  savescreen(kTop, 1, kBottom, 80, under);
  const bool yes = prompt(question) != 0;
  restorescreen(kTop, 1, kBottom, 80, under);
  menu_keys();
  clear_message();
  return yes;
}

int run_menu() {
  for (;;) {
    menufld = remembered_choice;
    int k = menu_hdlr(kMenuPage);
    remembered_choice = menufld;
    switch (k) {
      case '1':
        advance_choice();
        // Each sub-screen of the definition goes before the definition is shown again.
        while (define_printer() == '1') back_to_menu();
        back_to_menu();
        break;
      case '2':
        advance_choice();
        print_format();
        back_to_menu();
        break;
      case '3':
      case '4':
        if (!mode_accepted()) break;
        pr_opt1 = k == '3' ? '1' : '2';
        return kPrint;
      case key::ESC:
      case 'Q':
      case 'q':
      case key::F10:
        return kLeave;
      case key::F1: {
        help();
        menu_keys();
        break;
      }
      default:
        message(kInvalidValue);
        break;
    }
  }
}

}  // namespace

int print_sel() {
  keep_system_screen(printscr);
  scr_attr = c_clear;
  scr_scrup(0, kTop, 1, kBottom, 80);
  fill_menu_fields();
  menu_keys();
  scr_dsply(0, kMenuPage, 1);
  savescreen(kTop, kLeft, kBottom, kRight, window);
  int k = run_menu();
  keep_system_screen(menuscr);
  return k;
}

void print_format() {
  keep_system_screen(printscr);
  char* const options[] = {&pr_opt2, &pr_opt5, &pr_opt7, &pr_opt12, &pr_opt13, &pr_opt10, &pr_opt3};
  int n = 0;
  for (char* o : options) {
    table1a* d = page_field(kOptionsPage, n++);
    if (d) d->uval = decode_type(d->dcode) == 'A' ? nullptr : o;
  }
  bind(kOptionsPage, n++, 'A', horiz_in, sizeof horiz_in);
  bind(kOptionsPage, n++, 'A', vert_in, sizeof vert_in);
  table1a* last = page_field(kOptionsPage, n);
  if (last) last->uval = decode_type(last->dcode) == 'A' ? nullptr : &pr_opt11;
  set_keys({{10, kReturnLabel}}, {key::fkey(2), key::ESC, key::F1, key::F10});
  for (;;) {
    fk_dsply();
    set_addr(0);
    scr_dsply(0, kOptionsPage, 1);
    int k = scr_hdlr(0, kOptionsPage);
    if (k == key::ESC || k == key::fkey(2) || k == key::F10) break;
  }
  horiz_adj = adjustment(horiz_in);
  vert_adj = adjustment(vert_in);
}

}  // namespace de91
