/*
 * Checks how a printer is chosen from a one-character kind and from a name.
 */
#include <gtest/gtest.h>

#include "emulator/emulator.h"

namespace de91::emulator {
namespace {

// Kinds '5' and '6' both give hp; '0', '7' and the null character fall back to epson9.
TEST(EmulatorPrinters, KindsOfThePrinterDefinition) {
  struct Case {
    char kind;
    Printer printer;
  };
  const Case cases[] = {{'1', Printer::epson9}, {'2', Printer::epson24}, {'3', Printer::ibm9},
                        {'4', Printer::ibm24},  {'5', Printer::hp},      {'6', Printer::hp},
                        {'0', Printer::epson9}, {'7', Printer::epson9},  {'\0', Printer::epson9}};
  for (const Case& c : cases) EXPECT_EQ(printer_of_kind(c.kind), c.printer) << "kind " << c.kind;
}

// The index into kPrinterNames must equal the enum value, so both orders have to change together.
// A refused name, even one differing only in case, leaves the caller's printer as it was.
TEST(EmulatorPrinters, Names) {
  for (int p = 0; p < kPrinters; ++p) {
    Printer named = Printer::epson9;
    EXPECT_TRUE(printer_named(kPrinterNames[p], named)) << kPrinterNames[p];
    EXPECT_EQ(named, static_cast<Printer>(p)) << kPrinterNames[p];
  }
  Printer unchanged = Printer::ibm9;
  for (const char* name : {"HP", "laserjet", "", "epson"}) {
    EXPECT_FALSE(printer_named(name, unchanged)) << name;
  }
  EXPECT_EQ(unchanged, Printer::ibm9);
}

}  // namespace
}  // namespace de91::emulator
