#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/temp_drive.h"
#include "util/util.h"

namespace de91 {
namespace {

using test::ResetDrivesAfter;
using test::ScopedEnv;
using test::ScopedValue;
using test::TempDrive;

// Two copies of the supporting list and one schedule, on the shipped form screens.
class TempStorage : public ::testing::Test {
 protected:
  TempStorage() : env_c_("DE91_DRIVE_C", c_.root()), env_free_("DE91_FREE_C", "") {
    for (const char* f : {"MAFORMS.S91", "DE91.S91"})
      std::filesystem::copy_file(std::string(DE91_DATA_DIR) + "/" + f, c_.path(f));
    platform::drives_reset();
    platform::dos_chdir("C:\\");
    for (table4& t : form) t = table4{};
    lblptr = dlabel;
    frminmem = 0;
    datainbuff = 0;
    EXPECT_EQ(init_forms(), 1);
    std::strcpy(d_work, "C:\\");
    build_fname(tempname, d_work, lit_temp, lit_tempext);
    tempfl = platform::dos_create(tempname);
    ctr5 = 3;
    actforms[1] = table5{};
    actforms[1].aform = kListForm;
    actforms[1].copy = 1;
    actforms[2] = actforms[1];
    actforms[2].copy = 2;
    actforms[3] = table5{};
    actforms[3].aform = 3;
    actforms[3].copy = 1;
  }
  ~TempStorage() override {
    platform::dos_close(tempfl);
    tempfl = -1;
    ctr5 = 0;
    frminmem = 0;
  }
  int32_t& total() { return u.fLIST.ltot; }

  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_, env_free_;
  ScopedValue<int> method_{tempmethod, 2};
};

TEST_F(TempStorage, CopiesKeepTheirOwnValuesAndFlags) {
  ASSERT_GT(form[kListForm].maxcopy, 1);
  ASSERT_EQ(load_data(kListForm, 1), 1);
  set_addr(kListForm);
  total() = 111;
  actp[5] = 0x83;
  ASSERT_EQ(load_data(kListForm, 2), 1);
  set_addr(kListForm);
  EXPECT_EQ(total(), 0) << "a copy never written out starts empty";
  EXPECT_EQ(actp[5], 0);
  total() = 222;
  ASSERT_EQ(load_data(kListForm, 1), 1);
  set_addr(kListForm);
  EXPECT_EQ(total(), 111);
  EXPECT_EQ(actp[5], 0x83) << "the flag bytes travel with the values";
  auto size = std::filesystem::file_size(c_.path("TEMP!.S91"));
  ASSERT_EQ(load_data(kListForm, 1), 1);
  EXPECT_EQ(std::filesystem::file_size(c_.path("TEMP!.S91")), size) << "nothing to transfer";
  ASSERT_EQ(load_data(kListForm, 2), 1);
  set_addr(kListForm);
  EXPECT_EQ(total(), 222);
  EXPECT_EQ(std::filesystem::file_size(c_.path("TEMP!.S91")), size) << "slots are rewritten in place";
}

TEST_F(TempStorage, SingleCopyFormsNeverUseTheFile) {
  EXPECT_EQ(load_data(3, 3), 1);
  EXPECT_EQ(form[3].copyinmem, 3);
  EXPECT_EQ(std::filesystem::file_size(c_.path("TEMP!.S91")), 0u);
}

TEST_F(TempStorage, AFailedWriteKeepsTheCopyInMemory) {
  platform::dos_close(tempfl);
  tempfl = -1;
  tempmethod = 1;
  ScopedEnv f("DE91_FREE_C", "100");
  platform::drives_reset();
  ASSERT_EQ(load_data(kListForm, 1), 1);
  set_addr(kListForm);
  total() = 111;
  EXPECT_EQ(load_data(kListForm, 2), 0);
  EXPECT_EQ(form[kListForm].copyinmem, 1);
  set_addr(kListForm);
  EXPECT_EQ(total(), 111);
  std::string status;
  for (int c = 3; c < 3 + 28; ++c) status += static_cast<char>(scr_getc(24, c) & 0xFF);
  EXPECT_EQ(status, "Error with temp storage file");
}

}  // namespace
}  // namespace de91
