/*
 * Shows each key pressed with its code and name until Esc ends the loop. The latest ten codes are
 * kept newest first, and the list is redrawn after each key because its entries move down a row.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "screen/screen.h"
#include "shell/shell.h"

namespace de91 {

namespace {

constexpr int kTop = 5, kLeft = 10, kBottom = 20, kRight = 70;
constexpr int kHistoryRows = 10;  // rows 9 to 18 of the window list the last keys

void show_key(int row, int code) {
  char text[48];
  // The name is padded to 30 characters so that a short one covers what a longer one left on the
  // row.
  std::snprintf(text, sizeof text, "%5d  %-30s", code, key::name(code).c_str());
  scr_puts(row, kLeft + 4, text);
}

}  // namespace

int console_check() {
  scr_attr = c_normtext;
  scr_scrup(0, 1, 1, 25, 80);
  scr_attr = c_hightext;
  scr_puts(1, 31, "DE91 console check");
  timebuf[0] = '\0';
  brimlo_draw_window(kTop, kLeft, kBottom, kRight);
  scr_attr = c_windowtext;
  scr_puts(kTop + 1, kLeft + 3, "Press any key: its code and its name appear below.");
  scr_puts(kTop + 2, kLeft + 3, "Esc ends the check.");
  int history[kHistoryRows] = {};
  for (;;) {
    wait_for_keyboardhit();
    int code = read_key();
    if (code == key::ESC) return 0;
    std::memmove(history + 1, history, sizeof history - sizeof history[0]);
    history[0] = code;
    scr_attr = c_windowdata;
    // Slots not yet filled hold 0, which ends the list early.
    for (int i = 0; i < kHistoryRows && history[i]; ++i) show_key(kTop + 4 + i, history[i]);
    scr_attr = c_message;
    char status[40];
    std::snprintf(status, sizeof status, "Key %d %s", code, key::name(code).c_str());
    // The status text is not padded, so the message columns are cleared before it is written.
    scr_scrup(0, 24, 1, 24, 53);
    scr_puts(24, 3, status);
  }
}

}  // namespace de91
