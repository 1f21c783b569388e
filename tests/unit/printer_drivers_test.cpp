/*
 * Checks how printer_defaults turns the shipped printer driver files into the control codes in
 * force. The fixture lays the drivers on a temporary DOS drive and makes their directory current,
 * so each test only sets pr_type1 and the override flag before the call. Results are read as whole
 * strings through code() and as single bytes through the printer_codea to printer_codee arrays.
 * The tests cover loading from a file, codes typed by the user, the second search directory and
 * drivers cut short.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "support/printer_code_table.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

using test::code;

constexpr const char* kDrivers[] = {"EPSON9.DRV", "EPSON24.DRV", "IBM9.DRV", "IBM24.DRV", "HP.DRV"};
// Indexed [k][i]: byte k of code i. Each array holds one byte position for all the codes, so a
// code is read across the five arrays.
int16_t* const kGrid[5] = {printer_codea, printer_codeb, printer_codec, printer_coded,
                           printer_codee};

// The shipped driver files in the program directory, which is the current directory.
class ShippedDrivers : public test::PrinterCodeTest {
 protected:
  static std::vector<std::string> codes() {
    std::vector<std::string> all;
    for (int slot = 0; slot < kCodeSlots; ++slot) all.push_back(code(slot));
    return all;
  }

  // Inverts driver_file by trying the kinds '1' to '5'. A name that matches none also gives '1'.
  static char kind_of(const char* driver) {
    for (char kind = '1'; kind <= '5'; ++kind)
      if (std::string(driver_file(kind)) == driver) return kind;
    return '1';
  }

  // The low byte of a screen cell is its character. On a blank row find_last_not_of gives npos,
  // which plus 1 wraps to 0, so the result is empty.
  static std::string status_line() {
    std::string s;
    for (int col = 1; col <= 53; ++col) s += static_cast<char>(scr_getc(24, col) & 0xFF);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  ShippedDrivers() {
    c_.mkdir("DE91");
    for (const char* d : kDrivers)
      std::filesystem::copy_file(std::string(DE91_DATA_DIR) + "/" + d,
                                 c_.path(std::string("DE91/") + d));
    platform::dos_chdir("C:\\DE91");
  }
};

// Some escapes are written in octal because a hex escape takes every hex digit after it: "\x1bE"
// would be one overlong number, while "\033E" is ESC and then E.
TEST_F(ShippedDrivers, EveryKindLoadsItsFifteenCodes) {
  struct Case {
    char kind;
    std::string a, b, e, i, l, m;  // 10 cpi, condensed, emphasized, double width, italic on, off
  };
  // HP first, so the dot-matrix drivers after it show that a driver sets every slot afresh.
  const Case cases[] = {
      {'5', "\x1b(10U\x1b(s10H", "\x1b(s16.67H", "\x1b(s3B", "\x1b(s5H", "\x1b(s1S", "\x1b(s0S"},
      {'1', "\x12\x1bP", "\x0f", "\033E", "\x1bW1", "\0334", "\0335\x1bt\x01"},
      {'6', "\x1b(10U\x1b(s10H", "\x1b(s16.67H", "\x1b(s3B", "\x1b(s5H", "\x1b(s1S", "\x1b(s0S"},
      {'2', "\x12\x1bP", "\x0f", "\033E", "\x1bW1", "\0334", "\0335\x1bt\x01"},
      {'3', "\x12", "\x0f", "\033E", "\x1bW1", "", ""},
      {'4', "\x12", "\x0f", "\033E", "\x1bW1", "\x1b%G", "\x1b%H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("kind ") + c.kind + " " + driver_file(c.kind));
    pr_type1 = c.kind;
    ASSERT_EQ(printer_defaults(), 1);
    EXPECT_EQ(code(0), c.a);
    EXPECT_EQ(code(1), c.b);
    EXPECT_EQ(code(4), c.e);
    EXPECT_EQ(code(8), c.i);
    EXPECT_EQ(code(11), c.l);
    EXPECT_EQ(code(12), c.m);
    for (int slot : {7, 13, 14}) EXPECT_EQ(code(slot), "") << "unused code " << char('A' + slot);
    EXPECT_LE(pcb_ptr, kCodePoolBytes);
    for (int i = 0; i < kCodeCells; ++i)
      for (int k = 0; k < 5; ++k) {
        // The grid keeps the first five bytes, sign-extended, with zeros after a shorter code.
        // "\x1b(10U\x1b(s10H" gives 27, 40, 49, 48, 85, and "\x0f" gives 15, 0, 0, 0, 0.
        std::string bytes = code(i);
        int16_t want = k < static_cast<int>(bytes.size())
                           ? static_cast<int16_t>(static_cast<signed char>(bytes[k]))
                           : int16_t{0};
        EXPECT_EQ(kGrid[k][i], want) << "grid cell " << k + 1 << " of code " << char('A' + i);
      }
  }
}

TEST_F(ShippedDrivers, TypedCodesStayOnANewKindAndTheFallbackDirectoryIsRead) {
  printer_code_override = 'M';
  printer_codea[0] = 27;
  printer_codeb[0] = 'x';
  printer_codea[4] = 27;
  printer_codeb[4] = 'E';
  printer_codec[4] = 0;
  printer_coded[4] = 'y';
  pr_type1 = '4';
  ASSERT_EQ(printer_defaults(), 1);
  EXPECT_EQ(code(0), "\x1bx");
  EXPECT_EQ(code(4), "\033E") << "a zero cell ends the typed code";
  EXPECT_EQ(code(1), "") << "a code typed as nothing sends nothing";
  EXPECT_EQ(code(11), "\x1b%G") << "italic comes from the new kind's file";

  // The drivers only in the federal program's directory: they are found there.
  std::filesystem::rename(c_.path("DE91"), c_.path("KORVU"));
  c_.mkdir("DE91");
  platform::dos_chdir("C:\\DE91");
  // With 'D' the file's codes replace the typed ones again: code 0 goes from "\x1bx" to "\x12".
  printer_code_override = 'D';
  pr_type1 = '3';
  ASSERT_EQ(printer_defaults(), 1);
  EXPECT_EQ(code(0), "\x12");
  EXPECT_EQ(code(11), "");
}

// Every shipped driver cut at every length: none gives a code, each says it cannot be used, and
// the codes in force stay.
TEST_F(ShippedDrivers, ADriverCutAnywhereLeavesTheCodesInForce) {
  ASSERT_EQ(printer_defaults(), 1);
  const std::vector<std::string> in_force = codes();
  for (const char* d : kDrivers) {
    const std::string whole = c_.read(std::string("DE91/") + d);
    // Starts at 0, an empty file, and stops one byte short of the whole driver, which would load.
    for (size_t n = 0; n < whole.size(); ++n) {
      SCOPED_TRACE(std::string(d) + " cut after " + std::to_string(n) + " bytes");
      c_.write(std::string("DE91/") + d, whole.substr(0, n));
      pr_type1 = kind_of(d);
      // Without this the message from the previous cut would still be on the row and satisfy the
      // check.
      clear_status_line();
      ASSERT_EQ(printer_defaults(), 0);
      ASSERT_NE(status_line().find("Can't find print driver (.DRV)"), std::string::npos);
      ASSERT_EQ(codes(), in_force);
    }
    c_.write(std::string("DE91/") + d, whole);
  }
}

}  // namespace
}  // namespace de91
