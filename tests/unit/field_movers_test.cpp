/*
 * Checks how the cursor finds its next field on a form of several pages, and how a form is
 * emptied. FormTables lets a test build form type 1 field by field with add() and close each page
 * with end_page(); the calls must come in screen order, because fields are numbered as they are
 * added. FieldMovers adds a fixed layout of three pages that the cursor tests share. The movers
 * return field numbers, and a protected field is returned only when its page has nothing else.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/forms.h"
#include "screen/screen.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

constexpr int kType = 1;

// Form type 1 laid out by hand in dsupp; the tables are put back when the test ends.
class FormTables : public ::testing::Test {
 protected:
  // The form entry, the fields and the flags are copied before anything is cleared, as the
  // destructor restores the global tables from these copies. frminmem is set to type 1 for the
  // test, to match the fields placed in dsupp.
  FormTables() : saved_form_(form[kType]), frminmem_(frminmem, kType) {
    std::memcpy(saved_fields_, dsupp, sizeof saved_fields_);
    std::memcpy(saved_flags_, form_flags(kType), sizeof saved_flags_);
    form[kType] = table4{};
    set_addr(kType);
  }
  ~FormTables() override {
    form[kType] = saved_form_;
    std::memcpy(dsupp, saved_fields_, sizeof saved_fields_);
    std::memcpy(form_flags(kType), saved_flags_, sizeof saved_flags_);
  }
  void add(int row, bool is_protected, int kind = 5, int len = 10, void* value = nullptr) {
    // dsize is the number of the last field and not a count, so it is raised before use. The first
    // field added gets number 0.
    table1a& d = dsupp[++form[kType].dsize];
    d = table1a{};
    d.drow = static_cast<uint8_t>(row);
    d.dcol = 20;
    // The kind and the protection share one byte, with kProtected set on top of the kind.
    d.dcode = static_cast<uint8_t>(kind | (is_protected ? kProtected : 0));
    d.len = static_cast<uint8_t>(len);
    d.uval = value;
  }
  // Page p holds the fields added since the previous call.
  void end_page(int p) {
    form[kType].lpg = static_cast<uint8_t>(p);
    // dpg holds the first field of each page, so closing a page fixes where the next begins. After
    // six fields end_page(1) sets dpg[2] to 6; closing page 3 sets dpg[4] to 10, one past the last
    // field, which bounds the last page as well. Pages must be closed in rising order, since lpg
    // takes the latest number.
    form[kType].dpg[p + 1] = static_cast<uint8_t>(form[kType].dsize + 1);
  }

 private:
  table4 saved_form_;
  test::ScopedValue<int> frminmem_;
  table1a saved_fields_[kMaxScreenItems];
  uint8_t saved_flags_[kMaxScreenItems];
};

// Page 1: fields 0 to 5, page 2: 6 to 8, page 3: field 9 only, which is protected.
class FieldMovers : public FormTables {
 protected:
  // Page 1 begins and ends with a protected field and has another at 3. Fields 1 and 2 share row
  // 5, and 7 and 8 share row 6, which tells a move by line from a move by field.
  FieldMovers() {
    add(5, true);
    add(5, false);
    add(5, false);
    add(6, true);
    add(7, false);
    add(8, true);
    end_page(1);
    add(5, false);
    add(6, false);
    add(6, false);
    end_page(2);
    add(5, true);
    end_page(3);
  }
};

TEST_F(FieldMovers, CursorMovesStayOnThePageAndSkipProtectedFields) {
  enum Mover { first, last, next, prev, line };
  struct Case {
    Mover mover;
    int page, from, expected;
    const char* why;
  };
  // `from` plays no part for first and last. A move by line from field 1 passes 2, which is on the
  // same row, and 3, which is protected, and lands on 4.
  const Case cases[] = {
      {first, 1, 0, 1, "a protected first field is passed over"},
      {first, 2, 0, 6, "page 2"},
      {first, 3, 0, 9, "a page without an enterable field gives its first field"},
      {last, 1, 0, 4, "a protected last field is passed over"},
      {last, 2, 0, 8, "page 2"},
      {last, 3, 0, 9, "a page without an enterable field gives its first field"},
      {next, 1, 1, 2, "the next field"},
      {next, 1, 2, 4, "over a protected field"},
      {next, 1, 4, 1, "past the page's last field to its first"},
      {next, 2, 8, 6, "wrap after the table's last field"},
      {next, 3, 9, 9, "no enterable field on the page"},
      {prev, 1, 4, 2, "over a protected field"},
      {prev, 1, 1, 4, "before the first field to the last"},
      {prev, 2, 6, 8, "off the page to the page's last field"},
      {prev, 2, 8, 7, "the field before"},
      {line, 1, 1, 4, "over the same row and a protected field"},
      {line, 1, 4, 1, "off the page to its first field"},
      {line, 2, 6, 7, "the next row"},
      {line, 2, 7, 6, "past the table's last field to the page's first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": page " + std::to_string(c.page) + ", from " +
                 std::to_string(c.from));
    // No case expects -1, so a mover left out of the switch would fail.
    int got = -1;
    switch (c.mover) {
      case first: got = first_field(kType, c.page); break;
      case last: got = last_field(kType, c.page); break;
      case next: got = next_field(kType, c.page, c.from); break;
      case prev: got = prev_field(kType, c.page, c.from); break;
      case line: got = next_line(kType, c.page, c.from); break;
    }
    EXPECT_EQ(got, c.expected);
  }
}

// The results are fields, not pages: 6 is the first field of page 2. Going on from page 3 gives 1
// because field 0 is protected.
TEST_F(FieldMovers, PageMovesWrapAroundTheForm) {
  EXPECT_EQ(next_page(kType, 1), 6);
  EXPECT_EQ(next_page(kType, 3), 1) << "after the last page comes page 1";
  EXPECT_EQ(prev_page(kType, 2), 1);
  EXPECT_EQ(prev_page(kType, 1), 9) << "before page 1 comes the last page";
}

// A form type or page out of range gives 0. Field 0 is protected here and page 1 has enterable
// fields, so no ordinary search of that page would give this answer. A field out of range counts
// as being off the page, so next_field and next_line go to the first enterable field and
// prev_field to the last.
TEST_F(FieldMovers, BadArgumentsGiveAFieldNumberWithoutTouchingTheTables) {
  EXPECT_EQ(first_field(kFormTypes, 1), 0);
  EXPECT_EQ(next_field(-1, 1, 0), 0);
  EXPECT_EQ(last_field(kType, kMaxPages), 0);
  EXPECT_EQ(next_field(kType, 1, 200), 1) << "a field outside the table starts the page again";
  EXPECT_EQ(next_line(kType, 2, -5), 6);
  EXPECT_EQ(prev_field(kType, 1, 200), 4);
}

TEST_F(FormTables, EmptyingAFormGivesEveryTypeItsEmptyValue) {
  struct Value {
    // Aligned because init_input stores integers through the pointer; filled with '?' so that
    // bytes it leaves alone can be told apart.
    alignas(int32_t) char bytes[16];
  };
  const char* kinds = "ABYINS%Z@X";  // S stands for "$"
  Value values[10];
  for (int i = 0; i < 10; ++i) {
    std::memset(values[i].bytes, '?', sizeof values[i].bytes);
    // The kind is the index into `kinds`. Field 4 is protected and must be emptied like the
    // others.
    add(3 + i, i == 4, i, 4, values[i].bytes);
  }
  // Field 10 has no value behind it: init_input must pass over the null pointer and still clear
  // the field's flag.
  add(13, false, 5, 10, nullptr);
  end_page(1);
  uint8_t* flags = form_flags(kType);
  flags[0] = 3;
  flags[3] = 0x80;
  flags[10] = 0x85;
  init_input(kType);
  // The width is 4, so a text value needs five bytes, the last for the terminator.
  EXPECT_EQ(std::string(values[0].bytes, 5), std::string("    ") + '\0') << "A: its width in blanks";
  EXPECT_EQ(values[1].bytes[0], ' ') << "B";
  EXPECT_EQ(values[2].bytes[0], '_') << "Y";
  int16_t small;
  std::memcpy(&small, values[3].bytes, sizeof small);
  EXPECT_EQ(small, 0) << "I";
  EXPECT_EQ(values[3].bytes[2], '?') << "I is 16 bits";
  for (int i = 4; i < 10; ++i) {
    // The bytes are copied out because the buffer is a char array and not an int32_t object.
    int32_t v;
    std::memcpy(&v, values[i].bytes, sizeof v);
    EXPECT_EQ(v, 0) << kinds[i];
  }
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(flags[i], 0) << "flag of field " << i;
}

}  // namespace
}  // namespace de91
