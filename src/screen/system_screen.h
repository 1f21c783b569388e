// Which system screen file is loaded as the system form.
#pragma once

#include "forms/forms.h"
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

}  // namespace de91
