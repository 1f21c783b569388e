// Typed amounts brought into the fixed shape of their field: right-aligned with two decimals, or
// whole units ending in a point for "X" fields. An amount that does not fit becomes asterisks.
#include <cstring>

#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kDecimals = 2;

int width_of(const char* text) { return static_cast<int>(std::strlen(text)); }

bool all_blank(const char* text) {
  for (; *text != '\0'; ++text)
    if (*text != ' ') return false;
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void stars(char* text) { std::memset(text, '*', std::strlen(text)); }

// Room is made at the right for `n` characters of `tail`; false when the amount has no room.
bool append(char* text, int n, const char* tail) {
  if (shiftl(text, n) != 0) return false;
  std::memcpy(text + width_of(text) - n, tail, static_cast<size_t>(n));
  return true;
}

// Rounds "ddd.dd" to whole dollars, half away from zero; the point is at `point`. False when the
// carry needs a position the field does not have.
bool round_dollars(char* text, int point) {
  int w = width_of(text);
  bool up = is_digit(text[w - 2]) && text[w - 2] >= '5';
  text[w - 2] = '0';
  text[w - 1] = '0';
  if (!up) return true;
  int leftmost = point;
  for (int i = point - 1; i >= 0; --i) {
    if (!is_digit(text[i])) continue;
    leftmost = i;
    if (text[i] != '9') {
      ++text[i];
      return true;
    }
    text[i] = '0';
  }
  // All dollar digits were 9: a new leading 1 goes in front of them, over a leading blank.
  if (text[0] != ' ' || leftmost == 0) return false;
  std::memmove(text, text + 1, static_cast<size_t>(leftmost - 1));
  text[leftmost - 1] = '1';
  return true;
}

}  // namespace

void edit_Xfld(char* text, int width) {
  if (text == nullptr) return;
  int w = width_of(text);
  if (width < w) w = width;
  if (w <= 0) return;
  char saved_end = text[w];
  text[w] = '\0';
  int point = loc_char(text, 0, '.');
  if (point < 0) {
    if (!append(text, 1, ".")) stars(text);
  } else if (point < w - 1) {
    shiftr(text, w - 1 - point);
  }
  text[w] = saved_end;
}

void edit_str(char* text, char type) {
  if (text == nullptr || *text == '\0') return;
  right_jfy(text);
  if (all_blank(text) && (type == '$' || type == '%' || type == 'X')) return;
  int w = width_of(text);
  if (type == 'X') {
    edit_Xfld(text, w);
    return;
  }
  int point = loc_char(text, 0, '.');
  bool fits = true;
  if (point < 0) {
    fits = append(text, kDecimals + 1, ".00");
  } else {
    int after = w - 1 - point;
    if (after == 1) {
      fits = append(text, 1, "0");
    } else if (after == 0) {
      fits = append(text, kDecimals, "00");
    } else if (after > kDecimals) {
      shiftr(text, after - kDecimals);
      return;
    }
  }
  if (!fits) {
    stars(text);
    return;
  }
  if (whole_dol == 'Y' && (type == '$' || type == 'Z')) {
    if (!round_dollars(text, w - 1 - kDecimals)) stars(text);
  }
}

}  // namespace de91
