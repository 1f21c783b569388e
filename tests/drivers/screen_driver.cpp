// Runs one handler of the screen engine on a page of a system screen file, for key-script tests:
//   de91_screen_driver FILE PAGE menu|list|fields|prompt|printer [EOP_KEY]
// FILE is a DOS path. After each return the handler's result is shown on row 23 ("RESULT r
// MENUFLD m") and the handler runs again, so a script can go on; field values are shown on
// rows 3 to 22 right of column 60 when the mode is fields. The mode printer loads the driver of
// the default printer and runs the printer definition screen (PAGE is not used), putting back
// the area it drew on as a print menu would; row 23 then shows the printer settings and rows 3
// to 17 the first five bytes of codes A to O in hex.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/forms.h"
#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

using namespace de91;

char texts[kMaxScreenItems][128];
int32_t amounts[kMaxScreenItems];
int16_t shorts[kMaxScreenItems];

void bind_fields() {
  for (int i = 0; i <= form[0].dsize; ++i) {
    table1a& d = duser[i];
    switch (decode_type(d.dcode)) {
      case 'A':
        std::memset(texts[i], ' ', d.len);
        texts[i][d.len] = '\0';
        d.uval = texts[i];
        break;
      case 'B':
        texts[i][0] = ' ';
        d.uval = texts[i];
        break;
      case 'Y':
        texts[i][0] = '_';
        d.uval = texts[i];
        break;
      case 'I':
        d.uval = &shorts[i];
        break;
      default:
        d.uval = &amounts[i];
        break;
    }
  }
}

void show_values(int page) {
  scr_attr = c_normtext;
  for (int i = form[0].dpg[page], row = 3; i < form[0].dpg[page + 1] && row <= 22; ++i, ++row) {
    const table1a& d = duser[i];
    char buf[100];
    char t = decode_type(d.dcode);
    if (t == 'A') std::snprintf(buf, sizeof buf, "%d:[%s]", i, texts[i]);
    else if (t == 'B' || t == 'Y') std::snprintf(buf, sizeof buf, "%d:[%c]", i, texts[i][0]);
    else if (t == 'I') std::snprintf(buf, sizeof buf, "%d:%d", i, shorts[i]);
    else std::snprintf(buf, sizeof buf, "%d:%ld", i, static_cast<long>(amounts[i]));
    scr_putcm(row, 61, ' ', 20);
    buf[20] = '\0';
    scr_puts(row, 61, buf);
  }
}

void show_result(int r) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "RESULT %d MENUFLD %d SAVED %d", r, menufld, saved);
  scr_attr = c_normtext;
  scr_putcm(23, 1, ' ', 60);
  scr_puts(23, 1, buf);
}

void show_printer(int r) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "RESULT %c TYPE %c PORT %c CODES %c SETUP [%.20s]", r, pr_type1,
                pr_connect1, printer_code_override, pr_setup1);
  scr_attr = c_normtext;
  scr_putcm(23, 1, ' ', 80);
  scr_puts(23, 1, buf);
  for (int slot = 0; slot < kCodeSlots; ++slot) {
    std::snprintf(buf, sizeof buf, "%c", 'A' + slot);
    const char* code = printer_command[slot];
    for (int k = 0; code && k < 5 && code[k]; ++k)
      std::snprintf(buf + 1 + 2 * k, 3, "%02X", static_cast<unsigned char>(code[k]));
    scr_putcm(3 + slot, 1, ' ', 12);
    scr_puts(3 + slot, 1, buf);
  }
}

// The area the printer definition screens draw on, as the print menu saves it.
constexpr int kPrintTop = 3, kPrintLeft = 13, kPrintBottom = 22, kPrintRight = 78;

}  // namespace

int main(int argc, char** argv) {
  de91::install_hooks();
  if (argc < 4) {
    std::fputs("usage: de91_screen_driver FILE PAGE menu|list|fields|prompt|printer [EOP_KEY]\n",
               stderr);
    return 2;
  }
  syslabel_size = 400;
  std::snprintf(screen, sizeof screen, "%s", argv[1]);
  int page = std::atoi(argv[2]);
  std::string mode = argv[3];
  if (!platform::console_open()) return 1;
  settext80();
  get_cursor_size();
  set_cursor(1);
  if (!load_forms(0)) {
    platform::console_close();
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 3;
  }
  set_addr(0);
  bind_fields();
  scr_attr = c_clear;
  scr_scrup(0, 1, 1, 25, 80);
  clear_key();
  ekey[0] = key::ESC;
  ekey[1] = key::F10;
  ekey[2] = key::fkey(8);
  ftbl[1] = 1;
  ftbl[10] = 4;
  eop_key = argc > 4 ? std::atoi(argv[4]) : 0;
  if (mode == "printer") {
    printer_defaults();
    uint8_t area[2 * 20 * 80];
    for (;;) {
      savescreen(kPrintTop, kPrintLeft, kPrintBottom, kPrintRight, area);
      int r = define_printer();
      restorescreen(kPrintTop, kPrintLeft, kPrintBottom, kPrintRight, area);
      show_printer(r);
    }
  }
  fk_dsply();
  if (mode != "prompt") scr_dsply(0, page, 1);
  for (;;) {
    int r = 0;
    if (mode == "menu") {
      r = menu_hdlr(page);
    } else if (mode == "list") {
      r = list_hdlr(page);
    } else if (mode == "fields") {
      r = scr_hdlr(0, page);
      show_values(page);
    } else {
      r = prompt("Do you want to save this return?");
    }
    show_result(r);
  }
}
