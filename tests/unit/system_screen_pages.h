// The pages of a system screen file loaded as record 0 of the form tables.
#pragma once

#include <cstring>
#include <string>

#include "forms/forms.h"
#include "screen/screen.h"

namespace de91::test {

inline int field_count(int page) { return form[0].dpg[page + 1] - form[0].dpg[page]; }

// The first letters of the page's choices, in their order.
inline std::string hot_keys(int page) {
  std::string keys;
  for (int i = form[0].tpg[page]; i < form[0].tpg[page + 1]; ++i)
    if (item_is_choice(tuser[i]) && tuser[i].text) keys += tuser[i].text[0];
  return keys;
}

struct ScreenWindow {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The window command of the page's first text item: "@(TT,LL,BB,RR"; false when it has none.
inline bool window_of(int page, ScreenWindow& w) {
  if (form[0].tpg[page] == form[0].tpg[page + 1]) return false;
  const char* t = tuser[form[0].tpg[page]].text;
  if (t == nullptr || t[0] != '@' || std::strlen(t) < 13) return false;
  auto num = [t](int at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
  w = {num(2), num(5), num(8), num(11)};
  return true;
}

}  // namespace de91::test
