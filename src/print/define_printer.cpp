// The printer definition screen and its four sub-screens, on the printing screen file.
#include <cstdio>
#include <cstring>

#include "forms/forms.h"
#include "print/print.h"
#include "screen/screen.h"
#include "screen/system_screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kDefinitionPage = 3, kKindPage = 4, kCodesPage = 5, kSetupPage = 7, kPortPage = 9;
constexpr int kReturnLabel = 4, kHelpLabel = 1;
constexpr int kInvalidValue = 2, kHpCodes = 18;
constexpr int kSetupShown = 20;  // characters of the set-up string the definition screen shows

// Names shown for pr_connect1 "1" ... "4".
constexpr const char* kPortNames[] = {"LPT1", "LPT2", "LPT3", "LPT4"};

int16_t* const kGrid[5] = {printer_codea, printer_codeb, printer_codec, printer_coded,
                           printer_codee};

// The display fields of the definition screen: printer, code status, port, set-up string start.
char shown_printer[13], shown_status[14], shown_port[5], shown_setup[kSetupShown + 1];

int remembered_choice = 0;

const char* printer_name() { return printer_kind_name(pr_type1); }

const char* port_name() {
  int i = pr_connect1 - '1';
  return i >= 0 && i < 4 ? kPortNames[i] : "";
}

void fill(char* buf, size_t width, const char* text) {
  size_t n = std::strlen(text);
  for (size_t i = 0; i < width; ++i) buf[i] = i < n ? text[i] : ' ';
  buf[width] = '\0';
}


// Binds a text field of the page to a buffer of `size` bytes; a field that would not fit, or is
// not a text, stays unbound.
void bind_text(int page, int n, char* buf, size_t size) {
  table1a* d = page_field(page, n);
  if (!d) return;
  bool fits = decode_type(d->dcode) == 'A' && d->len + 1u <= size;
  d->uval = fits ? buf : nullptr;
}

void bind_grid() {
  for (int i = 0; i < kCodeCells; ++i)
    for (int k = 0; k < 5; ++k) {
      table1a* d = page_field(kCodesPage, 5 * i + k);
      if (d) d->uval = decode_type(d->dcode) == 'I' ? &kGrid[k][i] : nullptr;
    }
}

void fill_definition_fields() {
  fill(shown_printer, sizeof shown_printer - 1, printer_name());
  fill(shown_status, sizeof shown_status - 1,
       hp_printer()                   ? "N/A"
       : printer_code_override == 'D' ? "Default Codes"
                                      : "Manually Set");
  fill(shown_port, sizeof shown_port - 1, port_name());
  std::memcpy(shown_setup, pr_setup1, kSetupShown);
  shown_setup[kSetupShown] = '\0';
  bind_text(kDefinitionPage, 0, shown_printer, sizeof shown_printer);
  bind_text(kDefinitionPage, 1, shown_status, sizeof shown_status);
  bind_text(kDefinitionPage, 2, shown_port, sizeof shown_port);
  bind_text(kDefinitionPage, 3, shown_setup, sizeof shown_setup);
}

void show_page(int page) {
  fk_dsply();
  set_addr(0);
  scr_dsply(0, page, 1);
}

// Leaves the remembered choice on the one after the choice just made.
void advance_choice() {
  int after = next_choice(kDefinitionPage, menufld);
  remembered_choice = after < 0 ? 0 : after;
}

// Runs a menu of choices "1" to `last` until one of them, Esc, F10 or Q; 0 for leaving.
int choose(int page, char last) {
  set_keys({{10, kReturnLabel}}, {key::ESC, key::F10});
  show_page(page);
  menufld = first_choice(page);
  for (;;) {
    int k = menu_hdlr(page);
    if (k >= '1' && k <= last) return k;
    if (k == key::ESC || k == key::F10 || k == 'Q' || k == 'q') return 0;
    message(kInvalidValue);
  }
}

}  // namespace

void select_printer() {
  int k = choose(kKindPage, '6');
  if (k == 0) return;
  pr_type1 = static_cast<char>(k);
  if (printer_code_override == 'M' && prompt("Shall I reset printer codes to default values?"))
    printer_code_override = 'D';
  printer_defaults();
}

void set_control_codes() {
  // Declining the edits puts back the cells the page opened with, so "no" changes nothing, also
  // when the codes were already set by hand.
  int16_t before[5][kCodeCells];
  for (int k = 0; k < 5; ++k) std::memcpy(before[k], kGrid[k], sizeof before[k]);
  bind_grid();
  set_keys({{10, kReturnLabel}}, {key::fkey(2), key::ESC, key::F1, key::F10});
  for (;;) {
    show_page(kCodesPage);
    int k = scr_hdlr(0, kCodesPage);
    if (k == key::ESC || k == key::F10) break;
  }
  if (prompt("Are you sure you want to change control codes?")) {
    printer_code_override = 'M';
    override_printer_codes();
  } else {
    for (int k = 0; k < 5; ++k) std::memcpy(kGrid[k], before[k], sizeof before[k]);
    printer_defaults();
  }
}

void set_printer_connection() {
  int k = choose(kPortPage, '4');
  if (k != 0) pr_connect1 = static_cast<char>(k);
}

void set_printer_string() {
  bind_text(kSetupPage, 0, pr_setup1, sizeof pr_setup1);
  set_keys({{10, kReturnLabel}}, {key::ESC, key::F10, key::F1});
  int kept_eop = eop_key;
  eop_key = key::ENTER;
  for (;;) {
    show_page(kSetupPage);
    int k = scr_hdlr(0, kSetupPage);
    if (k == key::ENTER || k == key::ESC || k == key::F10) break;
  }
  eop_key = kept_eop;
}

char define_printer() {
  keep_system_screen(printscr);
  set_keys({{1, kHelpLabel}, {10, kReturnLabel}}, {key::ESC, key::F1, key::F10});
  fill_definition_fields();
  show_page(kDefinitionPage);
  for (;;) {
    menufld = remembered_choice;
    int k = menu_hdlr(kDefinitionPage);
    switch (k) {
      case '1':
        advance_choice();
        select_printer();
        return '1';
      case '2':
        if (hp_printer()) {
          message(kHpCodes);
          remembered_choice = menufld;
          break;
        }
        advance_choice();
        set_control_codes();
        return '1';
      case '3':
        advance_choice();
        set_printer_connection();
        return '1';
      case '4':
        advance_choice();
        set_printer_string();
        return '1';
      case key::ESC:
      case 'Q':
      case 'q':
      case key::F10:
        remembered_choice = 0;
        return ' ';
      case key::F1: {
        help();
        remembered_choice = menufld;
        break;
      }
      default:
        remembered_choice = menufld;
        message(kInvalidValue);
        break;
    }
  }
}

}  // namespace de91
