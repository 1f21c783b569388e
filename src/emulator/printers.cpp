// The printer languages the emulator lays out, by printer kind and by name.
#include "emulator/emulator.h"

namespace de91::emulator {

Printer printer_of_kind(char kind) {
  switch (kind) {
    case '2':
      return Printer::epson24;
    case '3':
      return Printer::ibm9;
    case '4':
      return Printer::ibm24;
    case '5':
    case '6':
      return Printer::hp;
    default:
      return Printer::epson9;
  }
}

bool printer_named(std::string_view name, Printer& printer) {
  for (int i = 0; i < kPrinters; ++i)
    if (name == kPrinterNames[i]) {
      printer = static_cast<Printer>(i);
      return true;
    }
  return false;
}

}  // namespace de91::emulator
