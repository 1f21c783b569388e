/*
 * Ends the session: end_pgm clears the screen, saves the options and closes the work file, while
 * farewell shows its text and closes the console.
 */
#include <cstdio>

#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace de91 {

namespace {
constexpr const char* kFarewell = "THANK YOU for using Brimlo";
constexpr const char* kContact = "Brimlo Software  *  Tax Forms Support  *  1-800-555-0191";
}  // namespace

void end_pgm() {
  scr_attr = c_normtext;
  scr_scrup(0, 1, 1, 25, 80);
  save_parms();
  close_tempfl();
}

void farewell() {
  scr_attr = c_normtext;
  scr_puts(10, 27, kFarewell);
  scr_puts(11, 12, kContact);
  platform::console_close();
  // Printed again once the full-screen display is closed.
  std::printf("%s\n%s\n", kFarewell, kContact);
}

}  // namespace de91
