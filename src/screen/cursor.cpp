/*
 * Moves, reads, hides and restores the text cursor, turning the 1-based rows and columns used by
 * the callers into the platform's 0-based ones and back.
 */
#include "screen/screen.h"

namespace de91 {

namespace {
constexpr int kHiddenStart = 32;  // start line with bit 5 set: no cursor shown
}

void set_cursor_pos(int row, int col) { platform::cursor_set_position(row - 1, col - 1); }

void get_cursor_pos(int& row, int& col, int& start) {
  int r, c, end;
  platform::cursor_position(r, c);
  platform::cursor_shape(start, end);
  row = r + 1;
  col = c + 1;
}

void get_cursor_size() { platform::cursor_shape(cursor_start, cursor_end); }

// Showing puts back cursor_start and cursor_end, which get_cursor_size fills; calling that while
// the cursor is hidden would save the hidden shape instead.
void set_cursor(int hide) {
  if (hide)
    platform::cursor_set_shape(kHiddenStart, 0);
  else
    platform::cursor_set_shape(cursor_start, cursor_end);
}

}  // namespace de91
