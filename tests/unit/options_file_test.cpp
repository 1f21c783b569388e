/*
 * Checks how the program's settings travel between global variables and the text file DE91.OPT.
 * save_parms writes the globals as records, each a letter with its content on a line of its own;
 * load_parms reads them back from the file already open in parmfl; parm_defaults sets the starting
 * values. The settings are shared by the whole test program, so the fixture puts the defaults back
 * after each test. Later tests cover merging with another session's file, partial files, printer
 * drivers and defaults taken from the federal program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/end_marks.h"
#include "support/printer_code_table.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

using test::ResetDrivesAfter;
using test::ScopedEnv;
using test::ScopedValue;
using test::TempDrive;

class OptionsFile : public ::testing::Test {
 protected:
  OptionsFile() : env_c_("DE91_DRIVE_C", c_.root()), env_a_("DE91_DRIVE_A", a_.root()) {
    platform::drives_reset();
    platform::dos_chdir("C:\\");
    // Drives count from 0 for A:, so 2 is C: and agrees with curpath.
    curdrive = 2;
    std::strcpy(curpath, "C:\\DE91");
    c_.mkdir("DE91");
    // No printer driver is on the drive: the code table in force must start empty.
    test::clear_code_table();
    parm_defaults();
  }
  // Other tests run with the default settings.
  ~OptionsFile() override {
    // This body runs before the members are destroyed, so the temporary drives are still mapped
    // while the defaults are worked out again. The drive and path are put back first because one
    // test moves them to A:.
    curdrive = 2;
    std::strcpy(curpath, "C:\\DE91");
    platform::dos_setdrive(2);
    parm_defaults();
  }
  void load(const std::string& content) {
    c_.write("DE91.OPT", content);
    parmfl = platform::dos_fopen("DE91.OPT", "rb");
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(parmfl, nullptr);
    load_parms();
  }

  ResetDrivesAfter reset_;
  TempDrive c_, a_;
  ScopedEnv env_c_, env_a_;
  // Set before the constructor body runs and still in force during the destructor body, so both
  // calls of parm_defaults see 'C'.
  ScopedValue<char> monitor_{monitor, 'C'};
};

TEST_F(OptionsFile, EveryRecordSurvivesARoundTrip) {
  std::strcpy(d_federal, "C:\\KORVU\\RETURNS");
  std::strcpy(d_returns, "C:\\RETURNS");
  std::strcpy(d_work, "D:\\");
  std::strcpy(fed_path, "C:\\KORVU");
  pr_opt2 = '3';
  pr_opt13 = 'N';
  std::strcpy(str_bkgd, "04");
  std::strcpy(str_windowbord, "12");
  whole_dol = 'Y';
  auto_skip = 'N';
  std::strcpy(pr_setup1, "27 64                                   X");
  std::strcpy(horiz_in, "-2 ");
  self_empl = ' ';
  std::strcpy(prep_name, "JANE Q. PREPARER              ");
  std::strcpy(prep_st, "MA");
  std::strcpy(prep_firm, "PREPARER & CO.                ");
  pr_type1 = '5';
  pr_connect1 = '2';
  printer_code_override = 'M';
  printer_codea[0] = 27;
  printer_codeb[3] = 5;
  // The last cell of the code table, with a value that two decimal digits cannot hold; the 99
  // below is the largest that they can.
  printer_codee[10] = 200;
  printer_codec[5] = 99;
  save_parms();

  std::string file = c_.read("DE91.OPT");
  EXPECT_EQ(file.substr(0, 19), "AC:\\KORVU\\RETURNS\r\n");
  // Searches the whole text, not just the record letters, so no value set in this test may contain
  // a capital W.
  EXPECT_EQ(file.find("W"), std::string::npos) << "there is no record W";
  size_t v = file.find("\r\nV");
  ASSERT_NE(v, std::string::npos);
  // v is at the line end before the record, so the letter is at v + 2. The content is the override
  // letter and 11 rows of 5 two-character cells: 1 + 55 * 2 = 111.
  EXPECT_EQ(file.find("\r\n", v + 2) - (v + 2), 112u) << "record V is the letter and 111 characters";
  EXPECT_EQ(file.substr(v + 3, 3), "M27");
  // Cells run row by row, a to e. printer_codeb[3] is cell 3 * 5 + 1 = 16, so it starts 32
  // characters after the override letter.
  EXPECT_EQ(file.substr(v + 3 + 1 + 2 * (3 * 5 + 1), 2), " 5");
  EXPECT_EQ(file.substr(v + 3 + 1 + 2 * (0 * 5 + 1), 2), "  ") << "0 is two blanks";

  // Overwrites the globals, so that the values checked below have to come from the file.
  parm_defaults();
  parmfl = platform::dos_fopen("DE91.OPT", "rb");
  ASSERT_NE(parmfl, nullptr);
  load_parms();
  EXPECT_STREQ(d_federal, "C:\\KORVU\\RETURNS");
  EXPECT_STREQ(d_returns, "C:\\RETURNS");
  EXPECT_STREQ(d_work, "D:\\");
  EXPECT_STREQ(fed_path, "C:\\KORVU");
  EXPECT_EQ(pr_opt2, '3');
  EXPECT_EQ(pr_opt13, 'N');
  EXPECT_STREQ(str_bkgd, "04");
  EXPECT_EQ(c_bkgd, 0x40);
  // The low digit C is the 12 set above; the high digit 3 is a background this test leaves at its
  // default.
  EXPECT_EQ(c_windowbord, 0x3C);
  EXPECT_EQ(whole_dol, 'Y');
  EXPECT_EQ(auto_skip, 'N');
  EXPECT_STREQ(pr_setup1, "27 64                                   X");
  EXPECT_EQ(horiz_adj, -2);
  EXPECT_EQ(self_empl, ' ');
  EXPECT_STREQ(prep_name, "JANE Q. PREPARER              ");
  EXPECT_STREQ(prep_st, "MA");
  EXPECT_STREQ(prep_firm, "PREPARER & CO.                ");
  EXPECT_EQ(pr_type1, '5');
  EXPECT_EQ(pr_connect1, '2');
  EXPECT_EQ(printer_code_override, 'M');
  EXPECT_EQ(printer_codea[0], 27);
  EXPECT_EQ(printer_codeb[3], 5);
  EXPECT_EQ(printer_codec[5], 99);
  EXPECT_EQ(printer_codee[10], 200) << "a cell of 100 or more keeps its value";
  EXPECT_EQ(tempmethod, 2) << "work and returns on different drives";
}

// The content of record `letter` in an options file's text, and the text with it replaced.
std::string record_of(const std::string& file, char letter) {
  size_t at = file.find(std::string("\n") + letter);
  // The first record has no line end before it, so it is recognised by the first character of the
  // file. In "AX\r\nLMINE\r\n" the search for L finds the line feed at 3, at becomes 4, and the 9
  // - 4 - 1 = 4 characters from 5 are MINE. A missing record and an empty one both give "".
  at = at == std::string::npos ? (file[0] == letter ? 0 : at) : at + 1;
  if (at == std::string::npos) return "";
  return file.substr(at + 1, file.find("\r\n", at) - at - 1);
}
std::string with_record(const std::string& file, char letter, const std::string& content) {
  const std::string old = std::string(1, letter) + record_of(file, letter) + "\r\n";
  std::string out = file;
  // The record must be present: if old is not found, replace throws std::out_of_range.
  out.replace(out.find(old), old.size(), std::string(1, letter) + content + "\r\n");
  return out;
}

TEST_F(OptionsFile, ASessionWritesOnlyTheSettingsItChanged) {
  // Saving and loading first gives the file and this session the same starting values, against
  // which changes can be told.
  save_parms();
  load(c_.read("DE91.OPT"));
  // This session changes these settings ...
  whole_dol = 'Y';
  std::strcpy(str_bkgd, "04");
  std::strcpy(prep_name, "MINE");
  printer_codeb[3] = 5;
  // ... while another one, started at the same time, quits first with its own changes.
  std::string other = c_.read("DE91.OPT");
  std::string f = record_of(other, 'F'), e = record_of(other, 'E'), v = record_of(other, 'V');
  f[1] = '4';
  e.replace(18, 2, "12");
  // Cell 17, right beside cell 16 that this session changes: the merge has to work cell by cell
  // inside one record.
  v.replace(1 + 2 * (3 * 5 + 2), 2, "66");
  other = with_record(other, 'F', f);
  other = with_record(other, 'E', e);
  other = with_record(other, 'V', v);
  other = with_record(other, 'L', "THEIRS");
  other = with_record(other, 'M', "1 THEIR STREET");
  c_.write("DE91.OPT", other);
  save_parms();

  const std::string file = c_.read("DE91.OPT");
  EXPECT_EQ(record_of(file, 'F'), "Y4YY") << "whole dollars is mine, the list order theirs";
  EXPECT_EQ(record_of(file, 'E').substr(0, 2), "04");
  EXPECT_EQ(record_of(file, 'E').substr(18, 2), "12");
  EXPECT_EQ(record_of(file, 'L'), "MINE") << "for the same setting the last to quit wins";
  EXPECT_EQ(record_of(file, 'M'), "1 THEIR STREET");
  EXPECT_EQ(record_of(file, 'V').substr(1 + 2 * (3 * 5 + 1), 2), " 5");
  EXPECT_EQ(record_of(file, 'V').substr(1 + 2 * (3 * 5 + 2), 2), "66");
  EXPECT_FALSE(c_.exists("DE91.$$$"));
}

TEST_F(OptionsFile, AColourRecordAloneSetsOnlyTheColours) {
  std::strcpy(prep_name, "KEPT");
  pr_type1 = '4';
  // Two digits per colour. An attribute holds the background in its high digit and the text in its
  // low one: background 01 with text 07 gives 0x17, and reversed 0x71.
  load("E09071507111103001515\r\n");
  EXPECT_EQ(c_bkgd, 0x10) << "background 09 is taken as 01";
  EXPECT_EQ(c_normtext, 0x17);
  EXPECT_EQ(c_clear, 0x17);
  EXPECT_EQ(c_datareverse, 0x71);
  EXPECT_EQ(c_windowreverse, 0x0F);
  EXPECT_STREQ(prep_name, "KEPT");
  EXPECT_EQ(pr_type1, '4');
  load("E00071507071500071515\r\nH-2\r\nwhatever\r\n\r\n");
  EXPECT_EQ(c_windowbkgd, 0);
  EXPECT_EQ(c_windowreverse, 0x70) << "window background 0";
  EXPECT_EQ(horiz_adj, -2);
}

TEST_F(OptionsFile, ThePrinterKindReadLoadsItsOwnDriverWithOrWithoutTheCodesRecord) {
  c_.write("HP.DRV", test::whole_driver("A = \"\x1b(10U\x1b(s10H\"\n"));
  c_.write("EPSON9.DRV", test::whole_driver("A = \"\x12\"\n"));
  struct Case {
    std::string file;
    const char* code_a;
  };
  const std::string codes = "VD" + std::string(110, ' ') + "\r\n";  // the driver's codes
  // S51 must end with the codes of HP.DRV and S11 with those of EPSON9.DRV. The last kind read
  // decides, wherever the V record stands.
  const Case cases[] = {
      {"S51\r\n", "\x1b(10U\x1b(s10H"},        // no V record at all
      {codes + "S51\r\n", "\x1b(10U\x1b(s10H"},  // the kind after the codes
      {"S51\r\n" + codes + "S11\r\n", "\x12"},  // changed back after the codes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case starts with an empty table and kind 1, so nothing carries over from the case
    // before.
    test::clear_code_table();
    pr_type1 = '1';
    load(c.file);
    ASSERT_NE(printer_command[0], nullptr);
    EXPECT_STREQ(printer_command[0], c.code_a);
  }
}

TEST_F(OptionsFile, DefaultsAdoptTheFederalProgramsOptions) {
  c_.mkdir("KORVU");
  c_.write("KORVU/KORVU.OPT", "AC:\\IGNORED\r\nBC:\\KORVU\\DATA\r\nD14NN1YNYYNN1Y\r\nLFED PREPARER\r\n");
  // The fixture's own call ran before this directory existed, so the defaults are worked out
  // again.
  parm_defaults();
  EXPECT_STREQ(fed_path, "C:\\KORVU");
  EXPECT_STREQ(d_federal, "C:\\KORVU\\DATA") << "the federal program's returns directory";
  EXPECT_EQ(pr_opt2, '1') << "a print option above 3 falls back to 1";
  EXPECT_STREQ(prep_name, "FED PREPARER");
  EXPECT_STREQ(d_returns, "C:\\DE91");
  EXPECT_STREQ(d_work, "C:\\DE91");
  EXPECT_STREQ(d_laser, "C:\\DE91");
}

TEST_F(OptionsFile, DefaultsOnDriveAUseDriveB) {
  // Stands for a program started from a floppy: its data goes to B: while the federal paths stay
  // on A:.
  curdrive = 0;
  std::strcpy(curpath, "A:\\");
  platform::dos_setdrive(0);
  parm_defaults();
  EXPECT_STREQ(d_returns, "B:\\");
  EXPECT_STREQ(d_work, "B:\\");
  EXPECT_STREQ(d_laser, "B:\\");
  EXPECT_STREQ(d_federal, "A:\\");
  EXPECT_STREQ(fed_path, "A:\\");
  EXPECT_EQ(c_normtext, 0x17);
}

}  // namespace
}  // namespace de91
