// A return in use: while this session has a return in memory under a name (recalled, or saved
// once), that name is locked for it, so another station can neither recall it for work nor save,
// delete or restore it. A return opened read-only because another station had it is never saved
// back under its name. Printing, copying and exporting a return stay open to every station: a
// save replaces the file whole, so a reader sees one complete version.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "storage/storage.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kMsgInUse = 44;
// How long a station waits while another one is saving the same name.
constexpr int kSaveWaitMs = 2000;

// The name of the return in memory; not held while none is, or where the directory offers no
// locks.
platform::NameLock hold;
// The name a save or a change is about to write, while it is being written; `claim_is_hold`
// when that is the held name itself.
platform::NameLock claim;
bool claim_is_hold = false;

// The return opened read-only: its directory and name.
bool read_only = false;
char read_only_dir[kDirChars + 1];
char read_only_name[9];

bool is_read_only(const char* dirpath, const char* name) {
  if (!read_only || !same_text(name, read_only_name)) return false;
  return same_text(dirpath, read_only_dir) || platform::dos_same_file(dirpath, read_only_dir);
}

// The name without its padding blanks.
void stem_of(const char* name, char (&stem)[9]) {
  std::snprintf(stem, sizeof stem, "%s", name);
  shrink(stem);
}

}  // namespace

int hold_return(const char* dirpath, const char* name) {
  release_return();
  char stem[9];
  stem_of(name, stem);
  int r = platform::lock_name(dirpath, platform::LockKind::return_file, stem, kSaveWaitMs, true, hold);
  return r == platform::lock_in_use ? 0 : 1;
}

void hold_read_only(const char* dirpath, const char* name) {
  release_return();
  read_only = true;
  std::snprintf(read_only_dir, sizeof read_only_dir, "%s", dirpath);
  stem_of(name, read_only_name);
}

void release_return() {
  platform::unlock_name(hold);
  read_only = false;
}

bool holds_return(const char* dirpath, const char* name) {
  char stem[9];
  stem_of(name, stem);
  return platform::lock_is_of(hold, dirpath, platform::LockKind::return_file, stem);
}

int claim_return(const char* dirpath, const char* name) {
  platform::unlock_name(claim);
  claim_is_hold = false;
  char stem[9];
  stem_of(name, stem);
  if (is_read_only(dirpath, stem)) {
    message(kMsgInUse);
    return 0;
  }
  if (holds_return(dirpath, stem)) {
    claim_is_hold = true;
    return 1;
  }
  // Kept in use only once saved: a station saving the same name meanwhile waits for this save.
  int r = platform::lock_name(dirpath, platform::LockKind::return_file, stem, kSaveWaitMs, false, claim);
  if (r == platform::lock_in_use) {
    message(kMsgInUse);
    return 0;
  }
  return 1;
}

void settle_claim(bool kept) {
  if (kept && !claim_is_hold) {
    release_return();
    platform::keep_name(claim);
    hold = claim;
    claim = platform::NameLock{};
  }
  platform::unlock_name(claim);
  claim_is_hold = false;
}

}  // namespace de91
