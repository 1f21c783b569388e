// The text screen and keyboard as every screen of the system uses them: writes with the current
// attribute, scrolling and clearing, the framed window, saved rectangles, the cursor, the clock and
// keyboard indicators, and the key context that decides what a key means on the current screen.
// Coordinates are 1-based: rows 1 to 25, columns 1 to 80.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace de91 {

// Current display attribute: low nibble foreground, bits 4-6 background, bit 7 blink.
extern uint8_t scr_attr;
extern int video_page;  // always 0
// Cursor start and end scan lines as found at start-up.
extern int cursor_start, cursor_end;
// 'M' on a monochrome display, 'C' otherwise.
extern char monitor;
// hh:mm last drawn by the clock; a NUL first byte makes the next wait redraw it.
extern char timebuf[6];
// 1 while a message is on the status line.
extern int errflag;

// Key context of the current screen.
inline constexpr int kExitKeys = 20;
extern int ekey[kExitKeys];  // keys that end input (0 = empty slot)
extern int ftbl[11];         // label number per function key F1 ... F10 (index 1 ... 10), 0 = off
extern int page_adv;         // 1: PgUp and PgDn are movement keys
extern int eop_key;          // key returned when the cursor wraps past a page's last field

// The shared buffer for saved rectangles: the work area, rows 3 to 22, fits.
inline constexpr int kWindowBytes = 3500;
extern uint8_t window[kWindowBytes];

// Screen output with scr_attr. Cells outside the screen are not written.
void scr_putc(int row, int col, int ch);
void scr_putcm(int row, int col, int ch, int count);
void scr_puts(int row, int col, const char* text);
// The cell: character in the low byte, attribute in the high byte.
int scr_getc(int row, int col);
// Scrolls the rectangle up by `lines`, filling with blanks in scr_attr; 0 clears it.
void scr_scrup(int lines, int top, int left, int bottom, int right);
void brimlo_draw_window(int top, int left, int bottom, int right);
// Copies the rectangle's cells (2 bytes each, row by row) to and from buffer.
void savescreen(int top, int left, int bottom, int right, uint8_t* buffer);
void restorescreen(int top, int left, int bottom, int right, const uint8_t* buffer);
void settext80();

// Cursor.
void set_cursor_pos(int row, int col);
void get_cursor_pos(int& row, int& col, int& start);
void get_cursor_size();
void set_cursor(int hide);

// Keyboard.
void wait_for_keyboardhit();
int read_key();
// 1 digit, 2 letter, 3 space, 4 other printable, 5 movement key, -1 exit key, 0 anything else.
int key_typ(int key, int field = 0);
void clear_key();
void dos_keystat(int force);
void get_time();
void beep();

}  // namespace de91
