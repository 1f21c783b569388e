// The shipped printing and system options screen files, loaded by the real screen loader: the
// pages, fields and choices the program binds and acts on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "unit/screen_record.h"
#include "unit/shown_text.h"
#include "unit/system_screen_pages.h"

namespace de91 {
namespace {

namespace fs = std::filesystem;

// The longest function-key help text, which the help frame must hold from column 17.
constexpr int kLongestHelpText = 54;
// The set-up string is typed in 40 characters; the printer gets at most 40 bytes and a return.
constexpr size_t kSetupChars = 40;

using Window = test::ScreenWindow;
using test::field_count;
using test::hot_keys;
using test::window_of;

int shown_width(const char* text) { return static_cast<int>(test::shown(text).size()); }

// Offers a loader that tests call as often as they need, so one test can go through both files.
class ShippedSystemScreens : public test::SystemScreenTest {
 protected:
  // Returns void because ASSERT_EQ needs that. Overwriting is allowed since a test may load the
  // same file twice, and record 0 is cleared first so that nothing of the previous file remains in
  // it.
  void load_shipped(const char* name) {
    fs::copy_file(std::string(DE91_DATA_DIR) + "/" + name, c_.path(name),
                  fs::copy_options::overwrite_existing);
    use_screen_file(name);
    form[0] = table4{};
    ASSERT_EQ(load_screen(0, ("C:\\" + std::string(name)).c_str()), 1) << name;
    set_addr(0);
  }
};

TEST_F(ShippedSystemScreens, PagesHoldTheirFieldsAndChoices) {
  struct Page {
    int page, fields;
    const char* hot_keys;
  };
  struct File {
    const char* name;
    std::vector<Page> pages;
  };
  const File files[] = {
      {"MASCRN2.S91",
       {{0, 0, ""}, {1, 0, ""}, {2, 2, "1234Q"}, {3, 4, "1234Q"}, {4, 0, "123456Q"},
        {5, 55, ""}, {6, 0, "YN"}, {7, 1, ""}, {8, 10, ""}, {9, 0, "1234Q"}}},
      {"MASCRN3.S91",
       {{0, 0, ""}, {1, 0, ""}, {2, 0, "123Q"}, {3, 7, ""}, {4, 10, ""}, {5, 11, ""},
        {6, 0, ""}, {7, 1, ""}, {8, 0, ""}, {9, 13, ""}}},
  };
  for (const File& f : files) {
    load_shipped(f.name);
    EXPECT_EQ(form[0].lpg, f.pages.back().page) << f.name;
    for (const Page& p : f.pages) {
      SCOPED_TRACE(std::string(f.name) + " page " + std::to_string(p.page));
      EXPECT_EQ(field_count(p.page), p.fields);
      EXPECT_EQ(hot_keys(p.page), p.hot_keys);
    }
  }
  // The loop above ends with the options file in record 0, so the printing file has to be loaded
  // again before its choices are read.
  load_shipped("MASCRN2.S91");
  const char* kinds[] = {"Epson 9-pin", "Epson 24-pin", "IBM 9-pin",
                         "IBM 24-pin",  "HP Laserjet",  "HP Deskjet"};
  // A negative index would mean the page has no choice, and the loop below would then read before
  // the table.
  int first = first_choice(4);
  ASSERT_GE(first, 0);
  for (int k = 0; k < 6; ++k) {
    const char* text = tuser[first + k].text;
    // Skips the choice's key and the character after it to reach the name.
    EXPECT_STREQ(text + 2, kinds[k]) << "printer kind " << k + 1;
  }
}

TEST_F(ShippedSystemScreens, FieldsHoldWhatTheirSettingsHold) {
  struct Field {
    int page, k;
    char type;
    size_t width;
    bool shown_only, dir;
  };
  struct File {
    const char* name;
    std::vector<Field> fields;
  };
  std::vector<Field> grid, summary;
  // 55 is 11 codes of five bytes, each byte typed in three columns.
  for (int k = 0; k < 55; ++k) grid.push_back({5, k, 'I', 3, false, false});
  for (int k = 0; k < 13; ++k) summary.push_back({9, k, 'Z', 12, true, false});
  // The display fields hold the longest text the program puts there: "Epson 24-pin",
  // "Data Only; Substitute", "Default Codes", "LPT1" and 20 characters of the set-up string.
  std::vector<Field> printing = {
      {2, 0, 'A', 12, true, false},  {2, 1, 'A', 21, true, false},
      {3, 0, 'A', 12, true, false},  {3, 1, 'A', 13, true, false},
      {3, 2, 'A', 4, true, false},   {3, 3, 'A', 20, true, false},
      {7, 0, 'A', kSetupChars, false, false},
      {8, 0, 'B', 1, false, false}, {8, 1, 'B', 1, false, false},
      {8, 2, 'Y', 1, false, false}, {8, 3, 'B', 1, false, false},
      {8, 4, 'Y', 1, false, false}, {8, 5, 'Y', 1, false, false},
      {8, 6, 'Y', 1, false, false}, {8, 7, 'A', sizeof horiz_in - 1, false, false},
      {8, 8, 'A', sizeof vert_in - 1, false, false}, {8, 9, 'Y', 1, false, false}};
  printing.insert(printing.end(), grid.begin(), grid.end());
  // A width of sizeof - 1 ties the field to the buffer it fills and leaves room for the
  // terminating null. If a buffer changes size, the screen file has to change with it or this test
  // fails.
  std::vector<Field> options = {
      {3, 0, 'A', sizeof d_returns - 1, false, true},
      {3, 1, 'A', sizeof d_federal - 1, false, true},
      {3, 2, 'A', sizeof d_work - 1, false, true},
      {3, 3, 'Y', 1, false, false}, {3, 4, 'Y', 1, false, false},
      {3, 5, 'Y', 1, false, false}, {3, 6, 'B', 1, false, false},
      {5, 0, 'B', 1, false, false},
      {5, 1, 'A', sizeof prep_name - 1, false, false},
      {5, 2, 'A', sizeof prep_firm - 1, false, false},
      {5, 3, 'A', sizeof prep_addr - 1, false, false},
      {5, 4, 'A', sizeof prep_city - 1, false, false},
      {5, 5, 'A', sizeof prep_st - 1, false, false},
      {5, 6, 'A', sizeof prep_zip - 1, false, false},
      {5, 7, 'A', sizeof prep_eid - 1, false, false},
      {5, 8, 'A', sizeof prep_ssn - 1, false, false},
      {5, 9, 'A', sizeof prep_phone - 1, false, false},
      {5, 10, 'A', sizeof prep_efid - 1, false, false},
      {7, 0, 'A', sizeof fed_path - 1, false, true}};
  // All ten colour fields are as wide as str_bkgd, so they are expected to share its size.
  for (int k = 0; k < 10; ++k) options.push_back({4, k, 'A', sizeof str_bkgd - 1, false, false});
  options.insert(options.end(), summary.begin(), summary.end());
  const File files[] = {{"MASCRN2.S91", printing}, {"MASCRN3.S91", options}};
  for (const File& f : files) {
    load_shipped(f.name);
    for (const Field& e : f.fields) {
      SCOPED_TRACE(std::string(f.name) + " page " + std::to_string(e.page) + " field " +
                   std::to_string(e.k));
      // Must stop the test here: a position past the page's last field would pick up a field of
      // the next page.
      ASSERT_LT(e.k, field_count(e.page));
      const table1a& d = duser[form[0].dpg[e.page] + e.k];
      EXPECT_EQ(decode_type(d.dcode), e.type);
      EXPECT_EQ(d.len, e.width);
      EXPECT_EQ((d.dcode & kProtected) != 0, e.shown_only);
      // A field may have no label, so the pointer is tested before strcmp reads it.
      EXPECT_EQ(d.label != nullptr && std::strcmp(d.label, "DIR") == 0, e.dir);
    }
  }
  // The grid is bound code by code: the five bytes of a code fill one row from left to right.
  load_shipped("MASCRN2.S91");
  const table1a* cells = &duser[form[0].dpg[5]];
  // Byte b of a code is cell 5 * code + b, counting from 0: the second byte of code 3 is cell 16.
  // It must lie three rows below the first code and to the right of cell 15.
  for (int code = 0; code < 11; ++code)
    for (int b = 0; b < 5; ++b) {
      SCOPED_TRACE("code " + std::to_string(code) + " byte " + std::to_string(b + 1));
      EXPECT_EQ(cells[5 * code + b].drow, cells[0].drow + code);
      if (b > 0) {
        EXPECT_GT(cells[5 * code + b].dcol, cells[5 * code + b - 1].dcol);
      }
    }
}

TEST_F(ShippedSystemScreens, HelpFramesLeaveRoomForTheKeyLines) {
  for (const char* name : {"MASCRN2.S91", "MASCRN3.S91"}) {
    SCOPED_TRACE(name);
    load_shipped(name);
    Window w;
    ASSERT_TRUE(window_of(0, w));
    // The help text fills rows 3 to 12 from column 17, and its longest line ends in column 17 + 54
    // - 1 = 70. The frame must lie outside that block on all four sides, so the right edge is at
    // least 71.
    EXPECT_LT(w.top, 3);
    EXPECT_GT(w.bottom, 12);
    EXPECT_LT(w.left, 17);
    EXPECT_GT(w.right, 17 + kLongestHelpText - 1);
    // Starts after the window command, which draws no text of its own.
    for (int i = form[0].tpg[0] + 1; i < form[0].tpg[1]; ++i) {
      int row = item_row(tuser[i]);
      if (row >= 3 && row <= 12) {
        // Column plus width is the first column after the item, so the item ends by column 15 and
        // column 16 stays blank before the help text.
        EXPECT_LT(tuser[i].col + shown_width(tuser[i].text), 17)
            << "an item on row " << row << " runs into the help text";
      }
    }
  }
}

TEST_F(ShippedSystemScreens, ItemsSitInsideTheirWindowAndTheWorkArea) {
  for (const char* name : {"MASCRN2.S91", "MASCRN3.S91"}) {
    load_shipped(name);
    for (int p = 0; p <= form[0].lpg; ++p) {
      // These edges stand for a page without a window: compared strictly, they allow rows 1 to 23
      // and columns 1 to 80. window_of leaves them untouched when it returns false.
      Window w{0, 0, 24, 81};
      bool framed = window_of(p, w);
      for (int i = form[0].tpg[p] + (framed ? 1 : 0); i < form[0].tpg[p + 1]; ++i) {
        const textitem& t = tuser[i];
        // The width is that of the expanded text, so last is the column where the drawn item
        // really ends.
        int row = item_row(t), last = t.col + shown_width(t.text) - 1;
        SCOPED_TRACE(std::string(name) + " page " + std::to_string(p) + " text " +
                     std::to_string(i - form[0].tpg[p]));
        EXPECT_TRUE(row > w.top && row < w.bottom);
        EXPECT_TRUE(t.col > w.left && last < w.right);
        // An item on the top row may reach column 65 but no further, as the clock starts in 66.
        if (row == 1) {
          EXPECT_LT(last, 66) << "the clock's columns";
        }
      }
      for (int i = form[0].dpg[p]; i < form[0].dpg[p + 1]; ++i) {
        const table1a& d = duser[i];
        SCOPED_TRACE(std::string(name) + " page " + std::to_string(p) + " field " +
                     std::to_string(i - form[0].dpg[p]));
        // Fields have tighter limits than texts: rows 1, 2 and 23 may hold text but no field, even
        // on a page without a frame.
        EXPECT_TRUE(d.drow >= 3 && d.drow <= 22);
        EXPECT_TRUE(d.drow > w.top && d.drow < w.bottom);
        // Editing draws a blank either side of the field.
        EXPECT_TRUE(d.dcol - 1 > w.left && d.dcol + d.len < w.right);
      }
    }
  }
}

TEST_F(ShippedSystemScreens, OptionPagesCheckOrderColoursAndDirectories) {
  load_shipped("MASCRN3.S91");
  // One buffer for each field, bound through uval so that check_input can read what was "typed".
  // With 40 bytes, a tested field can be at most 39 characters wide, as the null goes in at index
  // len.
  char values[kMaxScreenItems][40];
  for (int i = 0; i <= form[0].dsize; ++i) duser[i].uval = values[i];
  struct Case {
    int page, k;
    const char* typed;
    int accepted;
  };
  // Accepted and refused values sit side by side: colour 15 passes and 16 does not, " 7" passes
  // with its leading blank, and "1x" fails. Digits are refused as a directory in fields 3,0 and
  // 7,0, while the plain text field 5,1 takes "99".
  const Case cases[] = {
      {3, 6, "2", 1},  {3, 6, "5", 0},   {3, 6, " ", 0},   {3, 3, "N", 1},
      {3, 0, "9", 0},  {3, 2, "c", 1},   {4, 0, "15", 1},  {4, 0, "16", 0},
      {4, 9, " 7", 1}, {4, 9, "1x", 0},  {5, 1, "99", 1},  {7, 0, "9", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " field " + std::to_string(c.k) + " \"" +
                 c.typed + "\"");
    int fld = form[0].dpg[c.page] + c.k;
    // Fills the field with blanks to its full width before the typed characters go in, so a short
    // entry is padded on the right; the null then follows the last column.
    std::memset(values[fld], ' ', duser[fld].len);
    std::memcpy(values[fld], c.typed, std::strlen(c.typed));
    values[fld][duser[fld].len] = '\0';
    // Takes the index into duser, not the position on the page, which is why fld adds the page's
    // first field.
    EXPECT_EQ(check_input(fld, c.page), c.accepted);
  }
}

}  // namespace
}  // namespace de91
