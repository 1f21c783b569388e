// Terminal bytes to key codes: control and printable bytes, UTF-8 characters, the ESC prefix of
// Alt keys and the escape sequences of xterm-like terminals and the Linux console.
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace de91::platform {

namespace {

// Bits of the modifier parameter of an escape sequence, less one.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// A sequence longer than this with no final byte yet is given up.
constexpr size_t kMaxSequence = 32;

struct NumberedKey {
  int number;
  int code;
};
// CSI n ~
constexpr NumberedKey kTildeKeys[] = {
    {1, key::HOME},     {2, key::INS},      {3, key::DEL},      {4, key::END},
    {5, key::PGUP},     {6, key::PGDN},     {7, key::HOME},     {8, key::END},
    {11, key::fkey(1)}, {12, key::fkey(2)}, {13, key::fkey(3)}, {14, key::fkey(4)},
    {15, key::fkey(5)}, {17, key::fkey(6)}, {18, key::fkey(7)}, {19, key::fkey(8)},
    {20, key::fkey(9)}, {21, key::fkey(10)}, {23, key::F11},    {24, key::F12},
    // F13 to F20: the Linux console's default keymap gives them to Shift-F1 to Shift-F8.
    {25, key::SHIFT_F1},     {26, key::SHIFT_F1 + 1}, {28, key::SHIFT_F1 + 2},
    {29, key::SHIFT_F1 + 3}, {31, key::SHIFT_F1 + 4}, {32, key::SHIFT_F1 + 5},
    {33, key::SHIFT_F1 + 6}, {34, key::SHIFT_F1 + 7},
};

struct FinalKey {
  char final;
  int code;
};
// CSI X and SS3 X.
constexpr FinalKey kLetterKeys[] = {
    {'A', key::UP},      {'B', key::DOWN},    {'C', key::RIGHT},   {'D', key::LEFT},
    {'H', key::HOME},    {'F', key::END},     {'P', key::fkey(1)}, {'Q', key::fkey(2)},
    {'R', key::fkey(3)}, {'S', key::fkey(4)}, {'Z', key::SHIFT_TAB},
};
// SS3 X from the numeric keypad in application mode.
constexpr FinalKey kKeypadKeys[] = {
    {'M', key::ENTER}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'},        {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'},        {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};
// Linux console CSI [ X.
constexpr FinalKey kConsoleFKeys[] = {
    {'A', key::fkey(1)}, {'B', key::fkey(2)}, {'C', key::fkey(3)},
    {'D', key::fkey(4)}, {'E', key::fkey(5)},
};
struct NavigationKey {
  int code;
  int with_ctrl;  // 0: none
};
// Keys that Shift leaves as they are.
constexpr NavigationKey kNavigationKeys[] = {
    {key::HOME, key::CTRL_HOME}, {key::END, key::CTRL_END},     {key::PGUP, key::CTRL_PGUP},
    {key::PGDN, key::CTRL_PGDN}, {key::LEFT, key::CTRL_LEFT},   {key::RIGHT, key::CTRL_RIGHT},
    {key::UP, 0},                {key::DOWN, 0},                {key::INS, 0},
    {key::DEL, 0},
};

int code_for_number(int number) {
  for (const NumberedKey& k : kTildeKeys) {
    if (k.number == number) return k.code;
  }
  return -1;
}

template <size_t N>
int code_for_final(const FinalKey (&table)[N], char final) {
  for (const FinalKey& k : table) {
    if (k.final == final) return k.code;
  }
  return -1;
}

// The key with modifiers (bits kShift, kAlt, kCtrl), or -1 when the combination has no code.
int with_modifiers(int code, int mods) {
  if (code < 0 || mods < 0 || mods > (kShift | kAlt | kCtrl)) return -1;
  if (mods == 0) return code;
  if (code >= key::fkey(1) && code <= key::F10) {
    int n = code - key::fkey(1);
    if (mods == kShift) return key::SHIFT_F1 + n;
    if (mods == kCtrl) return key::CTRL_F1 + n;
    if (mods == kAlt) return key::ALT_F1 + n;
    return -1;
  }
  if (code == key::SHIFT_TAB) return mods == kShift ? code : -1;
  for (const NavigationKey& k : kNavigationKeys) {
    if (k.code != code) continue;
    mods &= ~kShift;
    if (mods == 0) return code;
    return mods == kCtrl && k.with_ctrl != 0 ? k.with_ctrl : -1;
  }
  return -1;
}

enum class Outcome { key, drop, incomplete };

// What the bytes at the front of the buffer make: a key of `length` bytes, `length` bytes to
// drop, or the start of a sequence that needs more bytes.
struct Step {
  Outcome outcome;
  size_t length = 0;
  int code = -1;
};

constexpr Step key_of(int code, size_t length) {
  return code < 0 ? Step{Outcome::drop, length} : Step{Outcome::key, length, code};
}
constexpr Step drop(size_t length) { return {Outcome::drop, length}; }
constexpr Step incomplete() { return {Outcome::incomplete}; }

// Parameters of a sequence: up to two numbers separated by ';', 0 where one is left out.
struct Params {
  int count = 0;
  int value[2] = {0, 0};
};

bool parse_params(std::string_view body, Params& p) {
  if (body.empty()) return true;
  p.count = 1;
  for (char ch : body) {
    if (ch == ';') {
      if (p.count == 2) return false;
      ++p.count;
    } else if (ch >= '0' && ch <= '9') {
      int& v = p.value[p.count - 1];
      v = v * 10 + (ch - '0');
      if (v > 9999) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The modifier bits of parameter m (1 when left out).
int modifiers(int m) { return m == 0 ? 0 : m - 1; }

int csi_key(std::string_view body, char final) {
  Params p;
  if (!parse_params(body, p)) return -1;
  int mods = p.count == 2 ? modifiers(p.value[1]) : 0;
  if (final == '~') return p.value[0] == 0 ? -1 : with_modifiers(code_for_number(p.value[0]), mods);
  if (p.value[0] > 1) return -1;
  return with_modifiers(code_for_final(kLetterKeys, final), mods);
}

int ss3_key(std::string_view body, char final) {
  Params p;
  if (!parse_params(body, p)) return -1;
  // Older xterms send the modifier as the only parameter.
  int mods = p.count == 2 ? modifiers(p.value[1]) : p.count == 1 ? modifiers(p.value[0]) : 0;
  if (p.count == 2 && p.value[0] > 1) return -1;
  int code = code_for_final(kLetterKeys, final);
  if (code < 0 && p.count == 0) code = code_for_final(kKeypadKeys, final);
  return with_modifiers(code, mods);
}

// The body and final byte of a CSI or SS3 sequence whose body starts at s[start].
Step sequence(std::string_view s, size_t start, int (*decode)(std::string_view, char)) {
  for (size_t i = start; i < s.size(); ++i) {
    auto b = static_cast<uint8_t>(s[i]);
    if (b >= 0x40 && b <= 0x7E) return key_of(decode(s.substr(start, i - start), s[i]), i + 1);
    // A byte that cannot be part of the sequence ends it unfinished and is read anew.
    if (b < 0x20 || b > 0x7E) return drop(i);
  }
  return incomplete();
}

Step escape_step(std::string_view s) {
  if (s.size() < 2) return incomplete();
  const char c = s[1];
  if (c == '\x1b') return key_of(key::ESC, 1);
  if (c == '[') {
    if (s.size() < 3) return incomplete();
    if (s[2] == '[') {
      if (s.size() < 4) return incomplete();
      auto b = static_cast<uint8_t>(s[3]);
      if (b < 0x20 || b > 0x7E) return drop(3);
      return key_of(code_for_final(kConsoleFKeys, s[3]), 4);
    }
    // A mouse report: CSI M and three bytes of button and position.
    if (s[2] == 'M') return s.size() < 6 ? incomplete() : drop(6);
    return sequence(s, 2, csi_key);
  }
  if (c == 'O') {
    if (s.size() < 3) return incomplete();
    auto b = static_cast<uint8_t>(s[2]);
    if (b < 0x20 || b > 0x7E) return key_of(key::alt_letter('O'), 2);
    return sequence(s, 2, ss3_key);
  }
  if (c >= 'a' && c <= 'z') return key_of(key::alt_letter(static_cast<char>(c - 'a' + 'A')), 2);
  if (c >= 'A' && c <= 'Z') return key_of(key::alt_letter(c), 2);
  if (c >= '1' && c <= '9') return key_of(key::ALT_1 + (c - '1'), 2);
  if (c == '0') return key_of(key::ALT_0, 2);
  if (c == '-') return key_of(key::ALT_MINUS, 2);
  if (c == '=') return key_of(key::ALT_EQUALS, 2);
  if (c == '\t') return key_of(key::SHIFT_TAB, 2);
  return drop(2);
}

Step utf8_step(std::string_view s) {
  const auto lead = static_cast<uint8_t>(s[0]);
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return drop(1);
  for (size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return incomplete();
    if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return drop(i);
  }
  std::string cp = utf8_to_cp437(s.substr(0, length));
  if (cp.size() != 1 || cp[0] == '?') return drop(length);
  return key_of(static_cast<uint8_t>(cp[0]), length);
}

Step step(std::string_view s) {
  const auto b = static_cast<uint8_t>(s[0]);
  if (b == 0x1B) return escape_step(s);
  if (b >= 0x80) return utf8_step(s);
  if (b == 0x7F || b == 0x08) return key_of(key::BS, 1);
  if (b == 0) return drop(1);
  return key_of(b, 1);
}

// Settles a sequence that got no more bytes: ESC alone is Esc, ESC O alone Alt-O.
Step settle(std::string_view s) {
  if (s == "\x1b") return key_of(key::ESC, 1);
  if (s == "\x1bO") return key_of(key::alt_letter('O'), 2);
  return drop(s.size());
}

}  // namespace

void KeyDecoder::feed(const uint8_t* bytes, size_t n) {
  buf_.append(reinterpret_cast<const char*>(bytes), n);
}

int KeyDecoder::next(bool timed_out) {
  while (!buf_.empty()) {
    Step s = step(buf_);
    if (s.outcome == Outcome::incomplete) {
      if (!timed_out) {
        // An endless sequence is kept as a short one that no key matches.
        if (buf_.size() > kMaxSequence) buf_.replace(2, std::string::npos, "?");
        return -1;
      }
      s = settle(buf_);
    }
    buf_.erase(0, s.length);
    if (s.outcome == Outcome::key) return s.code;
  }
  return -1;
}

}  // namespace de91::platform
