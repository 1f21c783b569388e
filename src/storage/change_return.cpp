// Recalling a saved return picked from the list of the returns directory. A return another
// station has in use may be opened read-only instead.
#include <cstdint>
#include <cstring>

#include "forms/forms.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "storage/storage.h"

namespace de91 {

namespace {

constexpr int kMsgInUse = 44;
constexpr int kPromptRow = 23;
constexpr const char* kReadOnlyQuestion = "Open it read-only (save it only under a new name)?";

void blank_cfile() {
  std::memset(cfile, ' ', sizeof cfile - 1);
  cfile[sizeof cfile - 1] = '\0';
}

// Asks on the prompt row, which the list is drawn again without.
bool ask_read_only() {
  uint8_t under[2 * 80];
  savescreen(kPromptRow, 1, kPromptRow, 80, under);
  const bool yes = prompt(kReadOnlyQuestion) != 0;
  restorescreen(kPromptRow, 1, kPromptRow, 80, under);
  return yes;
}

}  // namespace

int change_return() {
  for (;;) {
    int r = tax_dir(d_returns, lit_ma1, 'C', sel);
    if (r != 1) return r;
    int picked = -1;
    for (int i = 0; i < dir_ctr && picked < 0; ++i)
      if (sel[i] == '+') picked = i;
    if (picked < 0) return key::ESC;
    blank_cfile();
    for (int i = 0; i < static_cast<int>(sizeof cfile) - 1 && dir[picked].filename[i]; ++i)
      cfile[i] = dir[picked].filename[i];
    if (!hold_return(d_returns, cfile)) {
      message(kMsgInUse);
      if (!ask_read_only()) {
        blank_cfile();
        continue;
      }
      hold_read_only(d_returns, cfile);
    }
    flash_msg("Loading tax return...");
    int ok = recall();
    clear_status_line();
    if (ok == 1) return 1;
    release_return();
    return key::ESC;
  }
}

}  // namespace de91
