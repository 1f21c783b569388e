// The columns a text stored in a screen file takes on the screen.
#pragma once

#include <string>

#include "screen/screen.h"

namespace de91::test {

// The text as drawn: repeats ("<", count, character) and dictionary words expanded.
inline std::string shown(const char* text) {
  std::string s;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
    if (*p == '<' && p[1] && p[2]) {
      s.append(p[1], static_cast<char>(p[2]));
      p += 2;
    } else if (const char* word = dictionary_word(*p)) {
      s += word;
    } else {
      s += static_cast<char>(*p);
    }
  }
  return s;
}

}  // namespace de91::test
