// The checks the field-screen handler makes on an entry: directories, and the system options.
#include <cctype>
#include <cstring>

#include "platform/platform.h"
#include "screen/form_tables.h"
#include "screen/screen.h"
#include "screen/system_screen.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kMsgInvalidValue = 2;
constexpr int kMsgBadDirectory = 24;

constexpr int kDrivePage = 3;
constexpr int kPortField = 6;  // the printer port entry of the drive settings page
constexpr int kColourPage = 4;
constexpr int kColourFields = 10;

// Room for the widest text field and the drive suffix.
constexpr int kTextRoom = 128 + 4;

// Null means there is no such field; the checks take that as nothing to refuse and return 1.
const table1a* descriptor(int fld) {
  if (actd == nullptr || fld < 0 || fld >= kMaxScreenItems) return nullptr;
  return &actd[fld];
}

// The entry as the screen shows it.
void shown_text(const table1a& d, char* buf, size_t size) { format_field(d, buf, size, false); }

bool colour_char_ok(char c) { return c == ' ' || c == '_' || (c >= '0' && c <= '9'); }

// Formats into the shared field buffer, so whatever that held is lost.
void redraw(const table1a& d) {
  scr_attr = (d.dcode & kWindowColours) ? c_windowdata : c_data;
  format_field(d, field, sizeof field, false);
  scr_puts(d.drow, d.dcol, field);
}

}  // namespace

// Returns 1 to let the cursor leave the field and 0 to hold it there. A field labelled DIR is
// checked on whatever screen it appears; the other checks apply only to two pages of the options
// screen.
int check_input(int fld, int page) {
  const table1a* d = descriptor(fld);
  if (d == nullptr) return 1;
  if (d->label != nullptr && std::strcmp(d->label, "DIR") == 0) return check_directory(fld);
  if (!system_screen_is(optscr)) return 1;
  if (page == kDrivePage) return check_options(fld);
  if (page == kColourPage) return check_colors(fld);
  return 1;
}

int check_directory(int fld) {
  const table1a* d = descriptor(fld);
  if (d == nullptr || d->uval == nullptr || decode_type(d->dcode) != 'A') return 1;
  int width = d->len;
  char text[kTextRoom];
  int n = 0;
  // Works on a copy without trailing blanks, so a refused entry leaves the stored value as typed.
  for (const char* v = d->sval(); n < width && v[n] != '\0'; ++n) text[n] = v[n];
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
  // A blank directory is accepted and stays blank.
  if (n == 0) return 1;
  int drive = std::toupper(static_cast<unsigned char>(text[0]));
  if (drive < 'A' || drive > 'Z') {
    message(kMsgBadDirectory);
    return 0;
  }
  // A bare drive is completed: "C" and "C:" both become "C:\". Only entries longer than three
  // characters are looked up as directories.
  if (n == 1) {
    std::strcat(text, ":\\");
  } else if (n == 2) {
    std::strcat(text, "\\");
  } else if (n > 3 && !platform::dos_is_directory(text)) {
    message(kMsgBadDirectory);
    return 0;
  }
  char* value = d->sval();
  int len = static_cast<int>(std::strlen(text));
  // The value is padded back to its full width, with the NUL at value[width], because the editing
  // keys take the string length as the field width. In a field of 5, "C" is stored as "C:\" and
  // two blanks; text beyond the width is cut.
  for (int i = 0; i < width; ++i) value[i] = i < len ? text[i] : ' ';
  value[width] = '\0';
  redraw(*d);
  return 1;
}

int check_options(int fld) {
  const table1a* d = descriptor(fld);
  // Field numbers are form-wide, so the entry is found by its offset from the page's first field.
  // Other fields of the page pass unchecked.
  if (d == nullptr || fld != form[0].dpg[kDrivePage] + kPortField) return 1;
  char text[kTextRoom];
  shown_text(*d, text, sizeof text);
  // Only the first character decides, so the digit must stand at the left edge of the field.
  if (text[0] >= '1' && text[0] <= '4') return 1;
  message(kMsgInvalidValue);
  return 0;
}

int check_colors(int fld) {
  const table1a* d = descriptor(fld);
  int first = form[0].dpg[kColourPage];
  if (d == nullptr || fld < first || fld >= first + kColourFields) return 1;
  char text[kTextRoom];
  shown_text(*d, text, sizeof text);
  int32_t value = stof(text, 'N');
  bool ok = value >= 0 && value <= 15;
  // The range test alone says nothing about stray characters, so the first two must also be
  // digits, blanks or underscores: "1x" is refused whatever number stof makes of it.
  for (int i = 0; i < 2 && ok && text[i] != '\0'; ++i) ok = colour_char_ok(text[i]);
  if (ok) return 1;
  message(kMsgInvalidValue);
  return 0;
}

}  // namespace de91
