// PCL 5 bytes laid out. The logical page starts a quarter inch in (x 2700); at power-on the
// cursor's baseline is three quarters of a line below the half-inch top margin, so a 12 point
// character there has its top at the margin (5400). Units of 1/10800 inch.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "emulator/emulator.h"
#include "layout_description.h"

namespace de91::emulator {
namespace {

using test::bytes_shown;
using test::describe;
using test::kNone;
using test::repeated;

const std::string E = "\x1b";

struct Case {
  std::string bytes;
  const char* marks;  // describe() of the layout; nullptr: not compared
  int sheets;
  std::array<int, kOverflowKinds> overflows;  // right margin, page length, perforation
  int unknown;
};

void expect_layout(const Case& c) {
  test::expect_layout(c.bytes, Printer::hp, c.marks, c.sheets, c.overflows, c.unknown);
}

TEST(EmulatorPcl, CursorMotion) {
  const Case cases[] = {
      {"AB", "A 2700,5400 1080x1800 | B 3780,5400 1080x1800", 1, kNone, 0},
      {"A\r\nB", "A 2700,5400 1080x1800 | B 2700,7200 1080x1800", 1, kNone, 0},
      {"A\nB", "A 2700,5400 1080x1800 | B 3780,7200 1080x1800", 1, kNone, 0},
      {"AB\bC", "A 2700,5400 1080x1800 | B 3780,5400 1080x1800 | C 3780,5400 1080x1800", 1,
       kNone, 0},
      {"\tA", "A 11340,5400 1080x1800", 1, kNone, 0},
      {"A" + E + "=B", "A 2700,5400 1080x1800 | B 3780,6300 1080x1800", 1, kNone, 0},
      {E + "&a300VA", "A 2700,8550 1080x1800", 1, kNone, 0},
      {E + "&a300V" + E + "&a+60VA", "A 2700,9450 1080x1800", 1, kNone, 0},
      {E + "&a300V" + E + "&a-60VA", "A 2700,7650 1080x1800", 1, kNone, 0},
      {E + "&a720HA", "A 13500,5400 1080x1800", 1, kNone, 0},
      {E + "&a10CA", "A 13500,5400 1080x1800", 1, kNone, 0},
      {E + "&a2RA", "A 2700,9000 1080x1800", 1, kNone, 0},
      {E + "&a1r2CA", "A 4860,7200 1080x1800", 1, kNone, 0},
      {E + "*p300X" + E + "*p300YA", "A 13500,14850 1080x1800", 1, kNone, 0},
      {E + "&u600D" + E + "*p600x600YA", "A 13500,14850 1080x1800", 1, kNone, 0},
      {E + "&a300V" + E + "&f0S" + E + "*p0x0YA" + E + "&f1SB",
       "A 2700,4050 1080x1800 | B 2700,8550 1080x1800", 1, kNone, 0},
      {E + "&k2GA\nB", "A 2700,5400 1080x1800 | B 2700,7200 1080x1800", 1, kNone, 0},
      {E + "&k1GA\rB", "A 2700,5400 1080x1800 | B 2700,7200 1080x1800", 1, kNone, 0},
      {E + "&l8DA\r\nB", "A 2700,5400 1080x1800 | B 2700,6750 1080x1800", 1, kNone, 0},
      {E + "&l24CA\r\nB", "A 2700,5400 1080x1800 | B 2700,10800 1080x1800", 1, kNone, 0},
      {E + "&k6HAB", "A 2700,5400 540x1800 | B 3240,5400 540x1800", 1, kNone, 0},
      {E + "&a5L\rA", "A 8100,5400 1080x1800", 1, kNone, 0},
      {E + "&a5L" + E + "9\rA", "A 2700,5400 1080x1800", 1, kNone, 0},
      // Cursor moves are held to the logical page.
      {E + "&a99999999999HA", "A 89100,5400 1080x1800", 1, {1, 0, 0}, 0},
      {E + "*p-99999YA", "A 2700,-1350 1080x1800", 1, {0, 1, 0}, 0},
  };
  for (const Case& c : cases) expect_layout(c);
}

TEST(EmulatorPcl, PagesAndPerforationSkip) {
  const Case cases[] = {
      // A form feed on a page with nothing printed on it brings out no sheet.
      {"\f\fA\f\f", "A 2700,5400 1080x1800", 1, kNone, 0},
      {"", "", 0, kNone, 0},
      // A form feed keeps the cursor's column.
      {"AB\fC", "A 2700,5400 1080x1800 | B 3780,5400 1080x1800 / C 4860,5400 1080x1800", 2,
       kNone, 0},
      {"A" + E + "EB", "A 2700,5400 1080x1800 / B 2700,5400 1080x1800", 2, kNone, 0},
      {E + "(s3B" + E + "EA", "A 2700,5400 1080x1800", 1, kNone, 0},
      {"A" + E + "&l0OB", "A 2700,5400 1080x1800 / B 2700,5400 1080x1800", 2, kNone, 0},
      // 60 lines of text length: the 61st line feed ejects the page.
      {"A" + repeated("\r\n", 59) + "B", "A 2700,5400 1080x1800 | B 2700,111600 1080x1800", 1,
       kNone, 0},
      {"A" + repeated("\r\n", 60) + "B", "A 2700,5400 1080x1800 / B 2700,5400 1080x1800", 2,
       {0, 0, 1}, 0},
      // Lines that start 2.5 lines down: 58 fit, and the line feed after the 58th ejects.
      {E + "&a300V" + repeated("x\r\n", 58) + "\f", nullptr, 1, {0, 0, 1}, 0},
      {E + "&a300V" + repeated("x\r\n", 57) + "\f", nullptr, 1, kNone, 0},
      // Nothing printed: the eject brings out no sheet, and the cursor goes on from the top.
      {repeated("\r\n", 61) + "A", "A 2700,7200 1080x1800", 1, kNone, 0},
      {E + "&l0LA" + repeated("\r\n", 62) + "B", "A 2700,5400 1080x1800 | B 2700,117000 1080x1800",
       1, {0, 1, 0}, 0},
  };
  for (const Case& c : cases) expect_layout(c);
}

TEST(EmulatorPcl, FontsAndSymbolSets) {
  const Case cases[] = {
      {E + "(s16.67HAB", "A 2700,5794 648x1275 | B 3348,5794 648x1275", 1, kNone, 0},
      {E + "&k2SAB", "A 2700,5794 648x1275 | B 3348,5794 648x1275", 1, kNone, 0},
      {E + "(s12HA", "A 2700,5625 900x1500", 1, kNone, 0},
      {E + "(s5HA", "A 2700,4050 2160x3600", 1, kNone, 0},
      {E + "(s3BA" + E + "(s0BB" + E + "(s1SC" + E + "(s0SD" + E + "&d0DE" + E + "&d@F",
       "A 2700,5400 1080x1800 b | B 3780,5400 1080x1800 | C 4860,5400 1080x1800 i | "
       "D 5940,5400 1080x1800 | E 7020,5400 1080x1800 u | F 8100,5400 1080x1800",
       1, kNone, 0},
      {E + "(s0p10h12v0s3b3TA", "A 2700,5400 1080x1800 b", 1, kNone, 0},
      // Roman-8 at power-on: its characters above 127 are not code page 437's.
      {"\xc9", "è 2700,5400 1080x1800 f", 1, kNone, 0},
      {E + "(10U\xc9\xcd", "╔ 2700,5400 1080x1800 | ═ 3780,5400 1080x1800", 1, kNone, 0},
      {E + "(0N\xc9", "É 2700,5400 1080x1800 f", 1, kNone, 0},
      {E + "(99Z\xc9", "\uFFFD 2700,5400 1080x1800 f", 1, kNone, 0},
      // Roman-8's 128-159 and ASCII's upper half print nothing and move nothing.
      {"\x85" "A", "  2700,5400 0x1800 f | A 2700,5400 1080x1800", 1, kNone, 0},
      {E + "(0U\xc9" "A", "  2700,5400 0x1800 f | A 2700,5400 1080x1800", 1, kNone, 0},
      {E + "(10U\x7f", "⌂ 2700,5400 1080x1800", 1, kNone, 0},
      {"\x7f" "A", "A 2700,5400 1080x1800", 1, kNone, 1},
      // SO prints with the secondary font, SI with the primary.
      {E + ")10U\x0e\xc9\x0f\xc9", "╔ 2700,5400 1080x1800 | è 3780,5400 1080x1800 f", 1, kNone,
       0},
      {E + ")s16.67HA\x0e" "B\x0f" "C",
       "A 2700,5400 1080x1800 | B 3780,5794 648x1275 | C 4428,5400 1080x1800", 1, kNone, 0},
  };
  for (const Case& c : cases) expect_layout(c);
}

TEST(EmulatorPcl, MarginsAndRules) {
  const Case cases[] = {
      {repeated("x", 80), nullptr, 1, kNone, 0},
      {repeated("x", 81), nullptr, 1, {1, 0, 0}, 0},
      // Past the right margin text is clipped at the page's edge, or wraps when wrap is on.
      {E + "&a1MABC", "A 2700,5400 1080x1800 | B 3780,5400 1080x1800 | C 4860,5400 1080x1800",
       1, kNone, 0},
      {E + "&s0C" + E + "&a1MABC",
       "A 2700,5400 1080x1800 | B 3780,5400 1080x1800 | C 2700,7200 1080x1800", 1, kNone, 0},
      {E + "&s0C" + repeated("x", 81), nullptr, 1, kNone, 0},
      {E + "*p10X" + E + "*p110Y" + E + "*c2321A" + E + "*c3B" + E + "*c0P",
       "rule 3060,9360 83556x108 100%", 1, kNone, 0},
      {E + "*c300a300b25g2P", "rule 2700,6750 10800x10800 25%", 1, kNone, 0},
      {E + "*c30a30b1P", "rule 2700,6750 1080x1080 0%", 1, kNone, 0},
      {E + "*c10h10v3P", "rule 2700,6750 150x150 50%", 1, kNone, 0},
      {E + "*p2300X" + E + "*c200a10b0P", "rule 85500,6750 7200x360 100%", 1, {1, 0, 0}, 0},
      {E + "*c0P", "", 0, kNone, 0},
      {E + "*c10a10b4P", "", 0, kNone, 1},
  };
  for (const Case& c : cases) expect_layout(c);
}

// A line of text is laid out a stretch at a time: where a stretch runs into the edge of the
// logical page or a wrapping margin, every cell on from there is still counted and placed.
TEST(EmulatorPcl, LinesUpToAndPastTheEdge) {
  const Case cases[] = {
      {repeated("x", 85), nullptr, 1, {5, 0, 0}, 0},
      {E + "&a78CxyAB", "x 86940,5400 1080x1800 | y 88020,5400 1080x1800 | "
       "A 89100,5400 1080x1800 | B 90180,5400 1080x1800", 1, {2, 0, 0}, 0},
      // With wrap on, the character that would pass the margin starts the next line.
      {E + "&s0C" + E + "&a78CxyAB", "x 86940,5400 1080x1800 | y 88020,5400 1080x1800 | "
       "A 2700,7200 1080x1800 | B 3780,7200 1080x1800", 1, kNone, 0},
      {E + "&s0C" + E + "&a5M" + E + "&a4CxyAB", "x 7020,5400 1080x1800 | "
       "y 8100,5400 1080x1800 | A 2700,7200 1080x1800 | B 3780,7200 1080x1800", 1, kNone, 0},
      // A code that prints nothing takes no room: at the edge it is still inside.
      {E + "&a79Cx\x85y", "x 88020,5400 1080x1800 |   89100,5400 0x1800 f | "
       "y 89100,5400 1080x1800", 1, {1, 0, 0}, 0},
      {E + "&k0HAB", "A 2700,5400 0x1800 | B 2700,5400 0x1800", 1, kNone, 0},
      // Each cell of a line above the printable area counts.
      {E + "*p-99999YAB", "A 2700,-1350 1080x1800 | B 3780,-1350 1080x1800", 1, {0, 2, 0}, 0},
  };
  for (const Case& c : cases) expect_layout(c);
}

// A sequence the emulator does not lay out counts once, whatever it combines; its bytes (data
// included) are taken whole, so what follows still prints.
TEST(EmulatorPcl, UnknownCodes) {
  const Case cases[] = {
      {E + "zA", "A 2700,5400 1080x1800", 1, kNone, 1},
      {"\x07" "A", "A 2700,5400 1080x1800", 1, kNone, 1},
      {"A" + E, "A 2700,5400 1080x1800", 1, kNone, 1},
      {E + "&l1OA", "A 2700,5400 1080x1800", 1, kNone, 1},
      {E + "&l2X" + E + "&l26AA", "A 2700,5400 1080x1800", 1, kNone, 2},
      {E + "(s1PA", "A 2700,5400 1080x1800", 1, kNone, 1},
      {E + "(3XA", "A 2700,5400 1080x1800", 1, kNone, 1},
      // The parts it knows are carried out.
      {E + "&a1r9ZA", "A 2700,7200 1080x1800", 1, kNone, 1},
      {E + "(s3W\x1b\x0c\x0a" "A", "A 2700,5400 1080x1800", 1, kNone, 1},
      // One raster graphic is one unknown code, however many rows it sends.
      {E + "*t300R" + E + "*r0A" + E + "*b3Wabc" + E + "*b3Wdef" + E + "*rBA",
       "A 2700,5400 1080x1800", 1, kNone, 1},
      {E + "*b2Wab" + E + "*b2Wcd" + E + "*rB" + E + "*b1WeA", "A 2700,5400 1080x1800", 1, kNone,
       2},
      {E + "*b10Wab", "", 0, kNone, 1},
      {E + "&a1\rA", "A 2700,5400 1080x1800", 1, kNone, 1},
  };
  for (const Case& c : cases) expect_layout(c);
}

}  // namespace
}  // namespace de91::emulator
