// The program shell: start-up, menus, shutdown, and the settings of the options file.
#pragma once

#include <cstdint>

namespace de91 {

// Colour roles: text attribute bytes computed from the stored colour numbers, selected into
// scr_attr before each write. They start with the colour defaults.
extern uint8_t c_bkgd, c_normtext, c_hightext, c_data, c_message, c_status, c_clear;
extern uint8_t c_datareverse, c_windowbkgd, c_windowtext, c_windowdata, c_windowbord;
extern uint8_t c_windowreverse;

// 'Y' when the return is prepared in whole dollars.
extern char whole_dol;
// 'Y': data entry moves on by itself when a field has been typed full.
extern char auto_skip;

}  // namespace de91

namespace de91 {

// Shows a framed window, the clock and the keyboard indicators, and the code and name of every key
// pressed, until Esc: a check that the terminal and its keys work.
int console_check();

}  // namespace de91
