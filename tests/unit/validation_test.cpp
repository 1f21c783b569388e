/*
 * Tests the rules that validate applies to one form field, chosen by the field's label. The
 * fixture builds that field by hand in slot 0 of the shared dsupp table, points it at a local
 * value and calls validate. Each case compares the result, the value as validate left it and the
 * message read back from the status line. Some rules also depend on the shared filing status, so
 * it is set for each case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/forms.h"
#include "screen/screen.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

using test::ScopedValue;

constexpr int kStatusRow = 24;

std::string status_text(size_t n) {
  std::string s;
  // Messages start at column 3, and the mask keeps just the character of each screen cell.
  for (int c = 3; c < 3 + static_cast<int>(n); ++c)
    s += static_cast<char>(scr_getc(kStatusRow, c) & 0xFF);
  return s;
}

// Field 0 of a tax form laid out by hand in dsupp, with the rule's label and its value.
class Validation : public ::testing::Test {
 protected:
  Validation() : filstat_(fMA1.filstat, '1') {
    // dsupp is shared with the rest of the program, so the original field is kept and put back by
    // the destructor. Otherwise the slot would go on pointing at this fixture's label and at a
    // value that no longer exists.
    std::memcpy(&saved_field_, &dsupp[0], sizeof saved_field_);
    set_addr(1);
  }
  ~Validation() override { std::memcpy(&dsupp[0], &saved_field_, sizeof saved_field_); }

  // Validates `value` under `rule` (null: no label); the result, with the message shown or "".
  int run(const char* rule, void* value, int kind, int len, std::string& shown) {
    table1a& d = dsupp[0];
    d = table1a{};
    d.dcode = static_cast<uint8_t>(kind);
    d.len = static_cast<uint8_t>(len);
    d.uval = value;
    // The field stores only a pointer, so the text lives in a member that outlasts the call.
    // Labels are limited to seven characters.
    if (rule) std::snprintf(label_, sizeof label_, "%s", rule);
    d.label = rule ? label_ : nullptr;
    // The flag and the line are cleared first, so that a message from the case before cannot be
    // taken for a new one.
    errflag = 0;
    clear_status_line();
    int r = validate(1, 0);
    shown = errflag ? status_text(50) : "";
    // Cuts the padding blanks. If the text is all blank, the search gives npos, and adding 1 wraps
    // to 0, which erases the whole string.
    shown.erase(shown.find_last_not_of(' ') + 1);
    return r;
  }

  ScopedValue<char> filstat_;
  table1a saved_field_;
  char label_[8] = {};
};

// The first character of a table entry is not part of the text shown on the screen.
const char* msg(int n) { return msg_table[n] + 1; }

TEST_F(Validation, TextAndCharacterRules) {
  struct Case {
    const char* rule;
    const char* value;
    int expected;
    const char* after;  // the value after validation
    const char* shown;  // the message, "" for none
    char filstat = '1';
  };
  // For "EE" a blank is replaced by "1", and "2" is accepted only when the filing status is '2';
  // with '1' it gives message 21 instead of the general message 2. Letters are turned to upper
  // case even when the value is refused, as "y" becomes "Y". Rule names are case-sensitive: "UP"
  // changes the text and "up" does not. An unknown or missing label accepts the value unchanged.
  const Case cases[] = {
      {"EE", " ", 1, "1", ""},
      {"EE", "1", 1, "1", ""},
      {"EE", "2", 1, "2", "", '2'},
      {"EE", "2", 0, "2", msg(21)},
      {"EE", "3", 0, "3", msg(2), '2'},
      {"X", "x", 1, "X", ""},
      {"X", " ", 1, " ", ""},
      {"X", "_", 1, "_", ""},
      {"X", "y", 0, "Y", msg(2)},
      {"T", "_", 1, "_", ""},
      {"T", "3", 1, "3", ""},
      {"T", "4", 0, "4", msg(2)},
      {"1-3", "1", 1, "1", ""},
      {"1-3", "3", 1, "3", ""},
      {"1-3", " ", 0, " ", msg(2)},
      {"1-3", "4", 0, "4", msg(2)},
      {"1-4", "4", 1, "4", ""},
      {"1-4", "5", 0, "5", msg(2)},
      {"1-4", "_", 0, "_", msg(2)},
      {"P4", "nra        ", 1, "NRA        ", ""},
      {"P4", "Applied    ", 1, "APPLIED    ", ""},
      {"P4", "ssa205(c)  ", 1, "SSA205(C)  ", ""},
      {"P4", "123-45-6789", 1, "123-45-6789", ""},
      {"P4", "12345678   ", 1, "12345678   ", ""},
      {"P4", "123-45-678a", 0, "123-45-678A", msg(2)},
      {"P4", "nrax       ", 0, "NRAX       ", msg(2)},
      {"P4", "          z", 1, "          Z", ""},
      {"P4", "           ", 1, "           ", ""},
      {"UP", "ma", 1, "MA", ""},
      {"up", "ma", 1, "ma", ""},
      {"17a", "x", 1, "x", ""},
      {nullptr, "x", 1, "x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule ? c.rule : "(no label)") + " '" + c.value + "'");
    fMA1.filstat = c.filstat;
    // The rules write into the value, so each case needs its own writable copy.
    char value[16];
    std::snprintf(value, sizeof value, "%s", c.value);
    int len = static_cast<int>(std::strlen(c.value));
    std::string shown;
    // One-character values are laid out as kind 1 and longer ones as kind 0.
    EXPECT_EQ(run(c.rule, value, len == 1 ? 1 : 0, len, shown), c.expected);
    EXPECT_STREQ(value, c.after);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(Validation, DateRules) {
  struct Case {
    const char* rule;
    const char* value;
    int expected;
    const char* shown;
  };
  // Blank dates and the exact text "See Stmt" pass, but its lower-case form does not. Each part
  // needs two digits, so "1-1-92" is refused. DT1 refuses 12-31-90 with message 35 and DT2 refuses
  // 12-31-91 with 36. An impossible date gives message 31 under DT1 too.
  const Case cases[] = {
      {"MDY", "12-31-91", 1, ""},
      {"MDY", "01/01/92", 1, ""},  // the separators are not looked at
      {"MDY", "See Stmt", 1, ""},
      {"MDY", "        ", 1, ""},
      {"MDY", "13-01-92", 0, msg(31)},
      {"MDY", "01-32-92", 0, msg(31)},
      {"MDY", "00-10-92", 0, msg(31)},
      {"MDY", "01-01-00", 0, msg(31)},
      {"MDY", "1-1-92  ", 0, msg(31)},
      {"MDY", "01-01-9 ", 0, msg(31)},
      {"MDY", "see stmt", 0, msg(31)},
      {"DT1", "12-31-90", 0, msg(35)},
      {"DT1", "01-01-91", 1, ""},
      {"DT1", "        ", 1, ""},
      {"DT1", "See Stmt", 1, ""},
      {"DT1", "13-01-91", 0, msg(31)},
      {"DT2", "12-31-91", 0, msg(36)},
      {"DT2", "01-01-92", 1, ""},
      {"DT2", "06-30-99", 1, ""},
      {"DT2", "        ", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " '" + c.value + "'");
    char value[9];
    // Copies nine bytes, so each value in the table must be exactly eight characters plus its NUL.
    std::memcpy(value, c.value, sizeof value);
    std::string shown;
    EXPECT_EQ(run(c.rule, value, 0, 8, shown), c.expected);
    EXPECT_STREQ(value, c.value) << "a date is never rewritten";
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(Validation, MonthAndDayNumbersHaveOnlyAnUpperBound) {
  struct Case {
    const char* rule;
    int16_t value;
    int expected;
  };
  // Zero and negative numbers pass; only 13 for a month and 32 for a day are refused.
  const Case cases[] = {{"mm", 0, 1},  {"mm", 12, 1}, {"mm", 13, 0}, {"mm", -5, 1},
                        {"dd", 31, 1}, {"dd", 32, 0}, {"dd", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.value));
    int16_t value = c.value;
    std::string shown;
    // Kind 3 is a numeric field, so uval points at a 16-bit integer here instead of text.
    EXPECT_EQ(run(c.rule, &value, 3, 2, shown), c.expected);
    EXPECT_EQ(shown, c.expected ? "" : msg(2));
  }
}

}  // namespace
}  // namespace de91
