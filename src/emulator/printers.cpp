/*
 * Turns a printer kind character or a printer name into a Printer value.
 */
#include <iterator>

#include "emulator/emulator.h"

namespace de91::emulator {

namespace {

// The printer of each printer kind "1" ... "6" of the printer definition.
constexpr Printer kKindPrinters[] = {Printer::epson9, Printer::epson24, Printer::ibm9,
                                     Printer::ibm24,  Printer::hp,      Printer::hp};

}  // namespace

Printer printer_of_kind(char kind) {
  const int at = kind - '1';
  // '1' gives index 0 and '6' gives 5; anything else, a blank included, falls back to epson9.
  if (at < 0 || at >= static_cast<int>(std::size(kKindPrinters))) return Printer::epson9;
  return kKindPrinters[at];
}

bool printer_named(std::string_view name, Printer& printer) {
  // The index becomes the Printer, so the names must stand in the enum's order.
  for (int p = 0; p < kPrinters; ++p) {
    if (name == kPrinterNames[p]) {
      printer = static_cast<Printer>(p);
      return true;
    }
  }
  return false;
}

}  // namespace de91::emulator
