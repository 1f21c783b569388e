// The printer code table in force, as the printer tests set it up and read it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "print/print.h"
#include "support/temp_drive.h"

namespace de91::test {

// The code in slot `slot` (0 = A); "(none)" when the slot holds none.
std::string code(int slot);

// No code in any slot and the pool empty.
void clear_code_table();

// The grids of the printer codes screen all zero.
void clear_code_grids();

// Drive C the current drive at its root, the code table and its grids empty, printer kind 1
// with the codes from its driver.
class PrinterCodeTest : public ::testing::Test {
 protected:
  PrinterCodeTest();

  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_;
  ScopedValue<char> kind_{pr_type1, '1'};
  ScopedValue<char> override_{printer_code_override, 'D'};
};

}  // namespace de91::test
