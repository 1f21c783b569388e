// The command menu of form editing (F5).
#include "calculator/calculator.h"
#include "editor/editor.h"
#include "federal/federal.h"
#include "forms/forms.h"
#include "print/print.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "storage/storage.h"

namespace de91 {

namespace {

constexpr int kMenuPage = 16;
constexpr int kTop = 3, kLeft = 1, kBottom = 22, kRight = 80;
constexpr int kMenuExits[] = {key::ENTER,     key::ESC,     key::fkey(8), key::ALT_D,
                              key::fkey(2),   key::fkey(7), '+',          key::ALT_T,
                              key::ALT_S,     key::ALT_F,   key::fkey(3), key::ALT_R};
static_assert(sizeof kMenuExits / sizeof kMenuExits[0] <= kExitKeys);
constexpr int kMenuLabels[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 4};

void menu_keys() {
  set_keys(kMenuLabels, kMenuExits);
  page_adv = 0;
}

void restore_rows() { restorescreen(kTop, kLeft, kBottom, kRight, window); }

}  // namespace

// Returns 1 only when the delete command reports the instance gone, which makes the form handler
// leave; after the other commands it returns 0 and the handler redraws the form.
int choice_F5_menu(int type, int copy, int fld, int inst) {
  for (;;) {
    // Help and unknown keys come round to this point again, so both restore the rows first;
    // otherwise the menu itself would be saved as the screen underneath.
    savescreen(kTop, kLeft, kBottom, kRight, window);
    menu_keys();
    fk_dsply();
    set_addr(0);
    scr_attr = c_windowtext;
    scr_dsply(0, kMenuPage, 1);
    menufld = 0;
    // The menu's own key loop: the shared one would turn F3 into the review choice "9" and drop
    // Alt-R.
    int k = command_menu_hdlr(kMenuPage);
    switch (k) {
      case key::ESC:
      case 'Q':
      case 'q':
      case key::F10:
        restore_rows();
        return 0;
      case '1':
      case key::fkey(8):
        choice_F8_forms(type);
        return 0;
      case '6':
      case key::ALT_T:
        restore_rows();
        tax_summary();
        return 0;
      case '7':
      case key::ALT_S:
        restore_rows();
        open_system_options();
        load_forms(type);
        return 0;
      case 'P':
      case 'p':
      case key::fkey(3):
        prime_return();
        // With saved at 0, leaving a main form by Esc or F10 asks before quitting.
        saved = 0;
        return 0;
      case key::F1:
        help();
        restore_rows();
        break;
      case '2':
      case key::ALT_D:
        restore_rows();
        // The answer is passed on because the instance number may now hold another copy, which the
        // handler must not go on editing.
        return choice_delete_forms(type, copy, inst);
      case '9':
      case key::ALT_R:
        restore_rows();
        choice_review_forms(type);
        return 0;
      case '3':
      case key::fkey(2):
        restore_rows();
        // A save that was not completed leaves 0 here, so the quit question still comes.
        saved = choice_F2_save(inst);
        return 0;
      case '8':
      case key::ALT_F:
        restore_rows();
        file_maint();
        return 0;
      case '5':
      case '+':
        restore_rows();
        // fld is the field the handler was on, so a transferred result goes there.
        choice_calculator(type, fld);
        return 0;
      case '4':
      case key::fkey(7):
        choice_F7_print(type);
        return 0;
      default:
        message(2);
        restore_rows();
        break;
    }
  }
}

}  // namespace de91
