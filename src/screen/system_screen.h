// Which system screen file is loaded as the system form.
#pragma once

#include <cctype>

#include "screen/screen.h"

namespace de91 {

// True when `screen` names the file `name`, in any case.
inline bool system_screen_is(const char* name) {
  const char* a = screen;
  for (; *a && *name; ++a, ++name)
    if (std::toupper(static_cast<unsigned char>(*a)) !=
        std::toupper(static_cast<unsigned char>(*name)))
      return false;
  return *a == *name;
}

}  // namespace de91
