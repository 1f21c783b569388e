/*
 * Checks the exact escape sequences that AnsiWriter produces from a screen of character and
 * attribute bytes. The writer remembers what it last sent, so the order of render calls within a
 * test matters: the first draws everything, later ones send only differences, and invalidate()
 * makes the next one full again. Tests change a Cells screen between calls and compare the
 * returned string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/console_backend.h"

namespace de91::platform::detail {
namespace {

// A screen of blanks in white on blue, two bytes a cell, row by row, character before attribute.
// With 80 columns, row 10 column 5 starts at byte (10 * 80 + 5) * 2 = 1610. put() does not check
// its range, so row and column must lie on the screen.
struct Cells {
  uint8_t bytes[kCells * 2];
  Cells() {
    for (int i = 0; i < kCells; ++i) {
      bytes[2 * i] = ' ';
      bytes[2 * i + 1] = 0x17;
    }
  }
  void put(int row, int col, uint8_t ch, uint8_t attr) {
    bytes[(row * kCols + col) * 2] = ch;
    bytes[(row * kCols + col) * 2 + 1] = attr;
  }
};

TEST(AnsiWriter, AttributeBytesBecomeSgrForEachColourDepth) {
  struct Case {
    AnsiWriter::Colors colors;
    uint8_t attr;
    const char* sgr;
  };
  using C = AnsiWriter::Colors;
  // The low four bits are the foreground, the next three the background, the top bit blinking.
  // 0x9B is thus foreground 11 (bright cyan, 96), background 1 (blue, 44) and blink (5). Without
  // colour, only bold, underline, reverse and blink remain.
  const Case cases[] = {
      {C::sixteen, 0x17, "\x1b[0;37;44m"},  // white on blue: DOS blue 1 is ANSI 4
      {C::sixteen, 0x1F, "\x1b[0;97;44m"},  // bright white
      {C::sixteen, 0x4E, "\x1b[0;93;41m"},  // yellow on red
      {C::sixteen, 0x30, "\x1b[0;30;46m"},  // black on cyan
      {C::sixteen, 0x9B, "\x1b[0;96;44;5m"},  // blinking bright cyan on blue
      {C::eight, 0x1F, "\x1b[0;1;37;44m"},  // bright shown as bold
      {C::eight, 0x06, "\x1b[0;33;40m"},    // brown
      {C::none, 0x07, "\x1b[0m"},
      {C::none, 0x0F, "\x1b[0;1m"},
      {C::none, 0x70, "\x1b[0;7m"},
      {C::none, 0x01, "\x1b[0;4m"},
      {C::none, 0x87, "\x1b[0;5m"},
  };
  for (const Case& c : cases) {
    AnsiWriter w(c.colors);
    EXPECT_EQ(w.sgr(c.attr), c.sgr) << "attribute " << std::hex << int(c.attr);
  }
}

TEST(AnsiWriter, OnlyChangedCellsAreSentAfterTheFirstFullDraw) {
  AnsiWriter w(AnsiWriter::Colors::sixteen);
  Cells cells;
  cells.put(0, 0, 201, 0x3F);
  std::string first = w.render(cells.bytes, 0, 0, false);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(first.find("\xE2\x95\x94"), std::string::npos) << "CP437 201 is sent as U+2554";
  EXPECT_EQ(w.render(cells.bytes, 0, 0, false), "") << "nothing changed, nothing sent";

  cells.put(10, 5, 'A', 0x17);
  cells.put(10, 6, 'B', 0x17);
  cells.put(10, 40, 'C', 0x4E);
  std::string diff = w.render(cells.bytes, 0, 0, false);
  // Zero-based row 10, column 5 becomes 11;6. A and B need no SGR because the full draw ended in
  // 0x17; after them the cursor is in column 8, so C needs a jump to 41.
  EXPECT_EQ(diff, "\x1b[11;6HAB\x1b[41G\x1b[0;93;41mC")
      << "a row move is CUP, a jump on the row is CHA, neighbours need no move, SGR only on a change";

  w.invalidate();
  std::string again = w.render(cells.bytes, 0, 0, false);
  EXPECT_NE(again.find("\x1b[2J"), std::string::npos) << "an invalidated writer redraws all";
}

TEST(AnsiWriter, CursorIsShownWhereItIsAndHiddenWhenItIsOff) {
  AnsiWriter w(AnsiWriter::Colors::sixteen);
  Cells cells;
  // Uses up the full first draw, so the strings below hold only cursor changes.
  w.render(cells.bytes, 0, 0, false);
  EXPECT_EQ(w.render(cells.bytes, 4, 9, true), "\x1b[5;10H\x1b[?25h");
  EXPECT_EQ(w.render(cells.bytes, 4, 9, true), "");
  EXPECT_EQ(w.render(cells.bytes, 4, 9, false), "\x1b[?25l");
}

TEST(AnsiWriter, SmallTerminalNoticeNamesBothSizes) {
  // The arguments are lines first, then columns, while the notice names columns first.
  std::string n = small_terminal_notice(20, 70);
  EXPECT_NE(n.find("80 columns and 25 lines"), std::string::npos);
  EXPECT_NE(n.find("70 columns and 20 lines"), std::string::npos);
}

}  // namespace
}  // namespace de91::platform::detail
