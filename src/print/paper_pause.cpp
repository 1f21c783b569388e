// The pause before a printed page, for the user to change the paper.
#include "forms/forms.h"
#include "print/print.h"
#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

void change_paper(int type, int page) {
  // The sheet before is printed whole before the next one is asked for.
  printer_flush();
  scr_attr = c_message;
  scr_puts(11, 26, "Ready to print PAGE ");
  scr_putc(11, 46, page);
  scr_puts(11, 48, "of ");
  if (type >= 0 && type < kFormTypes && form[type].longdesc) scr_puts(11, 51, form[type].longdesc);
  scr_puts(13, 26, "Strike any when when ready...");
  wait_for_keyboardhit();
  read_key();
  scr_attr = c_clear;
  scr_scrup(0, 11, 1, 13, 80);
}

}  // namespace de91
