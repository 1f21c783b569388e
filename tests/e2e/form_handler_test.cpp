// Editing a return in the real program: starting it from the menus, typing, paging, the command
// keys and leaving.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

// Drives the real program with scripted keystrokes and checks the screens it shows. A test builds
// one key string, in which names in angle brackets are special keys and "<dump>" captures the
// screen at that moment. run_de91 plays the string on a drive of its own and returns the captures,
// which are numbered from 1 in script order. Expectations therefore depend on where the dumps
// stand in the script: adding or moving one renumbers those after it. Tests check that enough
// dumps arrived before reading them, printing the run's errors if not.
constexpr const char* kNewForm1 = "11";  // main menu "Work on a tax return", then "New resident"
constexpr const char* kQuestion = "OK to quit without saving tax return?";
constexpr int kMarkerColumn = 65;  // where page 4 shows the "C" of lines 17a and 17

// The drive lives only as long as this call, so nothing saved in one run is there for the next. A
// test that wants to see data again must leave and reopen the return within the same script.
RunResult run_de91(const std::string& script) {
  TempDrive c;
  RunOptions o;
  o.drive_c = c.root();
  return run_script(script, o);
}

// Both numbers are padded to two columns, so page 2 of 8 is searched for as "PG  2 of  8", with
// two blanks before each digit.
bool shows_page(const Screen& s, int page, int last) {
  char text[16];
  std::snprintf(text, sizeof text, "PG %2d of %2d", page, last);
  return s.row(24).find(text) != std::string::npos;
}

TEST(FormHandler, NewReturnsStartFromTheWorkMenu) {
  struct Case {
    const char* keys;
    const char* title;
    const char* first_line;
  };
  const Case cases[] = {
      {"11", "Form 1 Resident Return 1991", "Your first name and initial"},
      {"1N", "Form 1-NR Nonresident 1991", "Form 1-NR"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    RunResult r = run_de91(std::string(k.keys) + "<dump>");
    // Fatal because the lines below read dump 1. In the loop this ends the whole test, so later
    // cases do not run either.
    ASSERT_FALSE(r.dumps.empty()) << r.errors;
    const Screen& s = r.dump(1);
    EXPECT_NE(s.row(1).find(k.title), std::string::npos) << s.row(1);
    EXPECT_TRUE(s.contains(k.first_line)) << s.text();
    // The text stops before the page total, so one check serves both forms whatever their length.
    EXPECT_NE(s.row(24).find("PG  1 of "), std::string::npos) << s.row(24);
    EXPECT_EQ(s.row(25).substr(0, 16), "F1 Help F2 Save ") << s.row(25);
  }
}

TEST(FormHandler, AnAmountOnLine2IsStoredAndShownAgain) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {{"1234.56", "1234.56"}, {"12", "12.00"}, {"-75.5", "-75.50"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    // Typed on page 2, shown again after leaving the page; then the return is left and
    // continued from the work menu with "3".
    RunResult r = run_de91(std::string(kNewForm1) + "<PgDn>" + k.typed +
                           "<Enter><PgUp><PgDn><dump><Esc>y13<PgDn><dump>");
    ASSERT_GE(r.dumps.size(), 2u) << r.errors;
    for (int d = 1; d <= 2; ++d) {
      const std::string& line = r.dump(d).row(5);
      EXPECT_NE(line.find(" 2 Wages"), std::string::npos) << line;
      // Compares the end of the row, trailing blanks dropped, with the expected text. For "12.00",
      // a row whose last character is at index 64 gives 65 - 5 = 60, and the five characters from
      // there must match. Looking at the end also rejects a thousands comma: "1,234.56" ends in
      // ",234.56", not "1234.56".
      EXPECT_EQ(line.substr(line.find_last_not_of(' ') + 1 - std::string(k.shown).size(),
                            std::string(k.shown).size()),
                k.shown)
          << "dump " << d << ": " << line;
    }
  }
}

TEST(FormHandler, PagingKeysShowThePageTheyName) {
  struct Case {
    const char* keys;
    int page;
  };
  // Form 1 has 8 pages; page jumps beyond the last show the last.
  const Case cases[] = {{"", 1},        {"<PgDn>", 2},     {"<PgDn>", 3},  {"<PgUp>", 2},
                        {"<Alt-4>", 4}, {"<Alt-1>", 1},    {"<Alt-8>", 8}, {"<Alt-9>", 8},
                        {"<Alt-2>", 2}, {"<Alt-=>", 8},    {"<PgDn>", 1}};
  std::string script = kNewForm1;
  for (const Case& k : cases) script += std::string(k.keys) + "<dump>";
  RunResult r = run_de91(script);
  ASSERT_GE(r.dumps.size(), std::size(cases)) << r.errors;
  int n = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(n) + ": " + k.keys);
    const Screen& s = r.dump(n++);
    EXPECT_TRUE(shows_page(s, k.page, 8)) << s.row(24);
    EXPECT_NE(s.row(1).find("Form 1 Resident Return 1991"), std::string::npos) << s.row(1);
  }
}

TEST(FormHandler, F9TogglesTheOverrideMarkOnlyOnMarkedLines) {
  // End goes to line 17, whose marker column shows "C"; Home to line 13, which has none.
  RunResult r = run_de91(std::string(kNewForm1) +
                         "<Alt-4><End><dump><F9><dump><F9><dump><Home><F9><dump>");
  ASSERT_GE(r.dumps.size(), 4u) << r.errors;
  struct Case {
    int dump;
    int row;
    char marker;
  };
  // Dump 4 is checked twice: F9 on the unmarked line must leave its own marker column blank and
  // must not change the "C" on row 20, where the cursor stood before.
  const Case cases[] = {{1, 20, 'C'}, {2, 20, 'O'}, {3, 20, 'C'}, {4, 20, 'C'}, {4, 5, ' '}};
  for (const Case& k : cases) {
    SCOPED_TRACE("dump " + std::to_string(k.dump) + " row " + std::to_string(k.row));
    const std::string& line = r.dump(k.dump).row(k.row);
    // The column counts from 1, so column 65 is index 64 and the row needs at least 65 characters
    // before it is indexed below.
    ASSERT_GE(line.size(), static_cast<size_t>(kMarkerColumn));
    EXPECT_EQ(line[kMarkerColumn - 1], k.marker) << line;
  }
}

TEST(FormHandler, F1ShowsHelpEvenWhenTheEntryIsInvalid) {
  // Filing status takes 1, 2 or 3: 7 holds every key but F1 back.
  RunResult r = run_de91(std::string(kNewForm1) + "<End>7<F1><dump><Esc><Tab><dump><PgDn><dump>");
  ASSERT_GE(r.dumps.size(), 3u) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("Display function key HELP screen")) << r.dump(1).text();
  // Dump 2 follows Tab and dump 3 follows PgDn, both pressed after help was closed. The same
  // message, page and cursor row in both show that neither key left the invalid field.
  for (int d = 2; d <= 3; ++d) {
    SCOPED_TRACE(d);
    const Screen& s = r.dump(d);
    EXPECT_TRUE(s.contains("Invalid value")) << s.row(24);
    EXPECT_TRUE(shows_page(s, 1, 8)) << s.row(24);
    EXPECT_EQ(s.cursor_row, 22);
  }
}

TEST(FormHandler, LeavingAsksOnlyWithUnsavedChanges) {
  struct Case {
    const char* keys;
    bool asks;
  };
  const Case cases[] = {{"<Alt-3>", false}, {"<Alt-3>ABC BANK<Enter>", true},
                        {"<Alt-3>ABC BANK<F10>", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    // F10 brings up the question by itself, so Esc is added only for the cases without it. A
    // further Esc there would go to the question instead of the form.
    const char* leave = std::string(k.keys).find("<F10>") != std::string::npos ? "" : "<Esc>";
    RunResult r = run_de91(std::string(kNewForm1) + k.keys + leave + "<dump>n<dump><Esc>y<dump>");
    ASSERT_GE(r.dumps.size(), 1u) << r.errors;
    const Screen& asked = r.dump(1);
    // With nothing changed, Esc goes straight to the main menu. The rest of the script is then
    // typed at that menu, so its later dumps say nothing about this case and are not read.
    if (!k.asks) {
      EXPECT_TRUE(asked.contains("1 Work on a tax return")) << asked.text();
      continue;
    }
    ASSERT_GE(r.dumps.size(), 3u) << r.errors;
    EXPECT_NE(asked.row(23).find(kQuestion), std::string::npos) << asked.text();
    // Answering "n" must clear the question and keep both the page and the typed name. The script
    // then presses Esc again and answers "y" to reach dump 3.
    const Screen& stayed = r.dump(2);
    EXPECT_EQ(stayed.row(23).find(kQuestion), std::string::npos) << stayed.text();
    EXPECT_TRUE(shows_page(stayed, 3, 8)) << stayed.row(24);
    EXPECT_TRUE(stayed.contains("ABC BANK")) << stayed.text();
    EXPECT_TRUE(r.dump(3).contains("1 Work on a tax return")) << r.dump(3).text();
  }
}

TEST(FormHandler, QuittingWithoutSavingFromASecondLevelOnTheMainFormLeavesTheReturn) {
  // Each opens Form 1 again from inside the return.
  const char* const reopenings[] = {
      "<Alt-R><Enter>",                      // the review list's first row
      "<F8><Enter>",                         // the forms list's first row
      "<F5>9<Enter>",                        // the review list from the command menu
      "<PgDn><F6>Wages<Tab><Alt-R><Enter>",  // from inside a list on line 2
  };
  for (const char* reopen : reopenings) {
    SCOPED_TRACE(reopen);
    RunResult r =
        run_de91(std::string(kNewForm1) + "John" + reopen + "<Esc><dump>y<dump>13<dump>");
    ASSERT_GE(r.dumps.size(), 3u) << r.errors;
    EXPECT_NE(r.dump(1).row(23).find(kQuestion), std::string::npos) << r.dump(1).text();
    EXPECT_TRUE(r.dump(2).contains("1 Work on a tax return")) << r.dump(2).text();
    const Screen& again = r.dump(3);
    EXPECT_TRUE(shows_page(again, 1, 8)) << "the return is kept, as from one level\n"
                                         << again.text();
    EXPECT_TRUE(again.contains("John")) << again.text();
  }
}

TEST(FormHandler, FormsListOpensAFormTheReturnHolds) {
  // Form 1-NR is not this return's main form; Form 1 is, and opens; Esc comes back to the list.
  RunResult r = run_de91(std::string(kNewForm1) +
                         "<PgDn><F8><dump><Down><Enter><dump><Up><Enter><dump><Esc><dump><Esc><dump>");
  ASSERT_GE(r.dumps.size(), 5u) << r.errors;
  const Screen& list = r.dump(1);
  for (const char* form : {"Form 1 Resident Return 1991", "Form 1-NR Nonresident 1991",
                           "Schedules B and D 12% Income", "Supporting Detail List"}) {
    EXPECT_TRUE(list.contains(form)) << form << "\n" << list.text();
  }
  EXPECT_TRUE(r.dump(2).contains("Must start a new return from the main menu")) << r.dump(2).row(24);
  EXPECT_TRUE(shows_page(r.dump(3), 1, 8)) << "opened on its first page: " << r.dump(3).text();
  // "Tax Forms" serves as the sign of the list: gone while the form is open, back after the first
  // Esc.
  EXPECT_FALSE(r.dump(3).contains("Tax Forms"));
  EXPECT_TRUE(r.dump(4).contains("Tax Forms")) << r.dump(4).text();
  EXPECT_TRUE(shows_page(r.dump(5), 2, 8)) << "back on the page F8 was pressed on";
}

TEST(FormHandler, TaxSummaryAndCommandMenuCoverTheForm) {
  RunResult r = run_de91(std::string(kNewForm1) + "<Alt-T><dump>x<dump><F5><dump>6<dump>x<dump>");
  ASSERT_GE(r.dumps.size(), 5u) << r.errors;
  // Dump 1 reaches the summary by <Alt-T> and dump 4 by choice 6 of the command menu; both must
  // show the same screen.
  for (int d : {1, 4}) {
    SCOPED_TRACE(d);
    const Screen& s = r.dump(d);
    EXPECT_TRUE(s.contains("Tax Summary")) << s.text();
    EXPECT_TRUE(s.contains("Balance due")) << s.text();
  }
  EXPECT_TRUE(r.dump(3).contains("1 Forms list: open or add a form")) << r.dump(3).text();
  // Closing the summary must lead to page 1 of the form by either route, so after the menu route
  // the menu does not come back.
  for (int d : {2, 5}) {
    SCOPED_TRACE(d);
    EXPECT_FALSE(r.dump(d).contains("Tax Summary"));
    EXPECT_TRUE(shows_page(r.dump(d), 1, 8)) << r.dump(d).row(24);
  }
}

TEST(FormHandler, KeysOfLaterFeaturesBeep) {
  std::vector<std::string> keys = {"<F3>", "<Alt-X>"};
  std::string script = kNewForm1;
  for (const std::string& k : keys) script += k + "<dump>";
  RunResult r = run_de91(script);
  ASSERT_GE(r.dumps.size(), keys.size()) << r.errors;
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    const Screen& s = r.dump(static_cast<int>(i) + 1);
    EXPECT_GE(s.bells, 1);
    // A beep alone is not enough: the form's title must still be on screen, so the key has not led
    // away from the return.
    EXPECT_TRUE(s.contains("Form 1 Resident Return 1991")) << s.text();
  }
}

}  // namespace
}  // namespace de91::test
