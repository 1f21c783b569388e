/*
 * Drives the menu handler, the pick-list handler and the functions that step between choices with
 * scripted keys over a small five-page screen table. The handlers share the global menufld: it
 * gives the choice they start on and receives the one they end on, so a test that needs a known
 * start sets it first. A menu run returns a hot key or the key that ended it, while a list run
 * returns the table index of the entry or -1. Which function keys count depends on the globals
 * ekey and ftbl, which the tests change as they go.
 */
#include <gtest/gtest.h>

#include <string>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "unit/screen_record.h"

namespace de91 {
namespace {

using test::attr_at;
using test::choice_item;
using test::record;
using test::row_text;
using test::text_item;

// Page 1 holds a choice of its own, so movers that leave page 2 find a choice off the page.
// Page 2: text 1, choices "1 New return" (2), a text (3), "2 Recall" (4), "Quit" (5).
// Page 3: a choice that follows page 2's last one in the table (6).
// Page 4: a text only (7). Page 5: a pick list in two columns, A B / C D / E (9 ... 13, after a
// title, 8).
class Menus : public test::SystemScreenTest {
 protected:
  // Items are numbered through all pages from 0, so Zeta is 0 and Alpha is 9. An item inserted
  // anywhere shifts the constants below and the bare indices 3 and 6 used as starting points.
  void SetUp() override {
    load(record({{1, choice_item(5, 5, "Zeta")},
                 {2, text_item(3, 10, "Main menu") + choice_item(5, 10, "1 New return") +
                         text_item(6, 10, "or") + choice_item(7, 10, "2 Recall") +
                         choice_item(9, 10, "Quit")},
                 {3, choice_item(5, 10, "Other page")},
                 {4, text_item(5, 10, "nothing to choose")},
                 {5, text_item(3, 5, "Forms") + choice_item(5, 5, "Alpha") +
                         choice_item(5, 40, "Bravo", 3) + choice_item(6, 5, "Charlie") +
                         choice_item(6, 40, "Delta", 3) + choice_item(7, 5, "Echo")}}));
    for (int k : {key::ESC, key::F10}) add_exit_key(k);
  }
  // Takes the first free slot, zero meaning free; when none is left the key is silently not added.
  void add_exit_key(int k) {
    for (int& slot : ekey)
      if (slot == 0) {
        slot = k;
        return;
      }
  }
  int run_menu(const std::string& keys, int page = 2) {
    // Stays -2 if the handler never returns a result, so such a run doesn't look like the -1 of a
    // cancelled list.
    int r = -2;
    scripted(keys, [&] { r = menu_hdlr(page); });
    return r;
  }
  int run_list(const std::string& keys) {
    int r = -2;
    scripted(keys, [&] { r = list_hdlr(5); });
    return r;
  }
  static constexpr int kNew = 2, kRecall = 4, kQuit = 5;
  static constexpr int kAlpha = 9, kBravo = 10, kCharlie = 11, kDelta = 12, kEcho = 13;
};

TEST_F(Menus, CursorKeysMoveOverTheChoicesOfThePageAndEnterGivesTheHotKey) {
  struct Case {
    const char* keys;
    int start;  // menufld before
    int result, menufld;
  };
  // Moves wrap at both ends: three Downs from New pass Recall and Quit and come back to New, and
  // two Lefts go to Quit, then Recall. The starts 3 (a text), 6 (a choice on another page) and 300
  // (past the table) all fall back to the page's first choice. Esc and F10 return themselves but
  // still leave the current choice in menufld.
  const Case cases[] = {
      {"<Enter>", 0, '1', kNew},
      {"<Down><Enter>", 0, '2', kRecall},
      {"<Tab><Right><Enter>", 0, 'Q', kQuit},
      {"<Down><Down><Down><Enter>", 0, '1', kNew},
      {"<Up><Enter>", 0, 'Q', kQuit},
      {"<Left><Left><Enter>", 0, '2', kRecall},
      {"<Shift-Tab><Enter>", kRecall, '1', kNew},
      {"<End><Enter>", 0, 'Q', kQuit},
      {"<End><Home><Enter>", 0, '1', kNew},
      {"<Enter>", kQuit, 'Q', kQuit},
      {"<Enter>", 3, '1', kNew},
      {"<Enter>", 6, '1', kNew},
      {"<Enter>", 300, '1', kNew},
      {"<Esc>", kRecall, key::ESC, kRecall},
      {"<Down><F10>", 0, key::F10, kRecall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " from " + std::to_string(c.start));
    menufld = c.start;
    EXPECT_EQ(run_menu(c.keys), c.result);
    EXPECT_EQ(menufld, c.menufld);
  }
}

TEST_F(Menus, HotKeysChooseDirectlyAndUnknownKeysAreIgnored) {
  struct Case {
    const char* keys;
    int result, menufld;
  };
  // The hot key is the first character of the choice, in either case, so "r" does nothing for "2
  // Recall" and Enter still gives New. "Z" would fit Zeta, but that is on page 1. In the last case
  // the function keys are neither exit keys nor active, so only Esc ends the menu.
  const Case cases[] = {
      {"q", 'Q', kQuit},
      {"Q", 'Q', kQuit},
      {"2", '2', kRecall},
      {"r<Enter>", '1', kNew},
      {"x<Down>1", '1', kNew},
      {"Z<Esc>", key::ESC, kNew},
      {"<F5><F1><F9><Esc>", key::ESC, kNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    menufld = 0;
    EXPECT_EQ(run_menu(c.keys), c.result);
    EXPECT_EQ(menufld, c.menufld);
  }
}

TEST_F(Menus, FunctionKeysStandForChoicesOnlyWhereTheyAreExitKeys) {
  EXPECT_EQ(run_menu("<F8><Esc>"), key::ESC) << "F8 is not an exit key here";
  // The key stays registered for the rest of the test, so on page 3 F8 is an exit key too and is
  // ignored only for lack of a matching choice.
  add_exit_key(key::fkey(8));
  EXPECT_EQ(run_menu("<F8>"), '1');
  EXPECT_EQ(menufld, kNew);
  EXPECT_EQ(run_menu("<F8><Esc>", 3), key::ESC) << "no choice starts with 1 on page 3";
  ftbl[2] = 5;
  add_exit_key(key::ALT_D);
  // A key without a matching choice doesn't end the menu; the handler goes on to read Alt-D.
  EXPECT_EQ(run_menu("<F2><Alt-D>"), '2') << "F2 stands for 3, which the page lacks; Alt-D for 2";
}

TEST_F(Menus, ActiveF1AndF9AreReturnedKeepingTheCurrentChoice) {
  // A nonzero entry makes F1 active, and the menu then returns the key itself instead of ignoring
  // it.
  ftbl[1] = 1;
  menufld = 0;
  EXPECT_EQ(run_menu("<Down><F1>"), key::F1);
  EXPECT_EQ(menufld, kRecall);
  ftbl[9] = 11;
  EXPECT_EQ(run_menu("<F9>"), key::fkey(9));
  EXPECT_EQ(menufld, kRecall) << "the menu reopens on the choice it ended on";
}

TEST_F(Menus, TheCurrentChoiceIsReversedAndTheOthersShowTheirHotKey) {
  auto dumps = scripted("<dump-attr><Down><dump-attr><Esc>", [] { menu_hdlr(2); });
  ASSERT_EQ(dumps.size(), 2u);
  const test::Screen& before = dumps[0];
  const test::Screen& after = dumps[1];
  EXPECT_EQ(before.row(5).substr(8, 14), " 1 New return ");
  // The text fills columns 10 to 21; the bar also covers one blank on each side.
  for (int col = 9; col <= 22; ++col)
    EXPECT_EQ(before.attr(5, col), c_windowreverse) << "column " << col;
  EXPECT_EQ(after.attr(7, 10), c_windowreverse);
  EXPECT_EQ(after.attr(5, 9), c_windowtext);
  EXPECT_EQ(after.attr(5, 10), c_windowdata) << "the hot key";
  EXPECT_EQ(after.attr(5, 11), c_windowtext);
  EXPECT_EQ(after.attr(5, 22), c_windowtext);
  // The scripted run above ended on Recall. Without the reset, Down would go on to Quit and the
  // check at row 7 would fail.
  menufld = 0;
  run_menu("<Down><Enter>");
  EXPECT_EQ(attr_at(7, 10), c_windowreverse) << "the chosen choice stays selected";
}

TEST_F(Menus, MoversGiveNoChoiceOnPagesWithoutOne) {
  // Page 4 holds only a text, page 6 no items, and the rest lie outside the loaded pages; all must
  // give -1 even with a valid item as the current one.
  for (int page : {4, 6, 25, 26, -1, 1000}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(first_choice(page), -1);
    EXPECT_EQ(last_choice(page), -1);
    EXPECT_EQ(next_choice(page, 2), -1);
    EXPECT_EQ(prev_choice(page, 2), -1);
    EXPECT_EQ(next_column(page, 2), -1);
    EXPECT_EQ(prev_column(page, 2), -1);
  }
  // With nothing to choose, movement, Enter and letters have no effect, and only an exit key gets
  // out.
  EXPECT_EQ(run_menu("<Down><Up><Tab><Enter>x<F10>", 4), key::F10);
  form[0] = table4{};
  EXPECT_EQ(first_choice(0), -1) << "an empty table";
  EXPECT_EQ(next_choice(0, 0), -1);
  EXPECT_EQ(prev_choice(0, 0), -1);
  EXPECT_EQ(run_list("<Tab><Down><Enter><Esc>"), -1);
}

TEST_F(Menus, PickListMovesAlongRowsWithTabAndInTableOrderWithDown) {
  struct Case {
    const char* keys;
    int start;
    int result;
  };
  // Tab and the side arrows stay in the row and wrap there: Alpha, Bravo, Alpha, while Echo, alone
  // in its row, stays put. Down follows the table, so from Alpha it reaches Bravo beside it, not
  // Charlie below. The last case shows that letters don't choose in a list, although "A" begins
  // Alpha.
  const Case cases[] = {
      {"<Enter>", 0, kAlpha},
      {"<Tab><Enter>", 0, kBravo},
      {"<Tab><Tab><Enter>", 0, kAlpha},
      {"<Right><Enter>", kCharlie, kDelta},
      {"<Shift-Tab><Enter>", kAlpha, kBravo},
      {"<Left><Left><Enter>", kDelta, kDelta},
      {"<Tab><Enter>", kEcho, kEcho},
      {"<Down><Enter>", kAlpha, kBravo},
      {"<Down><Down><Enter>", kAlpha, kCharlie},
      {"<Down><Enter>", kEcho, kAlpha},
      {"<Up><Enter>", kAlpha, kEcho},
      {"<Up><Enter>", kCharlie, kBravo},
      {"<End><Enter>", 0, kEcho},
      {"<End><Home><Enter>", 0, kAlpha},
      {"x<F1><F9>A<Enter>", kDelta, kDelta},
  };
  // Active as in the menu test where F1 ends the run, to show that a list ignores it all the same.
  ftbl[1] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " from " + std::to_string(c.start));
    menufld = c.start;
    EXPECT_EQ(run_list(c.keys), c.result);
    EXPECT_EQ(menufld, c.result);
  }
  for (const char* keys : {"<Esc>", "<F10>"}) {
    SCOPED_TRACE(keys);
    menufld = 0;
    EXPECT_EQ(run_list(std::string("<Down>") + keys), -1);
    EXPECT_EQ(menufld, kBravo) << "the list remembers where it was left";
  }
}

TEST_F(Menus, PickListHighlightsFollowTheWindowColours) {
  struct Case {
    uint8_t bkgd, text, data;
    char mon;
    int window_text_hl, other_hl;
  };
  // In these attributes the high digit is the background and the low digit the foreground. On a
  // black window the bar becomes 0x70, and a data entry keeps its foreground, 0x0E giving 0x7E;
  // 0x07 would vanish as 0x77, so 0x7F is expected, and 'M' gives 0x78. On a coloured window the
  // bar turns black and keeps the foreground, 0x34 giving 0x04 and 0x19 giving 0x09. A foreground
  // of 0 would be black on black, so 0x07 and 0x0F stand in for it.
  const Case cases[] = {
      {0x00, 0x07, 0x0E, 'M', 0x70, 0x78}, {0x00, 0x07, 0x07, 'C', 0x70, 0x7F},
      {0x00, 0x07, 0x0E, 'C', 0x70, 0x7E}, {0x30, 0x30, 0x30, 'C', 0x07, 0x0F},
      {0x30, 0x34, 0x3F, 'C', 0x04, 0x0F}, {0x10, 0x1E, 0x19, 'M', 0x0E, 0x09},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "background " << int(c.bkgd) << " text "
                                    << int(c.text) << " data " << int(c.data) << " " << c.mon);
    // The colours and the monitor type are globals; the scoped values put them back after each
    // case.
    test::ScopedValue<uint8_t> bkgd(c_windowbkgd, c.bkgd), text(c_windowtext, c.text),
        data(c_windowdata, c.data);
    test::ScopedValue<char> mon(monitor, c.mon);
    menufld = kAlpha;
    auto dumps = scripted("<dump-attr><Tab><dump-attr><Esc>", [] { list_hdlr(5); });
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].attr(5, 4), c.window_text_hl) << "blank before the entry";
    EXPECT_EQ(dumps[0].attr(5, 5), c.window_text_hl) << "a class-2 entry";
    EXPECT_EQ(dumps[0].attr(5, 10), c.window_text_hl) << "blank after the entry";
    EXPECT_EQ(dumps[1].attr(5, 40), c.other_hl) << "a class-3 entry";
    EXPECT_EQ(dumps[1].attr(5, 5), c.text) << "left again: window text";
    // Read from the live screen after Esc: the list removes its bar on leaving, unlike the menu,
    // whose chosen entry stays reversed.
    EXPECT_EQ(attr_at(5, 40), c.data) << "left again: window data";
  }
  EXPECT_EQ(row_text(5, 39, 45), " Bravo ");
}

}  // namespace
}  // namespace de91
