// The editing keys of a field: each works on a blank-padded buffer whose width is its length and
// never changes that length.
#include <cstring>

#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kStatusRow = 24;
constexpr int kInsColumn = 65;

int width_of(const char* buf) { return buf ? static_cast<int>(std::strlen(buf)) : 0; }

bool inside(const char* buf, int pos) { return pos >= 0 && pos < width_of(buf); }

}  // namespace

void insert_char(char* buf, int ch, int pos) {
  if (!inside(buf, pos)) return;
  int w = width_of(buf);
  // Only w - 1 - pos characters move, so the last one falls off the end and the width holds:
  // inserting X at 1 in "abc " gives "aXbc".
  std::memmove(buf + pos + 1, buf + pos, static_cast<size_t>(w - 1 - pos));
  buf[pos] = static_cast<char>(ch);
}

void delete_char(char* buf, int pos) {
  if (!inside(buf, pos)) return;
  int w = width_of(buf);
  std::memmove(buf + pos, buf + pos + 1, static_cast<size_t>(w - 1 - pos));
  buf[w - 1] = ' ';
}

int rubout_key(char* buf, int pos) {
  // At column 0 left_key returns 0 again, so the character under the cursor is blanked and the
  // cursor stays put.
  int np = left_key(pos);
  if (inside(buf, np)) buf[np] = ' ';
  return np;
}

void ctlend_key(char* buf, int pos) {
  if (!inside(buf, pos)) return;
  int w = width_of(buf);
  std::memset(buf + pos, ' ', static_cast<size_t>(w - pos));
}

// The cursor stops on the last character, not after it; an empty or null buffer leaves pos as it
// was.
int right_key(const char* buf, int pos) { return pos < width_of(buf) - 1 ? pos + 1 : pos; }

int left_key(int pos) { return pos > 0 ? pos - 1 : 0; }

// Returns the new mode, which the caller must keep, as nothing is stored here. The attribute is
// left changed.
int insert_key(int mode) {
  if (mode) {
    scr_attr = c_clear;
    scr_puts(kStatusRow, kInsColumn, "   ");
    return 0;
  }
  scr_attr = c_status;
  scr_puts(kStatusRow, kInsColumn, "INS");
  return 1;
}

}  // namespace de91
