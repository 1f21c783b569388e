/*
 * Builds screen files and form lists byte by byte on a temporary drive C, loads them and checks
 * the global tables that result. The small helpers encode page marks, texts and fields, and
 * form_file puts the records behind a table of offsets. Form 0, the system screens, is read into
 * duser and tuser; the other forms go into dsupp and tsupp, and read_screen_offsets must have
 * stored their offsets in form[] first. load_screen reads a screen from its file, while load_forms
 * can also bring one back from a memory cache. The last tests cover the word dictionary and the
 * list of forms.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

using test::ResetDrivesAfter;
using test::ScopedEnv;
using test::ScopedValue;
using test::TempDrive;

// Record bytes, written the way the screen files hold them.
std::string page(int p) { return std::string{'-', static_cast<char>(p)}; }
// Row, column and type take a byte each and '\xFF' ends the text. Valid rows stop at 25, below the
// codes of '-' (45) and '~' (126), so a page mark or an end mark cannot be taken for a row.
std::string text(int row, int col, int type, const std::string& s) {
  return std::string{static_cast<char>(row), static_cast<char>(col), static_cast<char>(type)} +
         s + '\xFF';
}
// `tail` is what follows the length byte: nothing but the end byte, or a supporting form number
// and then perhaps a label before it. Passing an empty tail makes a field that is cut off.
std::string fld(int row, int col, int type, int len, const std::string& tail = "\xFF") {
  return std::string{static_cast<char>(row), static_cast<char>(col), static_cast<char>(type),
                     static_cast<char>(len)} +
         tail;
}

// A form screen file: the 20 offsets, then the records of types 1, 2, ... in order.
std::string form_file(const std::vector<std::string>& records) {
  // 20 offsets of 4 bytes make the 80-byte head, filled with zeros. An empty record keeps offset
  // 0, which stands for a form without a screen.
  std::string head(80, '\0'), body;
  for (size_t k = 0; k < records.size(); ++k) {
    if (records[k].empty()) continue;
    uint32_t off = static_cast<uint32_t>(80 + body.size());
    // Low byte first, and slot k belongs to form k + 1. The first record starts at 80; if it is 40
    // bytes long, the next offset is 120, written as 78 00 00 00 in hex.
    for (int b = 0; b < 4; ++b) head[4 * k + b] = static_cast<char>(off >> (8 * b) & 0xFF);
    body += records[k];
  }
  return head + body;
}

// Gives each test its own drive C, a memory block of its own for the screen cache and cleared form
// tables, since the loader keeps its state in globals that would otherwise carry over from test to
// test.
class ScreenLoader : public ::testing::Test {
 protected:
  ScreenLoader() : env_c_("DE91_DRIVE_C", c_.root()) {
    platform::drives_reset();
    platform::dos_chdir("C:\\");
    for (table4& t : form) t = table4{};
    // Labels start again at the beginning of their pool, no form is in front, and the drive flag
    // is blank, as before any screen has been found.
    lblptr = dlabel;
    frminmem = 0;
    drvflag = ' ';
    std::strcpy(screen, "T.S91");
  }
  // Loads the bytes as form 0 straight from the file and returns load_screen's result: 1 when
  // loaded, 0 when the record is refused.
  int load_system(const std::string& bytes) {
    c_.write("T.S91", bytes);
    return load_screen(0, "C:\\T.S91");
  }
  // A null label becomes a visible word, because a std::string cannot be made from a null pointer.
  std::string label(int i) const { return duser[i].label ? duser[i].label : "(none)"; }

  // The order of the members matters: c_ must exist before env_c_ takes its root, and block_
  // before base_ takes its address. Destruction runs the other way, so the block outlives the
  // pointer to it.
  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_;
  // Room for 20 bytes of system labels. A "DIR" label takes 4 with its end byte, so five fit and a
  // sixth does not.
  ScopedValue<uint16_t> reserve_{syslabel_size, 20};
  std::vector<uint8_t> block_ = std::vector<uint8_t>(64 * 1024);
  ScopedValue<uint8_t*> base_{mem_base, block_.data()};
  ScopedValue<uint32_t> start_{mem_start, 1};
  ScopedValue<uint32_t> avail_{mem_avail, 4000};
};

TEST_F(ScreenLoader, FieldItemsTakeTypeLengthSupportingFormAndLabel) {
  struct Case {
    std::string item;
    int dcode, len, supform;
    const char* label;
  };
  // As the cases show, type bit 0x10 comes out as 0x40, and the top bit of the length moves into
  // the code: type 0x15 with length 0x8C gives 0xC5 and length 12. Labels that follow a zero byte
  // need the explicit string size, and "\x12" stands apart from "17a" so that the digits do not
  // join the escape.
  const Case cases[] = {
      {fld(5, 10, 0x05, 11), 0x05, 11, 0, "(none)"},
      {fld(5, 10, 0x05, 11, "\x05\xFF"), 0x05, 11, 5, "(none)"},
      {fld(5, 10, 0x05, 11, "\x12" "17a\xFF"), 0x05, 11, 18, "17a"},
      {fld(5, 10, 0x00, 30, std::string("\0DIR\xFF", 5)), 0x00, 30, 0, "DIR"},
      {fld(5, 10, 0x15, 0x8C), 0xC5, 12, 0, "(none)"},
      {fld(5, 10, 0x0D, 3), 0x00, 3, 0, "(none)"},
      {fld(5, 10, 0x29, 0x80), 0x89, 0, 0, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.item));
    ASSERT_EQ(load_system(page(0) + c.item + "~"), 1);
    EXPECT_EQ(duser[0].drow, 5);
    EXPECT_EQ(duser[0].dcol, 10);
    EXPECT_EQ(duser[0].dcode, c.dcode);
    EXPECT_EQ(duser[0].len, c.len);
    EXPECT_EQ(duser[0].supform, c.supform);
    EXPECT_EQ(label(0), c.label);
    // dsize is the index of the last field, not a count, so one field gives 0.
    EXPECT_EQ(form[0].dsize, 0);
  }
}

TEST_F(ScreenLoader, TextItemsTakeClassAndChoiceFlag) {
  struct Case {
    int type, rowflag;
  };
  // The row fills the low five bits of rowflag and the flags lie above it. Type bit 0x10 gives 64,
  // 0x20 gives 128 and 0x40 gives nothing, while a low digit of B instead of A adds 32: type 0x2B
  // on row 7 gives 7 + 32 + 128.
  const Case cases[] = {
      {0x0A, 7}, {0x1A, 7 + 64}, {0x3A, 7 + 192}, {0x4A, 7}, {0x0B, 7 + 32}, {0x2B, 7 + 32 + 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_EQ(load_system(page(0) + text(7, 3, c.type, "Hello") + "~"), 1);
    EXPECT_EQ(tuser[0].rowflag, c.rowflag);
    EXPECT_EQ(tuser[0].col, 3);
    EXPECT_STREQ(tuser[0].text, "Hello");
  }
}

// dpg[p] and tpg[p] are the indexes of page p's first field and text, and the entry after the last
// page closes the range. Page 2 holds fields 0 and 1, so dpg[2] is 0 and dpg[3] is 2; an empty
// page has the same start as the one after it.
TEST_F(ScreenLoader, PagesCountFieldsAndItems) {
  // Page 1 is empty; the record ends at the end of the file without "~".
  std::string rec = page(0) + text(3, 1, 0x0A, "help") + page(1) + page(2) + fld(4, 4, 5, 11) +
                    text(4, 1, 0x0A, "a") + fld(5, 4, 5, 11) + page(3) + fld(6, 4, 0, 2);
  ASSERT_EQ(load_system(rec), 1);
  const table4& t = form[0];
  EXPECT_EQ(t.lpg, 3);
  EXPECT_EQ(t.dsize, 2);
  EXPECT_EQ(t.tsize, 1);
  EXPECT_EQ(t.dpg[1], t.dpg[2]) << "an empty page";
  EXPECT_EQ(t.dpg[2], 0);
  EXPECT_EQ(t.dpg[3], 2);
  EXPECT_EQ(t.dpg[4], 3);
  EXPECT_EQ(t.tpg[1], 1);
  // Text 0 is on page 0 and text 1 on page 2, so page 3 starts at index 2, one past the last text.
  EXPECT_EQ(t.tpg[3], 2);
  EXPECT_STREQ(tuser[1].text, "a");
}

// Takes the largest row, column and page that are allowed. The tables need an entry for page 26 as
// well, since it marks where page 25 ends.
TEST_F(ScreenLoader, ItemsAtTheScreensCornersAndTheLastPageAreRead) {
  std::string rec = page(0) + fld(1, 1, 5, 11) + text(25, 80, 0x0A, "end");
  for (int p = 1; p <= 25; ++p) rec += page(p);
  rec += fld(25, 80, 0, 1) + text(1, 1, 0x0A, "top") + "~";
  ASSERT_EQ(load_system(rec), 1);
  const table4& t = form[0];
  EXPECT_EQ(t.lpg, 25);
  EXPECT_EQ(t.dsize, 1);
  EXPECT_EQ(t.dpg[25], 1);
  EXPECT_EQ(t.dpg[26], 2);
  EXPECT_EQ(t.tpg[25], 1);
  EXPECT_EQ(t.tpg[26], 2);
  EXPECT_EQ(duser[0].drow, 1);
  EXPECT_EQ(duser[0].dcol, 1);
  EXPECT_EQ(duser[1].drow, 25);
  EXPECT_EQ(duser[1].dcol, 80);
  // item_row gives the bare row, which in rowflag shares its byte with the flag bits.
  EXPECT_EQ(item_row(tuser[0]), 25);
  EXPECT_EQ(tuser[0].col, 80);
  EXPECT_STREQ(tuser[1].text, "top");
}

// Each damaged record is loaded over a good one, and the good one must still be there afterwards.
// A loader that wrote into the tables before it had checked the whole record would fail here.
TEST_F(ScreenLoader, DamagedRecordsFailAndLeaveTheTablesAlone) {
  ASSERT_EQ(load_system(page(0) + text(3, 1, 0x0A, "kept") + fld(4, 4, 5, 11) + "~"), 1);
  std::string many_fields = page(0);
  for (int i = 0; i < 256; ++i) many_fields += fld(4, 4, 5, 11);
  std::string big_pool = page(0);
  for (int i = 0; i < 61; ++i) big_pool += text(3, 1, 0x0A, std::string(99, 'x'));
  std::string full_pool = page(0);
  // 60 texts of 99 characters and an end byte make 6000 bytes, which just fit. One more text, even
  // an empty one with its single end byte, is too much.
  for (int i = 0; i < 60; ++i) full_pool += text(3, 1, 0x0A, std::string(99, 'x'));
  std::string many_labels = page(0);
  for (int i = 0; i < 6; ++i) many_labels += fld(4, 4, 0, 1, std::string("\0DIR\xFF", 5));
  struct Case {
    const char* why;
    std::string rec;
  };
  const Case cases[] = {
      {"text cut off by the end of the file", page(0) + "\x03\x01\x0A" "abc"},
      {"field cut off after its length", page(0) + fld(4, 4, 5, 11, "")},
      {"label cut off", page(0) + fld(4, 4, 5, 11, "\x12" "17")},
      {"page above 25", page(26)},
      {"pages out of order", page(0) + page(2)},
      {"page repeated", page(0) + page(0)},
      {"first page not 0 or 1", page(3)},
      {"first page 2", page(2) + "~"},
      {"item before the first page", text(3, 1, 0x0A, "x") + "~"},
      {"row 0", page(0) + text(0, 1, 0x0A, "x") + "~"},
      {"row 26", page(0) + text(26, 1, 0x0A, "x") + "~"},
      {"column 0", page(0) + text(3, 0, 0x0A, "x") + "~"},
      {"column 81", page(0) + text(3, 81, 0x0A, "x") + "~"},
      {"page mark cut off by the end of the file", page(0) + "-"},
      {"first page mark cut off by the end of the file", "-"},
      {"supporting form out of range", page(0) + fld(4, 4, 5, 11, "\xC8\xFF")},
      {"256 fields", many_fields + "~"},
      {"text pool overflow", big_pool + "~"},
      {"empty text after a full pool", full_pool + text(3, 1, 0x0A, "") + "~"},
      {"labels over the system place", many_labels + "~"},
      {"no page at all", "~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(load_system(c.rec), 0);
    EXPECT_STREQ(tuser[0].text, "kept");
    EXPECT_EQ(form[0].dsize, 0);
  }
  // The full pool by itself does load, so the failure above comes from the one extra byte.
  EXPECT_EQ(load_system(full_pool + "~"), 1);
}

// The labels lie in one pool: a fixed place at its start, used again by each system file, and
// behind it the labels of the forms.
TEST_F(ScreenLoader, SystemFilesShareTheirLabelPlaceAndFormsKeepTheirs) {
  std::string one = page(0) + fld(4, 4, 0, 5, std::string("\0DIR\xFF", 5)) + "~";
  std::string two = page(0) + fld(4, 4, 0, 5, std::string("\0DIR\xFF", 5)) +
                    fld(5, 4, 0, 5, std::string("\0UP\xFF", 4)) + "~";
  ASSERT_EQ(load_system(one), 1);
  EXPECT_EQ(duser[0].label, dlabel);
  ASSERT_EQ(load_system(two), 1) << "a second system file with more labels";
  // "DIR" and its end byte take 4 bytes from the start of the pool. The second file therefore
  // wrote over the first one's label instead of adding to it.
  EXPECT_EQ(duser[1].label, dlabel + 4);

  std::string rec = page(1) + fld(4, 4, 5, 11, "\x12" "17a\xFF") + fld(5, 4, 5, 11, "\x12" "18\xFF");
  c_.write("DE91.S91", form_file({rec}));
  ASSERT_EQ(read_screen_offsets("C:\\DE91.S91"), 1);
  ASSERT_EQ(load_screen(1, "C:\\DE91.S91"), 1);
  EXPECT_EQ(form[1].labeloff, dlabel + syslabel_size) << "forms' labels follow the system place";
  char* after_first = lblptr;
  // "17a" and "18" take 4 and 3 bytes with their end bytes, which makes 7.
  EXPECT_EQ(after_first, dlabel + syslabel_size + 7);
  ASSERT_EQ(load_screen(1, "C:\\DE91.S91"), 1);
  EXPECT_EQ(lblptr, after_first) << "a reload writes the same labels in the same place";
  EXPECT_STREQ(dsupp[1].label, "18");

  // System labels are written again after the forms' labels are in place, to show that the two
  // areas do not overlap.
  ASSERT_EQ(load_system(two), 1);
  EXPECT_STREQ(dsupp[0].label, "17a") << "system labels never reach the forms' labels";
}

// Loading another form moves the screen in front into the cache, and loading the first one again
// brings it back without its file.
TEST_F(ScreenLoader, FormScreensMoveThroughTheCache) {
  std::string main = page(1) + text(2, 1, 0x0A, "main form") + fld(4, 4, 5, 11);
  std::string sched = page(1) + text(2, 1, 0x0A, "schedule") + fld(6, 6, 0, 8) + fld(7, 6, 0, 8);
  c_.write("DE91.S91", form_file({main + "~", "", sched + "~"}));
  ASSERT_EQ(read_screen_offsets("C:\\DE91.S91"), 1);
  int32_t value = 0;
  ASSERT_EQ(load_forms(1), 1);
  // Binds a field to a variable. The pointer has to survive the way into the cache and back, or
  // the field would lose its value.
  dsupp[0].uval = &value;
  ASSERT_EQ(load_forms(3), 1);
  EXPECT_EQ(frminmem, 3);
  EXPECT_STREQ(tsupp[0].text, "schedule");
  // A textseg other than 0 means that the screen has a place in the cache.
  EXPECT_NE(form[1].textseg, 0);

  c_.write("DE91.S91", "gone");  // from now on only the cache has the screens
  ASSERT_EQ(load_forms(1), 1);
  EXPECT_STREQ(tsupp[0].text, "main form");
  EXPECT_EQ(dsupp[0].uval, &value) << "a cached screen keeps its bound fields";
  EXPECT_EQ(form[1].dsize, 0);
  // By now both forms have been moved out once and own their space, so further changes between
  // them must not take more.
  uint32_t start_after = mem_start;
  ASSERT_EQ(load_forms(3), 1);
  EXPECT_STREQ(tsupp[0].text, "schedule");
  EXPECT_EQ(form[3].dsize, 1);
  ASSERT_EQ(load_forms(1), 1);
  EXPECT_EQ(mem_start, start_after) << "space is taken only once";
  EXPECT_EQ(load_forms(2), 0) << "a form without a screen";
  // A failed load leaves no form in front.
  EXPECT_EQ(frminmem, 0);
}

// The batch tool's reading: form screens without their texts, from a screen file held whole.
struct FormTextsDropped {
  // Sets the mode for one scope. The destructor turns texts on again even when a failed ASSERT
  // leaves the test early, so later tests are not affected.
  FormTextsDropped() { keep_form_texts(false); }
  ~FormTextsDropped() { keep_form_texts(true); }
};
struct ScreensHeld {
  // Holds the screen file at `path` in memory until the guard goes out of scope; passing a null
  // path lets it go.
  explicit ScreensHeld(const char* path) { hold_form_screens(path); }
  ~ScreensHeld() { hold_form_screens(nullptr); }
};

// Loads each record with and without texts. The fields must come out the same, and a record
// refused because of its texts must be refused in both modes, so texts still have to be checked
// when they are not kept.
TEST_F(ScreenLoader, FormScreensWithoutTextsKeepTheirFieldsAndFailAlike) {
  std::string big_pool = page(1);
  for (int i = 0; i < 66; ++i) big_pool += text(3, 1, 0x0A, std::string(99, 'x'));
  std::string many_texts = page(1);
  // Empty texts take one byte each, 256 in all, so it is their number and not the pool that makes
  // this record fail.
  for (int i = 0; i < 256; ++i) many_texts += text(3, 1, 0x0A, "");
  struct Case {
    const char* why;
    std::string rec;
    int loaded;
  };
  const Case cases[] = {
      {"texts, fields and labels on two pages",
       page(1) + text(2, 1, 0x0A, "Schedule") + fld(4, 4, 5, 11, "\x12" "17a\xFF") + page(2) +
           text(3, 1, 0x1B, "choice") + fld(5, 6, 0x80, 8) + "~",
       1},
      {"text cut off by the end of the file", page(1) + "\x03\x01\x0A" "abc", 0},
      {"text pool overflow", big_pool + "~", 0},
      {"256 texts", many_texts + "~", 0},
      {"row 0 in a text", page(1) + text(0, 1, 0x0A, "x") + "~", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    c_.write("DE91.S91", form_file({c.rec}));
    ASSERT_EQ(read_screen_offsets("C:\\DE91.S91"), 1);
    // Forgets where form 1 had its labels and sets the pool back, so that no case depends on the
    // labels of the one before.
    form[1].labeloff = nullptr;
    lblptr = dlabel + syslabel_size;
    ASSERT_EQ(load_screen(1, "C:\\DE91.S91"), c.loaded);
    if (!c.loaded) {
      FormTextsDropped dropped;
      EXPECT_EQ(load_screen(1, "C:\\DE91.S91"), 0);
      continue;
    }
    // Copied because the second load fills the same global tables. The field copy takes dsize + 1
    // entries, as dsize is the last index.
    const table4 full = form[1];
    std::vector<table1a> fields(dsupp, dsupp + full.dsize + 1);
    FormTextsDropped dropped;
    ASSERT_EQ(load_screen(1, "C:\\DE91.S91"), 1);
    // The last text index is -1 when there are no texts.
    EXPECT_EQ(form[1].tsize, -1);
    EXPECT_EQ(form[1].dsize, full.dsize);
    EXPECT_EQ(form[1].lpg, full.lpg);
    EXPECT_EQ(std::memcmp(form[1].dpg, full.dpg, sizeof full.dpg), 0);
    for (int i = 0; i <= full.dsize; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(dsupp[i].dcode, fields[i].dcode);
      EXPECT_EQ(dsupp[i].len, fields[i].len);
      EXPECT_EQ(dsupp[i].drow, fields[i].drow);
      EXPECT_STREQ(dsupp[i].label ? dsupp[i].label : "", fields[i].label ? fields[i].label : "");
    }
  }
}

// While a file is held, loads with the same path use the bytes kept in memory. The file is
// overwritten halfway through to tell the two sources apart.
TEST_F(ScreenLoader, HeldScreenFileIsReadOnceAndAsFarAsTheFileReaches) {
  std::string main = page(1) + text(2, 1, 0x0A, "main form") + fld(4, 4, 5, 11) + "~";
  std::string sched = page(1) + text(2, 1, 0x0A, "schedule") + fld(6, 6, 0, 8) + "~";
  std::string file = form_file({main, "", sched});
  // The final "~" is cut off, so the last record ends with the file and must still load.
  c_.write("DE91.S91", file.substr(0, file.size() - 1));  // the last record lacks its end
  ASSERT_EQ(read_screen_offsets("C:\\DE91.S91"), 1);
  // Set by hand, because form_file leaves this form's offset at 0. It points past the held bytes,
  // where the load must fail instead of reading on.
  form[4].scroffset = static_cast<int32_t>(file.size() + 10);  // beyond the file's end
  {
    ScreensHeld held("DE91.S91");
    ASSERT_EQ(load_screen(1, "DE91.S91"), 1);
    EXPECT_STREQ(tsupp[0].text, "main form");
    c_.write("DE91.S91", "gone");
    ASSERT_EQ(load_screen(3, "DE91.S91"), 1) << "the file's bytes as they were first read";
    EXPECT_STREQ(tsupp[0].text, "schedule");
    EXPECT_EQ(form[3].dsize, 0);
    EXPECT_EQ(load_screen(4, "DE91.S91"), 0) << "a record beyond the end";
    // The path is compared as given: with the drive in front it is not the held one, so the load
    // goes to the overwritten file and fails.
    EXPECT_EQ(load_screen(1, "C:\\DE91.S91"), 0) << "another path is read from its file";
  }
  EXPECT_EQ(load_screen(3, "DE91.S91"), 0) << "let go: read from the file again";
}

// screen_field copies one field, counted from 0, out of a form's screen wherever that lies.
// current_form_field also makes the form current, but neither changes which screen is in front.
TEST_F(ScreenLoader, ScreenFieldsAreReadWhereTheScreenIs) {
  std::string main = page(1) + fld(4, 4, 5, 11) + fld(5, 4, 0, 9) + "~";
  std::string sched = page(1) + fld(6, 6, 4, 8) + "~";
  c_.write("DE91.S91", form_file({main, "", sched}));
  ASSERT_EQ(read_screen_offsets("C:\\DE91.S91"), 1);
  ASSERT_EQ(load_forms(1), 1);
  ASSERT_EQ(load_forms(3), 1);
  table1a d;
  // Form 3 was loaded last, so form 1 can only be in the cache.
  ASSERT_TRUE(screen_field(1, 1, d)) << "from the cache";
  EXPECT_EQ(d.drow, 5);
  EXPECT_EQ(d.len, 9);
  EXPECT_EQ(frminmem, 3) << "the screen in front stays";
  ASSERT_TRUE(screen_field(3, 0, d)) << "from the front";
  EXPECT_EQ(d.drow, 6);
  EXPECT_FALSE(screen_field(1, 2, d)) << "no such field";
  EXPECT_FALSE(screen_field(2, 0, d)) << "a form without a screen";
  EXPECT_FALSE(screen_field(0, 0, d)) << "the system form";

  ASSERT_TRUE(current_form_field(1, 0, d));
  EXPECT_EQ(d.drow, 4);
  EXPECT_EQ(dataptr, &fMA1) << "the form is current";
  EXPECT_EQ(form[1].inuse, 1);
  EXPECT_EQ(frminmem, 3);
  // A failed call must leave the current form as it was, so dataptr still points at form 1's data.
  EXPECT_FALSE(current_form_field(2, 0, d));
  EXPECT_EQ(dataptr, &fMA1) << "nothing changed";
}

// With no memory left for the cache, form 1 gets no place in it (textseg stays 0) and is simply
// read from the file again when it is next wanted.
TEST_F(ScreenLoader, FullCacheMeansReadingAgain) {
  ScopedValue<uint32_t> none(mem_avail, 0);
  std::string main = page(1) + text(2, 1, 0x0A, "main form") + fld(4, 4, 5, 11) + "~";
  std::string sched = page(1) + text(2, 1, 0x0A, "schedule") + fld(6, 6, 0, 8) + "~";
  c_.write("DE91.S91", form_file({main, "", sched}));
  ASSERT_EQ(read_screen_offsets("C:\\DE91.S91"), 1);
  ASSERT_EQ(load_forms(1), 1);
  ASSERT_EQ(load_forms(3), 1);
  EXPECT_EQ(form[1].textseg, 0);
  ASSERT_EQ(load_forms(1), 1);
  EXPECT_STREQ(tsupp[0].text, "main form");
}

// The screen file lies only in the KORVU directory, so the load succeeds through the second place
// searched, and drvflag records that as 'B'.
TEST_F(ScreenLoader, FallbackDirectoryIsTriedAndRemembered) {
  c_.mkdir("KORVU");
  c_.write("KORVU/T.S91", page(0) + text(3, 1, 0x0A, "from the fallback") + "~");
  ASSERT_EQ(load_forms(0), 1);
  EXPECT_EQ(drvflag, 'B');
  EXPECT_STREQ(tuser[0].text, "from the fallback");
  EXPECT_EQ(form[0].inuse, 1);
  EXPECT_EQ(load_forms(0), 1) << "already loaded";

  // Cleared so that the next call really loads; with inuse set, load_forms would count the system
  // screen as present. The failed load must not set it again.
  form[0].inuse = 0;
  std::strcpy(screen, "NONE.S91");
  EXPECT_EQ(load_forms(0), 0);
  EXPECT_EQ(form[0].inuse, 0);

  c_.write("KORVU/DE91.S91", form_file({page(1) + text(2, 1, 0x0A, "fallback form") + "~"}));
  ASSERT_EQ(read_screen_offsets("C:\\KORVU\\DE91.S91"), 1);
  // Form screens follow the same fallback: DE91.S91 is in KORVU too, not in the root.
  ASSERT_EQ(load_forms(1), 1);
  EXPECT_STREQ(tsupp[0].text, "fallback form");
}

TEST(ScreenDictionary, CodesExpandToTheirWords) {
  struct Case {
    int code;
    const char* expected;
  };
  // The codes sit at the edges of the dictionary's ranges. 127 and 128 give words, as do 168 and
  // 171 to either side of a gap, while 169, 170, 176 and plain letters stand for themselves.
  const Case cases[] = {{127, "==>"},  {128, "line"}, {155, "Kestravonix"}, {168, "through"},
                        {169, "\xA9"}, {170, "\xAA"}, {171, "ate"},          {175, "with"},
                        {176, "\xB0"}, {'A', "A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The result lands in the global taxval, so it has to be read before the next call.
    expand_str(c.code);
    EXPECT_STREQ(taxval, c.expected);
  }
}

// Needs a drive but no screen memory, as these tests read the list of forms and the offsets
// without loading a screen.
class FormsList : public ::testing::Test {
 protected:
  FormsList() : env_c_("DE91_DRIVE_C", c_.root()) {
    platform::drives_reset();
    platform::dos_chdir("C:\\");
  }
  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_;
};

// A line's position in the list is its form type, so the second line fills form[1]. Lines may end
// with or without a carriage return, and the worksheet column keeps its first letter: "No" becomes
// 'N'.
TEST_F(FormsList, LinesGiveNameDescriptionWorksheetAndCopies) {
  c_.write("MAFORMS.S91",
           "SYSTEM,System screens,N,1,\r\nMA1,Form 1 Resident Return 1991,No,1,\n"
           "LIST,Supporting Detail List,N,25,\nLAST,Without a line feed,N,1,");
  ASSERT_EQ(read_forms_list("C:\\MAFORMS.S91"), 1);
  EXPECT_STREQ(form[0].name, "SYSTEM");
  EXPECT_STREQ(form[1].longdesc, "Form 1 Resident Return 1991");
  EXPECT_EQ(form[1].worksheet, 'N');
  EXPECT_EQ(form[1].maxcopy, 1);
  EXPECT_EQ(form[2].maxcopy, 25);
  EXPECT_STREQ(form[3].name, "") << "a last line without a line feed is not read";
}

// Two limits with different results: lines beyond the 20 forms are ignored and the read succeeds,
// but names that overflow their pool make it fail.
TEST_F(FormsList, LimitsOfTheListAreKept) {
  std::string many;
  for (int i = 0; i < 25; ++i) many += "F" + std::to_string(i) + ",Form,N,1,\n";
  c_.write("MANY.S91", many);
  ASSERT_EQ(read_forms_list("C:\\MANY.S91"), 1);
  EXPECT_STREQ(form[19].name, "F19");
  std::string long_names;
  // Each name takes 31 bytes with its end byte, so 11 names use 341 of the 350 bytes and the
  // twelfth no longer fits.
  for (int i = 0; i < 20; ++i) long_names += std::string(30, 'N') + ",D,N,1,\n";
  c_.write("LONG.S91", long_names);
  EXPECT_EQ(read_forms_list("C:\\LONG.S91"), 0) << "names over the 350-byte pool";
}

TEST_F(FormsList, InitFormsFindsTheFilesInTheProgramDirectory) {
  c_.mkdir("DE91");
  c_.write("DE91/MAFORMS.S91", "SYSTEM,System,N,1,\nMA1,Form 1,N,1,\n");
  c_.write("DE91/DE91.S91", form_file({page(1) + text(2, 1, 0x0A, "x") + "~"}));
  ASSERT_EQ(init_forms(), 1);
  // The first record follows directly on the 80-byte offset table.
  EXPECT_EQ(form[1].scroffset, 80);
  EXPECT_EQ(form[2].scroffset, 0);
  // Five bytes cannot hold the 80-byte table, so init_forms must fail although the forms list can
  // still be read.
  c_.write("DE91/DE91.S91", "short");
  EXPECT_EQ(init_forms(), 0) << "an offset table cut short";
}

}  // namespace
}  // namespace de91
