// A return with unsaved changes outlives the terminal going away: it is written as RECOVER.MA1 in
// the returns directory, and the main menu tells of it at the next start.
#include <cstdlib>
#include <cstring>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "storage/storage.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr const char* kNotice = "A return was recovered as RECOVER; recall it from the work menu";
constexpr int kNoticeRow = 23;

// Set once the recovered return has been recalled in this run: the notice has done its work.
bool recovery_recalled = false;

template <size_t N>
void recovery_path(char (&path)[N], const char* ext) {
  build_fname(path, d_returns, lit_recover, ext);
}

bool unsaved_return_in_memory() {
  return (actforms[0].aform == 1 || actforms[0].aform == 2) && saved == 0;
}

// The new file is complete under its scratch name before the old RECOVER.MA1 becomes the backup.
void write_recovery() {
  char path[80], scratch[80], backup[80];
  recovery_path(path, lit_ma1);
  recovery_path(scratch, lit_scratch);
  recovery_path(backup, lit_bki);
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

void end_on_signal(int signo) {
  if (unsaved_return_in_memory()) write_recovery();
  close_tempfl();
  platform::console_close();
  std::exit(128 + signo);
}

bool recovery_waiting() {
  if (recovery_recalled) return false;
  char path[80];
  recovery_path(path, lit_ma1);
  platform::err_code = 255;
  int h = platform::dos_open(path, platform::open_read);
  if (h < 0) return false;
  platform::dos_close(h);
  return true;
}

}  // namespace

void install_recovery() { platform::set_terminate_handler(end_on_signal); }

void note_recalled() {
  char name[sizeof cfile];
  std::memcpy(name, cfile, sizeof cfile);
  name[sizeof name - 1] = '\0';
  for (size_t n = std::strlen(name); n > 0 && name[n - 1] == ' '; --n) name[n - 1] = '\0';
  if (same_text(name, lit_recover)) recovery_recalled = true;
}

void recovery_notice() {
  if (!recovery_waiting()) return;
  const int len = static_cast<int>(std::strlen(kNotice));
  scr_attr = c_hightext;
  scr_puts(kNoticeRow, (80 - len) / 2 + 1, kNotice);
}

}  // namespace de91
