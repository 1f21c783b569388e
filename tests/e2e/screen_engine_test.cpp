/*
 * Drives the screen engine through a small separate program that shows one page of a compiled
 * screen file and prints what the engine returned. Each test picks a page and a mode, sends keys
 * with dump requests between them, and then checks the result line, cell text and colour
 * attributes of the dumped screens. One script asks the same page for several answers in turn, so
 * a later expectation depends on where earlier keys left the current choice.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

// Runs the screen driver on a page of the compiled test screens.
RunResult run_page(const std::string& page, const std::string& mode, const std::string& script,
                   const std::string& eop = "") {
  // The driver opens the screen file by its bare name, so a copy must be on the drive before the
  // run starts.
  TempDrive c;
  std::filesystem::copy_file(std::string(DE91_TEST_DATA) + "/sys/TESTSCR.S91", c.path("TESTSCR.S91"));
  RunOptions options;
  options.program = SCREEN_DRIVER_BINARY;
  options.drive_c = c.root();
  options.args = {"TESTSCR.S91", page, mode};
  // An empty argument would still be passed as one, so it is added only when given.
  if (!eop.empty()) options.args.push_back(eop);
  return run_script(script, options);
}

// The driver reports on row 23; tests compare the start of this line and so ignore what follows.
std::string result_line(const Screen& s) { return s.row(23).substr(0, 40); }

// n screen columns from column col (1-based) of a row, whose cells may be several UTF-8 bytes.
std::string cells(const Screen& s, int row, int col, int n) {
  // The first byte of a UTF-8 character gives its length: 0xC0 and up is two bytes, 0xE0 three,
  // 0xF0 four. Each character counts as one column, so a three-byte line-drawing character moves c
  // by 1 and i by 3, where substr on the row would drift.
  const std::string& line = s.row(row);
  std::string out;
  int c = 1;
  for (size_t i = 0; i < line.size();) {
    size_t len = 1;
    unsigned char b = static_cast<unsigned char>(line[i]);
    if (b >= 0xF0) len = 4;
    else if (b >= 0xE0) len = 3;
    else if (b >= 0xC0) len = 2;
    if (c >= col && c < col + n) out += line.substr(i, len);
    i += len;
    ++c;
  }
  return out;
}

TEST(ScreenEngineScripts, MenuMovesAndAnswersHotKeysAndFunctionKeys) {
  RunResult r = run_page("2", "menu",
                         "<Down><Down><dump-attr>q<dump>x<F8><dump><Up><Enter><dump>"
                         "<F10><dump><F1><dump>");
  // Status 99 is the expected end here: the script runs out of keys while the driver is still
  // waiting for one.
  ASSERT_EQ(r.status, 99) << r.errors;
  ASSERT_GE(r.dumps.size(), 6u);
  EXPECT_EQ(cells(r.dump(1), 12, 30, 9), " 3 Print ");
  // An attribute holds the background in its high four bits and the foreground in the low four, so
  // 0x3F and 0x30 share a background and differ in text colour.
  EXPECT_EQ(r.dump(1).attr(12, 31), 0x0F) << "the current choice in the reverse window colours";
  EXPECT_EQ(r.dump(1).attr(10, 31), 0x3F) << "another choice's hot key in the window data colour";
  EXPECT_EQ(r.dump(1).attr(10, 32), 0x30);
  struct Expect {
    int dump;
    const char* line;
  };
  // RESULT is the character code of the chosen hot key, 81 for 'Q' and 49 for '1', or a function
  // key's number, 181 for F1 and 190 for F10. MENUFLD is the current choice, which stays put when
  // a function key ends the menu.
  const Expect expected[] = {
      {2, "RESULT 81 MENUFLD 8"},   // q finds "Q Quit"
      {3, "RESULT 49 MENUFLD 5"},   // x is ignored, F8 stands for "1"
      {4, "RESULT 81 MENUFLD 8"},   // Up from the first choice wraps to the last
      {5, "RESULT 190 MENUFLD 8"},  // F10 leaves, the choice is kept
      {6, "RESULT 181 MENUFLD 8"},  // F1 is delivered while it is active
  };
  for (const Expect& e : expected)
    EXPECT_EQ(result_line(r.dump(e.dump)).rfind(e.line, 0), 0u)
        << "dump " << e.dump << ": " << result_line(r.dump(e.dump));
}

TEST(ScreenEngineScripts, PickListInTwoColumns) {
  RunResult r = run_page("3", "list", "<Tab><dump-attr><Tab><Down><Enter><dump><End><Esc><dump>");
  ASSERT_EQ(r.status, 99) << r.errors;
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_EQ(r.dump(1).attr(6, 45), 0x07) << "Tab moves along the row; class-2 highlight";
  EXPECT_EQ(r.dump(1).attr(6, 10), 0x3F) << "the left entry is drawn normally again";
  EXPECT_EQ(result_line(r.dump(2)).rfind("RESULT 11 MENUFLD 11", 0), 0u)
      << "Tab wraps within the row, Down goes on in table order: " << result_line(r.dump(2));
  // Esc answers -1 but keeps the place End moved to.
  EXPECT_EQ(result_line(r.dump(3)).rfind("RESULT -1 MENUFLD 17", 0), 0u) << result_line(r.dump(3));
}

TEST(ScreenEngineScripts, FieldScreenTakesEveryTypeAndEndsAtThePageEnd) {
  RunResult r = run_page("4", "fields",
                         "ABC<Enter>1.5<Enter>y250.75<Enter>42<Enter>12.5<Enter><Enter>"
                         "c<Enter><dump>",
                         "43");
  ASSERT_EQ(r.status, 99) << r.errors;
  const Screen& s = r.dump(1);
  EXPECT_EQ(result_line(s).rfind("RESULT 43 ", 0), 0u) << result_line(s);
  EXPECT_NE(result_line(s).find("SAVED 0"), std::string::npos);
  struct Expect {
    int row;
    const char* value;
  };
  // The stored values are scaled: 1.5 is held as 150 and 12.5 as 1250. The whole-dollar field
  // drops its cents, so 250.75 becomes 25000, an empty amount is 0 and a typed y is stored as Y.
  const Expect values[] = {
      {3, "0:[ABC     ]"}, {4, "1:150"},   {5, "2:[Y]"}, {6, "3:25000"},
      {7, "4:42"},         {8, "5:1250"},  {9, "6:0"},   {11, "8:[c:\\ "},
  };
  for (const Expect& v : values)
    EXPECT_EQ(cells(s, v.row, 61, static_cast<int>(std::string(v.value).size())), v.value)
        << "row " << v.row << ": " << s.row(v.row);
  EXPECT_EQ(cells(s, 6, 20, 11), "       1.50") << "amounts are shown as normalised";
  EXPECT_EQ(cells(s, 8, 20, 9), "     250.");
  EXPECT_EQ(cells(s, 10, 20, 10), "      0.00");
}

TEST(ScreenEngineScripts, PromptIsCentredAndAnswered) {
  RunResult r = run_page("6", "prompt", "<dump>x<dump>y<dump><F9><dump>n<dump><Esc><dump>");
  ASSERT_EQ(r.status, 99) << r.errors;
  EXPECT_EQ(cells(r.dump(1), 12, 24, 32), "Do you want to save this return?");
  EXPECT_EQ(cells(r.dump(1), 25, 65, 16), "F9  Yes F0  No  ");
  EXPECT_EQ(result_line(r.dump(2)).find("RESULT"), std::string::npos)
      << "a key no choice starts with is ignored: " << result_line(r.dump(2));
  // The prompt is asked again after each answer: y and F9 give 1, n and Esc give 0.
  EXPECT_EQ(result_line(r.dump(3)).rfind("RESULT 1 ", 0), 0u);
  EXPECT_EQ(result_line(r.dump(4)).rfind("RESULT 1 ", 0), 0u) << "F9 answers yes";
  EXPECT_EQ(result_line(r.dump(5)).rfind("RESULT 0 ", 0), 0u);
  EXPECT_EQ(result_line(r.dump(6)).rfind("RESULT 0 ", 0), 0u);
}

}  // namespace
}  // namespace de91::test
