// The temporary work file of this session. Sessions sharing the work directory each have their
// own: the first session's is TEMP!.S91, the others' TEMP!2.S91 ... TEMP!99.S91, each name held by
// a lock from the session's first return to its end. A name no live session holds is free again,
// whatever file a session that ended left under it.
#include <cstdio>

#include "platform/platform.h"
#include "screen/screen.h"
#include "forms/work_file.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

char tempname[40];
int tempfl = -1;

namespace {

constexpr int32_t kNewReturnSpace = 20000;
constexpr int32_t kRecallSpace = 12000;
constexpr int kStations = 99;

// The lock on this session's work-file name; not held before the first return, or where the
// work directory offers no locks.
platform::NameLock work_lock;

// The work-file name of station n (1 = the first).
void station_stem(int n, char (&stem)[9]) {
  if (n == 1) std::snprintf(stem, sizeof stem, "%s", lit_temp);
  else std::snprintf(stem, sizeof stem, "%s%d", lit_temp, n);
}

// Takes the first work-file name in `dir` no other session holds: its path goes to `path` and
// its lock to `lock`. Where the directory offers no locks, the first name is taken as it is.
// False when every name is held.
bool reserve(const char* dir, char (&path)[sizeof tempname], platform::NameLock& lock) {
  for (int n = 1; n <= kStations; ++n) {
    char stem[9];
    station_stem(n, stem);
    int r = platform::lock_name(dir, platform::LockKind::work_file, stem, 0, false, lock);
    if (r == platform::lock_in_use) continue;
    build_fname(path, dir, stem, lit_tempext);
    return true;
  }
  return false;
}

// Copies the whole of one open file into another from its start; false on a read or write error.
bool copy_file(int from, int to) {
  if (platform::dos_seek(from, 0, SEEK_SET) < 0) return false;
  char buf[4096];
  for (;;) {
    int n = platform::dos_read(from, buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) return true;
    if (platform::dos_write(to, buf, static_cast<unsigned>(n)) != n) return false;
  }
}

}  // namespace

int opentempfl(int choice) {
  platform::err_code = 255;
  if (tempfl > 0) {
    platform::dos_close(tempfl);
    platform::dos_unlink(tempname);
    tempfl = -1;
  }
  if (!work_lock.held() && !reserve(d_work, tempname, work_lock)) {
    message(1);
    return 0;
  }
  if (tempmethod == 1) return 1;
  tempfl = platform::dos_create(tempname);
  if (tempfl < 0) {
    message(platform::err_code == 255 ? 1 : 7);
    return 0;
  }
  int32_t need = choice == '1' ? kNewReturnSpace : kRecallSpace;
  if (diskspc(d_work[0]) < need) {
    message(3);
    return 0;
  }
  return 1;
}

void move_tempfile() {
  bool was_open = tempfl > 0 || (tempmethod == 1 && platform::dos_exists(tempname));
  if (!was_open) {
    // Nothing to carry over: the next return takes a name in the new directory.
    name_tempfl();
    return;
  }
  char newname[sizeof tempname];
  platform::NameLock fresh_lock;
  if (!reserve(d_work, newname, fresh_lock)) {
    message(1);
    return;
  }
  int old = tempfl > 0 ? tempfl : platform::dos_open(tempname, platform::open_readwrite);
  platform::err_code = 255;
  int fresh = platform::dos_create(newname);
  if (old < 0 || fresh < 0 || !copy_file(old, fresh)) {
    // The return's copies stay where they are rather than being lost half-way.
    if (fresh >= 0) {
      platform::dos_close(fresh);
      platform::dos_unlink(newname);
    }
    if (old >= 0 && tempfl <= 0) platform::dos_close(old);
    platform::unlock_name(fresh_lock);
    message(platform::err_code == 255 ? 1 : 7);
    return;
  }
  platform::dos_close(old);
  platform::dos_unlink(tempname);
  platform::unlock_name(work_lock);
  work_lock = fresh_lock;
  tempfl = fresh;
  std::snprintf(tempname, sizeof tempname, "%s", newname);
}

int reopen_tempfl() {
  if (!work_lock.held() && !reserve(d_work, tempname, work_lock)) return -1;
  return platform::dos_exists(tempname) ? platform::dos_open(tempname, platform::open_readwrite)
                                        : platform::dos_create(tempname);
}

void name_tempfl() {
  platform::unlock_name(work_lock);
  build_fname(tempname, d_work, lit_temp, lit_tempext);
}

void close_tempfl() {
  if (tempfl > 0) {
    platform::dos_close(tempfl);
    tempfl = -1;
  }
  platform::dos_unlink(tempname);
  platform::unlock_name(work_lock);
}

}  // namespace de91
