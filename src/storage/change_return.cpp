// Recalling a saved return picked from the list of the returns directory.
#include <cstring>

#include "forms/forms.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "storage/storage.h"

namespace de91 {

// Passes on any tax_dir result other than 1. After that it gives 1 for a successful recall and
// key::ESC otherwise, so callers see a failed load as a cancel.
int change_return() {
  int r = tax_dir(d_returns, lit_ma1, 'C', sel);
  if (r != 1) return r;
  int picked = -1;
  for (int i = 0; i < dir_ctr && picked < 0; ++i)
    if (sel[i] == '+') picked = i;
  if (picked < 0) return key::ESC;
  // recall builds its path from cfile, which stays blank-padded and terminated.
  std::memset(cfile, ' ', sizeof cfile - 1);
  cfile[sizeof cfile - 1] = '\0';
  for (int i = 0; i < static_cast<int>(sizeof cfile) - 1 && dir[picked].filename[i]; ++i)
    cfile[i] = dir[picked].filename[i];
  flash_msg("Loading tax return...");
  int ok = recall();
  clear_status_line();
  return ok == 1 ? 1 : key::ESC;
}

}  // namespace de91
