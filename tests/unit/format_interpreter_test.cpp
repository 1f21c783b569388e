/*
 * Plays small print formats, built byte by byte, through print() and compares the bytes that reach
 * the printer with those expected. run() adds the end mark, run_file() stores the format on a
 * temporary drive, and print_now() copies a Settings into the global options, prints instance 0
 * and reads the output back. Options, form tables and the return record are globals, so the
 * fixture sets their starting values before each test. The last test does without the fixture and
 * checks get_taxval(), which turns a field into text, against its own field table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>

#include "forms/forms.h"
#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "screen/screen_format.h"
#include "shell/shell.h"
#include "support/calc_records.h"
#include "support/end_marks.h"
#include "support/printer_code_table.h"
#include "support/shipped_forms.h"
#include "support/temp_drive.h"
#include "util/util.h"

namespace de91 {
namespace {

using test::ScopedEnv;
using test::ScopedValue;

// Positions in the field table of Form 1, used as the operand after commands 225, 226 and 243.
constexpr int kFieldYname = 0;
constexpr int kFieldFilstat = 14;
constexpr int kFieldLine2 = 15;

// Format bytes: commands and operands by number.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// A printed line of a line-mode section: 80 columns and the inserted code bytes, then CR LF.
std::string ln(const std::string& text, size_t codes = 0) {
  // text must already contain the code bytes, since resize counts bytes and not columns: with
  // codes = 3 the line is padded to 83 bytes.
  std::string s = text;
  s.resize(80 + codes, ' ');
  return s + "\r\n";
}

// In HP's printer language the plus sign makes the move relative, here 120 units of 1/720 inch,
// one line at six to the inch. Without a sign the position is a fixed distance from the top.
const std::string kHpDown = "\r\x1b&a+120V";
const std::string kHpTop = "\x1b&a300V";

// print_now() writes every one of these to its global, so a case names only what differs from the
// defaults.
struct Settings {
  char mode = '2';       // pr_opt2, the mode of Form 1
  int horiz = 0;
  int vert = 0;
  char kind = '1';       // pr_type1
  char underline_codes = 'N';  // pr_opt7
  char exporting = 'N';  // pr_opt11
  char dollars = 'N';    // whole_dol
};

// Form 1 of an empty return printed from a format file written into the current directory,
// into a print file; each control code slot sends its letter in braces.
class FormatInterpreter : public ::testing::Test {
 protected:
  FormatInterpreter() {
    test::blank_main_record();
    std::memcpy(fMA1.yname, "JOHN Q", 6);
    fMA1.filstat = '1';
    fMA1.line2 = 123456;
    test::main_form_only(1);
    datainbuff = 0;
    test::clear_code_table();
    for (char c = 'A'; c <= 'O'; ++c) {
      // Each slot gets a visible code of three bytes, so every code expected in a line adds 3 to
      // the second argument of ln().
      std::string code = std::string(1, c) + "=\"{" + c + "}\"";
      save_control_code(code.c_str());
    }
    prstring[0] = '\0';
    underline = 0;
    file_format = ' ';
    pcol = 0;
    escchar_adj = 0;
  }
  // Runs while the members still exist, so the port's output file is closed before the temporary
  // drive holding it goes away.
  ~FormatInterpreter() override { printer_port_close(); }

  const test::TempDrive& drive() const { return shipped_.drive(); }

  // Prints instance 0 with the format for every section mark and returns the bytes sent.
  std::string run(const std::string& format, const Settings& s = {}) {
    return run_file(test::whole_format(format), s);
  }

  // The same with the format files holding `file` as it stands.
  std::string run_file(const std::string& file, const Settings& s = {}) {
    // Mode 4 reads the file whose name starts with DOT, the other modes the plain one. With the
    // same bytes in both, a case can change the mode freely.
    drive().write(std::string(form[1].name) + ".P91", file);
    drive().write(std::string("DOT") + form[1].name + ".P91", file);
    return print_now(s);
  }

  // Prints instance 0 with the format files as they stand.
  std::string print_now(const Settings& s) {
    clear_status_line();
    pr_opt2 = s.mode;
    horiz_adj = s.horiz;
    vert_adj = s.vert;
    pr_type1 = s.kind;
    pr_opt7 = s.underline_codes;
    pr_opt11 = s.exporting;
    whole_dol = s.dollars;
    // Opening with wb empties the file of the run before, and closing it before the read makes
    // sure that buffered bytes are in it.
    printer = platform::dos_fopen("C:\\OUT.LDT", "wb");
    result_ = print(0);
    platform::dos_fclose(printer);
    printer = nullptr;
    return drive().read("OUT.LDT");
  }

  std::string row_text(int row, int col, int n) const {
    std::string s;
    for (int c = col; c < col + n; ++c) s += static_cast<char>(scr_getc(row, c) & 0xFF);
    return s;
  }

  // Members are destroyed in reverse order, so the saved globals below are put back before the
  // drive goes. They are built before the constructor body runs, so keep_ saves the record before
  // blank_main_record() changes it.
  test::ShippedForms shipped_;
  ScopedValue<int> method_{tempmethod, 2};
  ScopedValue<xMA1> keep_{fMA1, fMA1};
  // pr_opt10 at 'Y' sends the bytes to the file in printer. print_now() leaves opt3, opt5, opt10
  // and the port alone, so a test can set those before a run.
  ScopedValue<char> opt2_{pr_opt2, '1'}, opt3_{pr_opt3, 'N'}, opt5_{pr_opt5, '1'},
      opt7_{pr_opt7, 'N'}, opt10_{pr_opt10, 'Y'}, opt11_{pr_opt11, 'N'}, kind_{pr_type1, '1'},
      port_{pr_connect1, '1'}, dollars_{whole_dol, 'N'};
  ScopedValue<int> horiz_{horiz_adj, 0}, vert_{vert_adj, 0};
  int result_ = 0;
};

TEST_F(FormatInterpreter, OnlyTheSectionsOfTheModeAskedForArePlayed) {
  // Two slashes and a digit start a section. Modes 2 and 3 both play section 2, the single slash
  // in t/wo is plain text, and section 4 is sent without padding.
  const std::string format = "//1one" + B({221}) + "//2t/wo" + B({221}) + "//3three" + B({221}) +
                             "//4four" + B({221});
  struct Case {
    char mode;
    std::string out;
  };
  const Case cases[] = {
      {'1', ln("one")}, {'2', ln("t/wo")}, {'3', ln("t/wo")}, {'4', "four\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode);
    Settings s;
    s.mode = c.mode;
    EXPECT_EQ(run(format, s), c.out);
    EXPECT_EQ(result_, 1);
  }
  // The order of these two runs matters. The first ends in section 1; the x of the second stands
  // before any mark, so it still counts as section 1 and mode 2 skips it.
  EXPECT_EQ(run("//2a" + B({221}) + "//1b" + B({221})), ln("a"));
  EXPECT_EQ(run("x" + B({221}) + "//1b" + B({221})), "") << "the section left by the last file";
}

TEST_F(FormatInterpreter, EachFormTakesItsModeAndItsFile) {
  struct Case {
    int type;
    char opt2, opt5;
    const char* file;
    std::string out;
  };
  // Form 1 takes its mode from pr_opt2, types 3 to 15 here from pr_opt5: type 3 plays section 1
  // although pr_opt2 is '2'. Type 18 plays section 1 even with both options at '2'.
  const Case cases[] = {
      {1, '2', '1', "MA1.P91", ln("two")},
      {3, '2', '1', "MABDF.P91", ln("one")},
      {4, '1', '2', "MABDF.P91", ln("two")},
      {7, '1', '3', "MAENTSL.P91", ln("two")},
      {11, '1', '2', "MABDRDNR.P91", ln("two")},
      {15, '1', '2', "MAENTSLN.P91", ln("two")},
      {5, '1', '2', "MAF12.P91", ln("two")},
      {18, '2', '2', "LIST.P91", ln("one")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    char name[40];
    format_file_name(c.type, '2', name, sizeof name);
    EXPECT_EQ(std::string(name), c.file);
    actforms[1] = table5{};
    actforms[1].aform = static_cast<uint8_t>(c.type);
    actforms[1].copy = 1;
    form[c.type].inuse = 1;
    form[c.type].firstcpy = form[c.type].lastcpy = 1;
    ctr5 = 1;
    drive().write(c.file, test::whole_format("//1one" + B({221}) + "//2two" + B({221})));
    pr_opt2 = c.opt2;
    pr_opt5 = c.opt5;
    printer = platform::dos_fopen("C:\\OUT.LDT", "wb");
    EXPECT_EQ(print(1), 1);
    platform::dos_fclose(printer);
    printer = nullptr;
    EXPECT_EQ(drive().read("OUT.LDT"), c.out);
    // print() refuses an empty file, so a later case that opened the wrong format would fail
    // instead of printing the expected text.
    drive().write(c.file, "");
    form[c.type].inuse = 0;
  }
  char dot[40];
  format_file_name(1, '4', dot, sizeof dot);
  EXPECT_EQ(std::string(dot), "DOTMA1.P91");
}

TEST_F(FormatInterpreter, ColumnsFollowModeAdjustmentAndInsertedCodes) {
  struct Case {
    const char* what;
    char mode;
    int horiz;
    std::string format;
    std::string out;
  };
  const std::string at10 = "//1" + B({223, 10}) + "X" + B({221}) + "//2" + B({223, 10}) + "X" +
                           B({221});
  // Columns count from 1, so 10 means nine blanks. Laser mode takes off 2 and then adds horiz: 10
  // - 2 + 3 = 11, ten blanks. A result below 1, such as 5 - 20, becomes 1. Text and codes placed
  // at column 250 are dropped, but the line end still goes out.
  const Case cases[] = {
      {"data only", '2', 0, at10, ln("         X")},
      {"laser two further left", '3', 0, at10, ln("       X")},
      {"data only moved right", '2', 3, at10, ln("            X")},
      {"laser moved right", '3', 3, at10, ln("          X")},
      {"draft ignores the adjustment", '1', 3, at10, ln("         X")},
      {"never left of column 1", '2', -20, "//2" + B({223, 5}) + "X" + B({221}), ln("X")},
      {"inserted codes take no column", '2', 0, "//2" + B({236, 223, 10}) + "X" + B({221}),
       ln("{A}         X", 3)},
      {"beyond the line is dropped", '2', 0,
       "//2" + B({223, 250}) + "X" + B({237, 221}) + "ok" + B({221}), ln("") + ln("ok")},
      {"a repeat runs off the line", '2', 0, "//2" + B({223, 190, 242, '-', 30, 221}), ln("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s;
    s.mode = c.mode;
    s.horiz = c.horiz;
    EXPECT_EQ(run(c.format, s), c.out);
  }
}

TEST_F(FormatInterpreter, PagesAndTheVerticalAdjustment) {
  // 228 starts a page and takes its number, 221 ends a line, 240 ends the page. No 221 follows c,
  // so 240 must also send the unfinished line before the form feed.
  const std::string page = B({228, '1'}) + "a" + B({221}) + "b" + B({221}) + "c" + B({240});
  const std::string format = "//1" + page + "//2" + page;
  const std::string abc = ln("a") + ln("b") + ln("c");
  struct Case {
    const char* what;
    char mode;
    int vert;
    char exporting;
    std::string out;
  };
  const Case cases[] = {
      {"first two lines dropped", '2', 2, 'N', ln("c") + "\f"},
      {"two line ends first", '2', -2, 'N', "\r\n\r\n" + abc + "\f"},
      {"laser drops them too", '3', 2, 'N', ln("c") + "\f"},
      {"draft ignores it", '1', 2, 'N', abc + "\f"},
      {"export ends a page with a line end", '2', 0, 'Y', abc + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s;
    s.mode = c.mode;
    s.vert = c.vert;
    s.exporting = c.exporting;
    EXPECT_EQ(run(format, s), c.out);
  }
  Settings s;
  s.vert = 1;
  EXPECT_EQ(run("//2" + page + page, s), ln("b") + ln("c") + "\f" + ln("b") + ln("c") + "\f")
      << "every page starts counting again";
  std::strcpy(prstring, "<S>\r");
  EXPECT_EQ(run("//2" + page), "<S>\r" + abc + "\f") << "the setup string heads every page";
  // s still has vert = 1, so a is missing here; the run above used default settings and printed
  // all three lines.
  s.exporting = 'Y';
  EXPECT_EQ(run("//2" + page, s), ln("b") + ln("c") + "\r\n") << "but not in export mode";
}

TEST_F(FormatInterpreter, ProgressScreenAtEveryPage) {
  std::memcpy(cfile, "SMITH   ", 8);
  run("//2" + B({228, '2', 221}));
  EXPECT_EQ(row_text(9, 26, 26), "Working on file:  SMITH   ");
  EXPECT_EQ(row_text(11, 26, 23), "Building page 2 of Form");
  std::memset(cfile, ' ', 8);
}

TEST_F(FormatInterpreter, CodesRepeatsAndWords) {
  struct Case {
    const char* what;
    char underline_codes;
    char kind;
    char exporting;
    std::string format;
    std::string out;
  };
  // A repeat prints one character more than its count: 2 gives three, 0 gives one. Bytes 222, 224,
  // 245 and 254 go out while the line is still being collected, so they overtake the a before
  // them; 255 sends nothing. Underlined blanks become underscores, except on printer type 5 or
  // with pr_opt7 at 'N'. 129 is replaced by a dictionary word, 169 is not.
  const Case cases[] = {
      {"every code command", 'N', '1', 'N', B({229, 230, 231, 232, 233, 234, 235, 236, 237, 221}),
       ln("{L}{M}{I}{J}{E}{F}{G}{A}{B}", 27)},
      {"attribute reset", 'N', '1', 'N', B({241, 221}), ln("{A}{M}{D}{F}{J}{K}", 18)},
      {"no attribute reset in export mode", 'N', '1', 'Y', B({241, 221}), ln("")},
      {"repeat count 0 prints once", 'N', '1', 'N', B({242, '-', 0, 242, '=', 2, 221}), ln("-===")},
      {"underlined blanks", 'Y', '1', 'N', B({238, 242, ' ', 2, 239, 242, ' ', 0}) + "|" + B({221}),
       ln("{C}___{D} |", 6)},
      {"underline codes not wanted", 'N', '1', 'N', B({238, 242, ' ', 2, 239}) + "|" + B({221}),
       ln("   |")},
      {"an HP printer keeps the blanks", 'Y', '5', 'N', B({238, 242, ' ', 2, 239, 221}),
       ln("{C}   {D}", 6)},
      {"bytes sent as they are", 'N', '1', 'N', "a" + B({222, 224, 245, 254, 255, 221}),
       "\xde\xe0\xf5\xfe" + ln("a")},
      {"dictionary words", 'N', '1', 'N', B({129, ' ', 169, 221}),
       ln(std::string(scrfmt::kDictionary[129 - scrfmt::kDictFirst]) + " \xa9")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s;
    s.underline_codes = c.underline_codes;
    s.kind = c.kind;
    s.exporting = c.exporting;
    EXPECT_EQ(run("//2" + c.format, s), c.out);
  }
}

TEST_F(FormatInterpreter, GraphicSectionsGoStraightToThePrinter) {
  // Section 4 collects no line, so bytes leave in format order. 223 sends a carriage return and
  // then blanks up to the column, two for column 3; 220 is a bare carriage return.
  const std::string format = "//4" + B({228, '1'}) + "ab" + B({221}) + "c" + B({223, 3}) + "d" +
                             B({238, 220, 221});
  Settings s;
  s.mode = '4';
  EXPECT_EQ(run(format, s), "ab\r\nc\r  d{C}\r\r\n")
      << "underline codes always go out in a graphic section";
  s.kind = '5';
  EXPECT_EQ(run(format, s), "{A}" + kHpTop + "ab" + kHpDown + "c\r  d{C}\r" + kHpDown)
      << "HP line ends move down and never feed a line";
  s.mode = '2';
  EXPECT_EQ(run("//2" + B({228, '1'}) + "ab" + B({221}), s), kHpTop + ln("{A}ab", 3))
      << "in a line the position goes out before code A";
}

TEST_F(FormatInterpreter, ValuesChecksAndNames) {
  struct Case {
    const char* what;
    std::string format;
    std::string out;
  };
  // 226 prints X if the field holds the character given last, otherwise nothing, not even a blank.
  // 227 reads a name up to the asterisk; a name without a value gives eight blanks, and 89
  // characters are still accepted.
  const Case cases[] = {
      {"an amount", B({225, kFieldLine2}) + "|" + B({221}), ln("    1,234.56|")},
      {"a text", B({243, kFieldYname}) + "|" + B({221}), ln("JOHN Q" + std::string(19, ' ') + "|")},
      {"check mark set", B({226, kFieldFilstat, 0, '1'}) + "|" + B({221}), ln("X|")},
      {"check mark clear", B({226, kFieldFilstat, 0, '2'}) + "|" + B({221}), ln("|")},
      {"a name of no value", B({227}) + "XYZ*|" + B({221}), ln("        |")},
      {"a name at the limit", B({227}) + std::string(89, 'N') + "*|" + B({221}), ln("        |")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run("//2" + c.format), c.out);
  }
}

TEST_F(FormatInterpreter, LaserFormImagesAndTheExportLine) {
  drive().mkdir("LASER");
  drive().write("LASER/MA1F.HP", "IMAGE");
  const std::string kept_dir = d_laser;
  std::strcpy(d_laser, "C:\\LASER");
  const std::string format = "//2" + B({244}) + "MA1F*ok" + B({221});
  struct Case {
    char mode;
    char exporting;
    std::string out;
  };
  // Only mode 3 uses the image, or in export mode names it on a line of its own. Mode 2 must still
  // read past the name to the asterisk, or MA1F would be printed.
  const Case cases[] = {
      {'3', 'N', "IMAGE" + ln("ok")},
      {'2', 'N', ln("ok")},
      {'3', 'Y', "\\\\MA1F\r\n" + ln("ok")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode + " export " + c.exporting);
    Settings s;
    s.mode = c.mode;
    s.exporting = c.exporting;
    EXPECT_EQ(run(format, s), c.out);
  }
  Settings s;
  s.mode = '3';
  EXPECT_EQ(run("//2" + B({244}) + "NONE*ok" + B({221}), s), ln("ok")) << "a missing image";
  EXPECT_NE(row_text(24, 1, 53).find("not installed"), std::string::npos);
  std::strcpy(d_laser, kept_dir.c_str());
}

TEST_F(FormatInterpreter, AMissingFormatStopsTheRun) {
  struct Case {
    char mode;
    const char* note;
  };
  const Case cases[] = {{'2', "Print file for form not found"}, {'3', "not installed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    pr_opt2 = c.mode;
    EXPECT_EQ(print(0), 27);
    EXPECT_EQ(row_text(13, 26, 14), "Error with    ");
    EXPECT_NE(row_text(24, 1, 53).find(c.note), std::string::npos);
  }
}

TEST_F(FormatInterpreter, AFormatCutShortOrDamagedPrintsNothing) {
  const std::string format = "//2" + B({228, '1'}) + "ab" + B({225, kFieldLine2, 221, 240});
  const std::string whole = test::whole_format(format);
  std::string changed = whole;
  // Byte 6 is the b of ab. The format could still be played after this change, so only the check
  // against the end mark can refuse it.
  changed[6] = 'x';
  std::string longer = whole;
  // The length is stored eight bytes before the end. The format has 11 bytes, so writing 12 makes
  // it one too high.
  longer[whole.size() - 8] = static_cast<char>(format.size() + 1);
  struct Case {
    const char* what;
    std::string file;
    char mode;
  };
  // The first seven cases fail on the end mark. The others have a valid one but break off inside a
  // command or hold an overlong name after printable text, so the whole section must be checked
  // before its first byte is sent.
  const Case cases[] = {
      {"an empty file", "", '2'},
      {"no end mark", format, '2'},
      {"the end mark cut", whole.substr(0, whole.size() - 1), '2'},
      {"a byte changed", changed, '2'},
      {"a length that is not the file's", longer, '2'},
      {"bytes after the end mark", whole + "x", '2'},
      {"laser mode says the laser program is missing", format, '3'},
      {"a name without its end", test::whole_format("//2ab" + B({221, 227}) +
                                                    std::string(95, 'N') + "*cd" + B({221})),
       '2'},
      {"a name running to the end", test::whole_format("//2ab" + B({221, 227}) + "NAME"), '2'},
      {"a field without its number", test::whole_format("//2ab" + B({221, 225})), '2'},
      {"a check mark without its character", test::whole_format("//2ab" + B({226, 14, 0})), '2'},
      {"a graphic repeat without its count", test::whole_format("//4ab" + B({242, '-'})), '4'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s;
    s.mode = c.mode;
    EXPECT_EQ(run_file(c.file, s), "");
    EXPECT_EQ(result_, 27);
    EXPECT_EQ(row_text(13, 26, 14), "Error with    ");
    EXPECT_NE(row_text(24, 1, 53)
                  .find(c.mode == '3' ? "not installed" : "Print file for form not found"),
              std::string::npos)
        << row_text(24, 1, 53);
  }
  EXPECT_EQ(run("//1" + B({227}) + "NAME//2ok" + B({221})), ln("ok"))
      << "a section that is not played is not read for names";
  EXPECT_EQ(result_, 1);
}

// The shipped Form 1 format cut at every length: none prints a line, each says why.
TEST_F(FormatInterpreter, TheShippedForm1FormatCutAnywherePrintsNothing) {
  std::ifstream in(std::string(DE91_DATA_DIR) + "/MA1.P91", std::ios::binary);
  const std::string shipped(std::istreambuf_iterator<char>(in), {});
  // If the file could not be opened the string would be empty and the loop below would check
  // nothing.
  ASSERT_GT(shipped.size(), 1000u);
  Settings s;
  s.mode = '1';
  ASSERT_GT(run_file(shipped, s).size(), 1000u) << "the whole file prints";
  ASSERT_EQ(result_, 1);
  for (size_t n = 0; n < shipped.size(); ++n) {
    SCOPED_TRACE("cut after " + std::to_string(n) + " bytes");
    drive().write("MA1.P91", shipped.substr(0, n));
    const std::string printed = print_now(s);
    ASSERT_EQ(printed, "");
    ASSERT_EQ(result_, 27);
    ASSERT_NE(row_text(24, 1, 53).find("Print file for form not found"), std::string::npos);
  }
}

// A key script types only when the program waits, so printing leaves its keys alone.
TEST_F(FormatInterpreter, PrintingLeavesTheKeysOfAScript) {
  FILE* dumps = std::tmpfile();
  ASSERT_NE(dumps, nullptr);
  ASSERT_TRUE(platform::console_open_script("<Esc>x", dumps));
  EXPECT_EQ(run("//2ab" + B({221})), ln("ab"));
  EXPECT_EQ(result_, 1);
  EXPECT_TRUE(platform::key_wait(0) || platform::key_wait(0));
  EXPECT_EQ(read_key(), key::ESC);
  // The x is still unread, so the script is replaced before its dump file is closed.
  platform::console_open_script("", dumps);
  std::fclose(dumps);
}

TEST_F(FormatInterpreter, ThePrinterPortTakesTheBytesWhenNotPrintingToAFile) {
  // pr_connect1 picks the port, so '2' leads to the path in DE91_LPT2. print_now() still opens
  // OUT.LDT, which must stay empty.
  ScopedEnv lpt("DE91_LPT2", drive().path("PORT.OUT"));
  pr_opt10 = 'N';
  pr_connect1 = '2';
  run("//2ab" + B({221}));
  EXPECT_EQ(drive().read("PORT.OUT"), ln("ab"));
  EXPECT_EQ(drive().read("OUT.LDT"), "");
}

// Field values by type letter, through a field table of the test's own.
TEST(FormatValues, EveryTypeLetter) {
  struct Case {
    char letter;
    int len;
    int32_t amount;
    const char* text;
    char dollars;
    const char* out;
  };
  // Amounts are in cents. '$' fills one column more than len, and a longer number is not cut. 'X'
  // drops the cents without rounding, so 123499 gives 1,234. Zero is blank for 'N', '$', '@' and
  // 'X', while 'Z' shows it.
  const Case cases[] = {
      {'A', 8, 0, "SMITH   ", 'N', "SMITH   "},
      {'B', 1, 0, "x", 'N', "x"},
      {'Y', 1, 0, "Y", 'N', "YES"},
      {'Y', 1, 0, "N", 'N', "NO"},
      {'Y', 1, 0, " ", 'N', "  "},
      {'I', 4, 42, nullptr, 'N', "  42"},
      {'N', 4, 42, nullptr, 'N', "  42"},
      {'N', 4, 0, nullptr, 'N', "    "},
      {'$', 10, 0, nullptr, 'N', "           "},
      {'$', 10, 123456, nullptr, 'N', "   1,234.56"},
      {'$', 10, 123456789, nullptr, 'N', "1,234,567.89"},
      {'$', 10, -123456, nullptr, 'N', "  -1,234.56"},
      {'$', 10, 99999, nullptr, 'N', "     999.99"},
      {'$', 10, 123400, nullptr, 'Y', "   1,234."},
      {'Z', 10, 0, nullptr, 'N', "       0.  "},
      {'Z', 10, 123456, nullptr, 'N', "   1,234.56"},
      {'%', 6, 1234, nullptr, 'N', " 12.34"},
      {'@', 6, 0, nullptr, 'N', "      "},
      {'X', 6, 123456, nullptr, 'N', " 1,234."},
      {'X', 6, 123499, nullptr, 'N', " 1,234."},
      {'X', 6, 99999, nullptr, 'N', "   999."},
      {'X', 7, -123456, nullptr, 'N', " -1,234."},
      {'X', 9, 123456789, nullptr, 'N', " 1234,567."},
      {'X', 6, 0, nullptr, 'N', "       "},
  };
  ScopedValue<char> dollars{whole_dol, 'N'};
  ScopedValue<table1a*> fields{actd, actd};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.amount));
    // An 'I' field is read through a 16-bit pointer, the other amounts through a 32-bit one, so
    // uval must point at the matching size.
    int16_t small = static_cast<int16_t>(c.amount);
    int32_t amount = c.amount;
    char text[16] = {};
    if (c.text) std::strcpy(text, c.text);
    table1a d[1];
    const auto& letters = scrfmt::kTypeLetters;
    // dcode is the letter's position in kTypeLetters; the ASSERT stops an unknown letter from
    // becoming a position past the end.
    const char* letter = std::find(std::begin(letters), std::end(letters), c.letter);
    ASSERT_NE(letter, std::end(letters));
    d[0].dcode = static_cast<uint8_t>(letter - scrfmt::kTypeLetters);
    d[0].len = static_cast<uint8_t>(c.len);
    d[0].uval = c.text ? static_cast<void*>(text)
                : c.letter == 'I' ? static_cast<void*>(&small) : static_cast<void*>(&amount);
    actd = d;
    whole_dol = c.dollars;
    get_taxval(0);
    EXPECT_EQ(std::string(taxval), c.out);
  }
  // actd still points at the d of the last round, which no longer exists, so it must be replaced
  // before the next call.
  actd = nullptr;
  get_taxval(0);
  EXPECT_EQ(std::string(taxval), "") << "no field table";
}

}  // namespace
}  // namespace de91
