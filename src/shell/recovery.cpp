// A return with unsaved changes outlives the terminal going away: it is written as a recovered
// return in the returns directory, and the main menu tells of it at the next start. Sessions that
// go together each keep theirs: the first takes RECOVER.MA1, the others RECOVER2 ... RECOVER9 and
// RECOVERA ... RECOVERZ, each name taken under its lock. A recovered return that was there when
// the session started is kept as the backup, as with one session; one that another session left
// since is never touched.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "storage/storage.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kNoticeRow = 23;
constexpr int kNoticeWidth = 80;
constexpr char kSuffixes[] = "23456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kNames = sizeof kSuffixes;  // RECOVER itself, then one per suffix

struct RecoveredName {
  char stem[9];
};

// Recovered-return name i: RECOVER for 0, then RECOVER2 ... RECOVERZ.
RecoveredName recovered_name(int i) {
  RecoveredName n{};
  std::snprintf(n.stem, sizeof n.stem, "%s", lit_recover);
  if (i > 0) n.stem[std::strlen(lit_recover)] = kSuffixes[i - 1];
  return n;
}

// The index of a recovered-return name, -1 for any other name.
int recovered_index(const char* name) {
  char stem[9];
  std::snprintf(stem, sizeof stem, "%s", name);
  shrink(stem);
  for (int i = 0; i < kNames; ++i)
    if (same_text(stem, recovered_name(i).stem)) return i;
  return -1;
}

// The recovered returns there when the session started, by host identity.
struct Found {
  bool present = false;
  platform::FileId id;
};
Found at_start[kNames];

// The recovered returns recalled in this run: the notice has done its work for them.
bool recalled[kNames];

template <size_t N>
void recovery_path(char (&path)[N], const char* stem, const char* ext) {
  build_fname(path, d_returns, stem, ext);
}

bool unsaved_return_in_memory() {
  return (actforms[0].aform == 1 || actforms[0].aform == 2) && saved == 0;
}

// Calls `each` with the index of every recovered return in the returns directory.
template <typename F>
void for_each_recovered(F each) {
  char pattern[80];
  recovery_path(pattern, "RECOVER*", lit_ma1);
  platform::DosFind f;
  for (int r = platform::dos_findfirst(pattern, 0, f); r == 0; r = platform::dos_findnext(f)) {
    char stem[13];
    std::snprintf(stem, sizeof stem, "%s", f.name);
    if (char* dot = std::strchr(stem, '.')) *dot = '\0';
    int i = recovered_index(stem);
    if (i >= 0) each(i);
  }
}

// The file is complete under its scratch name before the old one becomes the backup.
void write_recovery_as(const char* stem) {
  char path[80], scratch[80], backup[80];
  recovery_path(path, stem, lit_ma1);
  recovery_path(scratch, stem, lit_scratch);
  recovery_path(backup, stem, lit_bki);
  if (!todisk(scratch)) {
    platform::dos_unlink(scratch);
    return;
  }
  int h = platform::dos_open(path, platform::open_read);
  if (h >= 0) {
    platform::dos_close(h);
    platform::dos_unlink(backup);
    platform::dos_rename(path, backup);
  }
  if (platform::dos_replace(scratch, path) != 0) {
    platform::dos_unlink(scratch);
    return;
  }
  platform::dos_sync_dir(path);
}

// The first recovered-return name this session may write: one it holds as its return, or one no
// other session is writing whose file is missing or was there when this session started.
void write_recovery() {
  platform::NameLock lock;
  for (int i = 0; i < kNames; ++i) {
    const RecoveredName n = recovered_name(i);
    if (holds_return(d_returns, n.stem)) {
      write_recovery_as(n.stem);
      return;
    }
    if (platform::lock_name(d_returns, platform::LockKind::return_file, n.stem, 0, false, lock) ==
        platform::lock_in_use)
      continue;
    char path[80];
    recovery_path(path, n.stem, lit_ma1);
    platform::FileId id;
    if (platform::dos_file_id(path, id) && !(at_start[i].present && at_start[i].id == id)) {
      platform::unlock_name(lock);
      continue;
    }
    write_recovery_as(n.stem);
    platform::unlock_name(lock);
    return;
  }
  write_recovery_as(lit_recover);
}

// Ending on a signal keeps what the normal shutdown keeps: the field being typed, the return with
// unsaved changes, and the options.
void end_on_signal(int signo) {
  keep_entry_in_progress();
  if (unsaved_return_in_memory()) write_recovery();
  save_parms();
  close_tempfl();
  platform::console_close();
  std::exit(128 + signo);
}

// The notice for the recovered returns waiting, each named while the line has room.
std::string notice_text(const int* waiting, int count) {
  if (count == 1)
    return std::string("A return was recovered as ") + recovered_name(waiting[0]).stem +
           "; recall it from the work menu";
  std::string text;
  for (int shown = count; shown >= 1; --shown) {
    text = "Returns were recovered as ";
    for (int i = 0; i < shown; ++i) {
      if (i > 0) text += i + 1 == shown && shown == count ? " and " : ", ";
      text += recovered_name(waiting[i]).stem;
    }
    if (shown < count) text += " and " + std::to_string(count - shown) + " more";
    text += "; recall them from the work menu";
    if (static_cast<int>(text.size()) <= kNoticeWidth) break;
  }
  return text;
}

}  // namespace

void install_recovery() {
  for (Found& f : at_start) f = Found{};
  for_each_recovered([](int i) {
    char path[80];
    recovery_path(path, recovered_name(i).stem, lit_ma1);
    at_start[i].present = platform::dos_file_id(path, at_start[i].id);
  });
  platform::set_terminate_handler(end_on_signal);
}

void note_recalled() {
  int i = recovered_index(cfile);
  if (i >= 0) recalled[i] = true;
}

void recovery_notice() {
  int waiting[kNames];
  int count = 0;
  for_each_recovered([&](int i) {
    const RecoveredName n = recovered_name(i);
    if (recalled[i] || count == kNames) return;
    if (!holds_return(d_returns, n.stem) &&
        platform::name_kept(d_returns, platform::LockKind::return_file, n.stem))
      return;
    waiting[count++] = i;
  });
  if (count == 0) return;
  std::sort(waiting, waiting + count);
  const std::string text = notice_text(waiting, count);
  scr_attr = c_hightext;
  scr_puts(kNoticeRow, (kNoticeWidth - static_cast<int>(text.size())) / 2 + 1, text.c_str());
}

}  // namespace de91
