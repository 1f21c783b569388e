// The list of return files on screen: 16 rows a page, a highlighted row, marks and the letter
// search; the loop that reads the list again when the user asks for it.
#include <cstring>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "storage/storage.h"

namespace de91 {

namespace {

// Shows the directory list and lets the user move through it, mark entries or pick one. tax_dir
// reads the list with get_dir and hands it to pick_ret, which loops over drawing, highlighting and
// reading a key until the list is ended, left or to be read again. The cursor and top are indexes
// into dir, not screen rows, and the cursor stays between top and top + kDirRows - 1. Choices go
// back to the caller through marks, which has one character per entry.
constexpr int kListPage = 8;
constexpr int kRowFields = 5;
constexpr int kPagerRow = 22;
constexpr int kPgUpCol = 11;
constexpr int kPgDnCol = 17;
constexpr int kListEnded = 0;
constexpr int kReadAgain = key::fkey(3);

// The heading page of each list mode.
struct ModePage {
  char mode;
  int page;
};
constexpr ModePage kHeadings[] = {{'C', 18}, {'D', 20}, {'O', 19}, {'R', 21},
                                  {'M', 9},  {'E', 22}, {'P', 23}};

int heading_page(char mode) {
  for (const ModePage& m : kHeadings)
    if (m.mode == mode) return m.page;
  // Other modes get the list page itself, which draw_page has already drawn.
  return kListPage;
}

// Recall and priming pick one file; the other lists take marks.
bool takes_marks(char mode) { return mode != 'C' && mode != 'M'; }

// The screen fields keep pointers to these copies after draw_page returns, so they must outlive
// the call.
char names[kDirRows][sizeof dirarray::filename];

bool system_field(int fld) {
  return fld >= 0 && fld <= form[0].dsize && fld < kMaxScreenItems;
}

// The five fields of a row are mark, name, date, time and description in that order: the name in
// row 2 is 2 * 5 + 1 = 11 fields after the page's first.
int row_field(int row, int k) { return form[0].dpg[kListPage] + row * kRowFields + k; }

void bind(int fld, void* value, bool enterable) {
  if (!system_field(fld)) return;
  duser[fld].uval = value;
  if (enterable) duser[fld].dcode = static_cast<uint8_t>(duser[fld].dcode & ~kProtected);
  else duser[fld].dcode = static_cast<uint8_t>(duser[fld].dcode | kProtected);
}

void paint_field(int fld, uint8_t attr) {
  // A row past the end of the list has null values and is left alone.
  if (!system_field(fld) || duser[fld].uval == nullptr) return;
  char shown[sizeof field];
  format_field(duser[fld], shown, sizeof shown, false);
  scr_attr = attr;
  scr_puts(duser[fld].drow, duser[fld].dcol, shown);
}

void blank_field(int fld) {
  if (!system_field(fld)) return;
  scr_attr = c_normtext;
  scr_putcm(duser[fld].drow, duser[fld].dcol, ' ', duser[fld].len);
}

void draw_page(int top, int count, char mode, char* marks) {
  set_keys({{1, 1}, {2, 2}, {3, 3}, {10, 4}});
  page_adv = 0;
  fk_dsply();
  set_addr(0);
  for (int r = 0; r < kDirRows; ++r) {
    int i = top + r;
    bool used = i < count;
    if (used) {
      std::memcpy(names[r], dir[i].filename, sizeof names[r]);
      names[r][sizeof names[r] - 1] = '\0';
      date_str(dir[i].udate, taxdir[r].date);
      time_str(dir[i].utime, taxdir[r].time);
      // Descriptions come from the files themselves, one open for each row shown, so they are read
      // only when asked for.
      if (display_desc == 'Y') {
        get_taxdesc(i, r, mode);
      } else {
        std::memset(taxdir[r].desc, ' ', sizeof taxdir[r].desc - 1);
        taxdir[r].desc[sizeof taxdir[r].desc - 1] = '\0';
      }
    }
    // The mark field points at the entry's own mark, not at a row, so marks stay with their
    // entries when the page moves.
    bind(row_field(r, 0), used ? &marks[i] : nullptr, used);
    bind(row_field(r, 1), used ? names[r] : nullptr, false);
    bind(row_field(r, 2), used ? taxdir[r].date : nullptr, false);
    bind(row_field(r, 3), used ? taxdir[r].time : nullptr, false);
    bind(row_field(r, 4), used ? taxdir[r].desc : nullptr, false);
  }
  scr_attr = c_clear;
  scr_scrup(0, 3, 1, 22, 80);
  scr_attr = c_normtext;
  scr_dsply(0, kListPage, 1);
  scr_dsply(0, heading_page(mode), 1);
  for (int r = 0; r < kDirRows; ++r)
    if (top + r >= count)
      for (int k = 0; k < kRowFields; ++k) blank_field(row_field(r, k));
  scr_attr = c_normtext;
  if (top > 0) scr_puts(kPagerRow, kPgUpCol, "PGUP");
  if (top + kDirRows < count) scr_puts(kPagerRow, kPgDnCol, "PGDN");
}

// The entry a typed letter or digit moves to: the next name starting with it after the cursor,
// else one from the top down to the cursor, else the first name starting with a greater
// character; -1 when there is none.
int search_letter(int ch, int cursor, int count) {
  // Compared as unsigned, characters above 127 come after the letters. With ADAMS, BAKER and DAVIS
  // listed, C finds no match and moves to DAVIS.
  auto first = [](int i) { return static_cast<unsigned char>(dir[i].filename[0]); };
  for (int i = cursor + 1; i < count; ++i)
    if (first(i) == ch) return i;
  for (int i = 0; i <= cursor && i < count; ++i)
    if (first(i) == ch) return i;
  for (int i = 0; i < count; ++i)
    if (first(i) > ch) return i;
  return -1;
}

bool is_letter_or_digit(int k) {
  return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z');
}

}  // namespace

// Gives 1 when the page must be redrawn. Stepping past the last row starts a new page at the
// cursor: from entry 15 to 16, top becomes 16.
int next_return(int* cursor, int* top, int end, int last) {
  if (cursor == nullptr || top == nullptr || *cursor >= last) return 0;
  ++*cursor;
  if (*cursor <= end) return 0;
  *top = *cursor;
  return 1;
}

// Gives 1 when the page must be redrawn. Stepping above the first row moves the page by a single
// entry: from 16 to 15, top becomes 15.
int prev_return(int* cursor, int* top, int, int) {
  if (cursor == nullptr || top == nullptr || *cursor <= 0) return 0;
  --*cursor;
  if (*cursor >= *top) return 0;
  *top = *cursor;
  return 1;
}

int pick_ret(int count, char mode, char* marks) {
  if (marks == nullptr) return key::ESC;
  // All kMaxDirEntries characters are cleared, whatever count is, so the caller's array must be
  // that long.
  std::memset(marks, ' ', kMaxDirEntries);
  if (count > dir_ctr) count = dir_ctr;
  if (count > kMaxDirEntries) count = kMaxDirEntries;
  if (count <= 0) return key::ESC;
  scr_attr = c_clear;
  scr_scrup(0, 3, 1, 22, 80);
  const int last = count - 1;
  int cursor = 0, top = 0;
  bool redraw = true;
  for (;;) {
    if (redraw) draw_page(top, count, mode, marks);
    redraw = false;
    const int row = cursor - top;
    paint_field(row_field(row, 1), c_datareverse);
    wait_for_keyboardhit();
    int k = read_key();
    // The highlight is removed while row still belongs to the old cursor; Enter leaves it showing
    // on the chosen entry.
    if (k != key::ENTER) paint_field(row_field(row, 1), c_data);
    const int end = top + kDirRows - 1;
    switch (k) {
      case key::TAB:
      case key::DOWN:
        redraw = next_return(&cursor, &top, end, last) == 1;
        break;
      case key::SHIFT_TAB:
      case key::UP:
        redraw = prev_return(&cursor, &top, end, last) == 1;
        break;
      case key::HOME:
        // Must be tested before top is reset, or the first page would never be redrawn.
        redraw = top != 0;
        cursor = top = 0;
        break;
      case key::END:
        cursor = last;
        if (cursor > end) {
          // The last entry then stands alone at the top: with 40 entries, top becomes 39.
          top = cursor;
          redraw = true;
        }
        break;
      case key::PGUP:
        if (top > 0) {
          // Both move back 16 and stop at 0: top 20 and cursor 25 become 4 and 9, while top 10 and
          // cursor 20 become 0 and 4.
          top = top > kDirRows ? top - kDirRows : 0;
          cursor = cursor > kDirRows ? cursor - kDirRows : 0;
          redraw = true;
        }
        break;
      case key::PGDN:
        if (end < last) {
          cursor = top = end + 1;
          redraw = true;
        }
        break;
      case ' ':
      case '+':
      case '-':
        if (!takes_marks(mode)) break;
        if (k == ' ') marks[cursor] = marks[cursor] == '+' ? ' ' : '+';
        else marks[cursor] = k == '+' ? '+' : ' ';
        // The mark is painted before the cursor moves on, while row still names its line.
        paint_field(row_field(row, 0), c_data);
        redraw = next_return(&cursor, &top, end, last) == 1;
        break;
      case key::ENTER: {
        bool marked = false;
        for (int i = 0; i < count; ++i) marked = marked || marks[i] == '+';
        // Enter without marks picks the entry under the cursor, so the caller finds at least one
        // '+'.
        if (!marked) marks[cursor] = '+';
        return kListEnded;
      }
      case key::ESC:
      case key::F10:
        return k;
      case key::F1:
        help();
        redraw = true;
        break;
      case kReadAgain:
        // This makes get_dir discard the list it holds and read the directory again.
        sort_dir = 1;
        return kReadAgain;
      default:
        if (is_letter_or_digit(k)) {
          // Small letters are searched as capitals.
          int ch = k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k;
          int found = search_letter(ch, cursor, count);
          if (found < 0) break;
          cursor = found;
          if (cursor < top || cursor > end) {
            top = cursor;
            redraw = true;
          }
        }
        break;
    }
  }
}

// Gives 0 when the list is empty, key::ESC when the user leaves it and 1 when marks holds a
// choice. Reading again starts over with cleared marks.
int tax_dir(const char* dirpath, const char* ext, char mode, char* marks) {
  for (;;) {
    int n = get_dir(dirpath, ext);
    if (n == 0) return 0;
    int r = pick_ret(n, mode, marks);
    if (r == key::ESC || r == key::F10) return key::ESC;
    if (r == kReadAgain) continue;
    return 1;
  }
}

}  // namespace de91
