// The list of saved returns in the real program: paging, marks, the letter search, recalling the
// picked return, and file maintenance (copy, delete, restore) on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

constexpr const char* kRecall = "12";       // main menu "Work on a tax return", then "Recall"
constexpr const char* kCopy = "51";         // main menu "File maintenance", then its choices
constexpr const char* kDelete = "52";
constexpr const char* kRestore = "53";
constexpr int kFirstRow = 5;                // the list's first entry
// Columns count from 1, so the string offsets below subtract 1. The date starts 11 columns after
// the name: 8 for the name and 3 blanks.
constexpr int kMarkCol = 12, kNameCol = 16, kDateCol = 27, kDescCol = 46;

// Low byte first: 41 gives 29 00 in hex. The braces build a string of two characters, so a zero
// byte is kept.
std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }

// Also cuts: a string longer than n loses its end, which keeps the fixed-width fields at their
// size.
std::string padded(const std::string& s, size_t n) {
  std::string out = s;
  out.resize(n, ' ');
  return out;
}

// A saved Form 1 holding only its last name (field 1, 20 characters).
std::string form1_return(const std::string& lname, const std::string& desc = "") {
  // The length at the front of a record counts its own two bytes: 2 + 14 for the letter, date and
  // time + 25 for the description = 41.
  std::string f = le16(41) + "H04/10/9209:30" + padded(desc, 25);
  // The zero bytes need the braces or an explicit length, since a plain literal would end at the
  // first one. The parts after the length add up to 1 + 6 + 4 + 2 + 20 + 2 + 4 = 39, and 41 with
  // it.
  f += le16(41) + "F" + std::string{1, 1, 0, 0, 0, 0} + std::string("   \0", 4) +
       std::string{0, 0} + padded("", 20) + std::string(2, '\0') + std::string(4, '\xff');
  // 7 is the length, the letter and two 2-byte values; 21 is the padded name and its closing zero.
  f += le16(7 + 21) + "D" + le16(1) + std::string(2, '\0') + padded(lname, 20) + '\0';
  // The trailer's length of 3 covers itself and the letter but not the four zero bytes after it,
  // so the trailer takes 7 bytes in the file.
  f += le16(3) + "S" + std::string(4, '\0');
  return f;
}

// Gives each test its own drive with an options file and an empty RETURNS directory. Files are
// added and stamped first, then run() plays the keys against them. Several runs in one test share
// the drive, so what one run deletes or copies is still so in the next.
class ReturnFilesTest : public ::testing::Test {
 protected:
  ReturnFilesTest() {
    c_.mkdir("DE91");
    c_.mkdir("RETURNS");
    options('2');
  }

  // Rewrites the whole options file, so it takes effect at the next run. The tests expect name
  // order from sort '2' and newest first from '4'.
  void options(char sort, char descriptions = 'Y') {
    c_.write("DE91/DE91.OPT", std::string("BC:\\RETURNS\r\nCC:\\DE91\r\nFN") + sort +
                                  descriptions + "Y\r\n");
  }

  // The name serves as file name, last name and start of the description, so a test can recognise
  // the return in the list and in the form. Adding a name again overwrites its file.
  void add(const std::string& name) {
    c_.write("RETURNS/" + name + ".MA1", form1_return(name, name + " 1991"));
  }

  // Sets the file's time to April 10, 1992 at the given local time; tm counts months from 0 and
  // years from 1900. The ASSERT needs a void function and on failure leaves only this helper, not
  // the calling test.
  void stamp(const std::string& name, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = 92;
    tm.tm_mon = 3;
    tm.tm_mday = 10;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    utimbuf t{};
    t.actime = t.modtime = std::mktime(&tm);
    ASSERT_EQ(utime(c_.path("RETURNS/" + name + ".MA1").c_str(), &t), 0);
  }

  // Checks with EXPECT because a function that returns a value cannot use ASSERT. A test that
  // needs a given number of dumps asserts that itself.
  RunResult run(const std::string& script) {
    RunOptions o;
    o.drive_c = c_.root();
    o.env["DE91_DRIVE_D"] = c_.root();  // another letter for the same directory
    RunResult r = run_script(script, o);
    EXPECT_FALSE(r.dumps.empty()) << r.errors;
    return r;
  }

  static std::string name_at(const Screen& s, int entry_row) {
    return s.row(kFirstRow + entry_row).substr(kNameCol - 1, 8);
  }
  static char mark_at(const Screen& s, int entry_row) {
    return s.row(kFirstRow + entry_row)[kMarkCol - 1];
  }

  TempDrive c_;
};

TEST_F(ReturnFilesTest, SixteenEntriesFillAPageAndTheSeventeenthIsOnTheNext) {
  // Both rounds use the same drive: the second writes R01 to R16 again and adds R17.
  for (int n : {16, 17}) {
    SCOPED_TRACE(std::to_string(n) + " returns");
    char name[16];
    for (int i = 1; i <= n; ++i) {
      // The leading zero makes name order match number order; without it R10 would sort before R2.
      std::snprintf(name, sizeof name, "R%02d", i);
      add(name);
    }
    RunResult r = run(std::string(kRecall) + "<dump><PgDn><dump>");
    // The script asks for two dumps and three are expected, so the count runs one above the
    // script's own; later tests compare sizes the same way.
    ASSERT_EQ(r.dumps.size(), 3u);
    const Screen& first = r.dump(1);
    EXPECT_EQ(name_at(first, 0), "R01_____") << first.text();
    EXPECT_EQ(name_at(first, 15), "R16_____");
    EXPECT_EQ(first.row(22).find("PGUP"), std::string::npos);
    EXPECT_EQ(first.row(22).find("PGDN") != std::string::npos, n == 17) << first.row(22);
    const Screen& second = r.dump(2);
    if (n == 16) {
      EXPECT_EQ(second.text(), first.text()) << "no page follows";
    } else {
      EXPECT_EQ(name_at(second, 0), "R17_____") << second.text();
      // A row without an entry is blank, while a short name is filled up with underscores.
      EXPECT_EQ(name_at(second, 1), "        ");
      EXPECT_NE(second.row(22).find("PGUP"), std::string::npos) << second.row(22);
      EXPECT_EQ(second.row(22).find("PGDN"), std::string::npos);
    }
  }
}

TEST_F(ReturnFilesTest, RowsShowNameDateTimeAndDescription) {
  add("ADAMS");
  // The header written by form1_return says 09:30, so the 09:05 expected below can only come from
  // the file's own time.
  stamp("ADAMS", 9, 5);
  c_.write("RETURNS/BAKER.MA1", std::string(60, 'x'));
  stamp("BAKER", 14, 30);
  RunResult r = run(std::string(kRecall) + "<dump>");
  const Screen& s = r.dump(1);
  EXPECT_TRUE(s.contains("Recall a Tax Return")) << s.text();
  EXPECT_EQ(s.row(kFirstRow).substr(kNameCol - 1), padded(
      "ADAMS___   04-10-92   09:05   ADAMS 1991_______________", 65)) << s.row(kFirstRow);
  EXPECT_EQ(s.row(kFirstRow + 1).substr(kDateCol - 1, 16), "04-10-92   14:30");
  EXPECT_EQ(s.row(kFirstRow + 1).substr(kDescCol - 1, 25), std::string(25, '_'))
      << "not a header: a blank description";
  EXPECT_EQ(s.row(25).substr(0, 32), "F1 Help F2  Go  F3NewDirF4      ") << s.row(25);

  options('2', 'N');
  RunResult without = run(std::string(kRecall) + "<dump>");
  EXPECT_EQ(without.dump(1).row(kFirstRow).substr(kDescCol - 1, 25), std::string(25, '_'))
      << "descriptions turned off";
}

TEST_F(ReturnFilesTest, MarksAreTakenOnlyWhereSeveralReturnsAreWanted) {
  for (const char* n : {"ADAMS", "JONES", "SMITH"}) add(n);
  // A mark key also moves down one row, so " +" marks the first two. After "+++" the highlight
  // rests on the last row; Up goes to the second, where the blank takes the mark away again. The
  // recall list ignores these keys.
  const struct {
    const char* list;
    const char* keys;
    std::string marks;
  } cases[] = {
      {kRecall, " +-", "   "},
      {kDelete, " +", "++ "},
      {kDelete, " +<Home>-", " + "},
      {kDelete, "+++<Up> ", "+ +"},
      {kCopy, "<End>+", "  +"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.list) + " then " + k.keys);
    RunResult r = run(std::string(k.list) + k.keys + "<dump>");
    ASSERT_GE(r.dumps.size(), 2u);
    const Screen& s = r.dump(1);
    std::string shown = {mark_at(s, 0), mark_at(s, 1), mark_at(s, 2)};
    EXPECT_EQ(shown, k.marks) << s.text();
  }
}

TEST_F(ReturnFilesTest, EnterRecallsTheHighlightedReturn) {
  for (const char* n : {"ADAMS", "JONES", "SMITH"}) add(n);
  // In the recall list the mark keys do not move the highlight, so the first case stays on ADAMS.
  // Down on the last entry stays there: Up then reaches JONES, where a wrap to the top would not
  // have led.
  const struct {
    const char* keys;
    const char* recalled;
  } cases[] = {
      {" +-<Enter>", "ADAMS"},
      {"<Down><Enter>", "JONES"},
      {"<End><Enter>", "SMITH"},
      {"<End><Down><Up><Enter>", "JONES"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.keys);
    RunResult r = run(std::string(kRecall) + k.keys + "<dump>");
    const Screen& s = r.dump(1);
    EXPECT_NE(s.row(6).find(k.recalled), std::string::npos) << s.text();
    EXPECT_TRUE(s.contains("Last name")) << "the recalled form is being edited";
  }
}

TEST_F(ReturnFilesTest, AReturnThatCannotBeReadLeadsBackToTheMainMenu) {
  c_.write("RETURNS/BAD.MA1", std::string(60, 'x'));
  RunResult r = run(std::string(kRecall) + "<Enter><dump>");
  // The file is listed although it is no return, and the failure shows only when it is picked.
  EXPECT_TRUE(r.dump(1).contains("1 Work on a tax return")) << r.dump(1).text();
  EXPECT_FALSE(r.dump(1).contains("Last name"));
}

TEST_F(ReturnFilesTest, ALetterMovesToTheNextNameStartingWithIt) {
  // With nothing marked, Enter acts on the highlighted entry, so the deleted file tells where the
  // keys led. No name starts with B, and the search settles on the next one after it, JONES. A
  // second s stays on SMITH, z stays on ADAMS, and a finds ADAMS even from the end of the list.
  const struct {
    const char* keys;
    const char* deleted;
  } cases[] = {
      {"s", "SMITH"},
      {"B", "JONES"},
      {"j", "JONES"},
      {"ss", "SMITH"},
      {"z", "ADAMS"},
      {"<End>a", "ADAMS"},
      {"<End><F3>", "ADAMS"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.keys);
    // Added anew in each round because the round before deleted one of them.
    for (const char* n : {"ADAMS", "JONES", "SMITH"}) add(n);
    RunResult r = run(std::string(kDelete) + k.keys + "<Enter><dump>Y<dump>");
    ASSERT_GE(r.dumps.size(), 3u);
    EXPECT_TRUE(r.dump(1).contains("Are you sure you want to delete tax return(s)?"))
        << r.dump(1).text();
    for (const char* n : {"ADAMS", "JONES", "SMITH"})
      EXPECT_EQ(c_.exists(std::string("RETURNS/") + n + ".MA1"), std::string(n) != k.deleted)
          << n;
  }
}

TEST_F(ReturnFilesTest, DeletingAsksFirst) {
  for (const char* n : {"ADAMS", "JONES", "SMITH"}) add(n);
  RunResult no = run(std::string(kDelete) + "<Enter>N<dump>");
  EXPECT_TRUE(no.dump(1).contains("File Maintenance")) << no.dump(1).text();
  EXPECT_TRUE(c_.exists("RETURNS/ADAMS.MA1"));
  // The first blank marks ADAMS and moves to JONES, Down skips to SMITH, and the second blank
  // marks that.
  RunResult yes = run(std::string(kDelete) + " <Down> <Enter>Y<dump>" + kDelete + "<dump>");
  EXPECT_FALSE(c_.exists("RETURNS/ADAMS.MA1"));
  EXPECT_TRUE(c_.exists("RETURNS/JONES.MA1"));
  EXPECT_FALSE(c_.exists("RETURNS/SMITH.MA1"));
  EXPECT_EQ(name_at(yes.dump(2), 0), "JONES___") << "the list is read again";
  EXPECT_EQ(name_at(yes.dump(2), 1), "        ");
}

TEST_F(ReturnFilesTest, NewestFirstPutsTheLatestSaveOnTop) {
  options('4');
  for (const char* n : {"ADAMS", "JONES", "SMITH"}) add(n);
  // The times match neither the name order nor the order of creation, and JONES and ADAMS differ
  // only in their minutes, so the hour alone would not sort them.
  stamp("ADAMS", 9, 0);
  stamp("JONES", 9, 29);
  stamp("SMITH", 8, 0);
  RunResult r = run(std::string(kRecall) + "<dump>");
  const Screen& s = r.dump(1);
  EXPECT_EQ(name_at(s, 0) + name_at(s, 1) + name_at(s, 2), "JONES___ADAMS___SMITH___")
      << s.text();
}

TEST_F(ReturnFilesTest, CopyingToAnotherDirectoryMakesTheCopy) {
  for (const char* n : {"ADAMS", "JONES", "SMITH"}) add(n);
  c_.mkdir("BACKUP");
  RunResult r = run(std::string(kCopy) + " <Down> <Enter><dump>C:\\BACKUP<Enter><dump>");
  EXPECT_TRUE(r.dump(1).contains("Copy the marked returns to this directory:"))
      << r.dump(1).text();
  EXPECT_TRUE(r.dump(2).contains("File Maintenance")) << r.dump(2).text();
  EXPECT_EQ(c_.read("BACKUP/ADAMS.MA1"), c_.read("RETURNS/ADAMS.MA1"));
  EXPECT_EQ(c_.read("BACKUP/SMITH.MA1"), c_.read("RETURNS/SMITH.MA1"));
  EXPECT_FALSE(c_.exists("BACKUP/JONES.MA1"));
}

TEST_F(ReturnFilesTest, CopyingToTheSameDirectoryAsksAgain) {
  add("ADAMS");
  const std::string before = c_.read("RETURNS/ADAMS.MA1");
  c_.mkdir("LINKED");
  // A hard link gives one file two names, so comparing directory paths cannot reveal this case.
  ASSERT_EQ(link(c_.path("RETURNS/ADAMS.MA1").c_str(), c_.path("LINKED/ADAMS.MA1").c_str()), 0);
  // Every spelling of the directory, and a directory where the return's own file has a second
  // name: a copy there would truncate the source.
  for (const char* dest : {"C:\\RETURNS", "c:\\returns", "C:\\RETURNS\\", "C:\\RETURNS\\.",
                           "C:\\X\\..\\RETURNS", "D:\\RETURNS", "C:\\LINKED"}) {
    SCOPED_TRACE(dest);
    // Y at the warning leads back to the directory question rather than on to the copy, and Esc
    // there gives up. The list has a single entry, so Enter needs no mark.
    RunResult r = run(std::string(kCopy) + "<Enter>" + dest + "<Enter><dump>Y<dump><Esc><dump>");
    ASSERT_GE(r.dumps.size(), 4u);
    EXPECT_TRUE(r.dump(1).contains("Cannot copy to same drive or directory. OK?"))
        << r.dump(1).text();
    EXPECT_TRUE(r.dump(2).contains("Copy the marked returns to this directory:"))
        << r.dump(2).text();
    EXPECT_TRUE(r.dump(3).contains("File Maintenance")) << r.dump(3).text();
    EXPECT_EQ(c_.read("RETURNS/ADAMS.MA1"), before);
  }
}

TEST_F(ReturnFilesTest, ACopyThatCannotBeCreatedStops) {
  add("ADAMS");
  add("JONES");
  c_.mkdir("BACKUP");
  // A directory that already has the copy's name makes creating the file fail whatever the user's
  // rights are.
  c_.mkdir("BACKUP/ADAMS.MA1");
  RunResult r = run(std::string(kCopy) + "+<Enter>C:\\BACKUP<Enter><dump>");
  EXPECT_TRUE(r.dump(1).contains("Can't create tax file")) << r.dump(1).row(24);
  EXPECT_FALSE(c_.exists("BACKUP/JONES.MA1")) << "the copy ended";
}

TEST_F(ReturnFilesTest, ACopyThatCannotBeWrittenIsRemovedAndTheNextGoesOn) {
  // A disk that fills: ADAMS does not fit in what is left of it, the small JONES does.
  add("ADAMS");
  // Five bytes fit the limit of 64 set below, while the return made for ADAMS takes 41 + 41 + 28 +
  // 7 = 117. The list offers the file whatever it holds.
  c_.write("RETURNS/JONES.MA1", "small");
  c_.mkdir("BACKUP");
  RunOptions o;
  o.drive_c = c_.root();
  // Must come before the limit is set, or installing the data files could fail on it and the copy
  // would never be reached.
  run_script("", o);  // the data files installed while the disk has room
  o.rlimit_fsize = 64;
  RunResult r = run_script(std::string(kCopy) + " +<Enter>C:\\BACKUP<Enter><dump>", o);
  ASSERT_FALSE(r.dumps.empty()) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("Can't write the copy; the copy is removed")) << r.dump(1).row(24);
  EXPECT_FALSE(c_.exists("BACKUP/ADAMS.MA1")) << "the partial copy is gone";
  EXPECT_EQ(c_.read("BACKUP/JONES.MA1"), "small");
}

TEST_F(ReturnFilesTest, AFailedRecallLeavesNothingToSaveOverTheFile) {
  // The file cut where its trailer begins: whole records, but not a whole return.
  std::string cut = form1_return("CUT", "CUT 1991");
  // Takes off exactly the 7 trailer bytes and leaves 110, so each remaining record still agrees
  // with its length.
  cut.resize(cut.size() - 7);
  c_.write("RETURNS/CUT.MA1", cut);
  // The failed recall ends at the main menu, so 13 opens the work menu and asks to continue a
  // return. The refusal shows that nothing half-read was kept in memory.
  RunResult r = run(std::string(kRecall) + "<Enter>13<dump>");
  EXPECT_NE(r.dump(1).row(24).find("First load a tax return into memory"), std::string::npos)
      << "the work menu has no return to continue\n" << r.dump(1).text();
  EXPECT_EQ(c_.read("RETURNS/CUT.MA1"), cut);
}

TEST_F(ReturnFilesTest, RestoringPutsTheBackupInPlace) {
  // ADAMS has both a return and a backup with different descriptions, so the comparison below can
  // tell which of the two is in place.
  add("ADAMS");
  c_.write("RETURNS/ADAMS.BKI", form1_return("ADAMS", "ADAMS BACKUP"));
  c_.write("RETURNS/JONES.BKI", form1_return("JONES", "JONES BACKUP"));
  c_.write("RETURNS/SMITH.BKI", form1_return("SMITH", "SMITH BACKUP"));
  // Two blanks mark ADAMS and JONES and leave SMITH as the control: a marked backup becomes the
  // return and disappears, an unmarked one stays as it was.
  RunResult r = run(std::string(kRestore) + "<dump>  <Enter><dump>");
  EXPECT_TRUE(r.dump(1).contains("Restore Tax Returns from Backups")) << r.dump(1).text();
  EXPECT_EQ(c_.read("RETURNS/ADAMS.MA1"), form1_return("ADAMS", "ADAMS BACKUP"));
  EXPECT_EQ(c_.read("RETURNS/JONES.MA1"), form1_return("JONES", "JONES BACKUP"))
      << "a backup whose return is gone";
  EXPECT_FALSE(c_.exists("RETURNS/ADAMS.BKI"));
  EXPECT_FALSE(c_.exists("RETURNS/JONES.BKI"));
  EXPECT_TRUE(c_.exists("RETURNS/SMITH.BKI"));
  EXPECT_FALSE(c_.exists("RETURNS/SMITH.MA1"));
}

TEST_F(ReturnFilesTest, FileMaintenanceOpensFromAForm) {
  for (const char* keys : {"<Alt-F>", "<F5>8"}) {
    SCOPED_TRACE(keys);
    // 11 opens a new form first; Esc from file maintenance must return to that form and not to the
    // main menu.
    RunResult r = run(std::string("11") + keys + "<dump><Esc><dump>");
    ASSERT_GE(r.dumps.size(), 3u);
    EXPECT_TRUE(r.dump(1).contains("1 Copy tax returns to another directory")) << r.dump(1).text();
    EXPECT_FALSE(r.dump(2).contains("File Maintenance")) << r.dump(2).text();
    EXPECT_TRUE(r.dump(2).contains("Last name")) << "back in the form";
  }
}

TEST_F(ReturnFilesTest, AnEmptyDirectoryLeavesTheMenuOnScreen) {
  // The recall attempt stays on the work menu, so one Esc is needed to reach the main menu before
  // the keys of kDelete make sense.
  RunResult r = run(std::string(kRecall) + "<dump><Esc>" + kDelete + "<dump>");
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_TRUE(r.dump(1).contains("No tax returns on diskette")) << r.dump(1).row(24);
  EXPECT_TRUE(r.dump(1).contains("2 Recall a saved return")) << r.dump(1).text();
  EXPECT_TRUE(r.dump(2).contains("No tax returns on diskette")) << r.dump(2).row(24);
  EXPECT_TRUE(r.dump(2).contains("File Maintenance")) << r.dump(2).text();
}

}  // namespace
}  // namespace de91::test
