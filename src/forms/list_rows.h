// Text fields of the system screens that the instance and copy lists fill row by row.
#pragma once

#include <cstring>

#include "forms/forms.h"
#include "screen/screen.h"

namespace de91 {

inline constexpr int kRowText = 81;

inline bool system_field(int fld) {
  return fld >= 0 && fld <= form[0].dsize && fld < kMaxScreenItems;
}

// Binds field fld of the system screen to buf and fills buf with text, blank-padded to the width.
inline void put_row_text(int fld, char (&buf)[kRowText], const char* text) {
  if (!system_field(fld)) return;
  int width = duser[fld].len < kRowText - 1 ? duser[fld].len : kRowText - 1;
  int i = 0;
  for (; text && i < width && text[i]; ++i) buf[i] = text[i];
  for (; i < width; ++i) buf[i] = ' ';
  buf[width] = '\0';
  duser[fld].uval = buf;
}

// Writes field fld as the screen shows it, in attr (the highlight of the cursor row, or its
// removal).
inline void paint_field(int fld, uint8_t attr) {
  if (!system_field(fld) || duser[fld].uval == nullptr) return;
  char shown[kRowText + 8];
  format_field(duser[fld], shown, sizeof shown, false);
  scr_attr = attr;
  scr_puts(duser[fld].drow, duser[fld].dcol, shown);
}

// Blanks field fld's place on the screen: a row with nothing in it.
inline void blank_field(int fld, uint8_t attr) {
  if (!system_field(fld)) return;
  scr_attr = attr;
  scr_putcm(duser[fld].drow, duser[fld].dcol, ' ', duser[fld].len);
}

// The cursor of a paged list of rows 0 ... last, `rows` to a page with `top` the first shown:
// moves it for Tab/Down, Shift-Tab/Up, PgUp and PgDn; false for any other key.
struct ListCursor {
  int cur = 0, top = 0;
  void down(int last, int rows) {
    if (cur < last && ++cur >= top + rows) top = cur;
  }
  bool move(int k, int last, int rows) {
    switch (k) {
      case key::TAB:
      case key::DOWN:
        down(last, rows);
        return true;
      case key::SHIFT_TAB:
      case key::UP:
        if (cur > 0 && --cur < top) top = cur;
        return true;
      case key::PGUP:
        if (top > 0) {
          top = top - rows > 0 ? top - rows : 0;
          cur = cur - rows > 0 ? cur - rows : 0;
        }
        return true;
      case key::PGDN:
        if (top + rows <= last) cur = top = top + rows;
        return true;
      default:
        return false;
    }
  }
};

}  // namespace de91
