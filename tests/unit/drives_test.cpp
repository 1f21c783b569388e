/*
 * Checks how DOS drive letters and paths map to host directories and back, including current
 * directories, 8.3 names, code page 437 and default locations. Mappings come from environment
 * variables, which drives_reset reads, so a test sets its variables first and resets afterwards.
 * The fixture supplies one populated C: for path lookups; the later tests build their own settings
 * to check where C: goes by default and how mapped directories are normalised.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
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

// Removes an environment variable for the life of the object.
class ScopedUnset {
 public:
  // The old value is copied before unsetenv, because the pointer from getenv may no longer be
  // valid after it.
  explicit ScopedUnset(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
    unsetenv(name);
  }
  // Puts a value back only if there was one, so a variable that was unset stays unset.
  ~ScopedUnset() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
  }

 private:
  std::string name_;
  // An empty optional means the variable did not exist, which differs from one that was set to an
  // empty value.
  std::optional<std::string> old_;
};

class DriveTest : public ::testing::Test {
 protected:
  // E: points at a directory that does not exist. CASES and MIXED hold names that differ only in
  // case, so the host file system must tell case apart. LINK leads out of the drive, for the test
  // of ".." behind a link.
  DriveTest()
      : env_c_("DE91_DRIVE_C", c_.root()),
        env_e_("DE91_DRIVE_E", c_.root() + "/no-such-dir"),
        env_q_("DE91_DRIVE_Q", "") {
    drives_reset();
    err_code = 255;
    c_.write("RETURNS/Smith.MA1", "return");
    c_.write("DE91/DE91.OPT", "options");
    c_.mkdir("RETURNS/SUB");
    c_.write("CASES/data.txt", "lower");
    c_.write("CASES/DATA.TXT", "upper");
    c_.write("CASES/Data.txt", "mixed");
    c_.write("MIXED/Data.txt", "mixed");
    c_.write("MIXED/dATA.txt", "other");
    c_.write("\xc3\x84RGER.TXT", "upper a umlaut");  // CP437 0x8E in UTF-8
    c_.write("UMLAUT/\xc3\x84rger.Txt", "mixed");
    c_.write("DOT/.Hidden", "hidden");
    std::filesystem::create_directory_symlink(outside_.root(), c_.path("LINK"));
  }

  // An empty relative path stands for the root itself, without a trailing separator.
  std::string host(const std::string& rel) const { return rel.empty() ? c_.root() : c_.path(rel); }

  ResetDrivesAfter reset_;
  TempDrive c_;
  TempDrive outside_;
  ScopedEnv env_c_, env_e_, env_q_;
};

// Translation does not require the target to exist: parts found on the host keep their host
// spelling, and the others get a DOS name made from the input. LongFileName.Text becomes
// LONGFILE.TEX, cut to eight and three characters.
TEST_F(DriveTest, DosPathsTranslateToHostPathsInsideTheDrive) {
  struct Case {
    const char* cwd;       // current directory of C: first
    const char* dos;
    const char* expected;  // relative to the drive's root; nullptr when refused
  };
  // ".." works on the DOS path and not on the host: LINK\.. is the root of C:, not the parent of
  // the link's target. From RETURNS\SUB two steps up reach the root before de91 is looked up.
  const Case cases[] = {
      {"C:\\", "C:\\RETURNS\\SMITH.MA1", "RETURNS/Smith.MA1"},
      {"C:\\", "c:\\returns\\smith.ma1", "RETURNS/Smith.MA1"},
      {"C:\\", "C:/returns/Smith.MA1", "RETURNS/Smith.MA1"},
      {"C:\\", "returns\\smith.ma1", "RETURNS/Smith.MA1"},
      {"C:\\", "C:", ""},
      {"C:\\RETURNS", "smith.ma1", "RETURNS/Smith.MA1"},
      {"C:\\RETURNS", "C:NEW.TXT", "RETURNS/NEW.TXT"},
      {"C:\\RETURNS", "\\DE91\\de91.opt", "DE91/DE91.OPT"},
      {"C:\\RETURNS\\SUB", "..\\..\\de91\\.\\de91.opt", "DE91/DE91.OPT"},
      // ".." at the root stays at the root, also after a link out of the drive.
      {"C:\\", "C:\\..\\..\\RETURNS", "RETURNS"},
      {"C:\\RETURNS", "..\\..\\..\\etc\\passwd", "ETC/PASSWD"},
      {"C:\\", "C:\\LINK\\..\\..\\DE91", "DE91"},
      // Names that do not exist: upper case, cut to 8.3.
      {"C:\\", "C:\\newdir\\report.txt", "NEWDIR/REPORT.TXT"},
      {"C:\\", "C:\\LongFileName.Text", "LONGFILE.TEX"},
      {"C:\\", "C:\\ABC .TXT", "ABC.TXT"},
      {"C:\\", "C:\\ABC.", "ABC"},
      // One DOS name, several host names: the exact one, else the upper-case one, else the first.
      {"C:\\", "C:\\CASES\\data.txt", "CASES/data.txt"},
      {"C:\\", "C:\\CASES\\dAtA.TxT", "CASES/DATA.TXT"},
      {"C:\\", "C:\\MIXED\\DATA.TXT", "MIXED/Data.txt"},
      // Names beyond ASCII are CP437 in DOS and UTF-8 on the host; the case rules are ASCII's.
      {"C:\\", "C:\\\x8eRGER.TXT", "\xc3\x84RGER.TXT"},
      {"C:\\", "C:\\\x8erger.txt", "\xc3\x84RGER.TXT"},
      {"C:\\", "C:\\UMLAUT\\\x8eRGER.TXT", "UMLAUT/\xc3\x84rger.Txt"},
      {"C:\\", "C:\\NEU\\\x94l.txt", "NEU/\xc3\xb6L.TXT"},
      // A leading dot, as host hidden names have, stays with the name.
      {"C:\\", "C:\\DOT\\.HIDDEN", "DOT/.Hidden"},
      {"C:\\", "C:\\.longname.text", ".LONGNAME.TEX"},
      // Names DOS refuses.
      {"C:\\", "C:\\BAD*.TXT", nullptr},
      {"C:\\", "C:\\A?C", nullptr},
      {"C:\\", "C:\\A+B", nullptr},
      {"C:\\", "C:\\A.B.C", nullptr},
      {"C:\\", "C:\\A B", nullptr},
      {"C:\\", "C:\\X\\...\\Y", nullptr},
      {"C:\\", "C:\\A:B", nullptr},
      {"C:\\", "C:\\A|B", nullptr},
      {"C:\\", "1:\\X", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cwd) + " " + c.dos);
    // Sets the directory again for each row, so relative paths do not depend on the rows before.
    ASSERT_TRUE(dos_chdir(c.cwd));
    std::string out;
    bool ok = host_path(c.dos, out);
    if (!c.expected) {
      EXPECT_FALSE(ok);
      continue;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, host(c.expected));
  }
  // A refused name is an ordinary failure and must not be reported as a device fault.
  EXPECT_EQ(err_code, 255);
}

TEST_F(DriveTest, UnmappedOrMissingDriveIsNotReady) {
  set_critical_handler(record_critical);
  struct Case {
    const char* dos;
    int drive;
  };
  // Drive numbers count from A: as 0, so Q: is 16 and Z: is 25; lower-case letters count the same.
  const Case cases[] = {{"Q:\\X.TXT", 16}, {"q:x", 16}, {"E:\\", 4}, {"Z:\\A\\B", 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    err_code = 255;
    last_critical.drive = -1;
    std::string out;
    EXPECT_FALSE(host_path(c.dos, out));
    EXPECT_EQ(err_code, kDevNotReady);
    EXPECT_EQ(last_critical.deverror, kDevNotReady);
    EXPECT_EQ(last_critical.errcode, 0x15);
    EXPECT_EQ(last_critical.drive, c.drive);
  }
  set_critical_handler(nullptr);
  EXPECT_FALSE(drive_mapped(16));
  // Being mapped and being ready are separate: E: has a mapping, yet using it fails because its
  // directory is missing.
  EXPECT_TRUE(drive_mapped(4));
  // A failed access must not create the missing directory.
  EXPECT_FALSE(std::filesystem::exists(c_.path("no-such-dir")));
}

TEST_F(DriveTest, CurrentDriveAndDirectories) {
  EXPECT_EQ(dos_getdrive(), 2);
  // Starts non-empty to prove that the call really writes the empty string that stands for the
  // root.
  std::string dir = "x";
  ASSERT_TRUE(dos_getcwd(2, dir));
  EXPECT_EQ(dir, "");

  struct Case {
    const char* path;
    bool ok;
    const char* cwd_after;
  };
  // The rows run in order and build on each other: "sub" works only because the row before entered
  // RETURNS. A failed change, whether to a missing directory, a file or another drive, leaves the
  // directory of C: as it was.
  const Case cases[] = {
      {"c:\\returns", true, "RETURNS"},
      {"sub", true, "RETURNS\\SUB"},
      {"..", true, "RETURNS"},
      {"C:\\missing", false, "RETURNS"},
      {"C:\\RETURNS\\SMITH.MA1", false, "RETURNS"},
      {"\\de91\\", true, "DE91"},
      {"C:\\", true, ""},
      {"Q:\\", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(dos_chdir(c.path), c.ok);
    ASSERT_TRUE(dos_getcwd(2, dir));
    EXPECT_EQ(dir, c.cwd_after);
  }
  EXPECT_FALSE(dos_getcwd(16, dir));

  // Selecting E: succeeds although its directory does not exist. 26 lies past Z:, which is 25, and
  // leaves the selection alone.
  ASSERT_TRUE(dos_setdrive(4));
  EXPECT_EQ(dos_getdrive(), 4);
  EXPECT_FALSE(dos_setdrive(26));
  EXPECT_EQ(dos_getdrive(), 4);
}

TEST_F(DriveTest, HostPathsBackToDosPaths) {
  struct Case {
    std::string host;
    const char* dos;
  };
  // The result is empty when a path lies outside the mapped drives or has a part that does not fit
  // 8.3, such as an extension longer than three characters. Otherwise names come back in upper
  // case with ".." resolved.
  const Case cases[] = {
      {c_.root(), "C:\\"},
      {c_.root() + "/", "C:\\"},
      {c_.path("RETURNS/Smith.MA1"), "C:\\RETURNS\\SMITH.MA1"},
      {c_.path("DE91/../DE91"), "C:\\DE91"},
      {c_.path("NOT-8.3-NAME"), ""},
      {outside_.path("X"), ""},
      {"/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(dos_path_of(c.host), c.dos);
  }
}

// Only the default directory of C: is created on use; an explicitly mapped directory that is
// missing stays missing and counts as not ready.
TEST(DriveDefault, DriveCLivesInTheDataHomeAndIsCreatedOnFirstUse) {
  ResetDrivesAfter reset;
  TempDrive home;
  ScopedUnset no_c("DE91_DRIVE_C");
  ScopedEnv xdg("XDG_DATA_HOME", home.root() + "/data");
  ScopedEnv missing("DE91_DRIVE_E", home.root() + "/mapped");
  drives_reset();
  err_code = 255;
  std::string out;
  ASSERT_TRUE(host_path("C:\\DE91\\DE91.EXE", out));
  EXPECT_EQ(out, home.root() + "/data/de91/C/DE91/DE91.EXE");
  EXPECT_TRUE(home.exists("data/de91/C"));
  EXPECT_EQ(drive_root(2), home.root() + "/data/de91/C");

  EXPECT_FALSE(host_path("E:\\X", out));
  EXPECT_EQ(err_code, kDevNotReady);
  EXPECT_FALSE(home.exists("mapped"));
}

TEST(DriveDefault, DriveCFollowsTheDataHomeElseTheHomeDirectory) {
  ResetDrivesAfter reset;
  TempDrive t;
  ScopedUnset no_c("DE91_DRIVE_C");
  struct Case {
    const char* xdg;   // XDG_DATA_HOME below the temporary directory; nullptr when unset
    const char* home;  // HOME, the same
    const char* root;  // the root of C: below it; nullptr when C: is not mapped
  };
  // The data home wins when it is set; otherwise .local/share under HOME is used, with trailing
  // slashes of HOME dropped.
  const Case cases[] = {
      {"/data", "/home", "/data/de91/C"},
      {nullptr, "/home", "/home/.local/share/de91/C"},
      {nullptr, "/home//", "/home/.local/share/de91/C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + c.home);
    // Just one of the two is filled in a row, setting or removing the variable. Both end with the
    // row, so the next one starts from the original environment.
    std::optional<ScopedEnv> xdg;
    std::optional<ScopedUnset> no_xdg;
    if (c.xdg) xdg.emplace("XDG_DATA_HOME", t.root() + c.xdg);
    else no_xdg.emplace("XDG_DATA_HOME");
    ScopedEnv home("HOME", t.root() + c.home);
    drives_reset();
    EXPECT_EQ(drive_root(2), t.root() + c.root);
  }
  // A data home that is not absolute is not used; without a home either, there is no C:.
  ScopedEnv relative("XDG_DATA_HOME", "data");
  ScopedEnv no_home("HOME", "");
  drives_reset();
  EXPECT_FALSE(drive_mapped(2));
}

TEST(DriveDefault, MappedDirectoriesAreNamedWithoutDotsOrDoubledSeparators) {
  ResetDrivesAfter reset;
  TempDrive t;
  std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::string dir;
    std::string root;
  };
  // The cleaning works on the text of the path, as a, b and c are not created. Going above "/"
  // stays at "/", while three dots are an ordinary name. Relative directories are completed with
  // the current one, and the case of "/" is split off to avoid a doubled slash.
  const Case cases[] = {
      {t.root() + "/a//b/./c/", t.root() + "/a/b/c"},
      {t.root() + "/a/b/../../c/..", t.root()},
      {"/", "/"},
      {"//", "/"},
      {"/../..", "/"},
      {"/...", "/..."},
      {"x/../y/./z", cwd == "/" ? "/y/z" : cwd + "/y/z"},
      {".", cwd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    ASSERT_TRUE(map_drive(3, c.dir));
    EXPECT_EQ(drive_root(3), c.root);
  }
  // The same cleaning applies to a mapping read from the environment, once the "ro:" prefix is
  // taken off.
  ScopedEnv setting("DE91_DRIVE_D", "ro:" + t.root() + "//x/..//");
  drives_reset();
  EXPECT_EQ(drive_root(3), t.root());
}

// The "ro:" prefix is an option and not part of the directory, so both drive_root and the way back
// from a host path behave as for a writable drive.
TEST(DriveDefault, ReadOnlyMappingNamesTheSameDirectory) {
  ResetDrivesAfter reset;
  TempDrive d;
  ScopedEnv ro("DE91_DRIVE_D", "ro:" + d.root());
  drives_reset();
  EXPECT_TRUE(drive_mapped(3));
  EXPECT_EQ(drive_root(3), d.root());
  EXPECT_EQ(dos_path_of(d.path("X.TXT")), "D:\\X.TXT");
}

}  // namespace
}  // namespace de91::platform
