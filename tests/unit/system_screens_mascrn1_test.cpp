// The shipped main system screen file, loaded by the real screen loader: the pages, fields and
// choices the program binds and acts on, and the room it needs for what it writes itself.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "screen/screen.h"
#include "unit/screen_record.h"
#include "unit/shown_text.h"
#include "unit/system_screen_pages.h"

namespace de91 {
namespace {

namespace fs = std::filesystem;

// The longest question asked on page 6 while this file is loaded (deleting tax returns).
constexpr int kLongestQuestion = 46;
// Form types the forms list can show (display_seq), and the longest description it puts in a row.
constexpr int kListedFormTypes = 19;
constexpr int kDescriptionChars = 30;

using Rect = test::ScreenWindow;
using test::field_count;
using test::hot_keys;
using test::shown;
using test::window_of;

// Loads the shipped file into record 0 before each test body. The result is kept in loaded_
// because gtest's ASSERT macros cannot be used in a constructor, so each test asserts it first,
// before it indexes the tables.
class MainSystemScreens : public test::SystemScreenTest {
 protected:
  MainSystemScreens() {
    fs::copy_file(std::string(DE91_DATA_DIR) + "/MASCRN1.S91", c_.path("MASCRN1.S91"),
                  fs::copy_options::overwrite_existing);
    loaded_ = load_screen(0, "C:\\MASCRN1.S91");
    set_addr(0);
  }
  // dpg holds running field indexes, so adding a field's position on the page to this gives its
  // place in duser.
  static int first_field(int page) { return form[0].dpg[page]; }
  int loaded_ = 0;
};

TEST_F(MainSystemScreens, PagesHoldTheirFieldsAndChoices) {
  ASSERT_EQ(loaded_, 1);
  struct Page {
    int page, fields;
    const char* hot_keys;
  };
  // Counts and keys come from the difference between neighbouring entries of dpg and tpg, so
  // checking page 24 also reads entry 25, the end of the last page.
  const Page pages[] = {
      {0, 0, ""},
      {1, 0, ""},
      {2, 0, "12456Q"},
      {3, 0, "1N23Q"},
      {4, 3, ""},
      {5, 0, "123"},
      {6, 0, "NY"},
      {7, 4, ""},
      {8, 80, ""},
      {9, 0, ""},
      {10, 71, ""},
      {11, 0, ""},
      {12, 14, ""},
      {13, 0, ""},
      {14, 0, "123Q"},
      {15, 1, ""},
      {16, 0, "123456789PQ"},
      {17, 0, ""},
      {18, 0, ""},
      {19, 0, ""},
      {20, 0, ""},
      {21, 0, ""},
      {22, 0, ""},
      {23, 0, ""},
      {24, 0, ""},
  };
  // lpg is the number of the last page, not a count: pages 0 to 24 make 25.
  EXPECT_EQ(form[0].lpg, 24);
  for (const Page& p : pages) {
    SCOPED_TRACE("page " + std::to_string(p.page));
    EXPECT_EQ(field_count(p.page), p.fields);
    EXPECT_EQ(hot_keys(p.page), p.hot_keys);
  }
}

TEST_F(MainSystemScreens, BoundFieldsHoldWhatTheyAreBoundTo) {
  ASSERT_EQ(loaded_, 1);
  struct Field {
    int page, k;
    char type;
    int width;
    bool shown_only;
    const char* what;
  };
  std::vector<Field> fields = {
      {4, 0, 'A', 25, false, "save directory"},
      {4, 1, 'A', 8, false, "file name"},
      {4, 2, 'A', 25, false, "description"},
      {7, 0, '$', 11, true, "memory"},
      {7, 1, '$', 11, true, "result"},
      {7, 2, 'A', 10, false, "entry"},
      {7, 3, 'B', 1, true, "pending operator"},
      {10, 0, 'A', 8, true, "return file name"},
      {12, 0, 'A', 30, true, "form description"},
      {15, 0, 'A', 25, false, "destination"},
  };
  // Each of the 16 rows takes five consecutive fields, so row 2 starts at field 10 and the list
  // fills all 80 fields of page 8.
  for (int r = 0; r < 16; ++r) {
    const Field row[] = {{8, 5 * r, 'B', 1, false, "mark"},
                         {8, 5 * r + 1, 'A', 8, true, "name"},
                         {8, 5 * r + 2, 'A', 8, true, "date"},
                         {8, 5 * r + 3, 'A', 5, true, "time"},
                         {8, 5 * r + 4, 'A', 25, true, "description"}};
    fields.insert(fields.end(), std::begin(row), std::end(row));
  }
  // Field 0 of this page is the return file name, which shifts every row by one: row 2 starts at
  // field 11, and 1 + 14 * 5 gives the page's 71 fields.
  for (int r = 0; r < 14; ++r) {
    const Field row[] = {{10, 1 + 5 * r, 'B', 1, false, "mark"},
                         {10, 2 + 5 * r, 'A', 30, true, "form description"},
                         {10, 3 + 5 * r, 'A', 8, true, "parent name"},
                         {10, 4 + 5 * r, 'A', 3, true, "line label"},
                         {10, 5 + 5 * r, 'A', 20, true, "identification"}};
    fields.insert(fields.end(), std::begin(row), std::end(row));
  }
  // The form description is field 0, so the 13 copies are fields 1 to 13.
  for (int r = 0; r < 13; ++r) fields.push_back({12, 1 + r, 'A', 20, true, "copy"});

  for (const Field& f : fields) {
    SCOPED_TRACE("page " + std::to_string(f.page) + " field " + std::to_string(f.k) + " (" +
                 f.what + ")");
    const table1a& d = duser[first_field(f.page) + f.k];
    EXPECT_EQ(decode_type(d.dcode), f.type);
    EXPECT_EQ(d.len, f.width);
    EXPECT_EQ((d.dcode & kProtected) != 0, f.shown_only);
  }
  // The rows of a list sit one per screen row, their fields left to right in binding order.
  struct List {
    int page, first, rows, per_row;
  };
  // The first member skips the single field that stands ahead of the list on pages 10 and 12; on
  // page 8 the list starts at once.
  for (const List& l : {List{8, 0, 16, 5}, List{10, 1, 14, 5}, List{12, 1, 13, 1}}) {
    for (int r = 0; r < l.rows; ++r) {
      SCOPED_TRACE("page " + std::to_string(l.page) + " row " + std::to_string(r));
      const table1a* row = &duser[first_field(l.page) + l.first + r * l.per_row];
      EXPECT_EQ(row[0].drow, duser[first_field(l.page) + l.first].drow + r);
      for (int k = 1; k < l.per_row; ++k) {
        EXPECT_EQ(row[k].drow, row[0].drow);
        // dcol + len is the first column after the previous field, and the strict comparison keeps
        // it blank: after a one-character mark in column 5 the next field starts in column 7 or
        // later.
        EXPECT_GT(row[k].dcol, row[k - 1].dcol + row[k - 1].len);
      }
    }
  }
  // Only directory fields carry DIR: the field screen checks every field so labelled as a path.
  for (int i = 0; i <= form[0].dsize; ++i) {
    // Both are field 0 of their page, the save directory and the copy destination. The loop
    // includes dsize itself, as it is the last index and not a count.
    bool dir = i == first_field(4) || i == first_field(15);
    EXPECT_EQ(duser[i].label != nullptr && std::strcmp(duser[i].label, "DIR") == 0, dir)
        << "field " << i;
    EXPECT_EQ(duser[i].supform, 0) << "field " << i;
  }
}

TEST_F(MainSystemScreens, CalculatorFieldsLieInsideItsWindow) {
  ASSERT_EQ(loaded_, 1);
  Rect w;
  ASSERT_TRUE(window_of(7, w));
  EXPECT_EQ(w.top, 8);
  EXPECT_EQ(w.left, 27);
  EXPECT_EQ(w.bottom, 20);
  EXPECT_EQ(w.right, 51);
  // The frame occupies the edge rows and columns, so all comparisons with it are strict. With the
  // right edge at 51, an 11-character field may start in column 39 at the latest: it ends in 49
  // and leaves 50 for the blank that editing paints.
  for (int k = 0; k < 4; ++k) {
    const table1a& d = duser[first_field(7) + k];
    SCOPED_TRACE("calculator field " + std::to_string(k));
    EXPECT_GT(d.drow, w.top);
    EXPECT_LT(d.drow, w.bottom);
    EXPECT_GT(d.dcol - 1, w.left);  // editing paints the cells before and after the field
    EXPECT_LT(d.dcol + d.len, w.right);
    EXPECT_TRUE(d.dcode & kWindowColours);
  }
}

TEST_F(MainSystemScreens, PromptQuestionIsTheFirstTextWithItsRowToItself) {
  ASSERT_EQ(loaded_, 1);
  const int first = form[0].tpg[6];
  const textitem& q = tuser[first];
  ASSERT_FALSE(item_is_choice(q));
  ASSERT_NE(q.text, nullptr);
  // A leading '@' would mark a window command, which is not text to be replaced by a question.
  EXPECT_NE(q.text[0], '@');
  // The widest question the program centres there.
  const int left = 40 - kLongestQuestion / 2, right = left + kLongestQuestion - 1;
  // A 46-character question runs from column 40 - 23 = 17 to column 62. Here end is one past the
  // item's last column, so an item on the same row must stop by column 15 or start at column 64 or
  // later, which leaves a blank on either side of the question.
  for (int i = first + 1; i < form[0].tpg[7]; ++i) {
    if (item_row(tuser[i]) != item_row(q)) continue;
    const int col = tuser[i].col, end = col + static_cast<int>(shown(tuser[i].text).size());
    EXPECT_TRUE(end < left || col - 1 > right) << "item " << i << " at column " << col;
  }
}

TEST_F(MainSystemScreens, FormsListHasThreeHeadingsThenARowPerFormType) {
  ASSERT_EQ(loaded_, 1);
  const int first = form[0].tpg[17], end = form[0].tpg[18];
  // The first of the three headings is the window command itself, which is why the heading check
  // below starts one item later. The rows then follow without a gap, 22 items in all.
  ASSERT_EQ(end - first, 3 + kListedFormTypes);
  Rect w;
  ASSERT_TRUE(window_of(17, w));
  for (int i = first + 1; i < first + 3; ++i)
    EXPECT_NE(shown(tuser[i].text).find_first_not_of(' '), std::string::npos) << "heading " << i;
  for (int i = first + 3; i < end; ++i) {
    SCOPED_TRACE("row item " + std::to_string(i));
    const textitem& t = tuser[i];
    // The program puts a description into the row's place: it must be stored blank, full width.
    EXPECT_EQ(std::string(t.text), std::string(kDescriptionChars, ' '));
    EXPECT_GT(t.col - 1, w.left);
    EXPECT_LT(t.col + kDescriptionChars, w.right);
    // Rows may share a screen line if two blank cells part them: a description in column 5 fills 5
    // to 34, so its neighbour starts in column 37 or later. The test is made in both directions
    // because either item may be the left one.
    for (int j = first + 3; j < end; ++j) {
      if (j == i || item_row(tuser[j]) != item_row(t)) continue;
      EXPECT_TRUE(tuser[j].col > t.col + kDescriptionChars + 1 ||
                  tuser[j].col + kDescriptionChars + 1 < t.col)
          << "overlaps row item " << j;
    }
  }
}

// Screens as the program composes them, and the cells the program writes into them itself.
TEST_F(MainSystemScreens, TextsAndFieldsLeaveRoomForWhatTheProgramWrites) {
  ASSERT_EQ(loaded_, 1);
  // Both ends of a reserved range are included.
  struct Reserved {
    int row, left, right;
    const char* what;
  };
  // Pages listed together are shown at the same time, so they share one map of occupied cells and
  // may not cover each other.
  struct Screen {
    std::vector<int> pages;
    std::vector<Reserved> reserved;
  };
  std::vector<Reserved> help_lines;
  for (int r = 3; r <= 12; ++r) help_lines.push_back({r, 17, 80, "help text"});
  const std::vector<Reserved> list_pages = {{22, 11, 14, "PGUP"}, {22, 17, 20, "PGDN"}};
  std::vector<Screen> screens = {
      {{0}, help_lines},
      {{1, 2}, {{1, 20, 80, "form description and clock"}}},
      {{1, 3}, {}},
      {{1, 4}, {}},
      {{5}, {}},
      {{6}, {}},
      {{7}, {}},
      {{10, 11}, list_pages},
      {{10, 13}, list_pages},
      {{10, 24}, list_pages},
      {{12}, {{22, 22, 25, "PGUP"}, {22, 28, 31, "PGDN"}}},
      {{14}, {}},
      {{15}, {{12, 19, 60, "copy progress"}, {13, 19, 60, "copy progress"}}},
      {{16}, {}},
      {{17}, {}},
  };
  // Page 8 holds only the list of returns; each of these pages is laid over it in turn and must
  // fit around the same fields.
  for (int heading : {9, 18, 19, 20, 21, 22, 23}) screens.push_back({{8, heading}, list_pages});

  for (const Screen& s : screens) {
    std::string name = "pages";
    for (int p : s.pages) name += " " + std::to_string(p);
    SCOPED_TRACE(name);
    // One extra row and column let the map be indexed by screen positions, which start at 1. An
    // empty string means the cell is free.
    std::vector<std::vector<std::string>> who(26, std::vector<std::string>(81));
    for (const Reserved& r : s.reserved)
      for (int c = r.left; c <= r.right; ++c) who[r.row][c] = r.what;
    for (int c = 1; c <= 80; ++c) who[24][c] = who[25][c] = "status line and key bar";
    // Claims one cell for a text or field. The bounds test must come first and return, since a
    // position off the screen would index outside the map. After a clash the newcomer is recorded
    // as the owner, so a later clash names the latest claimant.
    auto take = [&](int row, int col, const std::string& by) {
      if (row < 1 || row > 25 || col < 1 || col > 80) {
        ADD_FAILURE() << by << " off the screen at " << row << "," << col;
        return;
      }
      if (!who[row][col].empty())
        ADD_FAILURE() << by << " covers " << who[row][col] << " at " << row << "," << col;
      who[row][col] = by;
    };
    for (int p : s.pages) {
      Rect w;
      const bool framed = window_of(p, w);
      // In a framed page the first item is the window command, which is not drawn as text and must
      // not claim cells.
      for (int i = form[0].tpg[p] + (framed ? 1 : 0); i < form[0].tpg[p + 1]; ++i) {
        const textitem& t = tuser[i];
        // Stored text can be shorter than what is drawn: "<", a count of 20 and a character take
        // three bytes but 20 columns. Positions must therefore be counted in the expanded text.
        const std::string text = shown(t.text);
        const std::string by = "page " + std::to_string(p) + " text " + std::to_string(i);
        for (size_t k = 0; k < text.size(); ++k) {
          // Blanks claim nothing, so the padding of one text may lie over another page's text.
          if (text[k] == ' ') continue;
          const int col = t.col + static_cast<int>(k);
          take(item_row(t), col, by);
          if (framed &&
              (item_row(t) <= w.top || item_row(t) >= w.bottom || col <= w.left || col >= w.right))
            ADD_FAILURE() << by << " outside its window at column " << col;
        }
      }
      for (int f = form[0].dpg[p]; f < form[0].dpg[p + 1]; ++f) {
        const table1a& d = duser[f];
        const std::string by = "page " + std::to_string(p) + " field " + std::to_string(f);
        // A field of length 0 still claims one cell.
        for (int c = d.dcol; c < d.dcol + (d.len ? d.len : 1); ++c) take(d.drow, c, by);
        // dcol + len may equal the right edge, as the field's last cell is then the column just
        // inside it.
        if (framed &&
            (d.drow <= w.top || d.drow >= w.bottom || d.dcol <= w.left || d.dcol + d.len > w.right))
          ADD_FAILURE() << by << " outside its window";
      }
    }
  }
}

}  // namespace
}  // namespace de91
