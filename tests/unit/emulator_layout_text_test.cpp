// Laid-out pages read back as text: a grid of 10 columns an inch and 6 rows from the printable
// area's top left corner.
#include <gtest/gtest.h>

#include <string>

#include "emulator/emulator.h"
#include "layout_description.h"

namespace de91::emulator {
namespace {

const std::string E = "\x1b";

TEST(EmulatorLayoutText, RowsOfThePages) {
  struct Case {
    Printer printer;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {Printer::epson9, "AB\r\n\r\nC", "AB\n\nC\n"},
      {Printer::epson9, "A\fB", "A\n\fB\n"},
      {Printer::epson9, "A\f\fB", "A\n\f\fB\n"},
      {Printer::epson9, "  X  \r\n  \r\n", "  X\n"},
      // A blank struck over a character leaves it.
      {Printer::epson9, "AB\r  ", "AB\n"},
      // Condensed characters share columns: the later one shows.
      {Printer::epson9, "\x0f" "ABCDEFGHIJ", "ACEGHJ\n"},
      {Printer::epson9, "\x0e" "AB", "A B\n"},
      {Printer::epson9, "\xc9", "I\n"},
      {Printer::ibm9, "\xc9\xcd\xbb", "╔═╗\n"},
      // A page printer's text starts at its top margin, two rows down the printable area.
      {Printer::hp, "A", "\n\nA\n"},
      {Printer::hp, E + "(10U\xc9", "\n\n╔\n"},
      {Printer::hp, "A\r" + E + "&a+30VB", "\n\nB\n"},
      {Printer::hp, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout_text(lay_out(c.bytes, c.printer)), c.text)
        << kPrinterNames[static_cast<int>(c.printer)] << " " << test::bytes_shown(c.bytes);
  }
}

}  // namespace
}  // namespace de91::emulator
