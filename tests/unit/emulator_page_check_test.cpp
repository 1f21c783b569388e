// The page check over laid-out pages (collisions, wrong glyphs, overflows) and the count of
// values printed beside their places on a form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "layout_description.h"

namespace de91::emulator {
namespace {

using test::bytes_shown;

// Kept apart from the text after it: in a single literal, "\x1bE1" would read E1 as more hex
// digits of the escape.
const std::string E = "\x1b";

// Builds a cell by hand, by default a pica character on a sixth-inch line, in units of 1/10800
// inch. A glyph past ASCII gets '?' as its byte; fields not set here keep Cell's defaults.
Cell mark(char32_t glyph, int32_t x, int32_t top, int32_t width = 1080, int32_t height = 1800) {
  Cell c;
  c.glyph = glyph;
  c.byte = glyph < 0x80 ? static_cast<uint8_t>(glyph) : '?';
  c.x = x;
  c.top = top;
  c.width = width;
  c.height = height;
  return c;
}

Layout one_page(std::vector<Cell> cells) {
  Layout layout;
  layout.pages.emplace_back().cells = std::move(cells);
  return layout;
}

TEST(EmulatorPageCheck, CollisionsBetweenMarks) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    int collisions;
  };
  // A collision needs an overlap of more than a third both across (360 of 1080) and down (600 of
  // 1800): B at x 800 overlaps A by 280 and passes, at x 600 by 480 and counts. Collisions are
  // counted by pairs, so three glyphs on one spot give AB, AC and BC, while striking the same pair
  // again adds nothing. The wide-glyph case lists the lower mark first, so cells need not come in
  // page order.
  const Case cases[] = {
      {"the same glyph struck twice", {mark('A', 0, 0), mark('A', 0, 0)}, 0},
      {"the same glyph a dot over (bold by shifting)", {mark('A', 0, 0), mark('A', 36, 0)}, 0},
      {"two glyphs in one box", {mark('A', 0, 0), mark('B', 0, 0)}, 1},
      {"an underscore struck over a letter", {mark('A', 0, 0), mark('_', 0, 0)}, 0},
      {"a blank struck over a letter", {mark('A', 0, 0), mark(' ', 0, 0)}, 0},
      {"neighbours on a line", {mark('A', 0, 0), mark('B', 1080, 0)}, 0},
      {"overlapping by less than a third across", {mark('A', 0, 0), mark('B', 800, 0)}, 0},
      {"overlapping by more than a third across", {mark('A', 0, 0), mark('B', 600, 0)}, 1},
      {"the same glyph half a line down", {mark('A', 0, 0), mark('A', 0, 900)}, 1},
      {"lines a twelfth of an inch apart", {mark('A', 0, 0), mark('B', 0, 900)}, 1},
      {"lines a sixth of an inch apart", {mark('A', 0, 0), mark('B', 0, 1800)}, 0},
      {"overlapping by less than a third down", {mark('A', 0, 0), mark('B', 0, 1250)}, 0},
      {"three glyphs on one spot", {mark('A', 0, 0), mark('B', 0, 0), mark('C', 0, 0)}, 3},
      {"two glyphs struck over each other again and again",
       {mark('A', 0, 0), mark('B', 0, 0), mark('A', 0, 0), mark('B', 0, 0)}, 1},
      {"a double-width glyph over its right half",
       {mark('A', 0, 0, 2160), mark('B', 1080, 0)}, 1},
      {"a wide glyph reaching a later row's mark", {mark('B', 1080, 900), mark('A', 0, 0, 2160)},
       1},
      {"a mark that takes no room", {mark('A', 0, 0), mark('B', 0, 0, 0)}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_pages(one_page(c.cells)).collisions, c.collisions) << c.what;
  }
}

TEST(EmulatorPageCheck, CountsOverLaidOutBytes) {
  struct Case {
    Printer printer;
    std::string bytes;
    PageCheck check;  // sheets, wrong glyphs, collisions, overflows, unknown codes
  };
  const Case cases[] = {
      {Printer::hp, "AB\rCD", {1, 0, 2, 0, 0}},
      {Printer::hp, "AB\rAB\r__", {1, 0, 0, 0, 0}},
      {Printer::epson9, "A\b_", {1, 0, 0, 0, 0}},
      {Printer::hp, "AB\r" + E + "&a+60VAB", {1, 0, 2, 0, 0}},
      {Printer::epson9, "\xc9\xcd" "A", {1, 2, 0, 0, 0}},
      {Printer::hp, "\x85\xc9" "A", {1, 2, 0, 0, 0}},
      {Printer::ibm9, "\xc9\xcd", {1, 0, 0, 0, 0}},
      {Printer::epson9, std::string(81, 'x') + "\f" + std::string(66, '\n') + "x", {2, 0, 0, 2, 0}},
      {Printer::ibm24, E + "zA" + "\x07", {1, 0, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    const PageCheck got = check_pages(lay_out(c.bytes, c.printer));
    const std::string where =
        std::string(kPrinterNames[static_cast<int>(c.printer)]) + " " + bytes_shown(c.bytes);
    EXPECT_EQ(got.sheets, c.check.sheets) << where;
    EXPECT_EQ(got.wrong_glyphs, c.check.wrong_glyphs) << where;
    EXPECT_EQ(got.collisions, c.check.collisions) << where;
    EXPECT_EQ(got.overflows, c.check.overflows) << where;
    EXPECT_EQ(got.unknown_codes, c.check.unknown_codes) << where;
  }
}

TEST(EmulatorPageCheck, ValuesBesideTheirPlacesOnTheForm) {
  struct Case {
    Printer printer;
    std::string data, form;
    int misplaced;
  };
  // A value is in place when the form has the same glyph at nearly the same spot on the same page.
  // With five blanks the 1 falls on a blank and the 2 on the form's 1, so both count. One PCL dot
  // (36 units) of shift is allowed, ten (360) are not, and bold makes no difference.
  const Case cases[] = {
      {Printer::hp, "      12", "Line  12", 0},
      {Printer::hp, "     12", "Line  12", 2},
      {Printer::hp, "12", "13", 1},
      {Printer::hp, "1\f2", "1", 1},
      {Printer::epson9, E + "E1", "1", 0},
      {Printer::hp, E + "*p100X1", E + "*p101X1", 0},
      {Printer::hp, E + "*p100X1", E + "*p110X1", 1},
      {Printer::epson9, "1\r\n2", "1\r\n\r\n2", 1},
  };
  for (const Case& c : cases) {
    // The data goes first and the form second: form marks without a value, such as "Line", are not
    // counted.
    EXPECT_EQ(misplaced_cells(lay_out(c.data, c.printer), lay_out(c.form, c.printer)),
              c.misplaced)
        << bytes_shown(c.data) << " on " << bytes_shown(c.form);
  }
}

}  // namespace
}  // namespace de91::emulator
