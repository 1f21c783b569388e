// Which system screen file is loaded as the system form.
#pragma once

#include "screen/screen.h"
#include "util/util.h"

namespace de91 {

// True when `screen` names the file `name`, in any case.
inline bool system_screen_is(const char* name) { return same_text(screen, name); }

}  // namespace de91
