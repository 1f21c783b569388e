/*
 * Tests the low-level screen layer by drawing with its calls and reading cells back with scr_getc,
 * which packs the character in the low byte and the attribute in the high byte. Rows and columns
 * count from 1, on a screen of 25 by 80. The drawing attribute, key tables and cursor are shared
 * global state, so SetUp blanks the screen and clears the keys before each test. KeyWait adds a
 * set clock for the test that waits on scripted keys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

// Both ends are included, and attributes are dropped.
std::string row_text(int row, int left = 1, int right = 80) {
  std::string s;
  for (int c = left; c <= right; ++c) s += static_cast<char>(scr_getc(row, c) & 0xFF);
  return s;
}

int attr_at(int row, int col) { return (scr_getc(row, col) >> 8) & 0xFF; }

class ScreenPrimitives : public ::testing::Test {
 protected:
  void SetUp() override {
    // The attribute must be set before the clear, because scr_scrup fills with the current one. A
    // line count of 0 blanks the whole rectangle instead of scrolling it.
    scr_attr = 0x07;
    scr_scrup(0, 1, 1, 25, 80);
    clear_key();
    page_adv = 0;
  }
};

// Results are 1 digit, 2 letter, 3 space, 4 punctuation, 5 a key that moves on, -1 an exit key and
// 0 for the rest. The digit test comes before the exit keys, so '5' gives 1 although ekey holds
// it.
TEST_F(ScreenPrimitives, KeyClassesFollowTheKeyContext) {
  struct Case {
    int key;
    int expected;
    const char* why;
  };
  ekey[0] = key::ESC;
  ekey[1] = '5';
  ekey[2] = key::F11;
  // A nonzero entry gives F2 a label, which is enough to make it an exit key; F5 has none and
  // gives 0.
  ftbl[2] = 7;
  const Case cases[] = {
      {'7', 1, "digit"},
      {'5', 1, "a digit in ekey is still a digit"},
      {'q', 2, "letter"},
      {'Q', 2, "upper-case letter"},
      {' ', 3, "space"},
      {key::ESC, -1, "exit key"},
      {key::F11, -1, "F11 as an exit key"},
      {key::fkey(2), -1, "F2 with a label"},
      {key::fkey(5), 0, "F5 without a label"},
      {'$', 4, "punctuation"},
      {'.', 4, "punctuation"},
      {key::TAB, 5, "Tab"},
      {key::ENTER, 5, "Enter"},
      {key::SHIFT_TAB, 5, "Shift-Tab"},
      {key::HOME, 5, "Home"},
      {key::UP, 5, "Up"},
      {key::END, 5, "End"},
      {key::DOWN, 5, "Down"},
      {key::PGDN, 0, "PgDn without page movement"},
      {key::PGUP, 0, "PgUp without page movement"},
      {key::BS, 0, "Backspace"},
      {key::LEFT, 0, "Left"},
      {key::DEL, 0, "Del"},
      {key::INS, 0, "Ins"},
      {key::CTRL_END, 0, "Ctrl-End"},
      {130, 0, "a character above 127"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_typ(c.key), c.expected) << c.why << " (key " << c.key << ")";
  // PgUp and PgDn count as movement only while page_adv is set.
  page_adv = 1;
  EXPECT_EQ(key_typ(key::PGDN), 5);
  EXPECT_EQ(key_typ(key::PGUP), 5);
  clear_key();
  EXPECT_EQ(key_typ(key::ESC), 0) << "clear_key empties the exit keys";
  EXPECT_EQ(key_typ(key::fkey(2)), 0) << "clear_key empties the labels";
}

// The codes are the CP437 double-line box characters. Columns 11 to 39 lie between the side bars,
// 29 cells in all. The screen was blank already, so the attributes tell more about the painted
// interior than the spaces do.
TEST_F(ScreenPrimitives, FramedWindowHasItsCornersAndABlankInterior) {
  brimlo_draw_window(5, 10, 10, 40);
  EXPECT_EQ(scr_getc(5, 10) & 0xFF, 201);
  EXPECT_EQ(scr_getc(5, 40) & 0xFF, 187);
  EXPECT_EQ(scr_getc(10, 10) & 0xFF, 200);
  EXPECT_EQ(scr_getc(10, 40) & 0xFF, 188);
  EXPECT_EQ(scr_getc(5, 25) & 0xFF, 205);
  EXPECT_EQ(scr_getc(10, 25) & 0xFF, 205);
  EXPECT_EQ(attr_at(5, 10), c_windowbord);
  for (int r = 6; r <= 9; ++r) {
    EXPECT_EQ(scr_getc(r, 10) & 0xFF, 186) << "row " << r;
    EXPECT_EQ(scr_getc(r, 40) & 0xFF, 186) << "row " << r;
    EXPECT_EQ(row_text(r, 11, 39), std::string(29, ' ')) << "row " << r;
    for (int c = 11; c <= 39; ++c) ASSERT_EQ(attr_at(r, c), c_windowtext) << r << "," << c;
  }
  EXPECT_EQ(scr_getc(5, 9) & 0xFF, ' ') << "nothing outside the frame";
  EXPECT_EQ(scr_getc(5, 41) & 0xFF, ' ');
  EXPECT_EQ(scr_attr, c_windowbord) << "the attribute is left at the border colour";
}

// Writes are clipped cell by cell: from column 78 only A, B and C fit and the rest is lost. A read
// outside the screen gives 0.
TEST_F(ScreenPrimitives, WritesOutsideTheScreenAreDropped) {
  scr_puts(3, 78, "ABCDEF");
  EXPECT_EQ(row_text(3, 78, 80), "ABC");
  EXPECT_EQ(row_text(4, 1, 3), "   ") << "text never wraps to the next row";
  // This run starts on the last but one cell of the screen, so eight of its ten characters have
  // nowhere to go.
  scr_putcm(25, 79, 'x', 10);
  EXPECT_EQ(row_text(25, 79, 80), "xx");
  scr_putc(26, 1, 'y');
  scr_putc(0, 1, 'y');
  scr_putc(1, 0, 'y');
  EXPECT_EQ(scr_getc(26, 1), 0);
  EXPECT_EQ(row_text(1, 1, 1), " ");
}

TEST_F(ScreenPrimitives, ScrollMovesRowsUpAndClearsWithTheCurrentAttribute) {
  scr_puts(3, 1, "row3");
  scr_puts(4, 1, "row4");
  scr_puts(5, 1, "row5");
  // The attribute changes after the rows are written, so cells that moved (0x07) differ from cells
  // that were cleared (0x1E).
  scr_attr = 0x1E;
  scr_scrup(1, 3, 1, 5, 10);
  EXPECT_EQ(row_text(3, 1, 4), "row4");
  EXPECT_EQ(row_text(4, 1, 4), "row5");
  EXPECT_EQ(row_text(5, 1, 4), "    ");
  EXPECT_EQ(attr_at(5, 1), 0x1E);
  EXPECT_EQ(attr_at(3, 1), 0x07) << "moved cells keep their attribute";
  scr_scrup(0, 3, 1, 4, 10);
  EXPECT_EQ(row_text(3, 1, 10), std::string(10, ' '));
  EXPECT_EQ(attr_at(4, 10), 0x1E);
  EXPECT_EQ(attr_at(4, 11), 0x07) << "outside the rectangle nothing changes";
}

// The buffer holds two bytes per cell, character then attribute, row by row. Row 22 is 19 rows
// below the first and column 80 has index 79, so its character is at (19 * 80 + 79) * 2 = 3198.
TEST_F(ScreenPrimitives, SavedRectangleComesBackCellForCell) {
  scr_attr = 0x4F;
  scr_puts(3, 1, "work area");
  scr_puts(22, 71, "last cell!");
  savescreen(3, 1, 22, 80, window);
  EXPECT_EQ(window[0], 'w');
  EXPECT_EQ(window[1], 0x4F);
  EXPECT_EQ(window[(19 * 80 + 79) * 2], '!') << "rows 3 to 22 fill 3,200 bytes of the buffer";
  scr_attr = 0x07;
  scr_scrup(0, 1, 1, 25, 80);
  restorescreen(3, 1, 22, 80, window);
  EXPECT_EQ(row_text(3, 1, 9), "work area");
  EXPECT_EQ(attr_at(3, 1), 0x4F);
  EXPECT_EQ(row_text(22, 71, 80), "last cell!");
}

TEST_F(ScreenPrimitives, CursorHidesAndComesBackWithItsShape) {
  platform::cursor_set_shape(6, 7);
  get_cursor_size();
  set_cursor(1);
  int row, col, start;
  set_cursor_pos(12, 34);
  get_cursor_pos(row, col, start);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(col, 34);
  EXPECT_EQ(start, 32) << "a hidden cursor reads as start line 32";
  set_cursor(0);
  get_cursor_pos(row, col, start);
  EXPECT_EQ(start, 6);
  scr_putc(7, 8, 'z');
  get_cursor_pos(row, col, start);
  EXPECT_EQ(row, 7) << "a write leaves the cursor on its cell";
  EXPECT_EQ(col, 8);
}

class KeyWait : public ScreenPrimitives {
 protected:
  test::ScopedEnv clock_{"DE91_CLOCK", "1992-04-15 23:59:10"};
};

TEST_F(KeyWait, ClockAndIndicatorsAreDrawnWhileWaitingAndAMessageIsClearedByTheKey) {
  ASSERT_TRUE(platform::console_open_script("ab<F11>cd"));
  // An empty time buffer forces the first wait to draw the clock.
  timebuf[0] = '\0';
  scr_attr = c_message;
  scr_puts(24, 3, "A message on the status line");
  // Old text in the Caps Lock place shows that an indicator that is off is blanked, not just
  // skipped.
  scr_puts(24, 60, "XXXX");
  // The flag says a message is on row 24; the wait clears columns 1 to 53 and leaves the
  // indicators beside it.
  errflag = 1;
  platform::set_num_lock(true);
  set_cursor_pos(10, 10);
  wait_for_keyboardhit();
  EXPECT_EQ(row_text(1, 66, 73), "04/15/92");
  EXPECT_EQ(row_text(1, 75, 79), "23:59");
  EXPECT_EQ(attr_at(1, 66), c_hightext);
  EXPECT_EQ(row_text(24, 56, 58), "NUM");
  EXPECT_EQ(row_text(24, 60, 63), "    ") << "Caps Lock is off";
  EXPECT_EQ(attr_at(24, 56), c_status);
  EXPECT_EQ(row_text(24, 1, 53), std::string(53, ' ')) << "the key clears the message";
  EXPECT_EQ(attr_at(24, 3), c_clear);
  EXPECT_EQ(errflag, 0);
  int row, col, start;
  get_cursor_pos(row, col, start);
  EXPECT_EQ(row, 10) << "the cursor goes back where it was";
  EXPECT_EQ(col, 10);
  EXPECT_EQ(read_key(), 'a') << "the key is still delivered";
  // The date is wiped by hand, so a redraw within the same minute would show.
  scr_puts(1, 66, "        ");
  wait_for_keyboardhit();
  EXPECT_EQ(row_text(1, 66, 73), "        ") << "the clock redraws only when the minute changes";
  EXPECT_EQ(read_key(), 'b');
  wait_for_keyboardhit();
  EXPECT_EQ(read_key(), key::F11) << "F11 keeps its scan code";
}

}  // namespace
}  // namespace de91
