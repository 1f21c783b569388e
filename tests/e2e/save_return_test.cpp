// Saving a return in the real program: the save screen, the directory and name rules, the
// question when a return of that name exists, and the drive and name failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

// A new Form 1 with a first name typed, then F2: the cursor is in the save screen's directory.
constexpr const char* kNewReturnThenSave = "11John<F2>";
// Not in the format of a saved return, so is_return_file tells whether this file was replaced.
constexpr const char* kOld = "OLD RETURN";

// The caller owns the drive, so a test can put files on it before the run and read them
// afterwards.
RunResult run_on(const TempDrive& c, const std::string& script) {
  RunOptions o;
  o.drive_c = c.root();
  return run_script(script, o);
}

// The directory typed over the default one, the name, then Enter through the description.
std::string save_keys(const std::string& dir, const std::string& name) {
  // Ctrl-End erases what is left of the field's former text after the typed part; without it,
  // typing "C" would leave the tail of the default directory behind it.
  return dir + "<Ctrl-End><Tab>" + name + "<Ctrl-End><Enter><Enter>";
}

// The first record's length is 41, whose low byte is the character ')', followed by a zero byte
// and 'H'. The file ends with a record of length 3, 'S' and four more bytes, hence the 7. The size
// test comes first so that size() - 7 cannot wrap around.
bool is_return_file(const std::string& bytes) {
  return bytes.size() > 48 && bytes.substr(0, 3) == std::string(")\0H", 3) &&
         bytes.substr(bytes.size() - 7, 3) == std::string("\3\0S", 3);
}

TEST(SaveReturn, ADriveLetterDirectoryNamesTheDrivesRoot) {
  struct Case {
    const char* opening;  // F2 in the form, or "3" in its command menu
    const char* dir;
  };
  const Case cases[] = {{kNewReturnThenSave, "C"}, {"11John<F5>3", "C:"}, {kNewReturnThenSave, "C:\\"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.opening) + " " + k.dir);
    TempDrive c;
    RunResult r = run_on(c, std::string(k.opening) + save_keys(k.dir, "SMITH") + "<dump>");
    ASSERT_FALSE(r.dumps.empty()) << r.errors;
    ASSERT_TRUE(c.exists("SMITH.MA1")) << r.final_screen().text();
    EXPECT_TRUE(is_return_file(c.read("SMITH.MA1")));
    // No file with the .$$$ extension may remain beside the finished return.
    EXPECT_FALSE(c.exists("SMITH.$$$"));
    EXPECT_NE(r.dump(1).row(25).find("F2 Save"), std::string::npos) << "back in the form";
  }
}

TEST(SaveReturn, AnExistingReturnIsKeptAsBackupReplacedOrLeftAlone) {
  struct Case {
    const char* choice;
    bool replaced;
    bool backup;
  };
  // Choice 1 renames the old file to .BKI, 2 replaces it without a backup, and 3 or Esc leaves it
  // as it was.
  const Case cases[] = {{"1", true, true}, {"2", true, false}, {"3", false, false},
                        {"<Esc>", false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.choice);
    TempDrive c;
    c.write("SMITH.MA1", kOld);
    RunResult r =
        run_on(c, std::string(kNewReturnThenSave) + save_keys("C", "SMITH") + k.choice + "<dump>");
    ASSERT_FALSE(r.dumps.empty()) << r.errors;
    EXPECT_EQ(is_return_file(c.read("SMITH.MA1")), k.replaced);
    if (!k.replaced) {
      EXPECT_EQ(c.read("SMITH.MA1"), kOld);
    }
    EXPECT_EQ(c.exists("SMITH.BKI"), k.backup);
    if (k.backup) {
      EXPECT_EQ(c.read("SMITH.BKI"), kOld);
    }
    EXPECT_FALSE(c.exists("SMITH.$$$"));
    // When nothing was written the save screen must still be open for another try; after a
    // successful save it must be closed.
    const bool on_save_screen = r.dump(1).contains("Save Tax Return");
    EXPECT_EQ(on_save_screen, !k.replaced) << r.dump(1).text();
  }
}

TEST(SaveReturn, ANewNameLeavesTheOldFile) {
  TempDrive c;
  RunResult r = run_on(c, std::string(kNewReturnThenSave) + save_keys("C", "SMITH") +
                              "<dump><F2>" + save_keys("C", "JONES") + "<dump>");
  ASSERT_GE(r.dumps.size(), 2u) << r.errors;
  ASSERT_TRUE(c.exists("SMITH.MA1"));
  ASSERT_TRUE(c.exists("JONES.MA1"));
  // The name is not stored inside the return, so two saves of the same data at the same time must
  // match byte for byte.
  EXPECT_EQ(c.read("SMITH.MA1"), c.read("JONES.MA1")) << "same return, same clock";
}

TEST(SaveReturn, BadNamesAndDrivesWriteNothing) {
  struct Case {
    const char* dir;
    const char* name;
    const char* message;
  };
  // The names cover a DOS device in either case, an extension, a path separator and an empty name.
  // The last case has a good name, so only the missing drive can stop it.
  const Case cases[] = {{"C", "PRN", "Invalid filename"},   {"C", "lpt1", "Invalid filename"},
                        {"C", "A.B", "Invalid filename"},   {"C", "A\\B", "Invalid filename"},
                        {"C", "", "Invalid filename"},      {"Q", "SMITH", "Disk drive error"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.dir) + " " + k.name);
    TempDrive c;
    RunResult r = run_on(c, std::string(kNewReturnThenSave) + save_keys(k.dir, k.name) + "<dump>");
    ASSERT_FALSE(r.dumps.empty()) << r.errors;
    const Screen& s = r.dump(1);
    EXPECT_NE(s.row(24).find(k.message), std::string::npos) << s.row(24);
    EXPECT_TRUE(s.contains("Save Tax Return")) << "the save screen stays";
    // Searches the whole drive, since a wrongly parsed name such as A\B could have put a file in
    // another directory.
    for (const auto& e : std::filesystem::recursive_directory_iterator(c.root())) {
      std::string ext = e.path().extension().string();
      EXPECT_TRUE(ext != ".MA1" && ext != ".$$$" && ext != ".BKI") << e.path();
    }
  }
}

}  // namespace
}  // namespace de91::test
