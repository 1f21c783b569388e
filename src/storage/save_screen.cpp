// Saving from a form: the save screen, the question when a return of that name exists, and
// putting the written file in place of the old one so a crash leaves one or the other whole.
#include <cctype>
#include <cstring>
#include <string_view>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"
#include "storage/storage.h"

namespace de91 {

namespace {

constexpr int kSavePage = 4;
constexpr int kExistsPage = 5;
constexpr int kMsgInvalidName = 6;
constexpr int kMsgDriveError = 10;
constexpr int kMsgCannotWrite = 11;
constexpr int kSaveDirChars = sizeof save_dir - 1;

// Names DOS keeps for its devices; a file of that name would be the device.
constexpr std::string_view kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",
                                             "COM2", "COM3", "COM4", "LPT1", "LPT2",
                                             "LPT3", "LPT4", "CLOCK$"};
constexpr std::string_view kNamePunctuation = "!#$%&'()-@^_`{}~";

bool name_char_ok(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return std::isalnum(c) || c >= 0x80 || kNamePunctuation.find(ch) != std::string_view::npos;
}

void pad(char* text, int width) {
  int n = static_cast<int>(std::strlen(text));
  for (int i = n; i < width; ++i) text[i] = ' ';
  text[width] = '\0';
}

void strip_right(char* text) {
  int n = static_cast<int>(std::strlen(text));
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
}

// The save screen's three fields edit the directory, the name and the description.
void bind_save_fields() {
  struct Value {
    char* text;
    size_t size;
  };
  const Value values[] = {{save_dir, sizeof save_dir}, {cfile, sizeof cfile}, {cdesc, sizeof cdesc}};
  const table4& f = form[0];
  int i = 0;
  for (const Value& v : values) {
    int fld = f.dpg[kSavePage] + i++;
    if (fld >= f.dpg[kSavePage + 1] || fld >= kMaxScreenItems) return;
    table1a& d = duser[fld];
    bool fits = decode_type(d.dcode) == 'A' && d.len + 1u <= v.size;
    d.uval = fits ? v.text : nullptr;
  }
}

void save_keys() {
  set_keys({{1, 1}, {2, 2}, {10, 4}}, {key::ESC, '+'});
  eop_key = '+';
  page_adv = 0;
}

void show_save_screen() {
  save_keys();
  fk_dsply();
  set_addr(0);
  scr_attr = c_normtext;
  scr_dsply(0, 1, 1);
  scr_dsply(0, kSavePage, 1);
}

// A directory typed as a drive letter, or a letter and a colon, names that drive's root.
void complete_directory() {
  strip_right(save_dir);
  size_t n = std::strlen(save_dir);
  if (n == 1) std::strcat(save_dir, ":\\");
  else if (n == 2) std::strcat(save_dir, "\\");
}

}  // namespace

bool valid_return_name(const char* name) {
  if (name == nullptr) return false;
  char kept[9];
  int n = 0;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == ' ') continue;
    if (n == 8 || !name_char_ok(*p)) return false;
    kept[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  }
  if (n == 0) return false;
  std::string_view s(kept, static_cast<size_t>(n));
  for (std::string_view device : kDeviceNames) {
    if (s == device) return false;
  }
  return true;
}

int what_next(const char*, const char*) {
  set_keys({{1, 1}, {10, 4}}, {key::ESC, key::ENTER});
  page_adv = 0;
  fk_dsply();
  set_addr(0);
  scr_attr = c_windowtext;
  scr_dsply(0, kExistsPage, 1);
  menufld = 0;
  for (;;) {
    int k = menu_hdlr(kExistsPage);
    if (k == '1' || k == '2' || k == '3') return k;
    beep();
    if (k == key::ESC) return k;
  }
}

namespace {

// Asks about an existing return, makes the backup chosen and puts the written file in place.
int save_claimed(const char* path, const char* scratch, const char* backup) {
  platform::err_code = 255;
  bool backed_up = false;
  int h = platform::dos_open(path, platform::open_readwrite);
  if (h >= 0) {
    platform::dos_close(h);
    int k = what_next(path, backup);
    if (k == '1') {
      // The old file keeps its name until the new one replaces it; the backup is a second name.
      platform::dos_unlink(backup);
      if (platform::dos_link(path, backup) != 0) {
        message(kMsgCannotWrite);
        return 0;
      }
      backed_up = true;
    } else if (k != '2') {
      return 0;
    }
  } else if (platform::err_code != 255) {
    message(kMsgDriveError);
    return 0;
  }

  int result = todisk(scratch);
  if (result && platform::dos_replace(scratch, path) != 0) {
    message(kMsgCannotWrite);
    result = 0;
  }
  if (result) platform::dos_sync_dir(path);
  if (!result && backed_up) platform::dos_unlink(backup);
  platform::dos_unlink(scratch);
  return result;
}

}  // namespace

int save_cont() {
  if (!valid_return_name(cfile)) {
    message(kMsgInvalidName);
    return 0;
  }
  char path[80], scratch[80], backup[80];
  build_fname(path, save_dir, cfile, lit_ma1);
  build_fname(scratch, save_dir, cfile, lit_scratch);
  build_fname(backup, save_dir, cfile, lit_bki);
  const int shown = frminmem;
  const int current = shown > 0 && shown < kFormTypes ? form[shown].copyinmem : 0;

  // The backup and the replace happen under the name's lock, which the session keeps once saved.
  if (!claim_return(save_dir, cfile)) return 0;
  const int result = save_claimed(path, scratch, backup);
  settle_claim(result == 1);
  if (shown > 0 && shown < kFormTypes) {
    load_forms(shown);
    load_data(shown, current);
  }
  return result;
}

int save_return() {
  char remembered[sizeof cfile];
  std::memcpy(remembered, cfile, sizeof cfile);
  size_t n = std::strlen(d_returns);
  if (n > kSaveDirChars) n = kSaveDirChars;
  std::memcpy(save_dir, d_returns, n);
  save_dir[n] = '\0';
  pad(save_dir, kSaveDirChars);
  load_forms(0);
  bind_save_fields();
  // The key context's wrap key outlives clear_key; the screens after this one must not see it.
  const int wrap_key = eop_key;
  for (;;) {
    show_save_screen();
    int k = scr_hdlr(0, kSavePage);
    if (k == key::ESC || k == key::F10) {
      eop_key = wrap_key;
      restore_form_editing();
      return 0;
    }
    if (k == '+' || k == key::fkey(2)) {
      complete_directory();
      int ok = save_cont();
      pad(save_dir, kSaveDirChars);
      if (ok) break;
      continue;
    }
    if (k == key::F1) help();
    else beep();
  }
  eop_key = wrap_key;
  restore_form_editing();
  if (std::memcmp(remembered, cfile, sizeof cfile) != 0) sort_dir = 1;
  return 1;
}

}  // namespace de91
