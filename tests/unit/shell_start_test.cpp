/*
 * Tests three pieces of start-up work: taking the program's directory from its path, opening the
 * temporary work file, and sharing out memory between the forms' value areas and the screen cache.
 * The work file tests run against a temporary drive C and steer the code through shared globals:
 * d_work and tempname say where the file goes, tempmethod whether one is used, and tempfl holds
 * the open handle. The name has to be built before opentempfl is called, and d_work has to change
 * before move_tempfile.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "forms/forms.h"
#include "shell/shell.h"
#include "support/temp_drive.h"
#include "util/util.h"

namespace de91 {
namespace {

using test::ResetDrivesAfter;
using test::ScopedEnv;
using test::ScopedValue;
using test::TempDrive;

TEST(ShellStart, ProgramDirectoryOfTheProgramFile) {
  struct Case {
    const char* file;
    const char* dir;
  };
  // The result is in upper case whatever the input. A file in the root of a named drive gives C:
  // without a backslash, while a root path without a drive keeps its backslash.
  const Case cases[] = {
      {"C:\\VUREREV\\DE91.EXE", "C:\\VUREREV"},
      {"C:\\DE91.EXE", "C:"},
      {"c:\\de91\\de91.exe", "C:\\DE91"},
      {"\\DE91.EXE", "\\"},
      {"DE91.EXE", ""},
  };
  for (const Case& c : cases) {
    char dir[80];
    program_dir_of(c.file, dir, sizeof dir);
    EXPECT_STREQ(dir, c.dir) << c.file;
  }
}

class WorkFile : public ::testing::Test {
 protected:
  WorkFile() : env_c_("DE91_DRIVE_C", c_.root()) {
    platform::drives_reset();
    std::strcpy(d_work, "C:\\");
    build_fname(tempname, d_work, lit_temp, lit_tempext);
  }
  // The body runs before the members are destroyed, so the handle is closed while the temporary
  // drive still exists. Setting tempfl to -1 keeps the next test from closing a stale handle.
  ~WorkFile() override {
    if (tempfl > 0) platform::dos_close(tempfl);
    tempfl = -1;
  }
  // choice is a character code, '1' or '2', not a number. The free space setting lasts just for
  // this call.
  int open_with_free(const char* free, int choice) {
    ScopedEnv f("DE91_FREE_C", free);
    platform::drives_reset();
    return opentempfl(choice);
  }

  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_;
  ScopedValue<int> method_{tempmethod, 2};
};

TEST_F(WorkFile, FreeSpaceDecidesWhetherWorkMayStart) {
  struct Case {
    const char* free;
    int choice;
    int expected;
  };
  // The limits are inclusive: choice '1' needs 20,000 bytes and choice '2' needs 12,000, so one
  // byte less gives 0. A result of 0 for lack of space still leaves the file open.
  const Case cases[] = {
      {"20000", '1', 1}, {"19999", '1', 0}, {"12000", '2', 1}, {"11999", '2', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.free) + " for " + static_cast<char>(c.choice));
    EXPECT_EQ(open_with_free(c.free, c.choice), c.expected);
    EXPECT_TRUE(c_.exists("TEMP!.S91")) << "the work file is open either way";
    EXPECT_GT(tempfl, 0);
  }
}

TEST_F(WorkFile, AFreshWorkFileReplacesTheOldOne) {
  ASSERT_EQ(open_with_free("50000", '1'), 1);
  platform::dos_write(tempfl, "old copies", 10);
  ASSERT_EQ(open_with_free("50000", '1'), 1);
  EXPECT_EQ(c_.read("TEMP!.S91"), "");
}

// 100 bytes is far below both limits, yet the result is 1: without a work file there is no space
// to check.
TEST_F(WorkFile, MethodOneCreatesNothing) {
  tempmethod = 1;
  EXPECT_EQ(open_with_free("100", '1'), 1);
  EXPECT_FALSE(c_.exists("TEMP!.S91"));
}

// What keeps a name from being used is the lock on it, held per directory, not the presence of a
// file.
TEST_F(WorkFile, AnotherStationsWorkFileIsLeftAloneHereAndWhereItMoves) {
  c_.mkdir("WORK");
  c_.write("TEMP!.S91", "another station's copies");
  c_.write("WORK/TEMP!.S91", "a third station's copies");
  platform::NameLock other, third;
  ASSERT_EQ(platform::lock_name("C:\\", platform::LockKind::work_file, "TEMP!", 0, false, other),
            platform::lock_taken);
  ASSERT_EQ(platform::lock_name("C:\\WORK", platform::LockKind::work_file, "TEMP!", 0, false,
                                third),
            platform::lock_taken);
  // TEMP! is locked in the root, so naming moves on to TEMP!2 before anything is opened.
  name_tempfl();
  ASSERT_EQ(open_with_free("50000", '1'), 1);
  EXPECT_STREQ(tempname, "C:\\TEMP!2.S91");
  platform::dos_write(tempfl, "mine", 4);
  EXPECT_EQ(c_.read("TEMP!.S91"), "another station's copies");

  std::strcpy(d_work, "C:\\WORK");
  // TEMP! is locked in WORK as well, so the moved file is TEMP!2 there. Its content goes along and
  // the copy in the root disappears.
  move_tempfile();
  EXPECT_STREQ(tempname, "C:\\WORK\\TEMP!2.S91");
  EXPECT_EQ(c_.read("WORK/TEMP!2.S91"), "mine");
  EXPECT_FALSE(c_.exists("TEMP!2.S91"));
  EXPECT_EQ(c_.read("WORK/TEMP!.S91"), "a third station's copies");

  platform::unlock_name(third);
  // Closing also deletes the file. With the lock on WORK given up, the next naming takes plain
  // TEMP! there, although the old file is still on disk and the root's lock is still held.
  close_tempfl();
  EXPECT_FALSE(c_.exists("WORK/TEMP!2.S91"));
  name_tempfl();
  ASSERT_EQ(open_with_free("50000", '1'), 1);
  EXPECT_STREQ(tempname, "C:\\WORK\\TEMP!.S91") << "a leftover no station holds is taken again";
  close_tempfl();
  platform::unlock_name(other);
}

// Here 0 comes with kDevNotReady in err_code. The name is rebuilt because the fixture made it for
// drive C.
TEST_F(WorkFile, AnUnmappedDriveIsNotReady) {
  std::strcpy(d_work, "Q:\\");
  build_fname(tempname, d_work, lit_temp, lit_tempext);
  ScopedEnv q("DE91_DRIVE_Q", "");
  platform::drives_reset();
  EXPECT_EQ(opentempfl('1'), 0);
  EXPECT_EQ(platform::err_code, platform::kDevNotReady);
}

}  // namespace
}  // namespace de91

namespace de91 {
namespace {

TEST(ShellStart, TheScreenCacheNeedsMoreThanItsOwnSizeToSpare) {
  test::ScopedValue<uint16_t> a(form[3].fldsize, 160), b(form[4].fldsize, 0);
  uint32_t total = 0;
  for (int t = 2; t < kFormTypes; ++t) total += form[t].fldsize;
  // Sizes are in paragraphs of 16 bytes, with one added to cover a remainder. The 160 bytes of
  // form 3, for example, account for 10 paragraphs of the need.
  uint32_t need = total / 16 + 1;
  alloc_space(need + 3000);
  EXPECT_EQ(mem_avail, 0u) << "exactly the need plus 3,000 paragraphs: no cache";
  alloc_space(need + 3001);
  EXPECT_EQ(mem_avail, 3000u);
  EXPECT_EQ(form[3].fldoff, form[2].fldsize) << "value areas lie back to back";
  alloc_space();
}

}  // namespace
}  // namespace de91
