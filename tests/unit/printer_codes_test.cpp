/*
 * Checks how printer codes come into force: from single driver lines through save_control_code,
 * from whole driver files through printer_defaults, and from the user's grid when the override is
 * on; setup_string is checked apart from these. The tests set the program's globals, write driver
 * files, then read slots back with code(), where slot 0 is key A and slot 14 is key O. A refused
 * driver leaves the earlier codes in force, so the order of loads within a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "print/print.h"
#include "support/end_marks.h"
#include "support/printer_code_table.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

using test::code;

class PrinterCodes : public test::PrinterCodeTest {};

TEST_F(PrinterCodes, DriverLinesGiveTheCodes) {
  struct Case {
    const char* line;
    int slot;
    std::string bytes;
  };
  // A code may lack either quote: without the closing one it runs to the end of the line. "\x1b"
  // "E" is split because E would otherwise be read as a hex digit.
  const Case cases[] = {
      {"B  bold on = \"\x1b" "E\"", 1, "\x1b" "E"},
      {"C=   \"\x1b-1 trailing", 2, "\x1b-1 trailing"},
      {"D = \x1b-0\" ignored", 3, "\x1b-0"},
      {"O=x", 14, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    int before = pcb_ptr;
    ASSERT_EQ(save_control_code(c.line), 1);
    EXPECT_EQ(code(c.slot), c.bytes);
    // Two bytes of code take 6 in the pool, while the 12 of the second case take 13 with their
    // zero.
    size_t stored = std::max<size_t>(c.bytes.size(), 5) + 1;
    EXPECT_EQ(pcb_ptr - before, static_cast<int>(stored)) << "padded with zeros to at least six";
  }
  EXPECT_EQ(save_control_code("1,2,3,"), 1) << "other keys are ignored";
  EXPECT_EQ(save_control_code("a=\"x\""), 1);
  EXPECT_EQ(code(0), "(none)");
}

TEST_F(PrinterCodes, ADriverThatOverflowsThePoolIsRefusedAndTheCodesStay) {
  c_.write("EPSON9.DRV",
           test::whole_driver("A=\"\x1b@\"\r\nB=\"\x1b" "E\"\n") + "\x1a" "C=\"late\"\n");
  ASSERT_EQ(printer_defaults(), 1);
  EXPECT_EQ(code(0), "\x1b@");
  EXPECT_EQ(code(2), "") << "byte 26 ends the file; a code the driver does not name is empty";
  EXPECT_EQ(printer_codea[1], 27) << "the grid shows the driver's codes";
  EXPECT_EQ(printer_codeb[1], 'E');
  std::string big;
  // Fifteen codes of 14 characters take 15 bytes each with their zero, 225 in all, more than the
  // pool holds.
  for (int i = 0; i < 15; ++i) big += std::string(1, static_cast<char>('A' + i)) + "=\"" + std::string(14, 'x') + "\"\n";
  c_.write("EPSON24.DRV", test::whole_driver(big));
  pr_type1 = '2';
  EXPECT_EQ(printer_defaults(), 0);
  EXPECT_EQ(code(0), "\x1b@") << "the codes in force stay";
  pr_type1 = '5';
  EXPECT_EQ(printer_defaults(), 0) << "no HP.DRV";
  c_.write("IBM9.DRV", test::whole_driver("B=\"b\"\n"));
  pr_type1 = '3';
  ASSERT_EQ(printer_defaults(), 1);
  EXPECT_EQ(code(0), "") << "a code of the previous driver is never kept";
  EXPECT_EQ(code(1), "b");
}

TEST_F(PrinterCodes, ADriverCutShortOrDamagedIsRefusedAndTheCodesStay) {
  const std::string lines = "A=\"\x1b@\"\r\nB=\"\x1bM\"\r\n";
  const std::string whole = test::whole_driver(lines);
  // This driver names only A, so after each refusal below slot 0 must still be "kept" and slot 1
  // empty.
  c_.write("EPSON9.DRV", test::whole_driver("A=\"kept\"\r\n"));
  ASSERT_EQ(printer_defaults(), 1);
  std::string changed = whole;
  // Byte 4 is the "@" of the first code; the end line stays that of the unchanged text.
  changed[4] = 'X';
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"an empty file", ""},
      {"no end line", lines},
      {"the end line without its line feed", whole.substr(0, whole.size() - 1)},
      {"the end line cut", whole.substr(0, whole.size() - 4)},
      {"a code changed", changed},
      {"a line left out", lines.substr(lines.find('\n') + 1) + whole.substr(lines.size())},
      {"a line after the end line", whole + "C=\"late\"\r\n"},
      {"byte 26 before the end line", lines + "\x1a" + whole.substr(lines.size())},
      {"an end line of other bytes", lines + "*END=1,2\r\n"},
      {"a line longer than any driver holds", test::whole_driver("A=\"" + std::string(300, 'x') +
                                                                  "\"\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c_.write("IBM9.DRV", c.file);
    pr_type1 = '3';
    EXPECT_EQ(printer_defaults(), 0);
    EXPECT_EQ(code(0), "kept");
    EXPECT_EQ(code(1), "");
  }
  c_.write("IBM9.DRV", whole + "\x1a" "after the end");
  ASSERT_EQ(printer_defaults(), 1) << "byte 26 after the end line ends the file";
  EXPECT_EQ(code(1), "\x1bM");
}

TEST_F(PrinterCodes, UserCodesReplaceAToKAndEndAtAZeroCell) {
  c_.write("HP.DRV", test::whole_driver("A=\"drvA\"\nL=\"drvL\"\n"));
  pr_type1 = '6';
  printer_code_override = 'M';
  // The three arrays hold the first, second and third byte of each code. The 69 in the third is
  // not reached, as the zero before it ends code A.
  printer_codea[0] = 27;
  printer_codeb[0] = 0;
  printer_codec[0] = 69;
  printer_codea[3] = 200;
  ASSERT_EQ(printer_defaults(), 1);
  EXPECT_EQ(code(0), "\x1b") << "a zero cell ends the code";
  EXPECT_EQ(code(3), "\xc8");
  EXPECT_EQ(code(11), "drvL") << "codes L to O stay the driver's";
}

TEST_F(PrinterCodes, SetupStringNumbersAndText) {
  struct Case {
    const char* typed;
    std::string bytes;
  };
  // A number runs until a blank or another backslash. Without one, "\27E" takes the E in as a
  // digit: 27 * 10 + ('E' - '0') = 291, whose low byte is 0x23. Blanks in text are dropped, and a
  // setup of blanks only gives no carriage return either.
  const Case cases[] = {
      {"\\27 E", "\x1b" "E\r"},
      {"\\27\\69", "\x1b" "E\r"},
      {"\\27E", "\x23\r"},
      {"        ", ""},
      {"AB C", "ABC\r"},
  };
  for (const Case& c : cases) {
    std::strcpy(pr_setup1, c.typed);
    setup_string();
    EXPECT_EQ(std::string(prstring), c.bytes) << c.typed;
  }
  // Puts the global back to 40 blanks, so no typed setup stays behind after this test.
  std::memset(pr_setup1, ' ', 40);
  pr_setup1[40] = '\0';
}

}  // namespace
}  // namespace de91
