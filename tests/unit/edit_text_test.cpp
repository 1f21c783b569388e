/*
 * Checks the routines that edit a field's text in place, where the buffer's width must never
 * change. Tables of typed text and expected result cover the shaping of amounts by edit_str and
 * edit_Xfld, and a table of small operations on "abcd" covers the editing keys. The last test
 * reads the screen back to see the insert indicator go on and off.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "shell/shell.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

using test::ScopedValue;

struct AmountCase {
  char type;
  char whole;
  const char* typed;  // the field's buffer, its full width
  const char* expected;
};

TEST(EditStr, TypedAmountsTakeTheirFieldShape) {
  const AmountCase cases[] = {
      {'$', 'N', "12        ", "     12.00"},
      {'$', 'N', "1.5       ", "      1.50"},
      {'$', 'N', "7.        ", "      7.00"},
      {'$', 'N', "      1.25", "      1.25"},
      {'$', 'N', "1.555     ", "      1.55"},
      {'$', 'N', "-3        ", "     -3.00"},
      {'$', 'N', "          ", "          "},
      {'%', 'N', "          ", "          "},
      {'$', 'N', "12.34", "12.34"},
      {'$', 'N', "12345", "*****"},
      {'$', 'N', "123.5", "*****"},
      {'$', 'N', "1234.", "*****"},
      {'$', 'Y', "12.50     ", "     13.00"},
      {'$', 'Y', "12.49     ", "     12.00"},
      {'$', 'Y', "12.5      ", "     13.00"},
      {'Z', 'Y', "-9.5      ", "    -10.00"},
      {'$', 'Y', ".7        ", "      1.00"},
      {'$', 'Y', "999.5     ", "   1000.00"},
      {'$', 'Y', "$9.50     ", "    $10.00"},
      {'$', 'Y', "7-.5      ", "     8-.00"},
      {'$', 'Y', "1.555     ", "      1.55"},
      {'$', 'Y', "99.50", "*****"},
      {'$', 'Y', "99.49", "99.00"},
      {'%', 'Y', "12.50     ", "     12.50"},
      {'@', 'Y', "12.5      ", "     12.50"},
      {'X', 'N', "250.75    ", "      250."},
      {'X', 'Y', "12.99     ", "       12."},
      {'X', 'N', "          ", "          "},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + " \"" + c.typed + "\" whole dollars " + c.whole);
    ScopedValue<char> whole(whole_dol, c.whole);
    // The text is copied because edit_str writes into it. No width is passed, so the terminator is
    // what marks the end of the field.
    std::string buf = c.typed;
    edit_str(buf.data(), c.type);
    EXPECT_EQ(buf, c.expected);
  }
}

// The fraction is cut and not rounded, and the point counts towards the width: 1234. just fits in
// five characters, while 12345 would need six.
TEST(EditXfld, WholeUnitsEndWithAPoint) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"      1234", "     1234."}, {"     12.34", "       12."}, {"      12.3", "       12."},
      {"    12.345", "       12."}, {"       12.", "       12."}, {"12345", "*****"},
      {"1234.", "1234."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string buf = c.text;
    edit_Xfld(buf.data(), static_cast<int>(buf.size()));
    EXPECT_EQ(buf, c.expected);
  }
}

TEST(EditKeys, PrimitivesKeepTheBufferWidth) {
  struct Case {
    const char* what;
    // One signature serves all the keys. Operations that return nothing or take no buffer are
    // wrapped in lambdas, which give back the position the test then compares.
    int (*op)(char* buf, int pos);
    int pos;
    const char* expected;
    int new_pos;
  };
  // Inserting at 1 pushes the d out of the buffer, and deleting at 1 pulls the rest left and adds
  // a blank. Rubout does not shift: from position 2 it blanks the b and steps back to 1, and on
  // position 0 it blanks the character under the cursor. Positions outside the buffer leave it
  // alone.
  const Case cases[] = {
      {"insert inside", [](char* b, int p) { insert_char(b, 'x', p); return p; }, 1, "axbc", 1},
      {"insert at the end", [](char* b, int p) { insert_char(b, 'x', p); return p; }, 3, "abcx", 3},
      {"insert past the end", [](char* b, int p) { insert_char(b, 'x', p); return p; }, 4, "abcd", 4},
      {"delete inside", [](char* b, int p) { delete_char(b, p); return p; }, 1, "acd ", 1},
      {"delete the last", [](char* b, int p) { delete_char(b, p); return p; }, 3, "abc ", 3},
      {"delete before the start", [](char* b, int p) { delete_char(b, p); return p; }, -1, "abcd", -1},
      {"rubout", rubout_key, 2, "a cd", 1},
      {"rubout on the first position", rubout_key, 0, " bcd", 0},
      {"ctrl-end", [](char* b, int p) { ctlend_key(b, p); return p; }, 1, "a   ", 1},
      {"right", [](char* b, int p) { return right_key(b, p); }, 1, "abcd", 2},
      {"right on the last position", [](char* b, int p) { return right_key(b, p); }, 3, "abcd", 3},
      {"left", [](char*, int p) { return left_key(p); }, 2, "abcd", 1},
      {"left on the first position", [](char*, int p) { return left_key(p); }, 0, "abcd", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string buf = "abcd";
    EXPECT_EQ(c.op(buf.data(), c.pos), c.new_pos);
    EXPECT_EQ(buf, c.expected);
  }
}

TEST(EditKeys, InsertKeyTogglesTheIndicator) {
  scr_attr = c_normtext;
  // The cells hold neither INS nor blanks beforehand, so both later checks prove that insert_key
  // wrote to them.
  scr_puts(24, 65, "xxx");
  // insert_key takes the current mode and returns the new one. A cell read by scr_getc has the
  // character in its low byte and the attribute in the next.
  EXPECT_EQ(insert_key(0), 1);
  std::string shown;
  for (int c = 65; c <= 67; ++c) shown += static_cast<char>(scr_getc(24, c) & 0xFF);
  EXPECT_EQ(shown, "INS");
  EXPECT_EQ((scr_getc(24, 65) >> 8) & 0xFF, c_status);
  EXPECT_EQ(insert_key(1), 0);
  shown.clear();
  for (int c = 65; c <= 67; ++c) shown += static_cast<char>(scr_getc(24, c) & 0xFF);
  EXPECT_EQ(shown, "   ");
  EXPECT_EQ((scr_getc(24, 65) >> 8) & 0xFF, c_clear);
}

}  // namespace
}  // namespace de91
