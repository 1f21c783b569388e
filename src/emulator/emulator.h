// The printer emulator: the bytes a printer of one kind receives, laid out as the pages it would
// print, then drawn (PDF, page images) or read back as text. It knows printers only: no forms, no
// returns. Its globals: none; every call works on what it is given. It may call platform only;
// its drawing (draw_*.cpp, cairo) is a library of its own that only de91-paper links.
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
// The name of a printer language as kPrinterNames gives it ("hp").
constexpr const char* printer_name(Printer printer) {
  return kPrinterNames[static_cast<int>(printer)];
}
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
  int32_t width = 0;   // the advance; 0 for a code of the character table that prints nothing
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

// Something placed where the paper cannot hold it, counted on the page it was placed on (once
// per kind for a cell). ORDER: kOverflowNames.
enum class Overflow : uint8_t {
  // Past the right margin a dot-matrix printer keeps, or out of the printable area across.
  right_margin,
  // Out of the printable area up or down: on a dot-matrix printer below the page length, where
  // the continuous paper goes on across the perforation (the cell stays on its page).
  page_length,
  // A line feed past the bottom margin ejected a page with something printed on it: past the
  // text length with PCL perforation skip (or past the logical page), past the lines left by an
  // Epson or IBM skip over perforation. Counted on the page ejected; the line goes on at the top
  // of the next.
  perforation,
};
inline constexpr int kOverflowKinds = static_cast<int>(Overflow::perforation) + 1;
inline constexpr const char* kOverflowNames[kOverflowKinds] = {"right margin", "page length",
                                                               "perforation"};

struct Page {
  int32_t width = 0, height = 0;  // the sheet: letter paper, 8.5 by 11 inches
  // The printable area: a cell or rule whose box leaves it is an overflow. Dot-matrix: 8 inches
  // of line from a quarter inch in (column 1's left edge at x = 2700), from the top of the sheet
  // (the first line's top) down to the page length. PCL: the logical page across (a quarter inch
  // in, 8 inches wide), down to a sixth of an inch from the top and bottom edges.
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  std::vector<Cell> cells;  // in the order printed
  std::vector<Rule> rules;
  int overflows[kOverflowKinds] = {};
};

// A code the emulator does not know: counted, its bytes kept for the report, never guessed at.
// Only the bytes known to belong to it are taken (an unknown ESC and a letter: those two; a PCL
// sequence: up to its final letter, with its data), so what follows still prints. A code whose
// value the emulator does not follow (a margin past the line, landscape, a proportional font), a
// bit image or raster graphic (not drawn: one code for a whole raster) counts too; the parts of a
// PCL sequence the emulator knows are still carried out.
struct UnknownCode {
  size_t offset = 0;   // where it starts in the byte stream
  std::string bytes;   // the code as sent (at most its first 16 bytes)
};

struct Layout {
  Printer printer = Printer::epson9;
  // Every sheet that comes out, blank sheets included: a dot-matrix form feed always brings one
  // out; a page printer's form feed (or reset, or eject) only one with something printed on it.
  // The page open when the bytes end is kept when something is printed on it.
  std::vector<Page> pages;
  int unknown_codes = 0;
  std::vector<UnknownCode> unknown;  // the first 32 of them
};

// Lays out the bytes sent to a printer of the kind, from power-on: the printer's own defaults
// (an Epson on its italic table, an HP printer on Roman-8 at 10 pitch and 6 lines per inch, with
// perforation skip), letter paper, the paper at the top of a sheet. A dot-matrix line's top is
// where the print head is; a PCL cursor is on the baseline, a cell's top three quarters of its
// font's line height above it, the first line's baseline three quarters of a line below the top
// margin. Any bytes are laid out in bounded time: values are held to the printer's range and
// positions saturate well inside int32.
Layout lay_out(std::string_view bytes, Printer printer);

// A line for the user on the codes the printer did not know ("3 printer codes unknown to the
// epson9 printer, left out; the first at byte 0: 1B 26"), or "" when there were none.
std::string unknown_codes_report(const Layout& layout);

// The pages as UTF-8 text: each page's cells on a grid of 10 columns an inch and 6 rows an inch
// from its printable area's top left corner, each at the grid place nearest its box's top left.
// Where two marks fall on one place the later shows; a blank never covers a mark. Every row ends
// in a line feed, without its trailing blanks and without the blank rows after the last; pages
// are separated by a form feed. Rules are left out, and so are cells more than 255 rows or
// columns from the corner, or before it.
std::string layout_text(const Layout& layout);

// What the page check counts over a layout.
struct PageCheck {
  int sheets = 0;
  int wrong_glyphs = 0;  // cells printed with a foreign character table
  // Pairs of marks (non-blank cells) whose boxes overlap by more than a third of the smaller box
  // across and down: two glyphs, or one glyph in clearly different places (more than a quarter
  // of a cell apart). The same glyph struck in the same box (a double strike) counts once, and an
  // underscore struck over a character is underlining.
  int collisions = 0;
  int overflows = 0;     // all Overflow kinds together
  int unknown_codes = 0;
};
PageCheck check_pages(const Layout& layout);

// The non-blank cells of `data` (values printed alone, onto a pre-printed form) that `form` (the
// drawn form with its values) does not print with the same glyph in the same box on the same page
// (less than a quarter of a cell away either way; style aside): values that would land beside
// their places on the paper.
int misplaced_cells(const Layout& data, const Layout& form);

}  // namespace de91::emulator
