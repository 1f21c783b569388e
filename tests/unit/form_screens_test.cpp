/*
 * Checks the forms list and the shipped screens of types 3 to 19 against tables of expected facts.
 * The screen tests call read_list once and then load for one type after another, in that order.
 * load replaces the descriptors in dsupp and the texts in tsupp, so the checks on a form must
 * finish before the next one is loaded. Field and text ranges come from the page tables of the
 * form, and dcode carries a type in its low four bits beside the kProtected flag.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "unit/shipped_form_screens.h"
#include "unit/shown_text.h"

namespace de91 {
namespace {

constexpr int kLIST = 18;

class FormScreens : public test::ShippedFormScreens {
 protected:
  // Loads the screen of type t into the form tables.
  static bool load(int t) {
    // Cleared first so that a failed load leaves no form marked as in memory; last_field reads the
    // form that frminmem names.
    frminmem = 0;
    set_addr(t);
    if (load_screen(t, "C:\\DE91.S91") != 1) return false;
    frminmem = t;
    return true;
  }
  static int last_field() { return form[frminmem].dsize; }
};

struct FormFacts {
  int type;
  const char* name;
  const char* longdesc;
  char worksheet;
  int maxcopy;
  // A count, so the last field number in dsize is one less: 46 fields give dsize 45.
  int fields;
  int pages;
};

constexpr FormFacts kForms[] = {
    {3, "MABD", "Schedules B and D 12% Income", 'N', 1, 46, 3},
    {4, "MAF625", "Other State Tax Credit 6.25%", 'Y', 1, 7, 1},
    {5, "MAF12", "Other State Tax Credit 12%", 'Y', 1, 7, 1},
    {6, "MAE1", "Sch E-1 Rents and Royalties", 'N', 1, 7, 1},
    {7, "MAE2", "Sch E-2 Partnership Income", 'N', 1, 9, 1},
    {8, "MAE3", "Sch E-3 Estates and Trusts", 'N', 1, 11, 1},
    {9, "MANTSL", "No Tax Status/Limited Income", 'Y', 1, 13, 1},
    {10, "MABDNR", "Schedules B and D (Form 1-NR)", 'N', 1, 46, 3},
    {11, "MARDNR", "Rental Deduction (Form 1-NR)", 'Y', 1, 14, 1},
    {12, "MAENR1", "Sch E-1 Rents (Form 1-NR)", 'N', 1, 5, 1},
    {13, "MAENR2", "Sch E-2 Partnerships (1-NR)", 'N', 1, 9, 1},
    {14, "MAENR3", "Sch E-3 Estates/Trusts (1-NR)", 'N', 1, 11, 1},
    {15, "MANTSLNR", "No Tax Status/Ltd Inc (1-NR)", 'Y', 1, 11, 1},
    {16, "MAEBED", "Employee Business Expenses", 'Y', 1, 11, 1},
    {17, "MA2210", "Form M-2210 Underpayment 1991", 'N', 1, 66, 3},
    {18, "LIST", "Supporting Detail List", 'N', 25, 99, 3},
    {19, "MAES", "1992 Estimated Tax Worksheet", 'Y', 1, 27, 2},
};

// The description limit of 30 leaves room for the header a list builds from it: 30, plus 6 for "
// Line ", plus 3 for the label makes 39 of 40 characters.
TEST_F(FormScreens, FormsListNamesEveryTypeWithItsDescriptionAndCopies) {
  ASSERT_TRUE(read_list());
  // The system entry and the main forms are checked for their list data alone here; their field
  // and page counts of 0 are not read.
  const FormFacts heads[] = {{0, "SYSTEM", "System screens", 'N', 1, 0, 0},
                             {1, "MA1", "Form 1 Resident Return 1991", 'N', 1, 0, 0},
                             {2, "MA1NR", "Form 1-NR Nonresident 1991", 'N', 1, 0, 0}};
  std::vector<FormFacts> all(std::begin(heads), std::end(heads));
  all.insert(all.end(), std::begin(kForms), std::end(kForms));
  for (const FormFacts& f : all) {
    SCOPED_TRACE(f.name);
    const table4& t = form[f.type];
    EXPECT_STREQ(t.name, f.name);
    EXPECT_STREQ(t.longdesc, f.longdesc);
    EXPECT_EQ(t.worksheet, f.worksheet);
    EXPECT_EQ(t.maxcopy, f.maxcopy);
    // The LIST header is the description, " Line " and a 3-character label, in 40 characters.
    EXPECT_LE(std::string(t.longdesc).size(), 30u);
    if (f.type >= 3) {
      EXPECT_GT(t.scroffset, 0) << "the form has a screen";
    }
  }
}

TEST_F(FormScreens, EveryFormHasItsFieldsOnPagesAPreparerCanWorkThrough) {
  ASSERT_TRUE(read_list());
  for (const FormFacts& f : kForms) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(load(f.type));
    const table4& t = form[f.type];
    EXPECT_EQ(t.dsize + 1, f.fields);
    EXPECT_EQ(t.lpg, f.pages);
    for (int p = 1; p <= t.lpg; ++p) {
      SCOPED_TRACE("page " + std::to_string(p));
      bool enterable = false;
      std::set<int> rows;
      // Fields dpg[p] up to but not including dpg[p + 1] belong to page p, so the table needs an
      // entry past the last page.
      for (int i = t.dpg[p]; i < t.dpg[p + 1]; ++i) {
        const table1a& d = dsupp[i];
        SCOPED_TRACE("field " + std::to_string(i));
        enterable = enterable || !(d.dcode & kProtected);
        rows.insert(d.drow);
        EXPECT_GE(d.drow, 3);
        EXPECT_LE(d.drow, 22);
        EXPECT_GE(d.dcol, 4) << "room for the marker column";
        // A length of 0 takes one column, so such a field may still stand in column 80: 80 + 1 - 1
        // = 80.
        EXPECT_LE(d.dcol + (d.len ? d.len : 1) - 1, 80);
      }
      EXPECT_TRUE(enterable);
      EXPECT_LE(rows.size(), 18u);
    }
  }
}

// Fields that offer F6 and the label each one gives the list it opens.
struct Support {
  int type;
  std::vector<std::pair<int, std::string>> lines;
};

TEST_F(FormScreens, ListsHangOnTheirLinesAndLabelsSelectFittingRules) {
  // The pairs are field number and label. A type with an empty list must offer no supporting form
  // on its fields.
  const Support cases[] = {
      {3, {{0, "1"}, {1, "2"}}},  {4, {{0, "1"}, {5, "6"}}},  {5, {{0, "1"}, {5, "6"}}},
      {6, {{0, "1a"}, {1, "1b"}}}, {7, {{0, "1"}}},            {8, {{0, "1"}}},
      {9, {}},                     {10, {{0, "1"}, {1, "2"}}}, {11, {}},
      {12, {{0, "1"}}},            {13, {{0, "1"}}},           {14, {{0, "1"}}},
      {15, {}},                    {16, {}},                   {17, {}},
      {18, {}},                    {19, {}},
  };
  ASSERT_TRUE(read_list());
  for (const Support& c : cases) {
    SCOPED_TRACE(form[c.type].name);
    ASSERT_TRUE(load(c.type));
    for (int i = 0; i <= last_field(); ++i) {
      SCOPED_TRACE("field " + std::to_string(i));
      std::string want_label;
      int want_sup = 0;
      for (const auto& [no, lbl] : c.lines) {
        if (no == i) {
          want_sup = kLIST;
          want_label = lbl;
        }
      }
      EXPECT_EQ(dsupp[i].supform, want_sup);
      if (want_sup) {
        EXPECT_EQ(label(i), want_label);
        // The low four bits hold the type: 5 is an amount, 0 text and 1 a one-character field.
        EXPECT_EQ(dsupp[i].dcode & 0x0F, 5) << "an amount";
        EXPECT_FALSE(dsupp[i].dcode & kProtected);
      } else if (!label(i).empty()) {
        // Any other label selects a check: boxes take X, dates one of the date rules.
        bool box = label(i) == "X" && (dsupp[i].dcode & 0x0F) == 1;
        // A date rule needs a text field of 8 characters, the length of 04-15-92.
        bool date = (label(i) == "DT1" || label(i) == "DT2" || label(i) == "MDY") &&
                    (dsupp[i].dcode & 0x0F) == 0 && dsupp[i].len == 8;
        EXPECT_TRUE(box || date) << label(i);
      }
    }
  }
}

// The page as its texts draw it, rows 1-25 by columns 1-80 (index 0 unused).
std::vector<std::string> draw_texts(int type, int page) {
  std::vector<std::string> rows(26, std::string(81, ' '));
  const table4& t = form[type];
  for (int i = t.tpg[page]; i < t.tpg[page + 1]; ++i) {
    const textitem& item = tsupp[i];
    int row = item_row(item), col = item.col;
    const std::string text = test::shown(item.text);
    EXPECT_GE(row, 3) << text;
    EXPECT_LE(row, 22) << text;
    EXPECT_LE(col + static_cast<int>(text.size()) - 1, 80) << text;
    // The row checks above report and go on, so a row outside the array has to be left out before
    // it is used as an index.
    if (row < 1 || row > 25) continue;
    // Clips at column 80: a text of 10 characters at column 75 would end at 84 and has its first 6
    // drawn.
    for (size_t k = 0; k < text.size() && col + k <= 80; ++k) rows[row][col + k] = text[k];
  }
  return rows;
}

TEST_F(FormScreens, MarkerColumnShowsCOnlyWhereATypedValueIsKept) {
  // Fields whose own flag keeps a typed value; every other marker column is blank.
  const std::pair<int, std::set<int>> overrides[] = {{17, {8, 9, 10, 21, 29, 52}}, {19, {13}}};
  ASSERT_TRUE(read_list());
  for (const FormFacts& f : kForms) {
    SCOPED_TRACE(f.name);
    // Stays empty for a type without an entry above, so its marker columns must be blank
    // throughout.
    std::set<int> marked;
    for (const auto& [type, fields] : overrides)
      if (type == f.type) marked = fields;
    ASSERT_TRUE(load(f.type));
    const table4& t = form[f.type];
    for (int p = 1; p <= t.lpg; ++p) {
      std::vector<std::string> rows = draw_texts(f.type, p);
      for (int i = t.dpg[p]; i < t.dpg[p + 1]; ++i) {
        const table1a& d = dsupp[i];
        SCOPED_TRACE("field " + std::to_string(i));
        const std::string& r = rows[d.drow];
        int width = d.len ? d.len : 1;
        EXPECT_EQ(r[d.dcol - 3], marked.count(i) ? 'C' : ' ');
        if (marked.count(i)) {
          EXPECT_FALSE(d.dcode & kProtected);
        }
        // Editing paints the cell before the field and the one after it.
        EXPECT_EQ(r.substr(d.dcol - 2, 2), "  ");
        EXPECT_EQ(r.substr(d.dcol, width), std::string(width, ' ')) << "no text under the field";
        if (d.dcol + width <= 80) {
          EXPECT_EQ(r[d.dcol + width], ' ');
        }
      }
    }
  }
}

// A page holds 33 fields: header, total and description, then 15 pairs of text and amount. With
// three pages that makes 99, and field k of a page is number 33 * p + k.
TEST_F(FormScreens, ListPagesRepeatTheHeaderAtTheSamePlaces) {
  ASSERT_TRUE(read_list());
  ASSERT_TRUE(load(kLIST));
  for (int p = 0; p < 3; ++p) {
    // dpg counts pages from 1, so the pages start at fields 0, 33 and 66.
    EXPECT_EQ(form[kLIST].dpg[p + 1], 33 * p);
    for (int k = 0; k < 33; ++k) {
      const table1a& d = dsupp[33 * p + k];
      const table1a& first = dsupp[k];
      SCOPED_TRACE("field " + std::to_string(33 * p + k));
      EXPECT_EQ(d.dcode, first.dcode);
      EXPECT_EQ(d.len, first.len);
      EXPECT_EQ(d.drow, first.drow) << "rows of every page alike";
      EXPECT_EQ(d.dcol, first.dcol);
    }
  }
  const int widths[] = {40, 11, 40, 30, 11};
  const int types[] = {0, 5, 0, 0, 5};
  // Five fields cover one of each kind: header, total, description, item text and item amount.
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(dsupp[k].len, widths[k]);
    EXPECT_EQ(dsupp[k].dcode & 0x0F, types[k]);
  }
  EXPECT_TRUE(dsupp[0].dcode & kProtected) << "the header is built when the list opens";
  EXPECT_TRUE(dsupp[1].dcode & kProtected) << "the total is computed";
}

}  // namespace
}  // namespace de91
