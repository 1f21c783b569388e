// The list of return files read from a real directory: its orders, when it is read again, the
// shown dates and times, and the descriptions read from the files.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "storage/storage.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

// Builds a 41-byte header block: the two length bytes 29 00 (41, low byte first), the letter H,
// eight characters of date, five of time, then 25 left for the description. The explicit count of
// 2 keeps the zero byte, which would otherwise end the literal. The resize pads a short
// description with blanks and cuts a long one.
std::string header(const std::string& desc) {
  std::string h = std::string("\x29\x00", 2) + "H04/10/9209:30" + desc;
  h.resize(41, ' ');
  return h;
}

void set_mtime(const std::string& host, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = 92;
  tm.tm_mon = 3;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // A negative value lets mktime work out daylight saving itself, so the file gets the local hour
  // asked for.
  tm.tm_isdst = -1;
  utimbuf t{};
  t.actime = t.modtime = std::mktime(&tm);
  ASSERT_EQ(utime(host.c_str(), &t), 0) << host;
}

class ReturnListTest : public ::testing::Test {
 protected:
  ReturnListTest()
      : env_c_("DE91_DRIVE_C", c_.root()),
        sort_(sort_yn, '2'),
        desc_(display_desc, 'Y'),
        reread_(sort_dir, 1) {
    platform::drives_reset();
    // The whole buffer is saved, not just its text, and the destructor puts it back for later
    // tests.
    std::memcpy(old_returns_, d_returns, sizeof d_returns);
    std::strcpy(d_returns, "C:\\RETURNS");
    c_.mkdir("RETURNS");
  }
  ~ReturnListTest() override { std::memcpy(d_returns, old_returns_, sizeof d_returns); }

  // ADAMS saved last, JONES first, SMITH in between.
  void write_three() {
    // The times defeat a partial comparison: JONES has the latest hour but the earlier day, and
    // SMITH at 08:59 has more minutes than ADAMS at 09:00.
    const struct {
      const char* name;
      int day, hour, minute;
    } files[] = {{"ADAMS", 10, 9, 0}, {"JONES", 9, 10, 0}, {"SMITH", 10, 8, 59}};
    for (const auto& f : files) {
      std::string rel = std::string("RETURNS/") + f.name + ".MA1";
      c_.write(rel, header(f.name));
      // Set after the write, which would itself stamp the file with the current time.
      set_mtime(c_.path(rel), f.day, f.hour, f.minute);
    }
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int i = 0; i < dir_ctr; ++i) out.emplace_back(dir[i].filename);
    return out;
  }

  static std::string status_line() {
    std::string s;
    for (int col = 1; col <= 53; ++col) s += static_cast<char>(scr_getc(24, col) & 0xFF);
    return s;
  }

  // Members are built in this order and destroyed in reverse: c_ must exist before env_c_ takes
  // its root, and reset_ goes last, once the environment is restored.
  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_;
  ScopedValue<char> sort_, desc_;
  ScopedValue<int> reread_;
  char old_returns_[sizeof d_returns];
};

TEST_F(ReturnListTest, TheSortOptionOrdersTheList) {
  write_three();
  const struct {
    char order;
    std::vector<std::string> expected;
  } cases[] = {
      {'2', {"ADAMS", "JONES", "SMITH"}},
      {'3', {"JONES", "SMITH", "ADAMS"}},
      {'4', {"ADAMS", "SMITH", "JONES"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string("sort ") + k.order);
    sort_yn = k.order;
    // Without this the second and third cases would get the list already read, still in the
    // earlier order.
    sort_dir = 1;
    EXPECT_EQ(get_dir(d_returns, lit_ma1), 3);
    EXPECT_EQ(names(), k.expected);
    EXPECT_EQ(sort_dir, 0);
  }
}

TEST_F(ReturnListTest, TheListReadLastIsReusedUntilItIsOutOfDate) {
  write_three();
  ASSERT_EQ(get_dir(d_returns, lit_ma1), 3);
  c_.write("RETURNS/BAKER.MA1", header("BAKER"));
  EXPECT_EQ(get_dir(d_returns, lit_ma1), 3) << "reused: same directory, first file still there";
  EXPECT_EQ(get_dir(d_returns, lit_bki), 0) << "another extension reads again";
  EXPECT_NE(status_line().find("No tax returns on diskette"), std::string::npos) << status_line();
  EXPECT_EQ(get_dir(d_returns, lit_ma1), 4) << "read again after the other extension";
  // ADAMS is first in name order, so removing it makes the list out of date; BAKER, JONES and
  // SMITH remain.
  std::remove(c_.path("RETURNS/ADAMS.MA1").c_str());
  EXPECT_EQ(get_dir(d_returns, lit_ma1), 3) << "the first file has gone";
  c_.write("RETURNS/ZED.MA1", header("ZED"));
  sort_dir = 1;
  EXPECT_EQ(get_dir(d_returns, lit_ma1), 4) << "asked to read again";
}

TEST_F(ReturnListTest, AnUnreadableDriveIsADiskError) {
  ScopedEnv q("DE91_DRIVE_Q", "");
  platform::drives_reset();
  EXPECT_EQ(get_dir("Q:\\RETURNS", lit_ma1), 0);
  // An empty directory also gives 0, so only the message tells the two apart.
  EXPECT_NE(status_line().find("Disk drive error"), std::string::npos) << status_line();
}

TEST_F(ReturnListTest, ShownDatesAndTimes) {
  const struct {
    int year, month, day, hour, minute;
    const char* date;
    const char* time;
  } cases[] = {
      {1992, 4, 10, 9, 5, "04-10-92", "09:05"},
      {1980, 1, 1, 0, 0, "01-01-80", "00:00"},
      {2000, 2, 29, 23, 59, "02-29-00", "23:59"},
      {2026, 12, 22, 14, 30, "12-22-26", "14:30"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.date);
    char date[9], time[6];
    // The packed date holds years since 1980 from bit 9, the month from bit 5 and the day below:
    // 04-10-92 is 12 * 512 + 4 * 32 + 10 = 6282.
    date_str(static_cast<uint16_t>((k.year - 1980) << 9 | k.month << 5 | k.day), date);
    time_str(static_cast<uint16_t>(k.hour << 11 | k.minute << 5), time);
    EXPECT_STREQ(date, k.date);
    EXPECT_STREQ(time, k.time);
  }
}

TEST_F(ReturnListTest, TheDescriptionComesFromTheHeaderOnly) {
  const std::string blank(25, ' ');
  // BAKER has the full 41 bytes but F in place of H, CLARK is one byte short and DAVIS is empty.
  // The names are in sorted order, so list index i matches cases[i].
  const struct {
    const char* name;
    std::string content;
    std::string desc;
  } cases[] = {
      {"ADAMS", header("ADAMS FAMILY 1991"), "ADAMS FAMILY 1991        "},
      {"BAKER", std::string("\x29\x00", 2) + "F" + std::string(38, 'x'), blank},
      {"CLARK", header("CLARK").substr(0, 40), blank},
      {"DAVIS", "", blank},
  };
  for (const auto& k : cases) c_.write(std::string("RETURNS/") + k.name + ".MA1", k.content);
  ASSERT_EQ(get_dir(d_returns, lit_ma1), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].name);
    // Every file is read into the same slot 3, so BAKER's blanks must replace the description
    // ADAMS left there.
    get_taxdesc(i, 3, 'C');
    EXPECT_EQ(std::string(taxdir[3].desc), cases[i].desc);
  }
  std::remove(c_.path("RETURNS/ADAMS.MA1").c_str());
  get_taxdesc(0, 3, 'C');
  EXPECT_EQ(std::string(taxdir[3].desc), blank) << "a file gone since the list was read";
}

}  // namespace
}  // namespace de91::test
