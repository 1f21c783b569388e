/*
 * Drives the real program through its menus with key scripts, each on a temporary drive C:, and
 * checks what it leaves behind: exit status, screens and files. A dump key in the script records
 * the screen at that point, and r.dump(n) counts these from 1 in script order. The drive belongs
 * to the test and not to the run, so a second run on it starts from the files of the first; some
 * tests rely on that order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

RunResult run_de91(const TempDrive& c, const std::string& script,
                   std::map<std::string, std::string> env = {},
                   std::vector<std::string> args = {}) {
  RunOptions o;
  o.drive_c = c.root();
  o.env = std::move(env);
  o.args = std::move(args);
  return run_script(script, o);
}

TEST(Shell, CommandLineQuitQuitsAtOnceAndWritesTheOptions) {
  TempDrive c;
  RunResult r = run_de91(c, "", {}, {"q"});
  EXPECT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(c.exists("DE91/DE91.OPT"));
  std::string opt = c.read("DE91/DE91.OPT");
  // rfind from position 0 can match only at the start, so the options file must open with the
  // three directory lines, while whatever follows them is left open.
  EXPECT_EQ(opt.rfind("AC:\\DE91\r\nBC:\\DE91\r\nCC:\\DE91\r\n", 0), 0u) << opt;
  EXPECT_TRUE(c.exists("DE91/MASCRN1.S91")) << "the shipped files are installed";
}

TEST(Shell, MissingDefinitionFilesEndTheProgramWithStatus8) {
  TempDrive c;
  c.write("DE91", "a file where the program directory should be");
  RunResult r = run_de91(c, "q");
  EXPECT_EQ(r.status, 8);
  EXPECT_NE(r.errors.find("Program disk not in B: or not installed"), std::string::npos) << r.errors;
}

TEST(Shell, MainMenuShowsItsChoicesAndRefusesOthers) {
  TempDrive c;
  // The command line's choice is taken without a key; typed keys no choice starts with are ignored.
  RunResult r = run_de91(c, "<dump>x<dump>y<dump><F1><dump><Esc><dump>q", {}, {"7"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const Screen& menu = r.dump(1);
  EXPECT_TRUE(menu.contains("1 Work on a tax return")) << menu.text();
  EXPECT_TRUE(menu.contains("04/10/92 09:30"));
  EXPECT_EQ(menu.row(25).substr(0, 8), "F1 Help ");
  EXPECT_TRUE(menu.contains("Invalid value")) << menu.row(24);
  EXPECT_GE(menu.bells, 1);
  EXPECT_FALSE(r.dump(2).contains("Invalid value")) << "the next key clears the message";
  EXPECT_TRUE(r.dump(4).contains("Display function key HELP screen")) << r.dump(4).text();
  EXPECT_TRUE(r.dump(5).contains("1 Work on a tax return")) << "the menu again after the help";
}

TEST(Shell, SystemOptionsAreEditedAndKept) {
  TempDrive c;
  // Drive settings: whole dollars Y, list order 3; colours: background 4; preparer name.
  RunResult r = run_de91(c,
                         "41<Tab><Tab><Tab>Y<Tab><Tab>3<Enter><dump><Esc>"
                         "24<Enter><dump><Esc>"
                         "3<Tab>JANE PREPARER<Enter><Esc><Esc><dump-attr>q");
  ASSERT_EQ(r.status, 0) << r.errors;
  // Each choice lands on a line of its own: Y and 3 are the second and third characters of the F
  // line, and the 4 follows the E.
  std::string opt = c.read("DE91/DE91.OPT");
  EXPECT_NE(opt.find("\r\nFY3YY\r\n"), std::string::npos) << opt;
  EXPECT_NE(opt.find("\r\nE4 07"), std::string::npos) << opt;
  EXPECT_NE(opt.find("\r\nLJANE PREPARER"), std::string::npos) << opt;
  // The shift comes before the mask: an attribute of 0x47 gives 4, and so does 0xC7, because the 7
  // drops the top bit. The attribute dump counts as the third dump.
  EXPECT_EQ(r.dump(3).attr(1, 2) >> 4 & 7, 4) << "the next screen uses the new background";

  // A second run on the same drive shows that the setting was read back from disk and not only
  // held in memory.
  RunResult again = run_de91(c, "41<dump><Esc><Esc>q");
  ASSERT_EQ(again.status, 0) << again.errors;
  EXPECT_TRUE(again.dump(1).contains("Amounts in whole dollars (Y/N)        Y"))
      << again.dump(1).text();
}

TEST(Shell, AnOptionsFileWithoutDirectoriesMeansTheProgramDirectory) {
  TempDrive c;
  // The file has an F line only; the program has to supply the three directory lines, and writes
  // them back when it quits.
  c.write("DE91/DE91.OPT", "FN2YY\r\n");
  RunResult r = run_de91(c, "11<dump><Esc>q");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.dump(1).row(24).find("PG  1 of  8"), std::string::npos)
      << "a new return starts\n" << r.dump(1).text();
  const std::string opt = c.read("DE91/DE91.OPT");
  EXPECT_EQ(opt.rfind("AC:\\DE91\r\nBC:\\DE91\r\nCC:\\DE91\r\n", 0), 0u) << opt;
}

TEST(Shell, AWorkDirectoryThatKeepsTheWorkFileOpenOpensItForTheReturnInMemory) {
  TempDrive c, d;
  // C: is small, so the work file there is opened for each transfer; D: is large.
  std::map<std::string, std::string> env = {{"DE91_FREE_C", "500000,1000000"},
                                            {"DE91_DRIVE_D", d.root()}};
  auto list = [](const char* kind, const char* amount) {
    return std::string("<F6>") + kind + "<Enter>ITEM<Enter>" + amount + "<Enter><F10>";
  };
  // The first 11 starts the return, the visit to 41 moves the work directory to D: while that
  // return is held, and 13 goes back to it. The keys end after the save and not with a quit, so no
  // status is checked.
  RunResult r = run_de91(c,
                         "11<Esc>41<Tab><Tab><Ctrl-End>D:\\<Enter><Esc><Esc>13<PgDn>" +
                             list("Wages", "101") + "<Enter>" + list("Pensions", "202") +
                             "<dump><F2>C:\\DE91<Ctrl-End><Tab>S1<Ctrl-End><Enter><Enter>",
                         env);
  ASSERT_FALSE(r.dumps.empty()) << r.errors;
  EXPECT_EQ(r.dump(1).row(24).find("Error with temp storage file"), std::string::npos)
      << r.dump(1).text();
  EXPECT_NE(r.dump(1).row(5).find("101.00"), std::string::npos) << r.dump(1).text();
  EXPECT_NE(r.dump(1).row(6).find("202.00"), std::string::npos) << r.dump(1).text();
  ToolRun exported = run_tool(c, DE91_TOOL_BINARY, {"export", c.path("DE91/S1.MA1")});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("\"lamt[0]\": \"101.00\""), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find("\"lamt[0]\": \"202.00\""), std::string::npos) << exported.out;
}

TEST(Shell, AWorkDirectoryChangeMovesTheWorkFile) {
  TempDrive c;
  c.mkdir("DE91");
  c.mkdir("WORK");
  c.write("DE91/TEMP!.S91", "copies of forms written for the test");
  // A small disk for both directories keeps the work file closed between uses.
  std::map<std::string, std::string> env = {{"DE91_FREE_C", "500000,1000000"}};
  // The runs end when their keys run out, before shutdown removes the work file.
  RunResult same = run_de91(c, "41<Tab><Tab>c:\\de91<Enter><Esc>", env);
  ASSERT_EQ(same.status, 99) << same.errors;
  EXPECT_TRUE(c.exists("DE91/TEMP!.S91")) << "the same directory in other letters moves nothing";

  RunResult moved = run_de91(c, "41<Tab><Tab>C:\\WORK<Enter><Esc><dump><Esc>q", env);
  ASSERT_EQ(moved.status, 0) << moved.errors;
  EXPECT_FALSE(c.exists("WORK/TEMP!.S91")) << "shutdown removes the work file";
  EXPECT_FALSE(moved.dump(1).contains("Invalid")) << moved.dump(1).row(24);
  EXPECT_NE(c.read("DE91/DE91.OPT").find("\r\nCC:\\WORK"), std::string::npos);
  // An empty work file already stands in the new directory, so the move has to replace it with the
  // one from DE91.
  c.write("WORK/TEMP!.S91", "");
  c.write("DE91/TEMP!.S91", "copies of forms written for the test");
  // The run before stored C:\WORK as the work directory; without this reset the same keys would
  // change nothing and no move would happen.
  c.write("DE91/DE91.OPT", "BC:\\DE91\r\nCC:\\DE91\r\n");
  RunResult kept = run_de91(c, "41<Tab><Tab>C:\\WORK<Enter><Esc>", env);
  ASSERT_EQ(kept.status, 99) << kept.errors;
  EXPECT_EQ(c.read("WORK/TEMP!.S91"), "copies of forms written for the test");
  EXPECT_FALSE(c.exists("DE91/TEMP!.S91"));
}

TEST(Shell, F10AndEscLeaveEveryScreen) {
  TempDrive c;
  // F10 and Esc take turns at leaving the drive settings, the colours, the preparer screen and the
  // options menu; the last F10 leaves the main menu, which ends the program with status 0.
  RunResult r = run_de91(c, "41<F10>2<Esc>3<F10><F10><dump>6<Esc><dump><F10>");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("1 Work on a tax return")) << r.dump(1).text();
  EXPECT_TRUE(r.dump(2).contains("1 Work on a tax return")) << r.dump(2).text();
}

TEST(Shell, TheFederalProgramReplacesDe91) {
  TempDrive c;
  c.mkdir("DE91");
  RunResult missing = run_de91(c, "6<Enter><dump><Esc><dump>q");
  ASSERT_EQ(missing.status, 0) << missing.errors;
  EXPECT_TRUE(missing.dump(1).contains("Brimlo federal program not found")) << missing.dump(1).row(24);
  EXPECT_TRUE(missing.dump(2).contains("1 Work on a tax return"));

  // A shell script plays the federal program: it leaves STARTED beside itself and exits with 7, a
  // status that can be told from the 0 of a normal quit.
  c.write("DE91/KORVU.EXE", "#!/bin/sh\necho started > \"$(dirname \"$0\")/STARTED\"\nexit 7\n");
  chmod(c.path("DE91/KORVU.EXE").c_str(), 0755);
  // The first run wrote this file on quitting; with it gone, the check at the end can only be met
  // by the second run.
  std::remove(c.path("DE91/DE91.OPT").c_str());
  RunResult started = run_de91(c, "6<Enter>");
  EXPECT_EQ(started.status, 7) << started.errors;
  EXPECT_TRUE(c.exists("DE91/STARTED"));
  EXPECT_NE(c.read("DE91/DE91.OPT").find("XC:\\DE91"), std::string::npos) << "options written first";
}

}  // namespace
}  // namespace de91::test
