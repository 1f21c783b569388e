/*
 * Draws straight into text-mode video memory, where a cell is a character byte followed by its
 * attribute byte, with rows and columns counted from 1. Callers set scr_attr before they write or
 * clear, as the writers take their colour from it. Writes that fall outside the screen are
 * reported to the platform instead of reaching memory.
 */
#include <cstring>

#include "screen/screen.h"

namespace de91 {

namespace {

bool on_screen(int row, int col) {
  return row >= 1 && row <= platform::kRows && col >= 1 && col <= platform::kCols;
}

// The place must be on the screen, as nothing is checked here. With 80 columns, row 2 column 3 is
// cell 80 + 2 = 82, at byte 164.
uint8_t* cell(int row, int col) {
  return &platform::vram[((row - 1) * platform::kCols + (col - 1)) * 2];
}

// Clips a rectangle to the screen; false when nothing of it is left.
bool clip(int& top, int& left, int& bottom, int& right) {
  if (top < 1) top = 1;
  if (left < 1) left = 1;
  if (bottom > platform::kRows) bottom = platform::kRows;
  if (right > platform::kCols) right = platform::kCols;
  return top <= bottom && left <= right;
}

}  // namespace

void scr_putc(int row, int col, int ch) { scr_putcm(row, col, ch, 1); }

// The cursor stays on the first cell, however many are written.
void scr_putcm(int row, int col, int ch, int count) {
  set_cursor_pos(row, col);
  for (int i = 0; i < count; ++i) {
    if (!on_screen(row, col + i)) {
      platform::console_offgrid_write(row, col + i);
      continue;
    }
    uint8_t* c = cell(row, col + i);
    c[0] = static_cast<uint8_t>(ch);
    c[1] = scr_attr;
  }
}

void scr_puts(int row, int col, const char* text) {
  // An empty text must not reach the cursor call at the end, which would move the cursor to the
  // column before col.
  if (*text == '\0') return;
  for (; *text; ++text, ++col) {
    if (!on_screen(row, col)) {
      platform::console_offgrid_write(row, col);
      continue;
    }
    uint8_t* c = cell(row, col);
    c[0] = static_cast<uint8_t>(*text);
    c[1] = scr_attr;
  }
  // Where writing the characters one by one leaves the cursor: on the last of them.
  set_cursor_pos(row, col - 1);
}

// The character is in the low byte and the attribute in the high one: 'A' in attribute 0x07 gives
// 0x0741. A place off the screen gives 0.
int scr_getc(int row, int col) {
  if (!on_screen(row, col)) return 0;
  const uint8_t* c = cell(row, col);
  return c[0] | (c[1] << 8);
}

void scr_scrup(int lines, int top, int left, int bottom, int right) {
  if (top < 1 || left < 1 || bottom > platform::kRows || right > platform::kCols)
    platform::console_offgrid_write(top < 1 ? top : bottom, left < 1 ? left : right);
  if (!clip(top, left, bottom, right)) return;
  int height = bottom - top + 1, width = right - left + 1;
  // Zero lines, or more than the rectangle has, blank all of it. Scrolling rows 5 to 10 by 2 moves
  // rows 7 to 10 up to 5 to 8 and blanks 9 and 10.
  if (lines <= 0 || lines > height) lines = height;
  // Goes from the top down, so a row is copied before another row is written over it.
  for (int r = top; r <= bottom - lines; ++r)
    std::memmove(cell(r, left), cell(r + lines, left), static_cast<size_t>(width) * 2);
  for (int r = bottom - lines + 1; r <= bottom; ++r) {
    uint8_t* c = cell(r, left);
    for (int k = 0; k < width; ++k, c += 2) {
      c[0] = ' ';
      c[1] = scr_attr;
    }
  }
}

// The buffer holds two bytes for each cell of the rectangle, also for cells off the screen, whose
// bytes are skipped and left as they were. This keeps it in step with restorescreen for the same
// rectangle.
void savescreen(int top, int left, int bottom, int right, uint8_t* buffer) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c, buffer += 2) {
      if (!on_screen(r, c)) continue;
      buffer[0] = cell(r, c)[0];
      buffer[1] = cell(r, c)[1];
    }
  }
}

void restorescreen(int top, int left, int bottom, int right, const uint8_t* buffer) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c, buffer += 2) {
      if (!on_screen(r, c)) {
        platform::console_offgrid_write(r, c);
        continue;
      }
      cell(r, c)[0] = buffer[0];
      cell(r, c)[1] = buffer[1];
    }
  }
}

void settext80() {
  video_page = 0;
  monitor = platform::console_monochrome() ? 'M' : 'C';
}

}  // namespace de91
