/*
 * Searches a temporary drive C with DOS patterns and attributes and compares the names,
 * attributes, dates and sizes reported for the host files. The fixture fills the drive with names
 * that DOS can and cannot express, links, and hidden and read-only entries. listing() then walks a
 * search from dos_findfirst() through dos_findnext() to its end, and the last test looks at the
 * packed fields of single files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_drive.h"

namespace de91::platform {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::ResetDrivesAfter;
using test::TempDrive;

class DirSearchTest : public ::testing::Test {
 protected:
  // The members are built first, so both drive settings are in place when the table is read again.
  // Drive Q is set empty to leave it unmapped.
  DirSearchTest() : env_c_("DE91_DRIVE_C", c_.root()), env_q_("DE91_DRIVE_Q", "") {
    drives_reset();
    // 255 stands for an untouched code, which lets a test see whether a search reported a device
    // error.
    err_code = 255;
    // longfilename.txt, a.b.c and "with space.txt" do not fit the DOS form of a name, so none of
    // the listings may contain them.
    for (const char* name : {"Smith.MA1", "JONES.MA1", "NOEXT", "RO.TXT", ".secret",
                             "longfilename.txt", "a.b.c", "with space.txt", "\xc3\x84RGER.TXT",
                             "SUB/INNER.TXT"})
      c_.write(name, "data");
    chmod(c_.path("RO.TXT").c_str(), 0444);
    c_.mkdir(".hidden");
    fs::create_directory_symlink(c_.path("SUB"), c_.path("LINKDIR"));
    fs::create_symlink(c_.path("JONES.MA1"), c_.path("LINKFILE.TXT"));
    // The target does not exist, and the link is expected in no listing.
    fs::create_symlink(c_.path("GONE"), c_.path("BROKEN.TXT"));
  }

  // As the first member it is destroyed last, after the settings have been put back.
  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_, env_q_;
};

// Every entry a search gives, as "NAME:attribute".
std::vector<std::string> listing(const char* pattern, uint8_t attrib) {
  std::vector<std::string> out;
  DosFind f;
  // Zero means an entry was found; both calls return another value when there is none left.
  for (int r = dos_findfirst(pattern, attrib, f); r == 0; r = dos_findnext(f)) {
    char attr[8];
    std::snprintf(attr, sizeof attr, ":%02X", f.attrib);
    out.push_back(f.name + std::string(attr));
  }
  return out;
}

TEST_F(DirSearchTest, ListsDosNamesWithTheirAttributes) {
  using V = std::vector<std::string>;
  struct Case {
    const char* pattern;
    uint8_t attrib;
    V expected;
  };
  const char* arger = "\x8eRGER.TXT:20";  // the host name in UTF-8, the DOS name in CP437
  // The attribute is in hex: 20 archive, 10 directory, 04 system, 02 hidden, 01 read-only. A
  // linked directory counts as system as well, so 14 appears only when system entries are asked
  // for. "*" without a dot matches names without an extension, and what follows a star within a
  // part is ignored, so J*X still finds JONES. The dot entries appear in SUB but not in the root.
  const Case cases[] = {
      {"C:\\*.*", 0,
       {"JONES.MA1:20", "LINKFILE.TXT:20", "NOEXT:20", "RO.TXT:21", "SMITH.MA1:20", arger}},
      {"C:\\*.*", kAttrDirectory,
       {"JONES.MA1:20", "LINKFILE.TXT:20", "NOEXT:20", "RO.TXT:21", "SMITH.MA1:20", "SUB:10",
        arger}},
      {"C:\\*.*", kAttrDirectory | kAttrHidden | kAttrSystem,
       {".HIDDEN:12", ".SECRET:22", "JONES.MA1:20", "LINKDIR:14", "LINKFILE.TXT:20", "NOEXT:20",
        "RO.TXT:21", "SMITH.MA1:20", "SUB:10", arger}},
      {"C:\\*.*", kAttrHidden,
       {".SECRET:22", "JONES.MA1:20", "LINKFILE.TXT:20", "NOEXT:20", "RO.TXT:21", "SMITH.MA1:20",
        arger}},
      {"C:\\*", 0, {"NOEXT:20"}},
      {"C:\\*.MA1", 0, {"JONES.MA1:20", "SMITH.MA1:20"}},
      {"C:\\*.TXT", 0, {"LINKFILE.TXT:20", "RO.TXT:21", arger}},
      {"c:\\s?ith.*", 0, {"SMITH.MA1:20"}},
      {"C:\\smith.ma1", 0, {"SMITH.MA1:20"}},
      {"C:\\J*X.MA1", 0, {"JONES.MA1:20"}},
      {"C:\\NOEXT?.???", 0, {"NOEXT:20"}},
      {"C:\\SUB\\*.*", kAttrDirectory, {".:10", "..:10", "INNER.TXT:20"}},
      {"C:\\SUB\\*.*", 0, {"INNER.TXT:20"}},
      {"sub\\inner.txt", 0, {"INNER.TXT:20"}},
      {"C:\\LINKDIR\\*.*", 0, {"INNER.TXT:20"}},
      {"C:\\MISSING\\*.*", kAttrDirectory, {}},
      {"C:\\SUB\\", kAttrDirectory, {}},
      {"C:\\LONGFILENAME.TXT", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " attrib " << int(c.attrib));
    EXPECT_EQ(listing(c.pattern, c.attrib), c.expected);
  }
  // A missing directory or name ends the search without raising a device error.
  EXPECT_EQ(err_code, 255);
}

TEST_F(DirSearchTest, UnmappedDriveIsNotReady) {
  EXPECT_TRUE(listing("Q:\\*.*", kAttrDirectory).empty());
  EXPECT_EQ(err_code, kDevNotReady);
}

TEST_F(DirSearchTest, DatesTimesAndSizesPackedAsDos) {
  {
    // The fixed clock has to last until the file is closed, and the block ends the setting after
    // that.
    ScopedEnv clock("DE91_CLOCK", "1991-04-15 10:30:21");
    int h = dos_create("C:\\DATED.TXT");
    ASSERT_GE(h, 0);
    dos_write(h, "twelve bytes", 12);
    dos_close(h);
  }
  // The file is written before its time is set, since writing would set the time anew.
  auto set_mtime = [&](const char* rel, int year) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = 5;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    struct utimbuf t {};
    t.actime = t.modtime = std::mktime(&tm);
    c_.write(rel, "");
    utime(c_.path(rel).c_str(), &t);
  };
  set_mtime("OLD.TXT", 1970);
  set_mtime("FUTURE.TXT", 2200);
  // Three gigabytes, more than a signed 32-bit size can express; the file is extended without
  // writing the data.
  ASSERT_EQ(truncate(c_.path("NOEXT").c_str(), 3LL << 30), 0);

  struct Case {
    const char* pattern;
    uint16_t date, time;
    int32_t size;
  };
  // The date packs years since 1980, month and day, and the time keeps seconds in steps of two:
  // 1991 gives 11 and 21 seconds give 10. Times outside the DOS range move to its ends, so 1970
  // becomes January 1, 1980 and 2200 the last moment of 2107. The size stops at INT32_MAX. A date
  // of 0 means that date and time are not compared.
  const Case cases[] = {
      {"C:\\DATED.TXT", (11 << 9) | (4 << 5) | 15, (10 << 11) | (30 << 5) | 10, 12},
      {"C:\\OLD.TXT", (0 << 9) | (1 << 5) | 1, 0, 0},
      {"C:\\FUTURE.TXT", (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, 0},
      {"C:\\NOEXT", 0, 0, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    DosFind f;
    ASSERT_EQ(dos_findfirst(c.pattern, 0, f), 0);
    if (c.date) {
      EXPECT_EQ(f.wr_date, c.date);
      EXPECT_EQ(f.wr_time, c.time);
    }
    EXPECT_EQ(f.size, c.size);
    EXPECT_EQ(dos_findnext(f), -1);
  }
}

}  // namespace
}  // namespace de91::platform
