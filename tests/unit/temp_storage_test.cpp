/*
 * Tests how load_data keeps several copies of a form when memory holds one copy of it at a time.
 * Loading another copy writes the present one to its slot in the temporary file and then brings in
 * the wanted one. Each test calls set_addr after a load, before it reads or changes values through
 * u and actp.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/shipped_forms.h"
#include "support/temp_drive.h"
#include "util/util.h"

namespace de91 {
namespace {

using test::ScopedEnv;
using test::ScopedValue;

// Two copies of the supporting list and one schedule, on the shipped form screens.
class TempStorage : public ::testing::Test {
 protected:
  TempStorage() {
    // Entries are filled from index 1, and ctr5 matches the last one filled.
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
  int32_t& total() { return u.fLIST.ltot; }

  test::ShippedForms shipped_;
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
  // By now both copies have been written out once, so the file has its full size. Asking for the
  // copy already in memory, or swapping again, must not make it grow.
  auto size = std::filesystem::file_size(shipped_.drive().path("TEMP!.S91"));
  ASSERT_EQ(load_data(kListForm, 1), 1);
  EXPECT_EQ(std::filesystem::file_size(shipped_.drive().path("TEMP!.S91")), size) << "nothing to transfer";
  ASSERT_EQ(load_data(kListForm, 2), 1);
  set_addr(kListForm);
  EXPECT_EQ(total(), 222);
  EXPECT_EQ(std::filesystem::file_size(shipped_.drive().path("TEMP!.S91")), size) << "slots are rewritten in place";
}

// Form 3 has one entry in the fixture. Asking for copy 3 just changes copyinmem, and the file
// stays at 0 bytes.
TEST_F(TempStorage, SingleCopyFormsNeverUseTheFile) {
  EXPECT_EQ(load_data(3, 3), 1);
  EXPECT_EQ(form[3].copyinmem, 3);
  EXPECT_EQ(std::filesystem::file_size(shipped_.drive().path("TEMP!.S91")), 0u);
}

TEST_F(TempStorage, AFailedWriteKeepsTheCopyInMemory) {
  // With the file closed and method 1 set, copy 1 has nowhere to go when copy 2 is asked for. The
  // load must then fail before memory is overwritten, or the 111 would be lost.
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
  // The message has 28 characters and starts in column 3 of row 24; the low byte of a cell is its
  // character.
  for (int c = 3; c < 3 + 28; ++c) status += static_cast<char>(scr_getc(24, c) & 0xFF);
  EXPECT_EQ(status, "Error with temp storage file");
}

}  // namespace
}  // namespace de91
