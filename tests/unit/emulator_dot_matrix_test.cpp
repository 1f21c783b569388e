// Epson ESC/P and IBM Proprinter bytes laid out: where each character lands, how wide, in which
// style, and what overflows or is not known. Column 1 starts a quarter inch in (x 2700); a pica
// character is 1080 wide, a line 1800 high (units of 1/10800 inch).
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
const std::string NUL(1, '\0');

struct Case {
  Printer printer;
  std::string bytes;
  const char* marks;  // describe() of the layout; nullptr: not compared
  int sheets;
  std::array<int, kOverflowKinds> overflows;  // right margin, page length, perforation
  int unknown;
};

void expect_layout(const Case& c) {
  test::expect_layout(c.bytes, c.printer, c.marks, c.sheets, c.overflows, c.unknown);
}

TEST(EmulatorDotMatrix, LineAndPageMotion) {
  const Case cases[] = {
      {Printer::epson9, "AB", "A 2700,0 1080x1800 | B 3780,0 1080x1800", 1, kNone, 0},
      {Printer::epson9, "A\r\nB", "A 2700,0 1080x1800 | B 2700,1800 1080x1800", 1, kNone, 0},
      // A line feed ends the line: the next starts at the left margin.
      {Printer::epson9, "A\nB", "A 2700,0 1080x1800 | B 2700,1800 1080x1800", 1, kNone, 0},
      {Printer::epson9, "A\r_", "A 2700,0 1080x1800 | _ 2700,0 1080x1800", 1, kNone, 0},
      {Printer::epson9, "AB\bC",
       "A 2700,0 1080x1800 | B 3780,0 1080x1800 | C 3780,0 1080x1800", 1, kNone, 0},
      {Printer::epson9, "A\tB", "A 2700,0 1080x1800 | B 11340,0 1080x1800", 1, kNone, 0},
      // A form feed always brings out a sheet; the bytes ending after one bring out no more.
      {Printer::epson9, "A\f\fB\f", "A 2700,0 1080x1800 / (blank) / B 2700,0 1080x1800", 3, kNone,
       0},
      {Printer::ibm24, "\f", "(blank)", 1, kNone, 0},
      {Printer::epson9, "", "", 0, kNone, 0},
      {Printer::epson9, "A" + E + "J\x24" "B", "A 2700,0 1080x1800 | B 3780,1800 1080x1800", 1,
       kNone, 0},
      // The paper goes on across the perforation: the 67th line is still the first sheet's.
      {Printer::epson9, "A" + repeated("\r\n", 66) + "B",
       "A 2700,0 1080x1800 | B 2700,118800 1080x1800", 1, {0, 1, 0}, 0},
      {Printer::epson9, E + "C\x02" "A\r\nB\r\nC",
       "A 2700,0 1080x1800 | B 2700,1800 1080x1800 | C 2700,3600 1080x1800", 1, {0, 1, 0}, 0},
      {Printer::epson24, E + "C" + NUL + "\x01" "A" + repeated("\r\n", 6) + "B",
       "A 2700,0 1080x1800 | B 2700,10800 1080x1800", 1, {0, 1, 0}, 0},
      // Skip over perforation: the line feed into the last line of a 3-line page ejects it.
      {Printer::epson9, E + "C\x03" + E + "N\x01" "A\r\nB\r\nC",
       "A 2700,0 1080x1800 | B 2700,1800 1080x1800 / C 2700,0 1080x1800", 2, {0, 0, 1}, 0},
      {Printer::ibm9, E + "C\x03" + E + "N\x01" + E + "O" "A\r\nB\r\nC",
       "A 2700,0 1080x1800 | B 2700,1800 1080x1800 | C 2700,3600 1080x1800", 1, kNone, 0},
  };
  for (const Case& c : cases) expect_layout(c);
}

TEST(EmulatorDotMatrix, PitchesAndWidths) {
  const Case cases[] = {
      {Printer::epson9, "\x0f" "AB", "A 2700,0 629x1800 | B 3329,0 629x1800", 1, kNone, 0},
      {Printer::epson24, "\x0f" "AB", "A 2700,0 630x1800 | B 3330,0 630x1800", 1, kNone, 0},
      {Printer::ibm9, "\x0f" "AB", "A 2700,0 632x1800 | B 3332,0 632x1800", 1, kNone, 0},
      {Printer::epson9, E + "\x0f" "A\x12" "B", "A 2700,0 629x1800 | B 3329,0 1080x1800", 1,
       kNone, 0},
      {Printer::epson9, E + "MA" + E + "PB", "A 2700,0 900x1800 | B 3600,0 1080x1800", 1, kNone,
       0},
      {Printer::epson24, E + "gAB", "A 2700,0 720x1800 | B 3420,0 720x1800", 1, kNone, 0},
      {Printer::epson9, E + "gA", "A 2700,0 1080x1800", 1, kNone, 1},
      {Printer::epson24, E + "M\x0f" "AB", "A 2700,0 540x1800 | B 3240,0 540x1800", 1, kNone, 0},
      // DC2 cancels condensed only on an Epson; on an IBM it is 10 cpi.
      {Printer::epson9, E + "MA\x12" "B", "A 2700,0 900x1800 | B 3600,0 900x1800", 1, kNone, 0},
      {Printer::ibm9, E + ":AB\x12" "C",
       "A 2700,0 900x1800 | B 3600,0 900x1800 | C 4500,0 1080x1800", 1, kNone, 0},
      {Printer::epson9, "\x0e" "A\r\nB", "A 2700,0 2160x1800 d | B 2700,1800 1080x1800", 1,
       kNone, 0},
      {Printer::ibm24, "\x0e" "A\x14" "B", "A 2700,0 2160x1800 d | B 4860,0 1080x1800", 1, kNone,
       0},
      {Printer::epson9, E + "W\x01" "A" + E + "W0B" + E + "W1C",
       "A 2700,0 2160x1800 d | B 4860,0 1080x1800 | C 5940,0 2160x1800 d", 1, kNone, 0},
      {Printer::epson9, E + "!\x29" "A", "A 2700,0 1800x1800 bd", 1, kNone, 0},
      // Proportional spacing is not laid out: counted, the rest of the selection taken.
      {Printer::epson9, E + "!\x0a" "A", "A 2700,0 1080x1800 b", 1, kNone, 1},
      {Printer::epson9, E + "EA" + E + "@B", "A 2700,0 1080x1800 b | B 3780,0 1080x1800", 1,
       kNone, 0},
  };
  for (const Case& c : cases) expect_layout(c);
}

TEST(EmulatorDotMatrix, StylesAndCharacterTables) {
  const Case cases[] = {
      {Printer::epson9,
       E + "EA" + E + "FB" + E + "GC" + E + "HD" + E + "-1E" + E + "-" + NUL + "F" + E + "4G" +
           E + "5H",
       "A 2700,0 1080x1800 b | B 3780,0 1080x1800 | C 4860,0 1080x1800 b | "
       "D 5940,0 1080x1800 | E 7020,0 1080x1800 u | F 8100,0 1080x1800 | "
       "G 9180,0 1080x1800 i | H 10260,0 1080x1800",
       1, kNone, 0},
      {Printer::ibm24, E + "%GA" + E + "%HB", "A 2700,0 1080x1800 i | B 3780,0 1080x1800", 1,
       kNone, 0},
      // The Proprinter II has no italic: ESC % is not known and G prints.
      {Printer::ibm9, E + "%GA", "G 2700,0 1080x1800 | A 3780,0 1080x1800", 1, kNone, 1},
      // Epson's power-on italic table prints 128-255 as italics of 0-127.
      {Printer::epson9, "\xc9\xcd", "I 2700,0 1080x1800 if | M 3780,0 1080x1800 if", 1, kNone,
       0},
      {Printer::epson24, E + "t\x01" "\xc9\xcd", "╔ 2700,0 1080x1800 | ═ 3780,0 1080x1800", 1,
       kNone, 0},
      {Printer::epson9, E + "t1" + E + "t0\xc9", "I 2700,0 1080x1800 if", 1, kNone, 0},
      {Printer::epson9, E + "t5A", "A 2700,0 1080x1800", 1, kNone, 1},
      {Printer::ibm9, "\xc9\xcd", "╔ 2700,0 1080x1800 | ═ 3780,0 1080x1800", 1, kNone, 0},
      {Printer::ibm24, "\x80", "Ç 2700,0 1080x1800", 1, kNone, 0},
      // On the italic table 128-159 are control codes: 0x8D returns the carriage.
      {Printer::epson9, "AB\x8d" "C",
       "A 2700,0 1080x1800 | B 3780,0 1080x1800 | C 2700,0 1080x1800", 1, kNone, 0},
      {Printer::epson9, E + "t1" "\x80", "Ç 2700,0 1080x1800", 1, kNone, 0},
  };
  for (const Case& c : cases) expect_layout(c);
}

TEST(EmulatorDotMatrix, LineSpacing) {
  const Case cases[] = {
      {Printer::epson9, E + "0A\r\nB", "A 2700,0 1080x1800 | B 2700,1350 1080x1800", 1, kNone, 0},
      {Printer::ibm9, E + "1A\r\nB", "A 2700,0 1080x1800 | B 2700,1050 1080x1800", 1, kNone, 0},
      {Printer::epson9, E + "3HA\r\nB", "A 2700,0 1080x1800 | B 2700,3600 1080x1800", 1, kNone,
       0},
      {Printer::epson24, E + "3HA\r\nB", "A 2700,0 1080x1800 | B 2700,4320 1080x1800", 1, kNone,
       0},
      {Printer::ibm24, E + "3HA\r\nB", "A 2700,0 1080x1800 | B 2700,3600 1080x1800", 1, kNone,
       0},
      {Printer::epson9, E + "A\x18" "A\r\nB", "A 2700,0 1080x1800 | B 2700,3600 1080x1800", 1,
       kNone, 0},
      {Printer::epson24, E + "A\x18" "A\r\nB", "A 2700,0 1080x1800 | B 2700,4320 1080x1800", 1,
       kNone, 0},
      {Printer::epson9, E + "A\x56" "A", "A 2700,0 1080x1800", 1, kNone, 1},
      // An IBM keeps ESC A's spacing until ESC 2.
      {Printer::ibm9, E + "A\x18" "A\r\nB" + E + "2\r\nC",
       "A 2700,0 1080x1800 | B 2700,1800 1080x1800 | C 2700,5400 1080x1800", 1, kNone, 0},
      {Printer::epson9, E + "3H" + E + "2A\r\nB", "A 2700,0 1080x1800 | B 2700,1800 1080x1800", 1,
       kNone, 0},
  };
  for (const Case& c : cases) expect_layout(c);
}

TEST(EmulatorDotMatrix, MarginsAndPositions) {
  const Case cases[] = {
      {Printer::epson9, repeated("x", 80), nullptr, 1, kNone, 0},
      {Printer::epson9, repeated("x", 81), nullptr, 1, {1, 0, 0}, 0},
      {Printer::epson24, "\x0f" + repeated("x", 137), nullptr, 1, kNone, 0},
      {Printer::epson24, "\x0f" + repeated("x", 138), nullptr, 1, {1, 0, 0}, 0},
      {Printer::epson9, E + "l\x05" "\rA", "A 8100,0 1080x1800", 1, kNone, 0},
      {Printer::epson9, E + "Q\x05" "ABCDEF", nullptr, 1, {1, 0, 0}, 0},
      {Printer::epson9, E + "l\x05" + E + "Q\x05" "A", "A 2700,0 1080x1800", 1, kNone, 1},
      {Printer::epson9, E + "$<" + NUL + "A", "A 13500,0 1080x1800", 1, kNone, 0},
      {Printer::ibm9, E + "X\x0b\x14" "\rA", "A 13500,0 1080x1800", 1, kNone, 0},
      {Printer::ibm9, E + "X\x0b\x14" "\r" + repeated("x", 11), nullptr, 1, {1, 0, 0}, 0},
      {Printer::ibm9, E + "5\x01" "A\rB", "A 2700,0 1080x1800 | B 2700,1800 1080x1800", 1, kNone,
       0},
  };
  for (const Case& c : cases) expect_layout(c);
}

// A line is laid out a stretch at a time: where a stretch runs into the right margin or the end
// of the printable line, every cell on from there is still counted and placed.
TEST(EmulatorDotMatrix, LinesUpToAndPastTheMargin) {
  const Case cases[] = {
      {Printer::epson9, repeated("x", 85), nullptr, 1, {5, 0, 0}, 0},
      {Printer::epson9, E + "Q\x02" "ABCD",
       "A 2700,0 1080x1800 | B 3780,0 1080x1800 | C 4860,0 1080x1800 | D 5940,0 1080x1800", 1,
       {2, 0, 0}, 0},
      {Printer::epson9, E + "$\xd2\x01" "ABC", "A 86580,0 1080x1800 | B 87660,0 1080x1800 | "
       "C 88740,0 1080x1800", 1, {1, 0, 0}, 0},
      // A code among the characters ends the stretch: 0x9B is ESC on the italic table.
      {Printer::epson9, "A\x9b" "EB\xc2",
       "A 2700,0 1080x1800 | B 3780,0 1080x1800 b | B 4860,0 1080x1800 bif", 1, kNone, 0},
      // Each cell of a line below the page length counts.
      {Printer::epson9, E + "C\x01" "\nAB", "A 2700,1800 1080x1800 | B 3780,1800 1080x1800", 1,
       {0, 2, 0}, 0},
  };
  for (const Case& c : cases) expect_layout(c);
}

// Codes the emulator does not lay out count once each; only the bytes known to belong to them are
// taken, so what follows still prints.
TEST(EmulatorDotMatrix, UnknownCodes) {
  const Case cases[] = {
      {Printer::epson9, E + "zA", "A 2700,0 1080x1800", 1, kNone, 1},
      {Printer::ibm24, "\x07" "A", "A 2700,0 1080x1800", 1, kNone, 1},
      {Printer::epson9, "A" + E, "A 2700,0 1080x1800", 1, kNone, 1},
      {Printer::epson9, "A" + E + "3", "A 2700,0 1080x1800", 1, kNone, 1},
      {Printer::ibm9, E + "4A", "A 2700,0 1080x1800", 1, kNone, 1},
      {Printer::epson9, E + "x1A", "A 2700,0 1080x1800", 1, kNone, 0},
      // Bit images are not drawn: counted, their data skipped, the head moved past them.
      {Printer::epson9, E + "K\x02" + NUL + "\xff\xff" "A", "A 3060,0 1080x1800", 1, kNone, 1},
      {Printer::ibm24, E + "Z\x04" + NUL + "\x0a\x0d\x0c\x1b" "A", "A 2880,0 1080x1800", 1,
       kNone, 1},
      {Printer::epson9, E + "*" + NUL + "\x02" + NUL + "\xff\xff" "A", "A 3060,0 1080x1800", 1,
       kNone, 1},
      {Printer::epson24, E + "*\x27\x01" + NUL + "abcA", "A 2760,0 1080x1800", 1, kNone, 1},
      {Printer::epson9, E + "*p6", "p 2700,0 1080x1800 | 6 3780,0 1080x1800", 1, kNone, 1},
      {Printer::epson9, E + "K\x05" + NUL + "ab", "", 0, kNone, 1},
  };
  for (const Case& c : cases) expect_layout(c);
}

}  // namespace
}  // namespace de91::emulator
