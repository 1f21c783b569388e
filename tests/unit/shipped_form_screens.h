// The shipped forms list and form screen file on drive C, read as the program reads them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "support/temp_drive.h"

namespace de91::test {

class ShippedFormScreens : public ::testing::Test {
 protected:
  ShippedFormScreens() : env_c_("DE91_DRIVE_C", c_.root()) {
    for (const char* f : {"MAFORMS.S91", "DE91.S91"})
      std::filesystem::copy_file(std::string(DE91_DATA_DIR) + "/" + f, c_.path(f));
    platform::drives_reset();
    clear_tables();
  }
  ~ShippedFormScreens() override { clear_tables(); }
  static void clear_tables() {
    for (table4& t : form) t = table4{};
    lblptr = dlabel;
    frminmem = 0;
  }
  // Reads the forms list and the offsets of the form screens.
  static bool read_list() {
    return read_forms_list("C:\\MAFORMS.S91") == 1 && read_screen_offsets("C:\\DE91.S91") == 1;
  }
  static std::string label(int i) { return dsupp[i].label ? dsupp[i].label : ""; }

  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_;
  ScopedValue<uint16_t> reserve_{syslabel_size, 0};
};

}  // namespace de91::test
