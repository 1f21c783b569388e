/*
 * Checks the validation of entries on the system options screens, first by calling check_input
 * directly and then by feeding keys to scr_hdlr. The fixture builds a small screen file in memory
 * and gives every field its own text buffer, which the tests fill with set() and read back with
 * value(). A refused entry is seen in three places: the return value, the message on row 24 and,
 * with keys, the cursor that stays where it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "unit/screen_record.h"

namespace de91 {
namespace {

using test::field_item;
using test::record;
using test::row_text;

constexpr int kA = 0, kB = 1;

// One field per row, going down from `row` in column 20: fields(6, 5, ...) takes rows 5 to 10.
std::string fields(int count, int row, int kind, int len) {
  std::string s;
  for (int i = 0; i < count; ++i) s += field_item(row + i, 20, kind, len);
  return s;
}

// A system options file: page 1 a directory field (0) and a plain text field (1); page 3 the
// drive settings with the printer port as its seventh field (2 ... 8); page 4 ten colour numbers
// and one more field (9 ... 19).
class FieldScreen : public test::SystemScreenTest {
 protected:
  void SetUp() override {
    use_screen_file("MASCRN3.S91");
    // Field numbers run on across the pages, and there is no page 2, so page 3 starts with field
    // 2. Port and seventh colour field both stand in row 11, which the page key test uses.
    load(record({{1, field_item(5, 20, kA, 20, "DIR") + field_item(6, 20, kA, 20)},
                 {3, fields(6, 5, kA, 2) + field_item(11, 20, kB, 1)},
                 {4, fields(11, 5, kA, 2)}}));
    for (int i = 0; i <= form[0].dsize; ++i) {
      int len = duser[i].len;
      // Every value starts blank and terminated at its field's width. A buffer has 24 bytes and
      // the widest field 20, which leaves room for the terminator.
      std::memset(values_[i], ' ', static_cast<size_t>(len));
      values_[i][len] = '\0';
      duser[i].uval = values_[i];
    }
    // Both RETURNS and RETURNS\OLD must exist for the accepted paths below.
    c_.mkdir("RETURNS/OLD");
  }
  void set(int fld, const char* text) {
    // The old entry is blanked first so that a shorter text leaves no tail behind. The text must
    // not be longer than the field, or it would overwrite the terminator.
    std::memset(values_[fld], ' ', duser[fld].len);
    std::memcpy(values_[fld], text, std::strlen(text));
  }
  std::string value(int fld) const { return values_[fld]; }
  std::string status() const { return row_text(24, 3, 30); }
  void clear_status() {
    // The message row and errflag outlast a call, so they are cleared before each case; otherwise
    // an accepted entry would still show the refusal before it.
    scr_attr = c_clear;
    scr_scrup(0, 24, 1, 24, 80);
    errflag = 0;
  }

  static constexpr int kDir = 0, kText = 1, kPort = 8, kColour = 9;
  char values_[kMaxScreenItems][24];
};

// A drive letter with or without its colon is completed to the root directory and keeps its case:
// c becomes c:\. A longer path must name a directory that exists, so C:\RETURNS\NEW is refused
// although its parent is there. A refused entry stays as typed.
TEST_F(FieldScreen, DirectoryEntriesAreCompletedOrRefused) {
  struct Case {
    const char* typed;
    int accepted;
    const char* stored;
  };
  const Case cases[] = {
      {"c", 1, "c:\\"},
      {"c:", 1, "c:\\"},
      {"D:\\", 1, "D:\\"},
      {"", 1, ""},
      {"C:\\RETURNS", 1, "C:\\RETURNS"},
      {"c:\\returns\\old", 1, "c:\\returns\\old"},
      {"C:\\NOSUCH", 0, "C:\\NOSUCH"},
      {"C:\\RETURNS\\NEW", 0, "C:\\RETURNS\\NEW"},
      {"1abc", 0, "1abc"},
      {":\\x", 0, ":\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    clear_status();
    set(kDir, c.typed);
    EXPECT_EQ(check_input(kDir, 1), c.accepted);
    std::string stored = c.stored + std::string(20 - std::strlen(c.stored), ' ');
    EXPECT_EQ(value(kDir), stored);
    if (c.accepted) {
      EXPECT_EQ(errflag, 0);
      EXPECT_EQ(row_text(5, 20, 39).substr(0, std::strlen(c.stored)), c.stored)
          << "the screen shows it";
    } else {
      EXPECT_EQ(status(), "Drive and/or path invalid.  ");
    }
  }
}

// The directory check follows the DIR label and not the screen file, unlike the colour check,
// which the next test shows to be off for this file.
TEST_F(FieldScreen, DirectoryFieldsAreCheckedOnEveryScreenFile) {
  use_screen_file("MASCRN1.S91");
  set(kDir, "9");
  EXPECT_EQ(check_input(kDir, 1), 0);
  set(kText, "9");
  EXPECT_EQ(check_input(kText, 1), 1) << "a field without the DIR label";
}

TEST_F(FieldScreen, ColourNumbersAreZeroToFifteenInTwoDigits) {
  struct Case {
    const char* typed;
    int accepted;
  };
  // Underscores count as blanks, so 7_ is 7 and __ is an empty entry. A digit beside any other
  // character is refused.
  const Case cases[] = {
      {"7 ", 1}, {"7_", 1}, {" 7", 1}, {"15", 1}, {"0", 1},  {"", 1},
      {"__", 1}, {"16", 0}, {"1x", 0}, {"x1", 0}, {"-1", 0}, {"99", 0},
  };
  // The first and the tenth colour field are the two ends of the checked range.
  for (int fld : {kColour, kColour + 9}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + " in field " + std::to_string(fld));
      clear_status();
      set(fld, c.typed);
      EXPECT_EQ(check_input(fld, 4), c.accepted);
      EXPECT_EQ(status(),
                c.accepted ? std::string(28, ' ') : "Invalid value" + std::string(15, ' '));
    }
  }
  set(kColour + 10, "99");
  EXPECT_EQ(check_input(kColour + 10, 4), 1) << "the eleventh field is not a colour";
  use_screen_file("MASCRN1.S91");
  set(kColour, "99");
  EXPECT_EQ(check_input(kColour, 4), 1) << "only the system options screens are checked";
}

TEST_F(FieldScreen, PrinterPortIsOneToFour) {
  const struct {
    const char* typed;
    int accepted;
  } cases[] = {{"1", 1}, {"4", 1}, {"0", 0}, {"5", 0}, {"", 0}, {"a", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    clear_status();
    set(kPort, c.typed);
    EXPECT_EQ(check_input(kPort, 3), c.accepted);
    EXPECT_EQ(status(), c.accepted ? std::string(28, ' ') : "Invalid value" + std::string(15, ' '));
  }
  set(kPort - 1, "9");
  EXPECT_EQ(check_input(kPort - 1, 3), 1) << "the other drive settings are not checked";
  set(kPort, "9");
  // Field and text are those of a checked entry and only the page argument differs, so the check
  // depends on the page as well as the field.
  EXPECT_EQ(check_input(kPort, 5), 1) << "nor other pages";
}

// Field 2 gives page 3 because page 2 does not exist. Numbers past the last field, and -1, fall to
// the last page.
TEST_F(FieldScreen, EachFieldBelongsToThePageThatHoldsIt) {
  struct Case {
    int fld, page;
  };
  const Case cases[] = {{0, 1},  {1, 1},  {2, 3},   {8, 3}, {9, 4},
                        {19, 4}, {20, 4}, {200, 4}, {-1, 4}};
  for (const Case& c : cases) EXPECT_EQ(setpage(0, c.fld), c.page) << "field " << c.fld;
}

class FieldScreenKeys : public FieldScreen {
 protected:
  // Runs the screen handler on a script of keys and returns the key that ended it. The script must
  // contain a key that leaves the screen.
  int run(const std::string& keys, int page) {
    int r = 0;
    scripted(keys, [&] { r = scr_hdlr(0, page); });
    return r;
  }
  // With auto_skip at 'N' the scripts leave a field by key, even one that two digits have filled.
  test::ScopedValue<char> skip_{auto_skip, 'N'};
};

TEST_F(FieldScreenKeys, EnterPastTheLastFieldReturnsTheEndOfPageKey) {
  eop_key = 43;
  ekey[0] = key::F10;
  // The second Enter leaves the page's last field and ends the handler with 43, before F10 is
  // read.
  EXPECT_EQ(run("c<Enter>ab<Enter><F10>", 1), 43);
  EXPECT_EQ(value(kDir), "c:\\" + std::string(17, ' ')) << "the entry was checked and completed";
  EXPECT_EQ(value(kText), "ab" + std::string(18, ' '));
  eop_key = 0;
  EXPECT_EQ(run("<Tab><Tab><Tab><F10>", 1), key::F10) << "without the key the cursor just wraps";
}

TEST_F(FieldScreenKeys, ARefusedEntryKeepsTheCursorOnItsField) {
  ekey[0] = key::F10;
  // 16 is refused, so the 7 goes into the same field and replaces the whole entry; had it only
  // overtyped the first digit, 76 would remain. Enter then accepts 7 and moves on to the next
  // colour.
  EXPECT_EQ(run("16<Enter>7<Enter>3<F10>", 4), key::F10);
  EXPECT_EQ(value(kColour), "7 ");
  EXPECT_EQ(value(kColour + 1), "3 ");
  ftbl[1] = 1;
  EXPECT_EQ(run("16<F1>", 4), key::F1) << "help leaves the field unchecked";
  EXPECT_EQ(value(kColour), "16");
}

TEST_F(FieldScreenKeys, PageKeysDrawTheOtherPage) {
  page_adv = 1;
  ekey[0] = key::F10;
  // Page 3 is drawn first so that row 11 shows the port field, which page 4 must then replace.
  scr_dsply(0, 3, 1);
  EXPECT_EQ(run("<PgDn>5<F10>", 3), key::F10);
  EXPECT_EQ(value(kColour), "5 ") << "the first field of page 4";
  EXPECT_EQ(row_text(5, 20, 21), "5 ");
  EXPECT_EQ(row_text(11, 20, 20), "_") << "page 4's seventh field where page 3 had the port";
}

}  // namespace
}  // namespace de91
