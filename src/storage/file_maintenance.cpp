// File maintenance: its menu, and copying, deleting and restoring saved returns picked from the
// list of the returns directory.
#include <cstdio>
#include <cstring>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"
#include "storage/storage.h"

namespace de91 {

namespace {

constexpr int kFramePage = 1;
constexpr int kMenuPage = 14;
constexpr int kCopyPage = 15;
constexpr int kTop = 3, kLeft = 1, kBottom = 22, kRight = 80;
constexpr int kPathBytes = 80;
constexpr int kInvalidValue = 2;
constexpr int kCantOpen = 37;
constexpr int kCantCreate = 39;
constexpr int kStatusRow = 24;
constexpr int kMessageEnd = 53;
constexpr const char* kCopyWriteFailed = "Can't write the copy; the copy is removed";
constexpr const char* kSameDirectory = "Cannot copy to same drive or directory. OK?";
constexpr const char* kDeleteQuestion = "Are you sure you want to delete tax return(s)?";

// The copy's destination directory, edited on the copy page.
char destination[kDirChars + 1];
// The menu choice file maintenance starts on.
int last_choice_used = 0;

// A status-line message of this file's own, shown like the numbered ones.
void status_message(const char* text) {
  scr_attr = c_clear;
  scr_scrup(0, kStatusRow, 1, kStatusRow, kMessageEnd);
  scr_attr = c_message;
  scr_puts(kStatusRow, 3, text);
  beep();
  errflag = 1;
}

// Searches from the entry after the given one: -1 starts at the top, and passing the last result
// back in steps through the marks until -1 says none is left.
int first_marked(int after) {
  for (int i = after + 1; i < dir_ctr; ++i)
    if (sel[i] == '+') return i;
  return -1;
}

// Asks for the destination directory on the copy page; false when the user cancelled.
bool ask_destination() {
  set_keys({{10, 4}}, {key::ESC, key::ENTER});
  page_adv = 0;
  fk_dsply();
  set_addr(0);
  int fld = form[0].dpg[kCopyPage];
  // The page's first field takes the destination. An index outside the form or the duser table
  // counts as a cancel, so the binding below never goes past the table.
  if (fld < 0 || fld > form[0].dsize || fld >= kMaxScreenItems) return false;
  // Bound to the buffer itself, which copy_files blanks once per run, so a second question starts
  // from the earlier entry.
  duser[fld].uval = destination;
  scr_attr = c_windowtext;
  scr_dsply(0, kCopyPage, 1);
  int k = scr_hdlr(0, kCopyPage);
  return k != key::ESC && k != key::F10;
}

void show_copy(const char* from, const char* to) {
  scr_attr = c_clear;
  // Clears the name columns, so the end of a longer name doesn't remain behind a shorter one.
  scr_scrup(0, 12, 29, 13, 60);
  scr_attr = c_normtext;
  scr_puts(12, 19, "Copying...");
  scr_puts(12, 29, from);
  scr_puts(13, 19, "     to...");
  scr_puts(13, 29, to);
}

// Copies one file; false when the copy had to stop (the message is shown).
bool copy_one(const char* from, const char* to) {
  int src = platform::dos_open(from, platform::open_read);
  if (src < 0) {
    message(kCantOpen);
    return false;
  }
  int dst = platform::dos_create(to);
  if (dst < 0) {
    platform::dos_close(src);
    message(kCantCreate);
    return false;
  }
  unsigned char buf[512];
  bool written = true;
  for (;;) {
    int n = platform::dos_read(src, buf, sizeof buf);
    if (n <= 0) break;
    // Fewer bytes written than asked for, as on a full disk, makes the copy a failure.
    if (platform::dos_write(dst, buf, static_cast<unsigned>(n)) != n) {
      written = false;
      break;
    }
  }
  // Both handles are closed before a partial copy is unlinked.
  platform::dos_close(src);
  platform::dos_close(dst);
  if (!written) {
    platform::dos_unlink(to);
    status_message(kCopyWriteFailed);
  }
  return true;
}

void return_path(char (&path)[kPathBytes], const char* dirpath, int entry, const char* ext) {
  build_fname(path, dirpath, dir[entry].filename, ext);
}

// True when the two directories are one on the host, however each is written (another spelling,
// another drive letter on the same directory), or when the two files are one.
bool same_place(const char* dir_a, const char* dir_b, const char* from, const char* to) {
  if (same_text(from, to) || platform::dos_same_file(from, to)) return true;
  char a[kDirChars + 1], b[kDirChars + 1];
  std::snprintf(a, sizeof a, "%s", dir_a);
  std::snprintf(b, sizeof b, "%s", dir_b);
  shrink(a);
  shrink(b);
  return platform::dos_same_file(a, b);
}

}  // namespace

// Shows the menu until Esc, F10 or Q. Rows 3 to 22 are saved before the menu is drawn and put back
// after a choice has run, so the next round begins on the same background.
void file_maint() {
  for (;;) {
    savescreen(kTop, kLeft, kBottom, kRight, window);
    set_keys({{1, 1}, {10, 4}}, {key::ESC});
    page_adv = 0;
    fk_dsply();
    set_addr(0);
    scr_attr = c_normtext;
    scr_dsply(0, kFramePage, 1);
    scr_attr = c_windowtext;
    scr_dsply(0, kMenuPage, 1);
    // Kept outside the function, so the menu opens on the choice used last even on a later call.
    menufld = last_choice_used;
    int k = menu_hdlr(kMenuPage);
    last_choice_used = menufld;
    switch (k) {
      case '1':
        copy_files();
        break;
      case '2':
        delete_return();
        break;
      case '3':
        restore();
        break;
      case key::ESC:
      case 'Q':
      case 'q':
      case key::F10:
        return;
      default:
        message(kInvalidValue);
        continue;
    }
    restorescreen(kTop, kLeft, kBottom, kRight, window);
  }
}

void copy_files() {
  int r = tax_dir(d_returns, lit_ma1, 'O', sel);
  sort_dir = 1;
  if (r != 1) return;
  std::memset(destination, ' ', kDirChars);
  destination[kDirChars] = '\0';
  int i = first_marked(-1);
  bool ask = true;
  while (i >= 0) {
    if (ask && !ask_destination()) return;
    ask = false;
    char from[kPathBytes], to[kPathBytes];
    return_path(from, d_returns, i, lit_ma1);
    return_path(to, destination, i, lit_ma1);
    show_copy(from, to);
    if (same_place(d_returns, destination, from, to)) {
      prompt(kSameDirectory);
      i = first_marked(-1);
      ask = true;
      continue;
    }
    if (!copy_one(from, to)) return;
    i = first_marked(i);
  }
}

void delete_return() {
  int r = tax_dir(d_returns, lit_ma1, 'D', sel);
  sort_dir = 1;
  if (r != 1) return;
  int i = first_marked(-1);
  if (i < 0 || !prompt(kDeleteQuestion)) return;
  for (; i >= 0; i = first_marked(i)) {
    if (!claim_return(d_returns, dir[i].filename)) continue;
    char path[kPathBytes];
    return_path(path, d_returns, i, lit_ma1);
    platform::dos_unlink(path);
    settle_claim(false);
  }
}

void restore() {
  int r = tax_dir(d_returns, lit_bki, 'R', sel);
  sort_dir = 1;
  if (r != 1) return;
  for (int i = first_marked(-1); i >= 0; i = first_marked(i)) {
    if (!claim_return(d_returns, dir[i].filename)) continue;
    char saved_path[kPathBytes], backup[kPathBytes];
    return_path(saved_path, d_returns, i, lit_ma1);
    return_path(backup, d_returns, i, lit_bki);
    // One step, so another station never finds the return missing, and a backup that has gone
    // meanwhile leaves the return as it was.
    platform::dos_replace(backup, saved_path);
    settle_claim(false);
  }
}

}  // namespace de91
