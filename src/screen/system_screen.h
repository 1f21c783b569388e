// Which system screen file is loaded as the system form.
#pragma once

#include "screen/form_tables.h"
#include "screen/screen.h"
#include "util/util.h"

namespace de91 {

// True when `screen` names the file `name`, in any case.
inline bool system_screen_is(const char* name) { return same_text(screen, name); }
// Makes `name` the system screen file and loads it, also when it is the one loaded; the result of
// load_forms(0).
int use_system_screen(const char* name);
// The same, unless that file is loaded already.
inline int keep_system_screen(const char* name) {
  return system_screen_is(name) && form[0].inuse ? 1 : use_system_screen(name);
}
// Field n of page `page` of the system screen file, or null when the page has fewer.
inline table1a* page_field(int page, int n) {
  if (page < 0 || page >= kMaxPages) return nullptr;
  const table4& f = form[0];
  int fld = f.dpg[page] + n;
  if (n < 0 || fld >= f.dpg[page + 1] || fld > f.dsize || fld >= kMaxScreenItems) return nullptr;
  return &duser[fld];
}

}  // namespace de91
