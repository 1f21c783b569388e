/*
 * Draws small form records built in memory and reads the cells back as text and colours. Fields
 * are checked twice, as strings from format_field() and as placed on the screen by scr_dsply(),
 * and texts and menu choices go through display_text(). The later tests cover the key bar, the
 * messages and notices of the status line, the help screen and the yes/no prompt. Those that wait
 * for a key run inside scripted(), whose dumps show the screen as it stood during the wait.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/forms.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "unit/screen_record.h"

namespace de91 {
namespace {

using test::attr_at;
using test::choice_item;
using test::field_item;
using test::record;
using test::row_text;
using test::text_item;

class Display : public test::SystemScreenTest {};

TEST(FieldFormat, EveryTypeShowsItsValueAndItsEmptyValue) {
  struct Case {
    int kind, len;
    int32_t value;     // amounts, whole numbers and short integers
    const char* text;  // text, box and yes/no values; null for the numeric types
    bool bound;
    const char* shown;
  };
  // Amounts are in hundredths, so 5 shows as .05 without a leading zero. A zero is blank for kinds
  // 5, 6, 9 and 4, 0.00 for kinds 7 and 8, and underscores for kind 3. Kind 9 cuts the cents off:
  // 250 shows "2." and 50 shows "0.". In text only the trailing blanks turn into underscores. A
  // number wider than its field is written in full, and a field without a value looks like an
  // empty one.
  const Case cases[] = {
      {5, 10, 5, nullptr, true, "       .05"},
      {5, 10, 250, nullptr, true, "      2.50"},
      {5, 10, -250, nullptr, true, "     -2.50"},
      {5, 10, 0, nullptr, true, "          "},
      {5, 4, 123456, nullptr, true, "1234.56"},
      {6, 7, 1250, nullptr, true, "  12.50"},
      {6, 7, 0, nullptr, true, "       "},
      {7, 10, 0, nullptr, true, "      0.00"},
      {7, 10, 12345, nullptr, true, "    123.45"},
      {7, 3, 0, nullptr, true, "0.00"},
      {8, 6, 0, nullptr, true, "  0.00"},
      {8, 6, -7, nullptr, true, "  -.07"},
      {9, 8, 250, nullptr, true, "      2."},
      {9, 8, 50, nullptr, true, "      0."},
      {9, 8, -123456, nullptr, true, "  -1234."},
      {9, 8, 0, nullptr, true, "        "},
      {4, 6, 1234, nullptr, true, "  1234"},
      {4, 6, 0, nullptr, true, "      "},
      {3, 4, 12, nullptr, true, "  12"},
      {3, 4, -3, nullptr, true, "  -3"},
      {3, 4, 0, nullptr, true, "____"},
      {0, 8, 0, "abc     ", true, "abc_____"},
      {0, 8, 0, "a b     ", true, "a b_____"},
      {0, 4, 0, "abcd", true, "abcd"},
      {0, 6, 0, "ab", true, "ab____"},
      {1, 1, 0, "x", true, "x"},
      {1, 1, 0, " ", true, " "},
      {2, 1, 0, "_", true, "_"},
      {2, 1, 0, "Y", true, "Y"},
      {0, 4, 0, nullptr, false, "____"},
      {1, 1, 0, nullptr, false, " "},
      {2, 1, 0, nullptr, false, "_"},
      {3, 3, 0, nullptr, false, "___"},
      {5, 5, 0, nullptr, false, "     "},
      {7, 6, 0, nullptr, false, "  0.00"},
  };
  for (const Case& c : cases) {
    char text[32] = {};
    int32_t amount = c.value;
    auto shortint = static_cast<int16_t>(c.value);
    table1a d;
    d.dcode = static_cast<uint8_t>(c.kind);
    d.len = static_cast<uint8_t>(c.len);
    // The pointer must lead to storage of the right width: kind 3 reads 16 bits, the other numbers
    // 32.
    if (c.bound) {
      if (c.text)
        d.uval = std::strcpy(text, c.text);
      else if (c.kind == 3)
        d.uval = &shortint;
      else
        d.uval = &amount;
    }
    char buf[90];
    format_field(d, buf, sizeof buf, false);
    EXPECT_EQ(std::string(buf), c.shown)
        << "type " << decode_type(c.kind) << " width " << c.len << " value "
        << (c.text ? c.text : std::to_string(c.value)) << (c.bound ? "" : " (unbound)");
  }
}

TEST(FieldFormat, TypeLettersComeFromTheLowFourBits) {
  // The codes from 10 to 15 have no type of their own and read as X.
  const std::string letters = "ABYIN$%Z@XXXXXXX";
  for (int code = 0; code < 16; ++code) {
    EXPECT_EQ(decode_type(code), letters[static_cast<size_t>(code)]) << "code " << code;
    // 0xC0 sets the two highest bits, which must not change the letter.
    EXPECT_EQ(decode_type(code | 0xC0), letters[static_cast<size_t>(code)])
        << "flags ignored, code " << code;
  }
}

TEST_F(Display, FieldsAreDrawnAtTheirPlaceWithMarkersAndTheirColours) {
  // A field's marker goes three columns to its left, which is column 7 here, where the texts put a
  // "#". Fields are numbered through the pages, so the one on page 2 is number 4.
  load(record({{1, text_item(5, 7, "#") + text_item(6, 7, "#") + text_item(7, 7, "#") +
                       field_item(5, 10, 5, 8) + field_item(6, 10, 7, 8, "", true) +
                       field_item(7, 10, 0, 4) + field_item(8, 10, 5, 3)},
               {2, field_item(15, 10, 5, 8)}}));
  int32_t money = 250, zero = 0, wide = 1234567;
  char name[] = "ab  ";
  duser[0].uval = &money;
  duser[1].uval = &zero;
  duser[2].uval = name;
  duser[3].uval = &wide;
  duser[4].uval = &money;
  puser[0] = 3;
  puser[1] = 200;
  // The leftover x characters show how far the wide value reaches: 12345.67 takes columns 10 to 17
  // although the field is 3 wide, and those from 18 on remain.
  scr_puts(8, 13, "xxxxxxxxxx");
  scr_dsply(0, 1, 0);
  EXPECT_EQ(row_text(5, 7, 17), "*      2.50") << "flag 3: a supporting form is attached";
  EXPECT_EQ(row_text(6, 7, 17), "O      0.00") << "flag 200: overridden";
  EXPECT_EQ(row_text(7, 7, 13), "   ab__") << "without the texts the marker cell stays blank";
  EXPECT_EQ(row_text(8, 10, 20), "12345.67xxx") << "a wider value is written in full";
  EXPECT_EQ(attr_at(5, 7), c_hightext);
  EXPECT_EQ(attr_at(5, 10), c_data);
  EXPECT_EQ(attr_at(6, 17), c_windowdata) << "a field marked for the window colours";
  EXPECT_EQ(row_text(15, 10, 17), std::string(8, ' ')) << "page 2's field is not drawn";
  // The last argument now has the texts drawn as well, so an unflagged field's "#" shows while a
  // flagged one's is replaced.
  scr_dsply(0, 1, 1);
  EXPECT_EQ(row_text(5, 7, 7), "*");
  EXPECT_EQ(row_text(7, 7, 7), "#") << "flag 0 leaves the marker cell as the text drew it";
}

TEST_F(Display, TextFieldsOfPage12KeepTheirBlanksOutsideTheMainScreenFile) {
  load(record({{12, field_item(5, 10, 0, 6)}}));
  char value[] = "ab    ";
  duser[0].uval = value;
  struct Case {
    const char* file;
    const char* shown;
  };
  const Case cases[] = {
      {"MASCRN1.S91", "ab____"}, {"MASCRN2.S91", "ab    "}, {"mascrn3.s91", "ab    "}};
  // Only the name of the screen file changes between the rounds; the record and the bound value
  // stay the same.
  for (const Case& c : cases) {
    use_screen_file(c.file);
    scr_dsply(0, 12, 0);
    EXPECT_EQ(row_text(5, 10, 15), c.shown) << c.file;
  }
}

TEST_F(Display, TextsTakeTheirClassColourAndExpandRepeatsAndWords) {
  // Columns 15 to 64 are filled so that the edges of the cleared title area, 20 to 60, can be seen
  // on both sides.
  scr_puts(1, 15, std::string(50, 'x').c_str());
  // "<" followed by a count and a character is a repeat, so the count 5 and "-" give five dashes.
  // The bytes 0x9B and 0x84 become whole words, while 0xA9 and 0xB0 stay single characters.
  load(record({{1, text_item(1, 30, "Title") + text_item(3, 2, "plain") +
                       text_item(4, 2, "high", 1) + text_item(5, 2, "window", 2) +
                       text_item(6, 2, "data", 3) + text_item(7, 2, "a<\x05-b") +
                       text_item(8, 2, "\x9B \x84\xA9\xB0!") + text_item(9, 2, "@x03x04x05x06")}}));
  display_text(0, 1);
  EXPECT_EQ(row_text(1, 15, 19), "xxxxx") << "left of the title area is kept";
  EXPECT_EQ(row_text(1, 20, 36), "          Title  ");
  EXPECT_EQ(row_text(1, 61, 64), "xxxx") << "right of the title area is kept";
  EXPECT_EQ(attr_at(1, 20), c_clear);
  const int expected_attr[] = {c_normtext, c_hightext, c_windowtext, c_windowdata};
  for (int cls = 0; cls < 4; ++cls)
    EXPECT_EQ(attr_at(3 + cls, 2), expected_attr[cls]) << "class " << cls;
  EXPECT_EQ(row_text(7, 2, 8), "a-----b");
  EXPECT_EQ(row_text(8, 2, 20), "Kestravonix Form\xA9\xB0!");
  EXPECT_EQ(row_text(9, 2, 14), "@x03x04x05x06") << "a window command after the first text is text";
}

TEST_F(Display, TheFirstTextMayOpenAWindowWhoseFrameColourTheRestOfItTakes) {
  // The four numbers are the top row, left column, bottom row and right column of the window, so
  // its corners are at 5,10 and 9,40. The rest of the text starts at the text's own place, 6,12.
  load(record({{1, text_item(6, 12, "@ 05,10,09,40 Inside") + text_item(7, 12, "next")}}));
  display_text(0, 1);
  EXPECT_EQ(scr_getc(5, 10) & 0xFF, 201);
  EXPECT_EQ(scr_getc(9, 40) & 0xFF, 188);
  EXPECT_EQ(row_text(6, 12, 18), " Inside") << "the command's 13 bytes are not drawn";
  EXPECT_EQ(attr_at(6, 13), c_windowbord);
  EXPECT_EQ(attr_at(7, 12), c_normtext);
  EXPECT_EQ(attr_at(8, 20), c_windowtext) << "the window interior";
}

TEST_F(Display, MenuChoicesShowTheirHotKeyExceptOnTheFormsList) {
  load(record({{3, choice_item(5, 10, "1 New return")}, {17, choice_item(5, 10, "MA1 Form 1")}}));
  display_text(0, 3);
  EXPECT_EQ(row_text(5, 10, 21), "1 New return");
  EXPECT_EQ(attr_at(5, 10), c_windowdata);
  EXPECT_EQ(attr_at(5, 11), c_windowtext);
  EXPECT_EQ(attr_at(5, 21), c_windowtext);
  // The row is blanked so that no colour of the first drawing can pass for the second.
  scr_scrup(0, 5, 1, 5, 80);
  display_text(0, 17);
  EXPECT_EQ(attr_at(5, 10), c_windowtext) << "page 17 draws the whole choice in its class colour";
}

TEST_F(Display, FunctionKeyBarShowsTenSlotsOfEightColumns) {
  // The index is the key and the value the action that gives the label. 99 has no label, so F7
  // looks like a key that is not in use.
  ftbl[1] = 1;
  ftbl[5] = 5;
  ftbl[10] = 4;
  ftbl[7] = 99;
  fk_dsply();
  EXPECT_EQ(row_text(25, 1, 80),
            "F1 Help F2      F3      F4      F5 Save F6      F7      F8      F9      F0Return");
  EXPECT_EQ(attr_at(25, 1), c_status);
  // Each slot is eight columns wide, two for the key and six for the label. The tenth starts at
  // column 73 and shows F0, which puts the digit at 74.
  EXPECT_EQ(attr_at(25, 74), c_status) << "F10's digit";
  EXPECT_EQ(attr_at(25, 3), c_datareverse);
  EXPECT_EQ(attr_at(25, 80), c_datareverse);
}

TEST_F(Display, MessagesReplaceEachOtherRingAndWaitForTheNextKey) {
  // Each <dump> is taken when the code comes to wait for a key, so the first one shows both
  // messages' effect and the second what the invalid numbers did.
  auto dumps = scripted("<dump>a<dump>b", [] {
    scr_attr = 0x07;
    scr_puts(24, 1, std::string(53, 'z').c_str());
    message(24);
    // The second message is shorter than the row of z, so the blanks after it prove that the whole
    // message area is cleared first.
    message(2);
    wait_for_keyboardhit();
    read_key();
    message(kMessages);
    message(8);
    message(-1);
    wait_for_keyboardhit();
  });
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0].row(24).substr(0, 53), "  Invalid value" + std::string(38, ' '));
  // Both messages ring before the first dump.
  EXPECT_EQ(dumps[0].bells, 2);
  EXPECT_EQ(dumps[1].row(24).substr(0, 53), std::string(53, ' ')) << "the key cleared it";
  EXPECT_EQ(dumps[1].bells, 0) << "numbers without a message do nothing";
  EXPECT_EQ(errflag, 0);
  message(31);
  EXPECT_EQ(errflag, 1);
  EXPECT_EQ(row_text(24, 3, 47), "Bad date format. Enter as MM-DD-YY (01-01-92)");
  EXPECT_EQ(attr_at(24, 3), c_message);
  EXPECT_EQ(attr_at(24, 1), c_clear);
}

TEST_F(Display, NoticesBlinkOverTheStatusLineUntilItIsCleared) {
  scr_puts(24, 40, "rest");
  scr_puts(24, 60, "CAPS");
  scr_puts(24, 80, "!");
  flash_msg("Working. Please wait...");
  EXPECT_EQ(row_text(24, 3, 25), "Working. Please wait...");
  // The high bit of the attribute makes the text blink.
  EXPECT_EQ(attr_at(24, 3), c_message | 0x80);
  EXPECT_EQ(row_text(24, 40, 43), "rest") << "nothing is cleared first";
  EXPECT_EQ(errflag, 0);
  int row = 0, col = 0, start = 0;
  get_cursor_pos(row, col, start);
  // Row and column are joined into one number, so 2425 is row 24, column 25: the 23 characters
  // start at column 3.
  EXPECT_EQ(row * 100 + col, 2425) << "the cursor stays on the notice's last character";
  clear_status_line();
  EXPECT_EQ(row_text(24, 1, 79), std::string(79, ' '));
  EXPECT_EQ(attr_at(24, 79), c_clear);
  EXPECT_EQ(row_text(24, 80, 80), "!") << "the last column is not the status line's";
}

TEST_F(Display, HelpListsWhatEachActiveKeyDoesAndTakesOneKey) {
  load(record({{0, text_item(3, 5, "Keys")}, {1, text_item(3, 5, "Page one")}}));
  ftbl[1] = 1;
  ftbl[2] = 7;
  ftbl[10] = 4;
  scr_attr = c_data;
  scr_puts(3, 17, "under the help");
  scr_puts(20, 1, "old screen");
  // The x ends the help and the y must still be waiting for read_key() afterwards.
  auto dumps = scripted("<dump-attr>xy", [] {
    help();
    wait_for_keyboardhit();
    EXPECT_EQ(read_key(), 'y') << "help consumed exactly one key";
  });
  ASSERT_EQ(dumps.size(), 1u);
  const test::Screen& shown = dumps[0];
  EXPECT_EQ(shown.row(3).substr(4, 4), "Keys");
  EXPECT_EQ(shown.row(3).substr(16, 32), "Display function key HELP screen");
  EXPECT_EQ(shown.row(4).substr(16, 54), "Access the tax form that supports the highlighted line");
  EXPECT_EQ(shown.row(5).substr(16, 2), "  ") << "an inactive key's help text is one blank";
  // The key texts start on row 3 with F1, which puts F10 on row 12.
  EXPECT_EQ(shown.row(12).substr(16, 29), "Return to the previous screen");
  EXPECT_EQ(shown.attr(12, 17), c_normtext);
  EXPECT_EQ(shown.row(20).substr(0, 10), std::string(10, ' ')) << "the work area was cleared";
  EXPECT_EQ(row_text(3, 17, 30), "under the help") << "what the help covered is put back";
  EXPECT_EQ(row_text(20, 1, 10), "old screen");
  EXPECT_EQ(attr_at(20, 1), c_data);
}

// Loads a prompt page whose "?" on row 10 gives way to the question, with three choices on row 12.
// The third one, Later, is neither yes nor no.
class Prompt : public test::SystemScreenTest {
 protected:
  void SetUp() override {
    load(record({{6, text_item(10, 1, "?", 2) + choice_item(12, 30, "Yes") +
                         choice_item(12, 40, "No") + choice_item(12, 50, "Later")}}));
  }
};

TEST_F(Prompt, QuestionIsCentredAndTheKeysAreYesAndNo) {
  const char* question = "Save the return before leavin";  // 29 characters
  const char* question30 = "Do you want to save it now? ok";
  ASSERT_EQ(std::strlen(question30), 30u);
  // The question starts at column 40 less half its length: 30 characters give 25. For 29 the half
  // is cut to 14, which gives 26.
  scripted("y", [&] { EXPECT_EQ(prompt(question30), 1); });
  EXPECT_EQ(row_text(10, 25, 54), question30);
  EXPECT_EQ(scr_getc(10, 24) & 0xFF, ' ');
  EXPECT_EQ(attr_at(10, 25), c_windowtext);
  // Column 65 is the start of the ninth slot of the key bar.
  EXPECT_EQ(row_text(25, 65, 80), "F9  Yes F0  No  ");
  EXPECT_EQ(ftbl[1], 0) << "the prompt sets up its own keys";
  scripted("y", [&] { prompt(question); });
  EXPECT_EQ(row_text(10, 26, 54), question) << "odd lengths halve downwards";
}

TEST_F(Prompt, AnswersAreYesNoOrABellForAnyOtherChoice) {
  struct Case {
    const char* keys;
    int answer, bells;
  };
  // Later, picked with l, rings and counts as no. <Right> moves from Yes to No before <Enter>
  // takes it. Keys that match no choice, such as q and <F1>, are passed over silently and the
  // prompt goes on waiting.
  const Case cases[] = {
      {"y", 1, 0},      {"Y", 1, 0},     {"<Enter>", 1, 0}, {"n", 0, 0}, {"N", 0, 0},
      {"<Esc>", 0, 0},  {"<F10>", 0, 0}, {"<F9>", 1, 0},    {"l", 0, 1}, {"<Right><Enter>", 0, 0},
      {"q<F1>y", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    int answer = -1;
    // The dump is taken at the wait after the prompt has returned, so it includes a bell rung by
    // the answer; the final "." ends that wait.
    auto dumps = scripted(std::string(c.keys) + "<dump>.", [&] {
      answer = prompt("Quit?");
      wait_for_keyboardhit();
    });
    EXPECT_EQ(answer, c.answer);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].bells, c.bells);
  }
}

}  // namespace
}  // namespace de91
