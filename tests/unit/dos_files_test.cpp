/*
 * Runs the DOS-style file calls against temporary host directories that stand for drives, and
 * checks results both through the calls and directly on the host. The fixture maps a writable C:,
 * a write-protected D: and an unusable Q: through environment variables, then resets the drive
 * table so that they take effect. Ordinary failures give an error result and leave err_code at
 * 255, while device faults also set err_code and call the critical error handler.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "support/critical_calls.h"
#include "support/temp_drive.h"

namespace de91::platform {
namespace {

using test::last_critical;
using test::record_critical;
using test::ScopedEnv;
using test::ResetDrivesAfter;
using test::TempDrive;

// C: is writable, D: write-protected, Q: not mapped.
class DosFileTest : public ::testing::Test {
 protected:
  // The initialisers set the variables before the body runs, and drives_reset must come after them
  // because it reads the mappings. The mixed-case host name Smith.MA1 lets the tests show that
  // lookup ignores case.
  DosFileTest()
      : env_c_("DE91_DRIVE_C", c_.root()),
        env_d_("DE91_DRIVE_D", "ro:" + d_.root()),
        env_q_("DE91_DRIVE_Q", ""),
        env_clock_("DE91_CLOCK", "") {
    drives_reset();
    err_code = 255;
    set_critical_handler(nullptr);
    c_.write("RETURNS/Smith.MA1", "0123456789");
    c_.mkdir("WORK");
    d_.write("RETURNS/JONES.MA1", "protected");
  }
  // The handler is global state, so one installed by a test must not stay in place for the next.
  ~DosFileTest() override { set_critical_handler(nullptr); }

  // Declared first and therefore destroyed last, after the environment has been restored and the
  // directories are gone.
  ResetDrivesAfter reset_;
  TempDrive c_, d_;
  ScopedEnv env_c_, env_d_, env_q_, env_clock_;
};

// The structure starts zeroed, so a file that cannot be examined yields 0 and fails the
// comparisons below.
std::time_t mtime_of(const std::string& host) {
  struct stat sb {};
  stat(host.c_str(), &sb);
  return sb.st_mtime;
}

// struct tm counts years from 1900 and months from 0, so April 1991 is stored as 91 and 3. With
// tm_isdst at -1, mktime works out daylight saving time itself.
std::time_t local_time(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

TEST_F(DosFileTest, CreateWriteSeekReadRoundTrip) {
  int h = dos_create("c:\\work\\newfile.data");
  // DOS reserves handles 0 to 4 for the standard devices, so a file gets 5 or more.
  ASSERT_GE(h, 5);
  EXPECT_TRUE(c_.exists("WORK/NEWFILE.DAT"));
  EXPECT_EQ(dos_write(h, "HELLO WORLD", 11), 11);
  EXPECT_EQ(dos_seek(h, 6, SEEK_SET), 6);
  char buf[16] = {};
  // Asks for 16 bytes with only 5 left after offset 6, so the count is short. The zeroed buffer
  // ends the string.
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "WORLD");
  EXPECT_EQ(dos_seek(h, 0, SEEK_END), 11);
  // A zero-length write cuts the file at the current position. Seeking to 5 first therefore leaves
  // HELLO out of the 11 bytes.
  EXPECT_EQ(dos_seek(h, 5, SEEK_SET), 5);
  EXPECT_EQ(dos_write(h, "", 0), 0);  // writing nothing cuts the file here
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(c_.read("WORK/NEWFILE.DAT"), "HELLO");
  EXPECT_EQ(dos_read(h, buf, 1), -1);
  EXPECT_EQ(dos_close(h), -1);

  h = dos_open("C:\\RETURNS\\smith.ma1", open_read);
  ASSERT_GE(h, 5);
  // Writing through a handle opened for reading fails, but on a writable drive it is no device
  // fault, as the last check on err_code shows.
  EXPECT_EQ(dos_write(h, "X", 1), -1);
  EXPECT_EQ(dos_seek(h, -3, SEEK_END), 7);
  EXPECT_EQ(dos_read(h, buf, 3), 3);
  // The length is needed because the buffer still holds the end of WORLD behind the three new
  // bytes.
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(dos_close(h), 0);

  // Opening for update keeps the contents, so two bytes replace 01 and the other eight remain.
  h = dos_open("C:\\RETURNS\\SMITH.MA1", open_readwrite);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_write(h, "AB", 2), 2);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(c_.read("RETURNS/Smith.MA1"), "AB23456789");
  EXPECT_EQ(err_code, 255);
}

TEST_F(DosFileTest, FileOperationsOnPaths) {
  EXPECT_TRUE(dos_exists("c:\\returns\\smith.ma1"));
  EXPECT_FALSE(dos_exists("C:\\RETURNS"));
  EXPECT_FALSE(dos_exists("C:\\RETURNS\\NONE.MA1"));
  EXPECT_TRUE(dos_exists("D:\\RETURNS\\JONES.MA1"));

  EXPECT_TRUE(dos_mkdir("C:\\work\\sub"));
  EXPECT_TRUE(c_.exists("WORK/SUB"));
  EXPECT_FALSE(dos_mkdir("C:\\WORK\\SUB"));

  EXPECT_EQ(dos_rename("C:\\RETURNS\\smith.ma1", "C:\\WORK\\SUB\\smith.bak"), 0);
  EXPECT_EQ(c_.read("WORK/SUB/SMITH.BAK"), "0123456789");
  c_.write("WORK/OTHER.BAK", "other");
  // An existing target is not overwritten, and its old contents are checked afterwards.
  EXPECT_EQ(dos_rename("C:\\WORK\\OTHER.BAK", "C:\\WORK\\SUB\\SMITH.BAK"), -1);
  EXPECT_EQ(c_.read("WORK/SUB/SMITH.BAK"), "0123456789");
  // A rename between drives is refused before write protection on D: comes into play, since
  // err_code is still 255 at the end.
  EXPECT_EQ(dos_rename("C:\\WORK\\OTHER.BAK", "D:\\OTHER.BAK"), -1);

  EXPECT_EQ(dos_unlink("C:\\WORK\\SUB\\SMITH.BAK"), 0);
  EXPECT_FALSE(c_.exists("WORK/SUB/SMITH.BAK"));
  EXPECT_EQ(dos_unlink("C:\\WORK\\SUB\\SMITH.BAK"), -1);
  EXPECT_EQ(dos_unlink("C:\\WORK\\SUB"), -1);
  EXPECT_TRUE(c_.exists("WORK/SUB"));
  EXPECT_EQ(dos_open("C:\\WORK", open_read), -1);
  EXPECT_EQ(err_code, 255);  // none of these failures is a device fault
}

TEST_F(DosFileTest, StreamsOpenInEveryMode) {
  FILE* f = dos_fopen("C:\\WORK\\log.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("one\r\n", f);
  EXPECT_EQ(dos_fclose(f), 0);
  f = dos_fopen("C:\\WORK\\LOG.TXT", "a");
  ASSERT_NE(f, nullptr);
  std::fputs("two\n", f);
  EXPECT_EQ(dos_fclose(f), 0);
  // The bytes arrive as written: the text-mode append adds no carriage return, and the earlier one
  // is kept.
  EXPECT_EQ(c_.read("WORK/LOG.TXT"), "one\r\ntwo\n");
  f = dos_fopen("c:\\work\\log.txt", "r+b");
  ASSERT_NE(f, nullptr);
  std::fputs("ONE", f);
  EXPECT_EQ(dos_fclose(f), 0);
  f = dos_fopen("C:\\WORK\\LOG.TXT", "rb");
  ASSERT_NE(f, nullptr);
  char line[16] = {};
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "ONE\r\n");
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(dos_fopen("C:\\WORK\\NONE.TXT", "r"), nullptr);
  EXPECT_EQ(dos_fopen("C:\\WORK\\LOG.TXT", "x"), nullptr);
}

TEST_F(DosFileTest, DeviceFaultsRaiseTheCriticalErrorAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<bool()> fails;  // true when the call failed as it should
    int err;
    int drive;
  };
  // Drives are numbered from A: as 0, so D: is 3 and Q: is 16. Opening for reading on D: succeeds,
  // so in that row the fault comes from the write. A lookup on Q: is a fault too, whereas a
  // missing file on a mapped drive is not.
  const Case cases[] = {
      {"create on D:", [] { return dos_create("D:\\NEW.TXT") < 0; }, kDevWriteProtect, 3},
      {"open D: for writing", [] { return dos_open("D:\\RETURNS\\JONES.MA1", open_write) < 0; },
       kDevWriteProtect, 3},
      {"open D: read-write",
       [] { return dos_open("D:\\RETURNS\\JONES.MA1", open_readwrite) < 0; }, kDevWriteProtect, 3},
      {"rename on D:",
       [] { return dos_rename("D:\\RETURNS\\JONES.MA1", "D:\\RETURNS\\J.MA1") < 0; },
       kDevWriteProtect, 3},
      {"delete on D:", [] { return dos_unlink("D:\\RETURNS\\JONES.MA1") < 0; },
       kDevWriteProtect, 3},
      {"mkdir on D:", [] { return !dos_mkdir("D:\\NEWDIR"); }, kDevWriteProtect, 3},
      {"fopen D: w", [] { return dos_fopen("D:\\RETURNS\\JONES.MA1", "w") == nullptr; },
       kDevWriteProtect, 3},
      {"fopen D: a", [] { return dos_fopen("D:\\NEW.TXT", "ab") == nullptr; }, kDevWriteProtect, 3},
      {"fopen D: r+", [] { return dos_fopen("D:\\RETURNS\\JONES.MA1", "r+") == nullptr; },
       kDevWriteProtect, 3},
      {"write to a D: file opened for reading",
       [] {
         int h = dos_open("D:\\RETURNS\\JONES.MA1", open_read);
         bool failed = h >= 0 && dos_write(h, "X", 1) < 0;
         dos_close(h);
         return failed;
       },
       kDevWriteProtect, 3},
      {"open on Q:", [] { return dos_open("Q:\\X.TXT", open_read) < 0; }, kDevNotReady, 16},
      {"create on Q:", [] { return dos_create("Q:\\X.TXT") < 0; }, kDevNotReady, 16},
      {"exists on Q:", [] { return !dos_exists("Q:\\X.TXT"); }, kDevNotReady, 16},
      {"fopen on Q:", [] { return dos_fopen("Q:\\X.TXT", "r") == nullptr; }, kDevNotReady, 16},
  };
  set_critical_handler(record_critical);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records are reset for each row, so values left by the row before cannot satisfy the
    // checks.
    err_code = 255;
    last_critical.drive = -1;
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(err_code, c.err);
    // The handler gets the device code raised by 0x13, where the DOS error numbers for critical
    // errors begin.
    EXPECT_EQ(last_critical.errcode, c.err + 0x13);
    EXPECT_EQ(last_critical.drive, c.drive);
    EXPECT_EQ(d_.read("RETURNS/JONES.MA1"), "protected");
    EXPECT_FALSE(d_.exists("NEW.TXT"));
    EXPECT_FALSE(d_.exists("NEWDIR"));
    EXPECT_FALSE(d_.exists("RETURNS/J.MA1"));
  }

  // Reading a write-protected drive is no fault, and the default handler is back after nullptr.
  set_critical_handler(nullptr);
  err_code = 255;
  int h = dos_open("d:\\returns\\jones.ma1", open_read);
  ASSERT_GE(h, 5);
  char buf[9];
  EXPECT_EQ(dos_read(h, buf, 9), 9);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(err_code, 255);
  // The fault still makes the call fail and sets err_code when no handler of the test is
  // installed.
  EXPECT_LT(dos_create("D:\\NEW.TXT"), 0);
  EXPECT_EQ(err_code, kDevWriteProtect);
}

TEST_F(DosFileTest, WrittenFilesTakeTheFixedClocksDate) {
  // Replaces the fixture's clock setting for this test only and puts it back on leaving.
  ScopedEnv clock("DE91_CLOCK", "1991-04-15 10:30:20");
  const std::time_t fixed = local_time(1991, 4, 15, 10, 30, 20);
  c_.write("WORK/READ.TXT", "only read");
  // Gives the file a date far from the fixed clock, so a stamp made by merely opening, reading and
  // closing it would show.
  struct utimbuf old_times {100000000, 100000000};
  utime(c_.path("WORK/READ.TXT").c_str(), &old_times);

  int h = dos_create("C:\\WORK\\HANDLE.DAT");
  ASSERT_GE(h, 5);
  dos_write(h, "x", 1);
  dos_close(h);
  FILE* f = dos_fopen("C:\\WORK\\STREAM.DAT", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("y", f);
  dos_fclose(f);
  h = dos_open("C:\\WORK\\READ.TXT", open_read);
  char buf[4];
  dos_read(h, buf, 4);
  dos_close(h);

  EXPECT_EQ(mtime_of(c_.path("WORK/HANDLE.DAT")), fixed);
  EXPECT_EQ(mtime_of(c_.path("WORK/STREAM.DAT")), fixed);
  EXPECT_EQ(mtime_of(c_.path("WORK/READ.TXT")), 100000000);
}

}  // namespace
}  // namespace de91::platform
