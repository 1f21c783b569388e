/*
 * Empties and reads the global printer code slots, and starts each printer test from a blank table
 * on a temporary drive C.
 */
#include "support/printer_code_table.h"

#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "print/print.h"

namespace de91::test {

std::string code(int slot) {
  if (slot < 0 || slot >= kCodeSlots) return "(none)";
  const char* c = printer_command[slot];
  return c ? std::string(c) : std::string("(none)");
}

void clear_code_table() {
  pcb_ptr = 0;
  for (auto& s : printer_command) s = nullptr;
}

void clear_code_grids() {
  // The loop sees plain pointers, so the size comes from kCodeCells.
  for (int16_t* g : {printer_codea, printer_codeb, printer_codec, printer_coded, printer_codee})
    std::memset(g, 0, sizeof(int16_t) * kCodeCells);
}

PrinterCodeTest::PrinterCodeTest() : env_c_("DE91_DRIVE_C", c_.root()) {
  // The members have already set DE91_DRIVE_C when this runs.
  platform::drives_reset();
  platform::dos_chdir("C:\\");
  clear_code_table();
  clear_code_grids();
}

}  // namespace de91::test
