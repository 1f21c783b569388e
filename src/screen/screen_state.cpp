/*
 * Defines the display, cursor and key state the screen code shares, with its starting values.
 */
#include "screen/screen.h"

namespace de91 {

uint8_t scr_attr = 0x07;
int video_page = 0;
int cursor_start = 6, cursor_end = 7;
char monitor = 'C';
char timebuf[6] = "";
int errflag = 0;

int ekey[kExitKeys];
int ftbl[11];
int page_adv = 0;
int eop_key = 0;

uint8_t window[kWindowBytes];

}  // namespace de91
