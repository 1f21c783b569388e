// Taking one entry into one field: editing the shown text in place, keeping to the characters the
// field type allows, and storing the result in the field's value when the entry ends.
#include <cstring>

#include "screen/form_tables.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kMaxEntryWidth = static_cast<int>(sizeof field) - 1;
constexpr int kSupportPresent = 29;  // "Entry not permitted. Supporting form present."
constexpr uint8_t kSupportMask = 0x7F;
constexpr int32_t kShortLimit = 32767;  // the largest magnitude a 16-bit value takes

// Which typed characters each field type takes: every printable character, digits, and the
// listed others.
struct Accepts {
  char type;
  bool any_printable;
  bool digits;
  const char* others;
};
constexpr Accepts kAccepts[] = {
    {'A', true, true, ""},   {'B', true, true, ""},   {'Y', false, false, "YNyn"},
    {'I', false, true, ""},  {'N', false, true, ""},  {'$', false, true, "$.-"},
    {'Z', false, true, "$.-"}, {'X', false, true, "$.-"}, {'%', false, true, "."},
    {'@', false, true, "."},
};

bool accepted(char type, int key, int cls) {
  for (const Accepts& a : kAccepts) {
    if (a.type != type) continue;
    if (a.any_printable && cls >= 1 && cls <= 4) return true;
    if (a.digits && cls == 1) return true;
    return key > 0 && key < 128 && std::strchr(a.others, key) != nullptr;
  }
  return false;
}

// The highest field number of the table data entry works on, or -1 when there is none.
int highest_field() {
  int type;
  if (actd == duser) {
    type = 0;
  } else if (actd == dsupp && frminmem > 0 && frminmem < kFormTypes) {
    type = frminmem;
  } else {
    return -1;
  }
  return form[type].dsize < kMaxScreenItems ? form[type].dsize : kMaxScreenItems - 1;
}

void draw(const table1a& d, uint8_t attr) {
  scr_attr = attr;
  // The blanks either side frame the field; one at the screen's edge has no column to go to.
  if (d.dcol > 1) scr_putc(d.drow, d.dcol - 1, ' ');
  scr_puts(d.drow, d.dcol, field);
  if (d.dcol + d.len <= platform::kCols) scr_putc(d.drow, d.dcol + d.len, ' ');
}

// Trailing underscores and blanks become blanks, from the end down to position `down_to`.
void strip_tail(int width, int down_to) {
  for (int i = width - 1; i >= down_to && (field[i] == '_' || field[i] == ' '); --i) field[i] = ' ';
}

// The leading decimal number of a text into a 16-bit value; false when it lies beyond what one
// holds (value is then 0).
bool decimal_value(const char* text, int16_t& value) {
  value = 0;
  while (*text == ' ') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int32_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + (*text - '0');
    if (v > kShortLimit) return false;
  }
  value = static_cast<int16_t>(negative ? -v : v);
  return true;
}

// An amount the value cannot hold is refused as one too wide for the field: asterisks, and 0.
void refuse(int width) { std::memset(field, '*', static_cast<size_t>(width)); }

void store(const table1a& d, char type, int width) {
  if (d.uval == nullptr) return;
  switch (type) {
    case 'A':
      strip_tail(width, 0);
      std::memcpy(d.sval(), field, static_cast<size_t>(width) + 1);
      return;
    case 'B':
    case 'Y':
      *d.sval() = field[0];
      return;
    case 'I':
      strip_tail(width, 1);
      right_jfy(field);
      if (!decimal_value(field, *d.ival())) refuse(width);
      return;
    case '$':
    case '%':
    case 'Z':
    case '@':
    case 'X':
      edit_str(field, type);
      break;
    default:
      right_jfy(field);
      break;
  }
  if (!stof_fits(field, type, *d.dval())) {
    refuse(width);
    *d.dval() = 0;
  }
}

char upper(int ch) { return static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch); }

// The entry under way, for a program that must end before the entry does.
struct Entry {
  const table1a* d = nullptr;
  char type = 0;
  int width = 0;
  const bool* changed = nullptr;
};
Entry entry_in_progress;

}  // namespace

void keep_entry_in_progress() {
  const Entry e = entry_in_progress;
  entry_in_progress = Entry{};
  if (!e.d || !e.changed || !*e.changed) return;
  saved = 0;
  store(*e.d, e.type, e.width);
}

int data_entry(int fld) {
  if (actd == nullptr || fld < 0 || fld > highest_field()) return -key::ESC;
  const table1a& d = actd[fld];
  const char type = decode_type(d.dcode);
  const int width = d.len < kMaxEntryWidth ? d.len : kMaxEntryWidth;
  const bool in_window = (d.dcode & kWindowColours) != 0;
  const bool supported = actp != nullptr && (actp[fld] & kSupportMask) != 0;

  for (int i = 0; i < width; ++i) {
    char c = static_cast<char>(scr_getc(d.drow, d.dcol + i) & 0xFF);
    field[i] = c == '\0' ? ' ' : c;
  }
  field[width] = '\0';
  set_cursor(0);
  int pos = 0;
  bool changed = false;
  int result = 0;
  entry_in_progress = Entry{&d, type, width, &changed};

  for (;;) {
    if (width != 0) draw(d, in_window ? c_windowreverse : c_datareverse);
    set_cursor_pos(d.drow, d.dcol + pos);
    wait_for_keyboardhit();
    const int k = read_key();
    const int cls = key_typ(k, fld);
    if (cls == -1) {
      result = -k;
      break;
    }
    if (cls == 5) {
      result = k;
      break;
    }
    if (supported) {
      message(kSupportPresent);
      continue;
    }
    if (width == 0) continue;
    if (accepted(type, k, cls)) {
      changed = true;
      if (pos == 0) std::memset(field, ' ', static_cast<size_t>(width));
      char ch = type == 'Y' ? upper(k) : static_cast<char>(k);
      if (insert_mode) {
        insert_char(field, ch, pos);
      } else {
        field[pos] = ch;
      }
      if (pos == width - 1 && auto_skip == 'Y') {
        result = key::TAB;
        break;
      }
      pos = right_key(field, pos);
      continue;
    }
    if (cls >= 1 && cls <= 4) {
      beep();
      continue;
    }
    switch (k) {
      case key::RIGHT:
        pos = right_key(field, pos);
        break;
      case key::LEFT:
        pos = left_key(pos);
        break;
      case key::BS:
        pos = rubout_key(field, pos);
        break;
      case key::DEL:
        delete_char(field, pos);
        break;
      case key::INS:
        insert_mode = insert_key(insert_mode);
        break;
      case key::CTRL_END:
        ctlend_key(field, pos);
        break;
      default:
        beep();
        continue;
    }
    changed = true;
  }

  entry_in_progress = Entry{};
  if (changed) {
    saved = 0;
    store(d, type, width);
  }
  if (width != 0) draw(d, in_window ? c_windowdata : c_data);
  set_cursor(1);
  return result;
}

}  // namespace de91
