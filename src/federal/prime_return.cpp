// Picking the federal return file to prime the return from.
#include <cstring>

#include "federal/federal.h"
#include "forms/forms.h"
#include "settings/settings.h"
#include "storage/storage.h"

namespace de91 {

namespace {

constexpr int kPrimed = 1;
constexpr int kNotPrimed = 27;

// Takes the name of the first marked entry as the return's name; false when none is marked.
bool take_marked_name() {
  for (int i = 0; i < dir_ctr && i < kMaxDirEntries; ++i) {
    if (sel[i] != '+') continue;
    std::memset(cfile, ' ', sizeof cfile - 1);
    cfile[sizeof cfile - 1] = '\0';
    for (int k = 0; k < static_cast<int>(sizeof cfile) - 1 && dir[i].filename[k]; ++k)
      cfile[k] = dir[i].filename[k];
    return true;
  }
  return false;
}

}  // namespace

int prime_return() {
  sort_dir = 1;
  int result = kNotPrimed;
  char own_name[sizeof cfile];
  std::memcpy(own_name, cfile, sizeof cfile);
  if (tax_dir(d_federal, lit_r91, 'M', sel) == 1 && take_marked_name()) {
    if (prime_MA() == 1)
      result = kPrimed;
    else  // the return takes the federal file's name only with its values
      std::memcpy(cfile, own_name, sizeof cfile);
  }
  restore_form_editing();
  sort_dir = 1;
  return result;
}

}  // namespace de91
