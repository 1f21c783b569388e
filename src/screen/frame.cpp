/*
 * Draws a framed window by clearing its rectangle and then laying the double-line border over the
 * outermost cells.
 */
#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {
// CP437 double-line frame characters.
constexpr int kHorizontal = 205, kVertical = 186;
constexpr int kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
}  // namespace

void brimlo_draw_window(int top, int left, int bottom, int right) {
  scr_attr = c_windowtext;
  scr_scrup(0, top, left, bottom, right);
  scr_attr = c_windowbord;
  // The run covers left to right - 1, so the corners must be written after it.
  scr_putcm(top, left, kHorizontal, right - left);
  scr_putc(top, left, kTopLeft);
  scr_putc(top, right, kTopRight);
  // The sides run into the bottom row, where the edge and corners drawn next replace them.
  for (int r = top + 1; r <= bottom; ++r) {
    scr_putc(r, left, kVertical);
    scr_putc(r, right, kVertical);
  }
  scr_putcm(bottom, left, kHorizontal, right - left);
  scr_putc(bottom, left, kBottomLeft);
  scr_putc(bottom, right, kBottomRight);
}

}  // namespace de91
