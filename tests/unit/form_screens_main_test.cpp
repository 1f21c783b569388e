/*
 * Checks the shipped screens of the two main forms after loading them into the form tables. Each
 * test loops over kMainForms, loads the type and compares field descriptors in dsupp and texts in
 * tsupp with the expected counts, lists and markers. load has to succeed first, since both tables
 * hold the last screen loaded. Pages are drawn into plain rows by draw_texts, so a field's
 * position can index the text around it.
 */
#include <gtest/gtest.h>

#include <map>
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

constexpr int kMA1 = 1;
constexpr int kMA1NR = 2;

class MainFormScreens : public test::ShippedFormScreens {
 protected:
  // Reads the forms list and loads the screen of type t into the form tables.
  static bool load(int t) {
    // The forms list must be read before the screen. frminmem is set after a successful load, so a
    // failed one is not recorded as the form in memory.
    if (!read_list()) return false;
    set_addr(t);
    if (load_screen(t, "C:\\DE91.S91") != 1) return false;
    frminmem = t;
    return true;
  }
};

// The texts of a page as they are drawn, rows 0-25 by columns 0-80.
std::vector<std::string> draw_texts(int type, int page) {
  // One spare row and column let screen positions, which count from 1, index the rows directly.
  std::vector<std::string> rows(26, std::string(81, ' '));
  const table4& t = form[type];
  // tpg[page + 1] is one past the page's last text, so the entry after the last page is read too.
  for (int i = t.tpg[page]; i < t.tpg[page + 1]; ++i) {
    const textitem& item = tsupp[i];
    const std::string text = test::shown(item.text);
    int row = item_row(item);
    EXPECT_TRUE(row >= 3 && row <= 22) << "row " << row << ": " << text;
    EXPECT_LE(item.col + static_cast<int>(text.size()) - 1, 80) << text;
    for (size_t k = 0; k < text.size() && item.col + k <= 80; ++k) rows[row][item.col + k] = text[k];
  }
  return rows;
}

struct MainForm {
  int type;
  int fields;
  std::set<int> kept;                // lines whose "C" keeps a typed value
  std::map<int, std::string> lists;  // lines that take an itemised list, with their labels
};

const MainForm kMainForms[] = {
    {kMA1,
     137,
     {58, 60, 83},
     {{15, "2"}, {16, "3"}, {18, "5"}, {24, "10"}, {34, "11"}, {39, "13"}, {40, "14"},
      {41, "15"}, {58, "17a"}, {118, "51"}}},
    {kMA1NR,
     120,
     {81},
     {{17, "4"}, {24, "10"}, {26, "11a"}, {49, "15"}, {50, "16"}, {51, "17a"}, {101, "50"}}},
};

TEST_F(MainFormScreens, EightPagesInTheWorkAreaEachWithAnEnterableField) {
  for (const MainForm& m : kMainForms) {
    SCOPED_TRACE("type " + std::to_string(m.type));
    ASSERT_TRUE(load(m.type));
    const table4& t = form[m.type];
    EXPECT_EQ(t.dsize + 1, m.fields);
    ASSERT_EQ(t.lpg, 8);
    for (int p = 1; p <= t.lpg; ++p) {
      SCOPED_TRACE("page " + std::to_string(p));
      draw_texts(m.type, p);
      bool enterable = false;
      std::set<int> rows;
      for (int i = t.dpg[p]; i < t.dpg[p + 1]; ++i) {
        const table1a& d = dsupp[i];
        SCOPED_TRACE("field " + std::to_string(i));
        enterable = enterable || !(d.dcode & kProtected);
        rows.insert(d.drow);
        EXPECT_TRUE(d.drow >= 3 && d.drow <= 22);
        // The marker stands three columns before the field, so column 4 puts it in column 1.
        EXPECT_GE(d.dcol, 4) << "room for the marker column";
        EXPECT_LE(d.dcol + d.len - 1, 80);
      }
      EXPECT_TRUE(enterable);
      EXPECT_LE(rows.size(), 18u);
    }
  }
}

TEST_F(MainFormScreens, SupportingFormsHangOnTheAttachLinesAndListsOnSums) {
  for (const MainForm& m : kMainForms) {
    SCOPED_TRACE("type " + std::to_string(m.type));
    std::map<int, int> want;
    // The 255 row ends the attach table and is no form. The lists are added afterwards, and a
    // field without an entry in want must offer no supporting form.
    for (const ref_row& r : ref)
      if (r.supform != 255 && r.parent == m.type) want[r.field_no] = r.supform;
    for (const auto& [no, lbl] : m.lists) want[no] = kListForm;
    ASSERT_TRUE(load(m.type));
    for (int i = 0; i <= form[m.type].dsize; ++i) {
      SCOPED_TRACE("field " + std::to_string(i));
      const table1a& d = dsupp[i];
      EXPECT_EQ(d.supform, want.count(i) ? want[i] : 0);
      if (d.supform == 0) continue;
      EXPECT_FALSE(d.dcode & kProtected) << "F6 needs the cursor on the line";
      EXPECT_FALSE(label(i).empty());
      EXPECT_LE(label(i).size(), 3u) << label(i);
      if (m.lists.count(i)) {
        EXPECT_EQ(label(i), m.lists.at(i)) << "the line number ends the list's header";
      }
    }
  }
}

TEST_F(MainFormScreens, MarkerColumnShowsCOnlyWhereATypedValueIsKept) {
  for (const MainForm& m : kMainForms) {
    SCOPED_TRACE("type " + std::to_string(m.type));
    ASSERT_TRUE(load(m.type));
    const table4& t = form[m.type];
    for (int p = 1; p <= t.lpg; ++p) {
      std::vector<std::string> rows = draw_texts(m.type, p);
      for (int i = t.dpg[p]; i < t.dpg[p + 1]; ++i) {
        const table1a& d = dsupp[i];
        SCOPED_TRACE("field " + std::to_string(i));
        const std::string& r = rows[d.drow];
        bool kept = m.kept.count(i) > 0;
        // For a field at column 10 of width 11 the marker is in column 7, columns 8 and 9 are
        // blank, the field covers 10 to 20 and column 21 is blank.
        EXPECT_EQ(r[d.dcol - 3], kept ? 'C' : ' ');
        if (kept) {
          EXPECT_FALSE(d.dcode & kProtected);
        }
        // Editing paints the cell before the field and the one after it.
        EXPECT_EQ(r.substr(d.dcol - 2, 2), "  ");
        EXPECT_EQ(r.substr(d.dcol, d.len), std::string(d.len, ' ')) << "no text under the field";
        // A field that ends in column 80 has no cell after it to check.
        if (d.dcol + d.len <= 80) {
          EXPECT_EQ(r[d.dcol + d.len], ' ');
        }
      }
    }
  }
}

}  // namespace
}  // namespace de91
