// Starting a new return: an empty main form as the only instance, then its form handler.
#include <cstring>

#include "editor/editor.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace de91 {

// Marks the form types as unloaded and without copies. It starts at 1 because form 0 is the system
// form, which the menus still need. Clearing errflag also keeps message_again from repeating an
// old message.
void zap_table4() {
  errflag = 0;
  for (int t = 1; t < kFormTypes; ++t) {
    form[t].inuse = 0;
    form[t].firstcpy = 0;
    form[t].lastcpy = 0;
    form[t].copyinmem = 0;
  }
}

// Types other than 1 and 2 are ignored. The form is loaded before its input is set up, and
// instance 0 is filled in completely before form_handler runs on it.
void new_return(int type) {
  if (type != 1 && type != 2) return;
  zap_table4();
  ctr5 = 0;
  frminmem = 0;
  datainbuff = 0;
  form[type].inuse = 0;
  load_forms(type);
  init_input(type);
  table5& main_form = actforms[0];
  main_form.aform = static_cast<uint8_t>(type);
  main_form.copy = 1;
  main_form.supf = main_form.supc = main_form.supl = main_form.supl2 = 0;
  std::memcpy(main_form.suplabel, "   ", sizeof main_form.suplabel);
  main_form.nextcpy = 0;
  main_form.lvl = 0;
  main_form.diskadr = -1;
  std::memset(main_form.formid, ' ', sizeof main_form.formid - 1);
  main_form.formid[sizeof main_form.formid - 1] = '\0';
  form_handler(0);
}

}  // namespace de91
