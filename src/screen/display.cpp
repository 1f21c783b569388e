// Drawing a loaded screen page: its texts, then the current values of its fields.
#include <cstring>

#include "screen/form_tables.h"
#include "screen/screen.h"
#include "screen/screen_format.h"
#include "screen/system_screen.h"
#include "screen/type_letter.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

// Room for the widest field a descriptor can hold and the longest number, with the NUL.
constexpr int kFormatRoom = 256 + 16;

// The forms pick list draws its choices without a coloured hot key.
constexpr int kFormsListPage = 17;
// The page whose text fields keep their blanks, in every system screen file but the main one.
constexpr int kBlankTextPage = 12;

uint8_t class_attr(int cls) {
  switch (cls) {
    case 1:
      return c_hightext;
    case 2:
      return c_windowtext;
    case 3:
      return c_windowdata;
    default:
      return c_normtext;
  }
}

// Two decimal digits; anything else counts as 0.
int two_digits(const unsigned char* p) {
  auto digit = [](unsigned char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; };
  return digit(p[0]) * 10 + digit(p[1]);
}

// Draws the window a window command describes: "@tt,ll,bb,rr" (separators ignored).
void draw_window_command(const unsigned char* cmd) {
  brimlo_draw_window(two_digits(cmd + 2), two_digits(cmd + 5), two_digits(cmd + 8),
                     two_digits(cmd + 11));
}

bool has_bytes(const unsigned char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] == '\0') return false;
  return true;
}

// A text value of `width` characters; a terminator before the end reads as blanks.
void copy_text(const char* value, char* out, int width, bool blanks_as_blanks) {
  int n = 0;
  if (value)
    while (n < width && value[n] != '\0') {
      out[n] = value[n];
      ++n;
    }
  for (int i = n; i < width; ++i) out[i] = ' ';
  out[width] = '\0';
  if (blanks_as_blanks) return;
  for (int i = width - 1; i >= 0 && out[i] == ' '; --i) out[i] = '_';
}

void one_char(const table1a& d, char* out, int width, char empty) {
  char c = d.uval ? *d.sval() : empty;
  if (c == '\0') c = empty;
  out[0] = c;
  int n = 1;
  for (; n < width; ++n) out[n] = ' ';
  out[n] = '\0';
}

int32_t long_value(const table1a& d) { return d.uval ? *d.dval() : 0; }

// The formatted value of d in out, at least `width` characters.
void format_value(const table1a& d, char* out, int width, bool blanks_as_blanks) {
  switch (decode_type(d.dcode)) {
    case 'A':
      copy_text(d.uval ? d.sval() : nullptr, out, width, blanks_as_blanks);
      return;
    case 'B':
      one_char(d, out, width, ' ');
      return;
    case 'Y':
      one_char(d, out, width, '_');
      return;
    case 'I': {
      int16_t v = d.uval ? *d.ival() : int16_t{0};
      if (v == 0) {
        std::memset(out, '_', static_cast<size_t>(width));
        out[width] = '\0';
      } else {
        inttoa(v, out, width);
      }
      return;
    }
    case 'N':
      ftoa(long_value(d), out, width, 0);
      return;
    case 'Z':
    case '@': {
      int32_t v = long_value(d);
      if (v != 0) {
        ftoa(v, out, width, 2);
        return;
      }
      int pad = width > 4 ? width - 4 : 0;
      std::memset(out, ' ', static_cast<size_t>(pad));
      std::strcpy(out + pad, "0.00");
      return;
    }
    case 'X':
      xftoa(long_value(d), out, width);
      return;
    default:  // '$' and '%'
      ftoa(long_value(d), out, width, 2);
      return;
  }
}

// Entries [lo, hi) of a page, given its first entry, the next page's first and the table's size.
void page_span(int first, int next, int size, int& lo, int& hi) {
  int count = size + 1;
  if (count < 0) count = 0;
  if (count > kMaxScreenItems) count = kMaxScreenItems;
  lo = first < count ? first : count;
  hi = next < count ? next : count;
  if (hi < lo) hi = lo;
}

bool valid_page(int type, int page) {
  return type >= 0 && type < kFormTypes && page >= 0 && page < kMaxPages;
}

void draw_item(const textitem& t, bool first_on_page, bool hot_key) {
  int row = item_row(t), col = t.col;
  if (row == 1) {
    scr_attr = c_clear;
    scr_scrup(0, 1, 20, 1, 60);
  }
  scr_attr = class_attr(item_class(t));
  if (t.text == nullptr) return;
  const auto* p = reinterpret_cast<const unsigned char*>(t.text);
  bool first_char = true;
  while (*p != '\0') {
    if (hot_key) scr_attr = first_char ? c_windowdata : c_windowtext;
    first_char = false;
    if (*p == scrfmt::kWindowCmd && first_on_page && has_bytes(p, scrfmt::kWindowCmdLen)) {
      draw_window_command(p);
      p += scrfmt::kWindowCmdLen;
      continue;
    }
    if (*p == scrfmt::kRepeatCmd) {
      if (p[1] == '\0' || p[2] == '\0') break;
      int count = p[1];
      scr_putcm(row, col, p[2], count);
      col += count;
      p += 3;
      continue;
    }
    if (const char* word = dictionary_word(*p)) {
      scr_puts(row, col, word);
      col += static_cast<int>(std::strlen(word));
    } else {
      scr_putc(row, col, *p);
      ++col;
    }
    ++p;
  }
}

}  // namespace

// Kinds above 9 do not occur in a loaded screen; they read as whole-dollar fields.
char decode_type(int dcode) { return type_letter(static_cast<uint8_t>(dcode)); }

void format_field(const table1a& d, char* buf, size_t size, bool blanks_as_blanks) {
  if (buf == nullptr || size == 0) return;
  char out[kFormatRoom];
  format_value(d, out, d.len, blanks_as_blanks);
  size_t n = std::strlen(out);
  if (n >= size) n = size - 1;
  std::memcpy(buf, out, n);
  buf[n] = '\0';
}

void display_text(int type, int page) {
  if (!valid_page(type, page) || actt == nullptr) return;
  const table4& f = form[type];
  int lo, hi;
  page_span(f.tpg[page], f.tpg[page + 1], f.tsize, lo, hi);
  for (int i = lo; i < hi; ++i) {
    const textitem& t = actt[i];
    draw_item(t, i == lo, item_is_choice(t) && page != kFormsListPage);
  }
}

void scr_dsply(int type, int page, int with_text) {
  if (with_text == 1) display_text(type, page);
  if (!valid_page(type, page) || actd == nullptr) return;
  const table4& f = form[type];
  int lo, hi;
  page_span(f.dpg[page], f.dpg[page + 1], f.dsize, lo, hi);
  bool blanks_as_blanks = type == 0 && page == kBlankTextPage && !system_screen_is(menuscr);
  for (int i = lo; i < hi; ++i) {
    const table1a& d = actd[i];
    uint8_t flag = actp ? actp[i] : 0;
    if (flag != 0) {
      scr_attr = c_hightext;
      scr_putc(d.drow, d.dcol - 3, flag >= 128 ? 'O' : '*');
    }
    scr_attr = (d.dcode & kWindowColours) ? c_windowdata : c_data;
    format_field(d, field, sizeof field, blanks_as_blanks);
    // A value wider than its field overruns it to the right, but never past the last column.
    int room = platform::kCols - d.dcol + 1;
    if (room >= 0 && room < static_cast<int>(sizeof field)) field[room] = '\0';
    scr_puts(d.drow, d.dcol, field);
  }
}

}  // namespace de91
