/*
 * Runs data_entry() on a single field and compares the key it returns, the value it stored, the
 * text left on the screen and the bells it rang. A fixture replaces form type 1 with a one-field
 * form whose value lies in the fixture itself, and puts the global state back afterwards. Most
 * tests are tables of cases: define() sets the field up, type_into() draws its text and plays a
 * key script, and stored() and shown() read back the outcome.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/script_run.h"
#include "support/temp_drive.h"
#include "unit/read_back.h"

namespace de91 {
namespace {

using test::ScopedValue;

constexpr int kType = 1;
constexpr int kRow = 10, kCol = 20;
constexpr int kUnchanged = 777;

// The position in the letters is the kind code kept in the low four bits of dcode, so 'I' gives 3
// and '$' gives 5. The letter must be one of the ten, since strchr() gives null for another.
int kind_of(char letter) {
  const char* letters = "ABYIN$%Z@X";
  return static_cast<int>(std::strchr(letters, letter) - letters);
}

// Both ends are included. The low byte of a screen cell is its character, the high byte its
// attribute.
std::string row_text(int row, int left, int right) {
  std::string s;
  for (int c = left; c <= right; ++c) s += static_cast<char>(scr_getc(row, c) & 0xFF);
  return s;
}

int attr_at(int row, int col) { return (scr_getc(row, col) >> 8) & 0xFF; }

struct Entry {
  int result = 0;
  int bells = 0;  // up to the last dump
  std::vector<test::Screen> dumps;
};

// bells is counted from the screen dumps, so a case that expects a bell needs a <dump> in its keys
// after the ring. A negative result stands for a key that left the entry through the exit or
// function keys, such as -key::ESC.
struct Case {
  char type;
  int len;
  const char* before;  // the field as shown when the entry starts
  const char* keys;
  const char* stored;  // "777" or question marks: nothing stored
  const char* after = nullptr;  // the field as shown when the entry has ended; null: not checked
  int result = key::ENTER;
  int bells = 0;
  char whole = 'N';
  char skip = 'N';
};

// Field 0 of form type 1, laid out by hand in dsupp, drawn as the display would, and edited with
// the keys of a script. F12 ends an entry that does not end where the test expects.
class DataEntry : public ::testing::Test {
 protected:
  DataEntry() : saved_form_(form[kType]) {
    std::memcpy(saved_fields_, dsupp, sizeof saved_fields_);
    std::memcpy(saved_flags_, form_flags(kType), sizeof saved_flags_);
    // The form gets field 0 and no other; a later test relies on field 1 being refused.
    form[kType] = table4{};
    form[kType].lpg = 1;
    form[kType].dsize = 0;
    form[kType].dpg[2] = 1;
    // A field flag of 0 means no supporting form. With one attached, data_entry() would refuse the
    // typing that most of these tests depend on.
    std::memset(form_flags(kType), 0, kMaxScreenItems);
    set_addr(kType);
    clear_key();
    ekey[0] = key::ESC;
    ekey[1] = key::F12;
    // F10 is the one function key given an action, so the cases expect it to end an entry while F5
    // only rings.
    ftbl[10] = 9;
    scr_attr = c_clear;
    scr_scrup(0, 1, 1, 25, 80);
  }
  ~DataEntry() override {
    // The members that hold the scalar settings are put back after this body has run, so form and
    // fields are restored first.
    form[kType] = saved_form_;
    std::memcpy(dsupp, saved_fields_, sizeof saved_fields_);
    std::memcpy(form_flags(kType), saved_flags_, sizeof saved_flags_);
    clear_key();
  }

  // Text kinds start as question marks, the others as 777.
  void reset_value() {
    // The marker has to suit the width of the kind: the kinds below 'I' hold characters, 'I' holds
    // 16 bits, and those above it 32 bits. A value still equal to its marker shows that nothing
    // was stored.
    std::memset(value_, '?', sizeof value_);
    int kind = dsupp[0].dcode & 0x0F;
    if (kind == kind_of('I')) {
      int16_t v = kUnchanged;
      std::memcpy(value_, &v, sizeof v);
    } else if (kind > kind_of('I')) {
      int32_t v = kUnchanged;
      std::memcpy(value_, &v, sizeof v);
    }
    // A store has to set this to 0, so it starts at 1 to make the change visible.
    saved = 1;
  }

  // The flags go into the bits of dcode above the kind, for example kWindowColours. Each call also
  // resets the value and saved, so call it before type_into() when a test must start afresh.
  void define(char type, int len, uint8_t flags = 0) {
    table1a& d = dsupp[0];
    d = table1a{};
    d.drow = kRow;
    d.dcol = kCol;
    d.dcode = static_cast<uint8_t>(kind_of(type) | flags);
    d.len = static_cast<uint8_t>(len);
    d.uval = value_;
    reset_value();
  }

  // The text is drawn straight onto the screen and need not agree with the value behind it. With
  // "1234.00" shown over a value of 777, a result of 123400 proves that the screen text was
  // stored, and 777 that the value was left alone. The value is not reset here, so successive
  // calls build on each other.
  Entry type_into(const std::string& shown, const std::string& keys, int fld = 0) {
    scr_attr = c_data;
    scr_puts(kRow, kCol, shown.c_str());
    Entry e;
    FILE* dump = std::tmpfile();
    if (dump == nullptr) {
      ADD_FAILURE() << "no temporary file for the screen dumps";
      return e;
    }
    EXPECT_TRUE(platform::console_open_script(keys + "<F12>", dump));
    e.result = data_entry(fld);
    // The script is replaced before its dump file is read and closed, so that the console no
    // longer writes to it.
    platform::console_open_script("");
    const std::string text = test::read_back_and_close(dump);
    e.dumps = test::parse_dumps(text);
    // Each dump carries the bells rung since the one before, so the total is their sum.
    for (const test::Screen& s : e.dumps) e.bells += s.bells;
    return e;
  }

  // The value as text: A its width of characters, B and Y one, I and the 32-bit kinds a number.
  std::string stored() const {
    const table1a& d = dsupp[0];
    switch (decode_type(d.dcode)) {
      case 'A':
        // The length comes from the field; no terminator in the value is relied on.
        return std::string(value_, d.len);
      case 'B':
      case 'Y':
        return std::string(1, value_[0]);
      case 'I': {
        int16_t v;
        std::memcpy(&v, value_, sizeof v);
        return std::to_string(v);
      }
      default: {
        int32_t v;
        std::memcpy(&v, value_, sizeof v);
        return std::to_string(v);
      }
    }
  }

  std::string shown() const { return row_text(kRow, kCol, kCol + dsupp[0].len - 1); }

  // define() brings the marker value back for every case, and the two scoped settings end with the
  // call, so the rows of a table do not influence each other.
  void check(const Case& c) {
    SCOPED_TRACE(std::string(1, c.type) + " field \"" + c.before + "\", keys " + c.keys +
                 (c.whole == 'Y' ? ", whole dollars" : "") + (c.skip == 'Y' ? ", auto-skip" : ""));
    define(c.type, c.len);
    ScopedValue<char> whole(whole_dol, c.whole);
    ScopedValue<char> skip(auto_skip, c.skip);
    std::string before = c.before;
    // The shown text must cover the full width, or characters of the previous case would remain on
    // the screen to its right.
    before.resize(static_cast<size_t>(c.len), ' ');
    Entry e = type_into(before, c.keys);
    EXPECT_EQ(e.result, c.result);
    EXPECT_EQ(stored(), c.stored);
    if (c.after) {
      EXPECT_EQ(shown(), c.after);
    }
    EXPECT_EQ(e.bells, c.bells);
  }


  // uval points here for the numeric kinds too, hence the alignment of an int32_t.
  alignas(int32_t) char value_[96];
  ScopedValue<char> skip_{auto_skip, 'N'};
  ScopedValue<char> whole_{whole_dol, 'N'};
  // Insert mode outlives an entry by design, so without this reset one test would change how the
  // next one types.
  ScopedValue<int> insert_{insert_mode, 0};
  ScopedValue<int> saved_{saved, 1};
  ScopedValue<int> errflag_{errflag, 0};
  ScopedValue<int> frminmem_{frminmem, kType};
  ScopedValue<int> page_adv_{page_adv, 0};

 private:
  table4 saved_form_;
  table1a saved_fields_[kMaxScreenItems];
  uint8_t saved_flags_[kMaxScreenItems];
};

TEST_F(DataEntry, TypedAmountsAreStoredInHundredths) {
  // A character typed as the first key clears the old text, so 5 on "1234.00" gives 500
  // hundredths; after <Right> it overtypes, so 9 gives 1934.00. A third decimal is cut off: 1.555
  // is stored as 155. With whole dollars on, $ and Z round halves away from zero, -9.5 becoming
  // -1000, while % and @ keep their decimals. X drops the cents in either mode. A result too wide
  // for the field shows stars and stores 0: 99.50 rounds to 100.00, six characters in a field of
  // five.
  const Case cases[] = {
      {'$', 7, "1234.00", "5<Enter>", "500", "   5.00"},
      {'$', 7, "1234.00", "<Right>9<Enter>", "193400", "1934.00"},
      {'$', 10, "", "1.5<Enter>", "150", "      1.50"},
      {'$', 10, "", "1.555<Enter>", "155", "      1.55"},
      {'$', 10, "", "-3<Enter>", "-300", "     -3.00"},
      {'$', 10, "", "7-<Enter>", "-700"},
      {'$', 10, "", "$12<Enter>", "1200", "    $12.00"},
      {'$', 10, "", "12.50<Enter>", "1300", "     13.00", key::ENTER, 0, 'Y'},
      {'$', 10, "", "12.49<Enter>", "1200", "     12.00", key::ENTER, 0, 'Y'},
      {'$', 10, "", "12.5<Enter>", "1300", "     13.00", key::ENTER, 0, 'Y'},
      {'Z', 10, "", "-9.5<Enter>", "-1000", "    -10.00", key::ENTER, 0, 'Y'},
      {'%', 10, "", "12.50<Enter>", "1250", "     12.50", key::ENTER, 0, 'Y'},
      {'@', 10, "", "3.5<Enter>", "350", "      3.50", key::ENTER, 0, 'Y'},
      {'X', 10, "", "250.75<Enter>", "25000", "      250."},
      {'X', 10, "", "1234<Enter>", "123400", "     1234."},
      {'N', 6, "", "1250<Enter>", "1250", "  1250"},
      {'$', 5, "", "12345<Enter>", "0", "*****"},
      {'X', 5, "", "12345<Enter>", "0", "*****"},
      {'$', 5, "", "99.50<Enter>", "0", "*****", key::ENTER, 0, 'Y'},
      {'$', 10, "      5.00", "<Ctrl-End><Enter>", "0", "          "},
      {'$', 10, "", "1a 2<dump><Enter>", "1200", "     12.00", key::ENTER, 2},
      {'%', 10, "", "5$-<dump><Enter>", "500", "      5.00", key::ENTER, 2},
      {'N', 6, "", "1.5<dump><Enter>", "15", "    15", key::ENTER, 1},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(DataEntry, AmountsBeyondWhatTheValueHoldsAreRefusedLikeOnesTooWide) {
  const Case cases[] = {
      {'$', 11, "", "99999999.99<Enter>", "0", "***********"},
      {'$', 11, "", "21474836.48<Enter>", "0", "***********"},
      {'$', 11, "", "21474836.47<Enter>", "2147483647", "21474836.47"},
      {'$', 11, "", "21474836.50<Enter>", "0", "***********", key::ENTER, 0, 'Y'},
      {'$', 11, "", "21474836.49<Enter>", "2147483600", "21474836.00", key::ENTER, 0, 'Y'},
      {'Z', 12, "", "-21474836.48<Enter>", "0", "************"},
      {'Z', 12, "", "-21474836.47<Enter>", "-2147483647", "-21474836.47"},
      {'X', 11, "", "99999999999<Enter>", "0", "***********"},
      {'N', 10, "", "2147483648<Enter>", "0", "**********"},
      {'N', 10, "", "2147483647<Enter>", "2147483647", "2147483647"},
      {'I', 6, "", "32768<Enter>", "0", "******"},
      {'I', 6, "", "99999<Enter>", "0", "******"},
      {'I', 6, "", "32767<Enter>", "32767", " 32767"},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(DataEntry, EditingKeysWorkOnTheShownText) {
  // Backspace blanks a character without closing the gap, and in the first column it blanks the
  // one under the cursor; <Del> pulls the rest to the left. <Right> stops at the last column, so
  // five of them after the x put the y over the f. After <Right><Left><Left> the x clears the
  // field as a first key would. Underscores count as blanks, and a yes/no field rings for a 1 and
  // stores y as Y.
  const Case cases[] = {
      {'A', 6, "abcdef", "<BS><Right>x<Enter>", " xcdef"},
      {'A', 6, "abcdef", "<Right><Right><BS><Enter>", "a cdef"},
      {'A', 6, "abcdef", "<Right><Right><Del><Enter>", "abdef "},
      {'A', 6, "abcdef", "<Right><Right><Right><Ctrl-End><Enter>", "abc   "},
      {'A', 6, "abcdef", "<Right>x<Right><Right><Right><Right><Right>y<Enter>", "axcdey"},
      {'A', 6, "abcdef", "<Right><Left><Left>x<Enter>", "x     "},
      {'A', 6, "ab____", "<Right><Right>c<Enter>", "abc   ", "abc   "},
      {'A', 6, "abcdef", "x<dump><F5><dump><Enter>", "x     ", nullptr, key::ENTER, 1},
      {'A', 6, "abcdef", "<F5><dump><Enter>", "??????", "abcdef", key::ENTER, 1},
      {'I', 4, "12__", "<Right><Right>3<Enter>", "123", " 123"},
      {'I', 4, "____", "<Left><Enter>", "0"},
      {'B', 1, " ", "x<Enter>", "x"},
      {'Y', 1, "_", "1<dump>y<Enter>", "Y", "Y", key::ENTER, 1},
      {'Y', 1, "_", "Nn<Enter>", "N"},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(DataEntry, TheKeyThatEndedTheEntryIsReturnedAfterTheStore) {
  // With auto-skip on, filling the last column ends the entry as if Tab had been pressed. With it
  // off the cursor stays there, so in 1234 the 4 replaces the 3 and 124 is stored. PgDn rings and
  // the entry goes on unless page_adv is set.
  const Case cases[] = {
      {'N', 3, "", "123", "123", "123", key::TAB, 0, 'N', 'Y'},
      {'N', 3, "", "1234<Enter>", "124", "124", key::ENTER},
      {'Y', 1, "_", "y", "Y", "Y", key::TAB, 0, 'N', 'Y'},
      {'$', 10, "", "5<F10>", "500", "      5.00", -key::F10},
      {'$', 10, "", "5<Esc>", "500", nullptr, -key::ESC},
      {'$', 10, "", "5<Up>", "500", nullptr, key::UP},
      {'$', 10, "", "5<Shift-Tab>", "500", nullptr, key::SHIFT_TAB},
      {'$', 10, "", "5<PgDn><dump><Tab>", "500", nullptr, key::TAB, 1},
  };
  for (const Case& c : cases) check(c);
  page_adv = 1;
  check({'$', 10, "", "5<PgDn>", "500", nullptr, key::PGDN});
}

TEST_F(DataEntry, OnlyAChangedEntryIsStoredAndMarksTheReturnUnsaved) {
  define('$', 10);
  type_into("   1234.00", "<Enter>");
  EXPECT_EQ(stored(), "777") << "an untouched field keeps its value";
  EXPECT_EQ(saved, 1);
  // The value and saved still stand as the first entry left them, so both changes below come from
  // this entry.
  type_into("   1234.00", "<Left><Enter>");
  EXPECT_EQ(stored(), "123400") << "a cursor move re-stores the shown text";
  EXPECT_EQ(saved, 0);
}

TEST_F(DataEntry, InsertModeShiftsTheTextAndOutlivesTheEntry) {
  define('A', 6);
  Entry e = type_into("abcdef", "<Right><Ins>x<dump><Enter>");
  EXPECT_EQ(stored(), "axbcde") << "the last character of a full field is lost";
  // Dump rows are strings counted from 0 while screen columns count from 1, so offset 64 is column
  // 65.
  EXPECT_EQ(e.dumps.at(0).row(24).substr(64, 3), "INS");
  EXPECT_EQ(insert_mode, 1);
  type_into("abcdef", "<Right>y<Enter>");
  EXPECT_EQ(stored(), "aybcde") << "the next entry still inserts";
  e = type_into("abcdef", "<Ins><dump><Enter>");
  EXPECT_EQ(insert_mode, 0);
  EXPECT_EQ(e.dumps.at(0).row(24).substr(64, 3), "   ");
}

TEST_F(DataEntry, AFieldWithASupportingFormRefusesEveryChange) {
  define('$', 10);
  // Any attached form number blocks the field. The flag is set after define(), which does not
  // touch it.
  form_flags(kType)[0] = 3;
  Entry e = type_into("   1234.00", "5<dump><Left><BS><Enter>");
  EXPECT_EQ(e.result, key::ENTER);
  EXPECT_EQ(e.dumps.at(0).row(24).substr(2, 45), "Entry not permitted. Supporting form present.");
  // The dump comes right after the 5, so the bells of the later <Left> and <BS> are not in this
  // count.
  EXPECT_EQ(e.bells, 1);
  // Without the supporting form the <Left> alone would have stored 123400.
  EXPECT_EQ(stored(), "777");
  EXPECT_EQ(shown(), "   1234.00");
  EXPECT_EQ(saved, 1);
  // 0x80 carries the mark without a form number in the lower bits.
  form_flags(kType)[0] = 0x80;
  type_into("   1234.00", "5<Enter>");
  EXPECT_EQ(stored(), "500") << "the override mark alone does not block typing";
}

TEST_F(DataEntry, TheEditedFieldIsShownReversedWithTheCursorOnIt) {
  const struct {
    uint8_t flags;
    uint8_t editing, done;
  } cases[] = {{0, c_datareverse, c_data}, {kWindowColours, c_windowreverse, c_windowdata}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags ? "window colours" : "data colours");
    define('$', 6, c.flags);
    Entry e = type_into("  1.00", "4<dump-attr><Enter>");
    const test::Screen& during = e.dumps.at(0);
    // The field covers columns 20 to 25, but the colours also take one cell on either side. The
    // eight characters start at column 19: its blank, the 4, five blanks of the field and the
    // blank after it.
    EXPECT_EQ(during.row(kRow).substr(kCol - 2, 8), " 4      ");
    for (int col = kCol - 1; col <= kCol + 6; ++col) EXPECT_EQ(during.attr(kRow, col), c.editing) << col;
    EXPECT_TRUE(during.cursor_on);
    EXPECT_EQ(during.cursor_row, kRow);
    EXPECT_EQ(during.cursor_col, kCol + 1);
    EXPECT_EQ(shown(), "  4.00");
    for (int col = kCol - 1; col <= kCol + 6; ++col) EXPECT_EQ(attr_at(kRow, col), c.done) << col;
    int row, col, start;
    get_cursor_pos(row, col, start);
    EXPECT_EQ(start, 32) << "the cursor is hidden again";
  }
}

TEST_F(DataEntry, FieldsThatCannotBeEditedAreLeftAlone) {
  define('$', 10);
  dsupp[0].uval = nullptr;
  EXPECT_EQ(type_into("", "5<Enter>").result, key::ENTER) << "a field without a value";
  EXPECT_EQ(saved, 0);
  define('$', 0);
  saved = 1;
  EXPECT_EQ(type_into("", "5<Enter>").result, key::ENTER) << "a field of width 0";
  EXPECT_EQ(stored(), "777");
  EXPECT_EQ(saved, 1);
  define('$', 10);
  // The form has field 0 only, so 1 is the first number past its end, and kMaxScreenItems lies
  // past the whole table.
  for (int fld : {-1, 1, kMaxScreenItems}) {
    SCOPED_TRACE(fld);
    EXPECT_EQ(type_into("", "5<Enter>", fld).result, -key::ESC) << "a field the form does not have";
  }
  frminmem = 0;
  EXPECT_EQ(type_into("", "5<Enter>").result, -key::ESC) << "no form loaded";
  EXPECT_EQ(stored(), "777");
}

}  // namespace
}  // namespace de91
