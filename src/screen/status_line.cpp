// The status line and the function-key bar: messages, notices, the function-key labels and their
// help screen, and the yes/no prompt.
#include <cstring>

#include "screen/form_tables.h"
#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kStatusRow = 24;
constexpr int kMessageEnd = 53;  // messages own columns 1 to 53; the indicators follow
constexpr int kBarRow = 25;
constexpr int kSlotWidth = 8;
constexpr uint8_t kBlink = 0x80;

constexpr int kHelpPage = 0;
constexpr int kHelpColumn = 17;
constexpr int kHelpTop = 2, kHelpBottom = 22;  // the rows the help screen draws on

constexpr int kPromptPage = 6;
constexpr int kYesLabel = 11;
constexpr int kNoLabel = 12;

// The prompt's question, kept here because the text item points at it while the page is shown.
char question_text[81];

// The text of the message on the status line until the next key, for a redraw to show again.
const char* shown_message = nullptr;

void put_message(const char* text) {
  scr_attr = c_clear;
  scr_scrup(0, kStatusRow, 1, kStatusRow, kMessageEnd);
  scr_attr = c_message;
  scr_puts(kStatusRow, 3, text);
}

// A number in ftbl outside the label table falls back to label 0, so callers can index the label
// and help tables with the result unchecked.
int label_of(int key) {
  int n = ftbl[key];
  return (n >= 0 && n < kFkLabels) ? n : 0;
}

}  // namespace

void message(int n) {
  if (n < 0 || n >= kMessages || msg_table[n] == nullptr) return;
  const char* text = msg_table[n];
  shown_message = text + 1;
  put_message(shown_message);
  if (text[0] != '0') beep();
  errflag = 1;
}

void message_again() {
  if (errflag == 1 && shown_message != nullptr) put_message(shown_message);
}

void clear_message() {
  scr_attr = c_clear;
  scr_scrup(0, kStatusRow, 1, kStatusRow, kMessageEnd);
  errflag = 0;
  shown_message = nullptr;
}

// Blinks over whatever the row holds and leaves errflag alone; load_screen takes the text down
// with clear_status_line.
void flash_msg(const char* text) {
  if (text == nullptr) return;
  scr_attr = static_cast<uint8_t>(c_message | kBlink);
  scr_puts(kStatusRow, 3, text);
}

void clear_status_line() {
  scr_attr = c_clear;
  scr_scrup(0, kStatusRow, 1, kStatusRow, 79);
}

// Key 10 is shown as F0, since 10 % 10 is 0; its slot starts at column 9 * 8 + 1 = 73 and its
// label at column 75.
void fk_dsply() {
  for (int key = 1; key <= 10; ++key) {
    int col = (key - 1) * kSlotWidth + 1;
    scr_attr = c_status;
    scr_putc(kBarRow, col, 'F');
    scr_putc(kBarRow, col + 1, '0' + key % 10);
    scr_attr = c_datareverse;
    scr_puts(kBarRow, col + 2, fk_label[label_of(key)]);
  }
}

void help() {
  // The help frame reaches above the work area; what it covers is put back after it.
  uint8_t covered[2 * (kHelpBottom - kHelpTop + 1) * 80];
  savescreen(kHelpTop, 1, kHelpBottom, 80, covered);
  select_form(0);
  scr_attr = c_clear;
  scr_scrup(0, 3, 1, 22, 80);
  scr_dsply(0, kHelpPage, 1);
  scr_attr = c_normtext;
  for (int key = 1; key <= 10; ++key) scr_puts(key + 2, kHelpColumn, fk_help[label_of(key)]);
  wait_for_keyboardhit();
  read_key();
  restorescreen(kHelpTop, 1, kHelpBottom, 80, covered);
}

int prompt(const char* question) {
  if (question == nullptr) question = "";
  std::strncpy(question_text, question, sizeof question_text - 1);
  question_text[sizeof question_text - 1] = '\0';
  const table4& sys = form[0];
  int first = sys.tpg[kPromptPage];
  if (first < sys.tpg[kPromptPage + 1] && first <= sys.tsize && first < kMaxScreenItems) {
    tuser[first].text = question_text;
    tuser[first].col = static_cast<uint8_t>(40 - static_cast<int>(std::strlen(question_text)) / 2);
  }
  set_keys({{9, kYesLabel}, {10, kNoLabel}});
  page_adv = 0;
  fk_dsply();
  select_form(0);
  scr_dsply(0, kPromptPage, 1);
  menufld = 0;
  switch (menu_hdlr(kPromptPage)) {
    case 'Y':
    case 'y':
    case key::fkey(9):
      return 1;
    case 'N':
    case 'n':
    case key::ESC:
    case key::F10:
      return 0;
    default:
      beep();
      return 0;
  }
}

}  // namespace de91
