/*
 * Shows a page of the options screen file from which another program can be started. goto_fed
 * swaps that file in as the system form, loops until ESC or F10, and swaps the menu file back;
 * link_fed does the start.
 */
#include <cstdio>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "screen/system_screen.h"
#include "shell/shell.h"
#include "util/util.h"

namespace de91 {

namespace {
constexpr int kFedPage = 7;

}  // namespace

void link_fed() {
  save_parms();
  set_cursor(0);
  char path[80];
  build_fname(path, fed_path, lit_fedprog, "");
  // A start that fails for another reason falls to the default and shows nothing.
  switch (platform::exec_program(path)) {
    case platform::ExecError::not_found:
    case platform::ExecError::not_executable:
      message(17);
      break;
    case platform::ExecError::no_memory:
      message(4);
      break;
    default:
      break;
  }
}

void goto_fed() {
  set_addr(0);
  use_system_screen(optscr);
  bind_settings();
  for (;;) {
    set_keys({{10, 4}}, {key::ENTER, key::ESC});
    fk_dsply();
    scr_attr = c_windowtext;
    scr_dsply(0, kFedPage, 1);
    int k = scr_hdlr(0, kFedPage);
    if (k == key::ENTER) {
      link_fed();
      continue;
    }
    if (k == key::ESC || k == key::F10) break;
  }
  // main_menu draws its pages from form 0, so its file must be loaded again.
  use_system_screen(menuscr);
}

}  // namespace de91
