/*
 * Waits for keys while keeping the clock and the shift-state indicators current, and sorts each
 * key by what it means on the current screen. wait_for_keyboardhit redraws between waits and
 * returns once a key is there, which read_key then fetches. The indicator and clock routines
 * remember what they last drew and leave the screen alone when nothing changed. key_typ judges
 * keys by ekey and ftbl, so a screen has to call set_keys before its exit keys are recognised.
 */
#include <cstring>

#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

// Hides the cursor while something is drawn in the corner of the screen, then puts it back.
class CursorKeeper {
 public:
  CursorKeeper() : attr_(scr_attr) {
    get_cursor_pos(row_, col_, start_);
    set_cursor(1);
  }
  ~CursorKeeper() {
    set_cursor_pos(row_, col_);
    // Bit 0x20 of the start line marks a hidden cursor, so one that was hidden before stays
    // hidden.
    if ((start_ & 0x20) == 0) set_cursor(0);
    scr_attr = attr_;
  }

 private:
  int row_, col_, start_;
  uint8_t attr_;
};

uint8_t kbd_state = 0;

// The last two digits of v.
void put2(char* p, int v) {
  // The second remainder handles negative values: 1992 gives 92 and -1 gives 99.
  v = (v % 100 + 100) % 100;
  p[0] = static_cast<char>('0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
}  // the shift state the indicators show

// How long to wait before the clock may need redrawing.
int ms_to_next_minute() {
  platform::DateTime now = platform::clock_now();
  int ms = (60 - now.second) * 1000;
  // The cap of half a second also sets how often the shift state is looked at, as no key arrives
  // when only Caps Lock changes.
  return ms < 500 ? ms : 500;
}

void put_keys(std::span<const KeyLabel> labels, std::span<const int> exits) {
  clear_key();
  for (const KeyLabel& l : labels)
    if (l.fkey >= 1 && l.fkey <= 10) ftbl[l.fkey] = l.label;
  for (size_t i = 0; i < exits.size() && i < kExitKeys; ++i) ekey[i] = exits[i];
}

}  // namespace

void dos_keystat(int force) {
  uint8_t state = platform::shift_state();
  // force redraws the indicators even when the state is the same, for a screen that has been
  // cleared.
  if (state == kbd_state && !force) return;
  CursorKeeper keep;
  kbd_state = state;
  scr_attr = c_status;
  scr_puts(24, 60, (state & 0x40) ? "CAPS" : "    ");
  scr_puts(24, 56, (state & 0x20) ? "NUM" : "   ");
}

void get_time() {
  platform::DateTime now = platform::clock_now();
  char hhmm[6];
  put2(hhmm, now.hour);
  hhmm[2] = ':';
  put2(hhmm + 3, now.minute);
  hhmm[5] = '\0';
  // Compared before the cursor is touched, so it does not flicker on every pass. An emptied
  // timebuf never matches and forces a redraw.
  if (std::strcmp(hhmm, timebuf) == 0) return;
  CursorKeeper keep;
  std::memcpy(timebuf, hhmm, sizeof timebuf);
  char date[9];
  put2(date, now.month);
  date[2] = '/';
  put2(date + 3, now.day);
  date[5] = '/';
  put2(date + 6, now.year);
  date[8] = '\0';
  scr_attr = c_hightext;
  scr_puts(1, 66, date);
  scr_puts(1, 75, timebuf);
}

void wait_for_keyboardhit() {
  // The first wait is zero, so the indicators and clock are brought up to date before the first
  // real pause unless a key is already there.
  int timeout = 0;
  while (!platform::key_wait(timeout)) {
    dos_keystat(0);
    get_time();
    timeout = ms_to_next_minute();
  }
  // A message stays up until the next key arrives, and is cleared before that key is read.
  if (errflag == 1) {
    CursorKeeper keep;
    clear_message();
  }
}

int read_key() { return platform::key_read(); }

int key_typ(int key, int) {
  if (key >= '0' && key <= '9') return 1;
  if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) return 2;
  if (key == ' ') return 3;
  // Digits, letters and the space were settled above, so listing them in ekey has no effect;
  // punctuation such as '+' can be an exit key because this test precedes the printable one. Zero
  // marks an empty slot and must not match.
  if (key != 0) {
    for (int k : ekey)
      if (k == key) return -1;
  }
  // A function key without a label counts as switched off here, unless ekey lists it.
  if (key >= key::F1 && key <= key::F10 && ftbl[key - key::F1 + 1] > 0) return -1;
  if (key > ' ' && key < 127) return 4;
  switch (key) {
    case key::TAB:
    case key::ENTER:
    case key::SHIFT_TAB:
    case key::HOME:
    case key::UP:
    case key::END:
    case key::DOWN:
      return 5;
    case key::PGUP:
    case key::PGDN:
      return page_adv == 1 ? 5 : 0;
    default:
      return 0;
  }
}

void clear_key() {
  for (int& k : ekey) k = 0;
  for (int i = 1; i <= 10; ++i) ftbl[i] = 0;
}

void set_keys(std::initializer_list<KeyLabel> labels, std::initializer_list<int> exits) {
  put_keys(std::span<const KeyLabel>(labels.begin(), labels.size()),
           std::span<const int>(exits.begin(), exits.size()));
}

void set_keys(const int (&labels)[10], std::span<const int> exits) {
  KeyLabel all[10];
  for (int i = 0; i < 10; ++i) all[i] = {i + 1, labels[i]};
  put_keys(all, exits);
}

void beep() { platform::console_bell(); }

}  // namespace de91
