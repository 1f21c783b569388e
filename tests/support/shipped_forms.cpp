/*
 * Sets up the drive, the form tables and the work file for a test, and undoes it after. The order
 * counts: the files are copied and the drive settings reread before init_forms runs. The
 * destructor closes the work file before the members remove the directory.
 */
#include "forms/work_file.h"
#include "support/shipped_forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "util/util.h"

namespace de91::test {

ShippedForms::ShippedForms() : env_c_("DE91_DRIVE_C", c_.root()), env_free_("DE91_FREE_C", "") {
  for (const char* f : {"MAFORMS.S91", "DE91.S91"})
    std::filesystem::copy_file(std::string(DE91_DATA_DIR) + "/" + f, c_.path(f));
  platform::drives_reset();
  platform::dos_chdir("C:\\");
  // Clears what an earlier test in the same process left in the tables.
  for (table4& t : form) t = table4{};
  lblptr = dlabel;
  frminmem = 0;
  datainbuff = 0;
  EXPECT_EQ(init_forms(), 1) << "the shipped forms list and form screens";
  std::strcpy(d_work, "C:\\");
  build_fname(tempname, d_work, lit_temp, lit_tempext);
  tempfl = platform::dos_create(tempname);
}

ShippedForms::~ShippedForms() {
  platform::dos_close(tempfl);
  tempfl = -1;
  ctr5 = 0;
  frminmem = 0;
  datainbuff = 0;
}

}  // namespace de91::test
