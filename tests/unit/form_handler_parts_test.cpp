// The pieces of form editing that work on the return's tables: which forms may attach, the forms
// list, the tax summary and where a calculator result goes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "unit/screen_record.h"

namespace de91 {
namespace {

namespace fs = std::filesystem;

// Keeps the form and instance tables of the run as they were.
class FormHandlerParts : public test::SystemScreenTest {
 protected:
  // The whole table is copied as raw bytes, so saved_forms_ must have as many entries as form. Of
  // the instance table only row 0 is kept, the one row that start writes.
  FormHandlerParts() {
    std::memcpy(static_cast<void*>(saved_forms_), static_cast<const void*>(form), sizeof form);
    saved_main_ = actforms[0];
    saved_fMA1_ = fMA1;
  }
  ~FormHandlerParts() override {
    std::memcpy(static_cast<void*>(form), static_cast<const void*>(saved_forms_), sizeof form);
    actforms[0] = saved_main_;
    fMA1 = saved_fMA1_;
  }

  // Puts a shipped data file on the test's C drive, where the program opens it by its DOS path. It
  // has to happen before the call that reads the file.
  void ship(const char* name) {
    fs::copy_file(std::string(DE91_DATA_DIR) + "/" + name, c_.path(name),
                  fs::copy_options::overwrite_existing);
  }

  // A return whose main form is type main_form.
  static void start(int main_form) {
    // Begins at 1, so entry 0 keeps its state; a test that needs it changed does so itself.
    for (int t = 1; t < kFormTypes; ++t) form[t].inuse = 0;
    form[main_form].inuse = 1;
    actforms[0].aform = static_cast<uint8_t>(main_form);
  }

  table4 saved_forms_[kFormTypes];
  table5 saved_main_;
  xMA1 saved_fMA1_;
};

TEST_F(FormHandlerParts, OnlyFormsThatReachTheMainFormMayBeAdded) {
  struct Case {
    int main_form, t, expected;
  };
  // 0 lets the form be added and any other number refuses it. The same type can get both answers:
  // 3 is accepted under main form 1 but gives 27 under main form 2.
  const Case cases[] = {
      {1, 3, 0},   // Schedules B and D hang on Form 1
      {2, 10, 0},  // Schedules B and D (1-NR) on Form 1-NR
      {1, 10, 27}, {2, 3, 27},
      {1, 2, 23},  // the other main form
      {2, 1, 23},
      {1, kListForm, 25},  // reached only through F6
      {1, 1, 25},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("main form " + std::to_string(k.main_form) + ", type " + std::to_string(k.t));
    start(k.main_form);
    EXPECT_EQ(ok_to_add_form(k.t), k.expected);
  }
}

TEST_F(FormHandlerParts, AttachFieldsAreThoseOfTheRowsThatReachTheMainForm) {
  struct Case {
    int main_form, t, parent, first, last;
  };
  // Type 16 hangs on either main form but at different fields, 61 on the first and 55 on the
  // second, so the lookup has to follow the main form in use. A type with no way to it gives 0 for
  // all three results.
  const Case cases[] = {
      {1, 3, 1, 88, 89}, {1, 9, 1, 94, 97}, {1, 16, 1, 61, 61},
      {2, 16, 2, 55, 55}, {2, 3, 0, 0, 0},  {1, kListForm, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("main form " + std::to_string(k.main_form) + ", type " + std::to_string(k.t));
    start(k.main_form);
    // Starts at -1 because 0 is a real answer here: it must be written by the lookup, not left
    // over.
    int parent = -1, first = -1, last = -1;
    get_xref_ptr(k.t, &parent, &first, &last);
    EXPECT_EQ(parent, k.parent);
    EXPECT_EQ(first, k.first);
    EXPECT_EQ(last, k.last);
  }
}

TEST_F(FormHandlerParts, FormsListLeavesOutFormsWithoutAScreen) {
  ship("MASCRN1.S91");
  ship("MAFORMS.S91");
  ASSERT_EQ(read_forms_list("C:\\MAFORMS.S91"), 1);
  ASSERT_EQ(load_forms(0), 1);
  start(1);
  // Gives every type a screen offset, so the one set to 0 below is the only form the list may
  // leave out.
  for (int t = 1; t < kFormTypes; ++t) form[t].scroffset = 1;
  constexpr int kHidden = form_type_of("MAE2");
  form[kHidden].scroffset = 0;
  // The script captures the list as first drawn and then leaves it with Esc, so the first dump is
  // the one to examine.
  std::vector<test::Screen> dumps = scripted("<dump><Esc>", [] { choice_F8_forms(1); });
  ASSERT_FALSE(dumps.empty());
  const test::Screen& list = dumps[0];
  for (int t = 1; t < kFormTypes; ++t) {
    SCOPED_TRACE(form[t].longdesc);
    EXPECT_EQ(list.contains(form[t].longdesc), t != kHidden) << list.text();
  }
  // The rows follow the display order, down the left column first.
  EXPECT_NE(list.row(8).find(form[display_seq[0]].longdesc), std::string::npos) << list.row(8);
  EXPECT_NE(list.row(9).find(form[display_seq[1]].longdesc), std::string::npos) << list.row(9);
}

TEST_F(FormHandlerParts, TaxSummaryShowsTheThirteenFiguresOfItsReturn) {
  ship("MASCRN1.S91");
  ship("MASCRN3.S91");
  struct Case {
    int main_form;
    const char* figures[13];
  };
  // Every figure of fMA1 that either return shows gets its own value: 1.01, 2.02, ...
  int32_t xMA1::*const all[] = {&xMA1::line12, &xMA1::line22, &xMA1::line23, &xMA1::line31,
                                &xMA1::line32, &xMA1::line33, &xMA1::line38, &xMA1::line39,
                                &xMA1::line41, &xMA1::line49, &xMA1::line50, &xMA1::line54,
                                &xMA1::line55, &xMA1::refund, &xMA1::owe,    &xMA1::balancedue};
  const Case cases[] = {
      {1, {"1.01", "2.02", "4.04", "5.05", "6.06", "7.07", "8.08", "9.09", "11.11", "13.13",
           "14.14", "15.15", "16.16"}},
      {2, {"1.01", "3.03", "4.04", "5.05", "6.06", "7.07", "8.08", "9.09", "10.10", "12.12",
           "14.14", "15.15", "16.16"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("main form " + std::to_string(k.main_form));
    start(k.main_form);
    // Steps of 101 cents give each amount its own text: the first is 101, shown as 1.01, and the
    // eleventh is 1111, shown as 11.11.
    for (size_t i = 0; i < std::size(all); ++i) fMA1.*all[i] = static_cast<int32_t>(101 * (i + 1));
    form[0].inuse = 0;
    std::vector<test::Screen> dumps = scripted("<dump>x<dump>", [] { tax_summary(); });
    ASSERT_FALSE(dumps.empty());
    const test::Screen& s = dumps[0];
    for (int i = 0; i < 13; ++i) {
      SCOPED_TRACE(i);
      const std::string& row = s.row(6 + i);
      // Searches from the right, where the amount stands, so digits in the label cannot match
      // first. The blank required before it rules out the tail of a longer number.
      size_t end = row.rfind(k.figures[i]);
      ASSERT_NE(end, std::string::npos) << row;
      EXPECT_EQ(row.substr(end - 1, 1), " ") << row;
    }
    EXPECT_STREQ(screen, "MASCRN1.S91") << "the main system screens are back";
  }
}

TEST_F(FormHandlerParts, CalculatorResultsGoIntoAmountsAndWholeUnits) {
  struct Case {
    char type;
    int32_t result, stored;
    uint8_t flags = 0;  // the field's flag byte: a supporting instance, the override mark
  };
  // Type N stores whole units and drops the cents toward zero, so 1275 becomes 12 and -1275
  // becomes -12. Types %, @ and A take no result and keep the 7. Flag value 2 blocks the store,
  // alone or within 130, while 128 by itself does not.
  const Case cases[] = {{'$', 1275, 1275}, {'Z', -1275, -1275}, {'X', 5, 5},    {'N', 1275, 12},
                        {'N', -1275, -12}, {'%', 1275, 7},      {'@', 1275, 7}, {'A', 1275, 7},
                        {'$', 1275, 7, 2}, {'N', 1275, 7, 130}, {'$', 1275, 1275, 128}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.type) + " " + std::to_string(k.result) + " flags " +
                 std::to_string(k.flags));
    // Looks up the code whose decoded letter is the wanted type, so the cases need not know the
    // numbering. A failed search ends the test before duser points at a local variable.
    int code = 0;
    while (code < 10 && decode_type(code) != k.type) ++code;
    ASSERT_LT(code, 10);
    // The value a refused result must leave in place; no case has 7 as its result.
    int32_t value = 7;
    form[0].dsize = 3;
    duser[3] = table1a{};
    duser[3].dcode = static_cast<uint8_t>(code);
    duser[3].len = 12;
    duser[3].uval = &value;
    puser[3] = k.flags;
    store_calculator_result(0, 3, k.result);
    EXPECT_EQ(value, k.stored);
    // value goes out of scope with this pass of the loop, so the global field table must not keep
    // its address.
    duser[3].uval = nullptr;
    puser[3] = 0;
  }
  clear_message();
}

}  // namespace
}  // namespace de91
