// Key names as key scripts write them; the script parser reads keys back through key::name.
#include <iterator>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace de91::key {

namespace {

// Gives a key code from 1 to 255 its script spelling, by a table of bracketed names, then the
// character itself, then a numbered form. The same table serves both directions: the script parser
// has no list of its own but calls name for each code in turn and compares the result with the
// token, ignoring case. A changed spelling therefore changes what scripts may contain, and a
// compile-time check keeps any code from being listed twice.
struct KeyName {
  int code;
  std::string_view name;
};

// Spellings must differ by more than case, since the parser takes the lowest code that matches,
// and must hold no inner angle bracket, since the parser ends a token at the first one. That is
// why '<' is written "<lt>".
constexpr KeyName kKeyNames[] = {
    {1, "<Ctrl-A>"}, {2, "<Ctrl-B>"}, {3, "<Ctrl-C>"}, {4, "<Ctrl-D>"}, {5, "<Ctrl-E>"},
    {6, "<Ctrl-F>"}, {7, "<Ctrl-G>"}, {BS, "<BS>"}, {TAB, "<Tab>"}, {10, "<Ctrl-J>"},
    {11, "<Ctrl-K>"}, {12, "<Ctrl-L>"}, {ENTER, "<Enter>"}, {14, "<Ctrl-N>"}, {15, "<Ctrl-O>"},
    {16, "<Ctrl-P>"}, {17, "<Ctrl-Q>"}, {18, "<Ctrl-R>"}, {19, "<Ctrl-S>"}, {20, "<Ctrl-T>"},
    {21, "<Ctrl-U>"}, {22, "<Ctrl-V>"}, {23, "<Ctrl-W>"}, {24, "<Ctrl-X>"}, {25, "<Ctrl-Y>"},
    {26, "<Ctrl-Z>"}, {ESC, "<Esc>"}, {'<', "<lt>"},

    {F11, "<F11>"}, {F12, "<F12>"}, {SHIFT_TAB, "<Shift-Tab>"},

    {alt_letter('A'), "<Alt-A>"}, {alt_letter('B'), "<Alt-B>"}, {alt_letter('C'), "<Alt-C>"},
    {alt_letter('D'), "<Alt-D>"}, {alt_letter('E'), "<Alt-E>"}, {alt_letter('F'), "<Alt-F>"},
    {alt_letter('G'), "<Alt-G>"}, {alt_letter('H'), "<Alt-H>"}, {alt_letter('I'), "<Alt-I>"},
    {alt_letter('J'), "<Alt-J>"}, {alt_letter('K'), "<Alt-K>"}, {alt_letter('L'), "<Alt-L>"},
    {alt_letter('M'), "<Alt-M>"}, {alt_letter('N'), "<Alt-N>"}, {alt_letter('O'), "<Alt-O>"},
    {alt_letter('P'), "<Alt-P>"}, {alt_letter('Q'), "<Alt-Q>"}, {alt_letter('R'), "<Alt-R>"},
    {alt_letter('S'), "<Alt-S>"}, {alt_letter('T'), "<Alt-T>"}, {alt_letter('U'), "<Alt-U>"},
    {alt_letter('V'), "<Alt-V>"}, {alt_letter('W'), "<Alt-W>"}, {alt_letter('X'), "<Alt-X>"},
    {alt_letter('Y'), "<Alt-Y>"}, {alt_letter('Z'), "<Alt-Z>"},

    {fkey(1), "<F1>"}, {fkey(2), "<F2>"}, {fkey(3), "<F3>"}, {fkey(4), "<F4>"},
    {fkey(5), "<F5>"}, {fkey(6), "<F6>"}, {fkey(7), "<F7>"}, {fkey(8), "<F8>"},
    {fkey(9), "<F9>"}, {fkey(10), "<F10>"},

    {HOME, "<Home>"}, {UP, "<Up>"}, {PGUP, "<PgUp>"}, {LEFT, "<Left>"}, {RIGHT, "<Right>"},
    {END, "<End>"}, {DOWN, "<Down>"}, {PGDN, "<PgDn>"}, {INS, "<Ins>"}, {DEL, "<Del>"},

    {SHIFT_F1, "<Shift-F1>"}, {SHIFT_F1 + 1, "<Shift-F2>"}, {SHIFT_F1 + 2, "<Shift-F3>"},
    {SHIFT_F1 + 3, "<Shift-F4>"}, {SHIFT_F1 + 4, "<Shift-F5>"}, {SHIFT_F1 + 5, "<Shift-F6>"},
    {SHIFT_F1 + 6, "<Shift-F7>"}, {SHIFT_F1 + 7, "<Shift-F8>"}, {SHIFT_F1 + 8, "<Shift-F9>"},
    {SHIFT_F1 + 9, "<Shift-F10>"},
    {CTRL_F1, "<Ctrl-F1>"}, {CTRL_F1 + 1, "<Ctrl-F2>"}, {CTRL_F1 + 2, "<Ctrl-F3>"},
    {CTRL_F1 + 3, "<Ctrl-F4>"}, {CTRL_F1 + 4, "<Ctrl-F5>"}, {CTRL_F1 + 5, "<Ctrl-F6>"},
    {CTRL_F1 + 6, "<Ctrl-F7>"}, {CTRL_F1 + 7, "<Ctrl-F8>"}, {CTRL_F1 + 8, "<Ctrl-F9>"},
    {CTRL_F1 + 9, "<Ctrl-F10>"},
    {ALT_F1, "<Alt-F1>"}, {ALT_F1 + 1, "<Alt-F2>"}, {ALT_F1 + 2, "<Alt-F3>"},
    {ALT_F1 + 3, "<Alt-F4>"}, {ALT_F1 + 4, "<Alt-F5>"}, {ALT_F1 + 5, "<Alt-F6>"},
    {ALT_F1 + 6, "<Alt-F7>"}, {ALT_F1 + 7, "<Alt-F8>"}, {ALT_F1 + 8, "<Alt-F9>"},
    {ALT_F1 + 9, "<Alt-F10>"},

    {CTRL_LEFT, "<Ctrl-Left>"}, {CTRL_RIGHT, "<Ctrl-Right>"}, {CTRL_END, "<Ctrl-End>"},
    {CTRL_PGDN, "<Ctrl-PgDn>"}, {CTRL_HOME, "<Ctrl-Home>"}, {CTRL_PGUP, "<Ctrl-PgUp>"},

    {ALT_1, "<Alt-1>"}, {ALT_1 + 1, "<Alt-2>"}, {ALT_1 + 2, "<Alt-3>"}, {ALT_1 + 3, "<Alt-4>"},
    {ALT_1 + 4, "<Alt-5>"}, {ALT_1 + 5, "<Alt-6>"}, {ALT_1 + 6, "<Alt-7>"},
    {ALT_1 + 7, "<Alt-8>"}, {ALT_1 + 8, "<Alt-9>"}, {ALT_0, "<Alt-0>"},
    {ALT_MINUS, "<Alt-->"}, {ALT_EQUALS, "<Alt-=>"},
};

// Compares each entry with those after it. The offsets make a clash easy: ALT_1 + 8 is 250, but
// ALT_1 + 9 would be 251, which is ALT_0, and the build would stop.
constexpr bool codes_named_once() {
  for (size_t i = 0; i < std::size(kKeyNames); ++i) {
    for (size_t j = i + 1; j < std::size(kKeyNames); ++j) {
      if (kKeyNames[i].code == kKeyNames[j].code) return false;
    }
  }
  return true;
}
// The lookup stops at the first match, so a second name for a code would never be returned, and
// scripts using it would be refused as unknown.
static_assert(codes_named_once());

}  // namespace

// 181 gives "<F1>", 97 gives "a" and 200, which has no entry, gives "<key:200>". Codes outside 1
// to 255 give an empty string.
std::string name(int code) {
  if (code < 1 || code > 255) return {};
  // The table has to come before the printable range: '<' is 60, within 32 to 126, and would
  // otherwise be returned bare, which a script reads as the start of a name.
  for (const KeyName& k : kKeyNames) {
    if (k.code == code) return std::string(k.name);
  }
  if (code >= 32 && code <= 126) return std::string(1, static_cast<char>(code));
  // The parser's numbered_key accepts this form, so a code without a name still survives being
  // written out and read back.
  return "<key:" + std::to_string(code) + ">";
}

}  // namespace de91::key
