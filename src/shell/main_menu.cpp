/*
 * Runs the main menu and the work menu below it. main_menu loops over drawing, taking a key and
 * dispatching it, and the called screens return into that loop. work_on_return starts, recalls or
 * resumes a return and hands it to the form handler; leaving it brings the main menu back, drawn
 * afresh.
 */
#include "editor/editor.h"
#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "storage/storage.h"

namespace de91 {

namespace {

// The key context of the main and the work menu.
void menu_keys() {
  set_keys({{1, 1}, {10, 4}}, {key::ENTER, key::ESC});
  eop_key = 0;
  page_adv = 0;
}

constexpr int kMsgOptionsDamaged = 45;

bool is_leave(int k) { return k == key::ESC || k == 'Q' || k == 'q' || k == key::F10; }

}  // namespace

bool help_key(int k) {
  if (k != key::F1) return false;
  help();
  return true;
}

// A `choice` other than blank or 0 is carried out once as if typed, after the first drawing; from
// then on keys come from the menu.
void main_menu(int choice) {
  scr_attr = c_clear;
  scr_scrup(0, 1, 1, 25, 80);
  int remembered = 0;
  bool redraw = true;
  for (;;) {
    menu_keys();
    if (redraw) {
      scr_attr = c_clear;
      scr_scrup(0, 1, 1, 25, 80);
      timebuf[0] = '\0';
      fk_dsply();
      set_addr(0);
      scr_dsply(0, 1, 1);
      scr_dsply(0, 2, 1);
      recovery_notice();
      if (options_damaged) {
        message(kMsgOptionsDamaged);
        // Cleared once shown, so that later redraws don't repeat the notice.
        options_damaged = false;
      }
      // What went wrong on the way back here, a failed recall say, stays up until the next key.
      message_again();
    }
    redraw = true;
    int k;
    if (choice != ' ' && choice != 0) {
      k = choice;
      choice = ' ';
    } else {
      menufld = remembered;
      k = menu_hdlr(2);
      remembered = menufld;
    }
    switch (k) {
      case '1':
        work_on_return();
        break;
      case '2': {
        int r = print_return('P');
        // With other results the page isn't drawn again, and what is on the screen stays.
        redraw = r == 1 || r == 27;
        break;
      }
      case '4':
        sys_options();
        break;
      case '5':
        file_maint();
        break;
      case '6':
        goto_fed();
        break;
      default:
        if (help_key(k)) break;
        if (is_leave(k)) {
          set_cursor(0);
          return;
        }
        message(2);
        // A redraw would wipe the screen, so the menu is left standing under the message.
        redraw = false;
        break;
    }
  }
}

void work_on_return() {
  for (;;) {
    menu_keys();
    set_addr(0);
    fk_dsply();
    scr_dsply(0, 1, 1);
    scr_dsply(0, 3, 1);
    menufld = 0;
    int k = menu_hdlr(3);
    if (help_key(k)) continue;
    if (is_leave(k)) return;
    if (k == '1' || k == 'N' || k == 'n') {
      // The work file is opened first: if that fails, the menu comes back before zap_values and
      // release_return have run.
      if (!opentempfl('1')) continue;
      zap_values();
      release_return();
      new_return(k == '1' ? 1 : 2);
      return;
    }
    if (k == '2') {
      if (!opentempfl('2')) continue;
      zap_values();
      release_return();
      int r = change_return();
      if (r == 1) {
        note_recalled();
        form_handler(0);
      }
      // A result of 0 shows this menu again; others go back to the main menu, 1 after the form
      // handler has ended.
      if (r != 0) return;
      continue;
    }
    if (k == '3') {
      // Types 1 and 2 are the main forms new_return accepts; without one in the first instance
      // there is no return to resume.
      if (actforms[0].aform != 1 && actforms[0].aform != 2) {
        message(12);
        continue;
      }
      form_handler(0);
      return;
    }
    message(2);
  }
}

}  // namespace de91
