// The printer emulator: the bytes a printer of one kind receives, laid out as the pages it would
// print, then drawn (PDF, page images) or read back as text. It knows printers only: no forms, no
// returns. Its globals: none; every call works on what it is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace de91::emulator {

// Page positions in units of 1/10800 inch: a whole number for every step these printers take
// (1/720 inch decipoints, 1/300 inch dots, 1/216, 1/180, 1/120 and 1/60 inch).
inline constexpr int32_t kUnitsPerInch = 10800;

// The printer languages laid out. ORDER: kPrinterNames.
enum class Printer : uint8_t {
  epson9,   // Epson 9-pin, ESC/P: line spacing n/216 inch
  epson24,  // Epson 24-pin, ESC/P 2: line spacing n/180 inch
  ibm9,     // IBM Proprinter II
  ibm24,    // IBM Proprinter X24E / XL24E
  hp,       // HP LaserJet and DeskJet, PCL 5
};
inline constexpr int kPrinters = static_cast<int>(Printer::hp) + 1;
inline constexpr const char* kPrinterNames[kPrinters] = {"epson9", "epson24", "ibm9", "ibm24",
                                                         "hp"};

// The printer of a printer kind "1" ... "6" of the printer definition; Epson 9-pin otherwise.
Printer printer_of_kind(char kind);
// The printer named by kPrinterNames; false when the name is none of them.
bool printer_named(std::string_view name, Printer& printer);

// How a cell was printed. Bits of Cell::style.
enum Style : uint8_t {
  kBold = 1,         // emphasized, double-strike or PCL stroke weight above medium
  kItalic = 2,
  kUnderline = 4,
  kDoubleWidth = 8,  // on a dot-matrix printer: the cell is twice its pitch's width
};

// One printed character. Its box is x ... x + width across, top ... top + height down.
struct Cell {
  int32_t x = 0;       // left edge
  int32_t top = 0;     // top of the character's line
  int32_t width = 0;   // the advance
  int32_t height = 0;  // the line's height (the font's, not the spacing)
  char32_t glyph = U' ';  // what the paper shows, as Unicode
  uint8_t byte = ' ';     // the byte that printed it
  uint8_t style = 0;      // Style bits
  // The byte was printed with a character table other than code page 437 (an HP printer on
  // Roman-8, an Epson on its italic table): the glyph is not the character that was meant.
  bool foreign = false;
};

// A filled rectangle of a PCL page (rules and shading).
struct Rule {
  int32_t x = 0, top = 0, width = 0, height = 0;
  uint8_t shade = 100;  // percent of black: 100 solid, else a gray level
};

// Something placed where the paper cannot hold it. ORDER: kOverflowNames.
enum class Overflow : uint8_t {
  right_margin,  // past the last column the printer prints
  page_length,   // below the page's end (a dot-matrix printer goes on across the perforation)
  perforation,   // a line feed past the bottom margin ejected the page (PCL perforation skip)
};
inline constexpr int kOverflowKinds = static_cast<int>(Overflow::perforation) + 1;
inline constexpr const char* kOverflowNames[kOverflowKinds] = {"right margin", "page length",
                                                               "perforation"};

struct Page {
  int32_t width = 0, height = 0;  // the sheet: letter paper, 8.5 by 11 inches
  // The printable area: a cell whose box leaves it is an overflow.
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  std::vector<Cell> cells;  // in the order printed
  std::vector<Rule> rules;
  int overflows[kOverflowKinds] = {};
};

// A code the emulator does not know: counted, its bytes kept for the report, never guessed at.
struct UnknownCode {
  size_t offset = 0;   // where it starts in the byte stream
  std::string bytes;   // the code as sent (at most its first 16 bytes)
};

struct Layout {
  Printer printer = Printer::epson9;
  std::vector<Page> pages;  // every sheet that comes out, blank sheets included
  int unknown_codes = 0;
  std::vector<UnknownCode> unknown;  // the first 32 of them
};

// Lays out the bytes sent to a printer of the kind, from power-on: the printer's own defaults
// (an Epson on its italic table, an HP printer on Roman-8 at 10 pitch and 6 lines per inch, with
// perforation skip), letter paper, the paper at the top of a sheet.
Layout lay_out(std::string_view bytes, Printer printer);

// The pages as UTF-8 text: each page's cells on a grid of its pitch and line spacing, a row per
// line, rows without their trailing blanks, pages separated by a form feed.
std::string layout_text(const Layout& layout);

// What the page check counts over a layout.
struct PageCheck {
  int sheets = 0;
  int wrong_glyphs = 0;  // cells printed with a foreign character table
  int collisions = 0;    // two different non-blank glyphs whose boxes overlap
  int overflows = 0;     // all Overflow kinds together
  int unknown_codes = 0;
};
PageCheck check_pages(const Layout& layout);

// The non-blank cells of `data` (values printed alone, onto a pre-printed form) that `form` (the
// drawn form with its values) does not print with the same glyph in the same box on the same page:
// values that would land beside their places on the paper.
int misplaced_cells(const Layout& data, const Layout& form);

}  // namespace de91::emulator
