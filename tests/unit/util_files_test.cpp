/*
 * Tests the file helpers: joining names, the current drive and directory, free space and capacity,
 * searching a directory tree, and reading lines. The fixture maps C to a temporary directory and
 * leaves Q not ready, so success and failure can both be tried without touching real drives.
 * Joining and line reading need no drive mapping and use plain tests.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_drive.h"
#include "util/util.h"

namespace de91 {
namespace {

using test::ScopedEnv;
using test::ResetDrivesAfter;
using test::TempDrive;

class UtilFilesTest : public ::testing::Test {
 protected:
  UtilFilesTest()
      : env_c_("DE91_DRIVE_C", c_.root()),
        env_q_("DE91_DRIVE_Q", ""),
        env_free_("DE91_FREE_C", "") {
    platform::drives_reset();
    // err_code is global, so it starts from a known figure and not from what an earlier test left
    // there.
    platform::err_code = 255;
  }

  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_, env_q_, env_free_;
};

TEST(UtilFiles, BuildFnameJoinsWithoutBlanks) {
  struct Case {
    const char* dir;
    const char* name;
    const char* ext;
    const char* expected;
  };
  // Blanks are dropped everywhere, inside names too: "M 1" with " .S C" becomes M1.SC. A backslash
  // is put in unless the directory is empty or, once its blanks are gone, ends in a colon or
  // backslash.
  const Case cases[] = {
      {"C:\\", "X", ".Y", "C:\\X.Y"},
      {"B:", "X", "", "B:X"},
      {"C:\\KORVU", "KORVU.EXE", "", "C:\\KORVU\\KORVU.EXE"},
      {"C:\\", "KORVU.EXE", "", "C:\\KORVU.EXE"},
      {"C:\\RETURNS", "SMITH   ", ".MA1", "C:\\RETURNS\\SMITH.MA1"},
      {" C:\\DE91   ", "M 1", " .S C", "C:\\DE91\\M1.SC"},
      {"C:\\  ", "X", "", "C:\\X"},
      {"", "DE91.OPT", "", "DE91.OPT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.dir + "] [" + c.name + "] [" + c.ext + "]");
    char out[80];
    build_fname(out, c.dir, c.name, c.ext);
    EXPECT_STREQ(out, c.expected);
  }
  // Eight bytes hold seven characters and the NUL, so the joined name is cut after C:\RETU.
  char small[8];
  build_fname(small, "C:\\RETURNS", "SMITH", ".MA1");
  EXPECT_STREQ(small, "C:\\RETU");
}

TEST_F(UtilFilesTest, CurrentDriveAndDirectory) {
  c_.mkdir("DE91/WORK");
  struct Case {
    const char* path;
    int result;
    const char* curdir;  // get_curdir(3) afterwards
  };
  // The rows depend on their order: ".." climbs from the directory set in the row before, and the
  // failed change in the last row must leave that result in place.
  const Case cases[] = {
      {"C:\\", 0, "C:\\"},
      {"c:\\de91\\work", 0, "C:\\DE91\\WORK"},
      {"..", 0, "C:\\DE91"},
      {"C:\\NONE", -1, "C:\\DE91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(set_curpath(c.path), c.result);
    char buf[26];
    get_curdir(3, buf, sizeof buf);
    EXPECT_STREQ(buf, c.curdir);
  }
  char buf[26];
  // set_curdrive counts drives from 0, so 16 is Q and 2 is C. get_curdir counts from 1, so 17 is Q
  // and 3 is C, with 0 for the current drive.
  set_curdrive(16);
  EXPECT_EQ(platform::dos_getdrive(), 16);
  get_curdir(17, buf, sizeof buf);
  EXPECT_STREQ(buf, "Q:\\");
  set_curdrive(2);
  get_curdir(0, buf, sizeof buf);
  EXPECT_STREQ(buf, "C:\\DE91");
  // A size of 4 leaves room for three characters and the NUL.
  get_curdir(3, buf, 4);
  EXPECT_STREQ(buf, "C:\\");
}

TEST_F(UtilFilesTest, FixedFreeSpaceAndCapacity) {
  struct Case {
    const char* setting;
    int32_t free_bytes, size_bytes;
  };
  // One number sets both free space and capacity; two set them in that order. Figures above
  // INT32_MAX are held there, even one too large for 64 bits.
  const Case cases[] = {
      {"123456", 123456, 123456},
      {"1000,2000", 1000, 2000},
      {"2147483647", INT32_MAX, INT32_MAX},
      {"2147483648", INT32_MAX, INT32_MAX},
      {"5000000000,99999999999999999999", INT32_MAX, INT32_MAX},
      {"0", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    ScopedEnv fixed("DE91_FREE_C", c.setting);
    EXPECT_EQ(diskspc('C'), c.free_bytes);
    EXPECT_EQ(diskspc('c'), c.free_bytes);
    EXPECT_EQ(disksize('C'), c.size_bytes);
  }
  // A fixed figure does not make a drive ready: Q still gives -1, as does '1', which is no drive
  // letter.
  ScopedEnv fixed_q("DE91_FREE_Q", "1000");
  EXPECT_EQ(diskspc('Q'), -1);
  EXPECT_EQ(platform::err_code, platform::kDevNotReady);
  EXPECT_EQ(disksize('q'), -1);
  EXPECT_EQ(diskspc('1'), -1);
}

TEST_F(UtilFilesTest, RealDiskSpaceSaturatesInsteadOfWrapping) {
  struct statvfs sv {};
  ASSERT_EQ(statvfs(c_.root().c_str(), &sv), 0);
  // The product is formed in 64 bits and then held at INT32_MAX. A disk of 8 GiB, for example,
  // would come out as 0 if cut to 32 bits.
  auto bytes = [&](unsigned long long blocks) {
    unsigned long long b = blocks * sv.f_frsize;
    return static_cast<int32_t>(std::min<unsigned long long>(b, INT32_MAX));
  };
  EXPECT_EQ(disksize('C'), bytes(sv.f_blocks));
  int32_t free_now = diskspc('C');
  EXPECT_GE(free_now, 0);
  EXPECT_LE(free_now, disksize('C'));
  // Free space can change between statvfs and diskspc, so the exact limit is expected just when
  // more than 3 GiB are free, about 1 GiB above it.
  if (bytes(sv.f_bavail) == INT32_MAX && sv.f_bavail * sv.f_frsize > (3ULL << 30)) {
    EXPECT_EQ(free_now, INT32_MAX);
  }
}

TEST_F(UtilFilesTest, WhereisSearchesDepthFirstAndSkipsHiddenAndLinkedDirectories) {
  TempDrive outside;
  // C/TARGET.DAT lies nearer the root than the copy in DEEP, so a search level by level would find
  // it first. Depth first, and B before LATER, gives the one in DEEP.
  c_.write("A/B/DEEP/TARGET.DAT", "");
  c_.write("A/LATER/TARGET.DAT", "");
  c_.write("C/TARGET.DAT", "");
  c_.write("ROOT.DAT", "");
  c_.write("Mixed/Case/found.dat", "");
  c_.write(".hidden/HIDDEN.DAT", "");
  c_.write("A/.git/GIT.DAT", "");
  outside.write("LINKED.DAT", "");
  std::filesystem::create_directory_symlink(outside.root(), c_.path("A/LINK"));
  struct Case {
    const char* name;
    const char* dir;
    const char* expected;  // nullptr when not found
  };
  const Case cases[] = {
      {"TARGET.DAT", "C:\\", "C:\\A\\B\\DEEP"},
      {"target.dat", "C:\\C", "C:\\C"},
      {"ROOT.DAT", "C:\\", "C:\\"},
      {"FOUND.DAT", "C:\\", "C:\\MIXED\\CASE"},
      {"HIDDEN.DAT", "C:\\", nullptr},
      {"GIT.DAT", "C:\\", nullptr},
      {"LINKED.DAT", "C:\\", nullptr},
      {"NONE.DAT", "C:\\", nullptr},
      {"TARGET.DAT", "Q:\\", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.dir);
    // The marker text shows that a failed search leaves the destination alone.
    char dst[80] = "unchanged";
    int r = whereis(dst, sizeof dst, c.name, c.dir);
    if (!c.expected) {
      EXPECT_EQ(r, -1);
      EXPECT_STREQ(dst, "unchanged");
      continue;
    }
    EXPECT_EQ(r, 0);
    EXPECT_STREQ(dst, c.expected);
  }
}

TEST(UtilFiles, ReadRecReadsLinesWithoutCarriageReturns) {
  struct Case {
    std::string input;
    size_t size;
    std::vector<std::string> lines;  // every line read with 1
    int last;                        // what the next call gives
  };
  // A line counts once its newline is read, so "two" at the end of the file is dropped with result
  // 0. Carriage returns take no room: "ABC\r\n" fits a buffer of 4, three characters and the NUL.
  // A longer line gives kLineTooLong.
  const Case cases[] = {
      {"AB\r\nCD\r\n", 16, {"AB", "CD"}, 0},
      {"one\ntwo", 16, {"one"}, 0},
      {"\r\n\n", 16, {"", ""}, 0},
      {"XY\nABCDEFGH\r\nXY\n", 4, {"XY"}, kLineTooLong},
      {"ABC\r\n", 4, {"ABC"}, 0},
      {"A\rB\n", 16, {"AB"}, 0},
      {"", 16, {}, 0},
      {std::string(1 << 20, 'z'), 400, {}, kLineTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.input.substr(0, 40) << "\" size " << c.size);
    TempDrive t;
    t.write("IN.TXT", c.input);
    FILE* f = std::fopen(t.path("IN.TXT").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> got;
    std::vector<char> buf(c.size);
    // Declared outside the loop because the result that ends it is checked afterwards.
    int r;
    while ((r = read_rec(buf.data(), buf.size(), f)) == 1) got.emplace_back(buf.data());
    std::fclose(f);
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(r, c.last);
  }
}

}  // namespace
}  // namespace de91
