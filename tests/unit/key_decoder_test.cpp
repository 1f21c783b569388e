/*
 * Feeds terminal byte streams to a KeyDecoder and compares the key codes it hands back. The order
 * of calls is feed(), then next() until it returns a negative number, then next(true) to settle
 * what a pause would settle, after which pending() must be false. Tables of cases go through
 * expect_keys(), which decodes the same bytes both in one piece and byte by byte, so a result may
 * not depend on how the input was cut. The later tests drive the decoder by hand to look at what
 * it holds between feeds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace de91::platform {
namespace {

using Keys = std::vector<int>;

// Makes bytes readable in failure messages: "\x1b[A" comes out as \e[A, and 0xE2 as \xe2.
std::string shown(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    // Where char is signed, 0xE2 would be negative and print as ffffffe2, too long for the buffer.
    auto b = static_cast<unsigned char>(ch);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}

std::string trace(std::string_view bytes) { return "bytes \"" + shown(bytes) + "\""; }

// Drains the decoder until next() turns negative. Zero counts as a key here, so a decoder that
// returned 0 for an ignored byte would fail the comparison.
void take(KeyDecoder& d, Keys& keys, bool timed_out) {
  for (int k; (k = d.next(timed_out)) >= 0;) keys.push_back(k);
}

// All the keys of the bytes fed at once, then settled as after a pause.
Keys decode(std::string_view bytes) {
  KeyDecoder d;
  Keys keys;
  d.feed(bytes);
  take(d, keys, false);
  // The first take() leaves a sequence that could still grow; this one settles it, so a lone Esc
  // comes out here.
  take(d, keys, true);
  EXPECT_FALSE(d.pending());
  return keys;
}

// The same, the bytes arriving one at a time with the keys taken after each.
Keys decode_bytewise(std::string_view bytes) {
  KeyDecoder d;
  Keys keys;
  for (char ch : bytes) {
    d.feed(std::string_view(&ch, 1));
    take(d, keys, false);
  }
  take(d, keys, true);
  EXPECT_FALSE(d.pending());
  return keys;
}

struct Case {
  std::string bytes;
  Keys keys;
};

void expect_keys(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c.bytes));
    EXPECT_EQ(decode(c.bytes), c.keys);
    // Catches a decoder that needs a whole sequence in one feed, or that gives out Esc before
    // seeing what follows it.
    EXPECT_EQ(decode_bytewise(c.bytes), c.keys) << "fed one byte at a time";
  }
}

TEST(KeyDecoder, ControlAndPrintableBytesAreTheirOwnKeys) {
  expect_keys({
      {"a", {'a'}},
      {"Z~ ", {'Z', '~', ' '}},
      {"\x01\x1a", {1, 26}},  // Ctrl-A, Ctrl-Z
      {"\x7f", {key::BS}},
      {"\x08", {key::BS}},
      {"\r", {key::ENTER}},
      {"\t", {key::TAB}},
      {std::string("x\0y", 3), {'x', 'y'}},  // Ctrl-Space has no code
  });
}

// Terminals differ in how they spell a key, so F1 appears as ESC O P, ESC [ 11 ~ and ESC [ [ A.
// The numbers before the tilde have gaps (15 is F5, 17 is F6; 21 is F10, 23 is F11), so one offset
// can't map them. Keypad letters lie 0x40 above their character: q, 0x71, gives '1', 0x31.
TEST(KeyDecoder, TerminalSequencesOfEveryKey) {
  expect_keys({
      {"\x1bOP", {key::fkey(1)}},       {"\x1bOQ", {key::fkey(2)}},
      {"\x1bOR", {key::fkey(3)}},       {"\x1bOS", {key::fkey(4)}},
      {"\x1b[11~", {key::fkey(1)}},     {"\x1b[12~", {key::fkey(2)}},
      {"\x1b[13~", {key::fkey(3)}},     {"\x1b[14~", {key::fkey(4)}},
      {"\x1b[15~", {key::fkey(5)}},     {"\x1b[17~", {key::fkey(6)}},
      {"\x1b[18~", {key::fkey(7)}},     {"\x1b[19~", {key::fkey(8)}},
      {"\x1b[20~", {key::fkey(9)}},     {"\x1b[21~", {key::F10}},
      {"\x1b[23~", {key::F11}},         {"\x1b[24~", {key::F12}},
      {"\x1b[[A", {key::fkey(1)}},      {"\x1b[[B", {key::fkey(2)}},
      {"\x1b[[C", {key::fkey(3)}},      {"\x1b[[D", {key::fkey(4)}},
      {"\x1b[[E", {key::fkey(5)}},
      {"\x1b[A", {key::UP}},            {"\x1b[B", {key::DOWN}},
      {"\x1b[C", {key::RIGHT}},         {"\x1b[D", {key::LEFT}},
      {"\x1bOA", {key::UP}},            {"\x1bOB", {key::DOWN}},
      {"\x1bOC", {key::RIGHT}},         {"\x1bOD", {key::LEFT}},
      {"\x1b[H", {key::HOME}},          {"\x1b[F", {key::END}},
      {"\x1bOH", {key::HOME}},          {"\x1bOF", {key::END}},
      {"\x1b[1~", {key::HOME}},         {"\x1b[4~", {key::END}},
      {"\x1b[7~", {key::HOME}},         {"\x1b[8~", {key::END}},
      {"\x1b[2~", {key::INS}},          {"\x1b[3~", {key::DEL}},
      {"\x1b[5~", {key::PGUP}},         {"\x1b[6~", {key::PGDN}},
      {"\x1b[Z", {key::SHIFT_TAB}},     {"\x1b\t", {key::SHIFT_TAB}},
      {"\x1bOM", {key::ENTER}},         {"\x1bOq\x1bOj", {'1', '*'}},  // keypad
  });
}

// The number after the semicolon is 1 plus a bit mask: Shift 1, Alt 2, Ctrl 4. So 2 is Shift, 3
// Alt, 5 Ctrl, and 6 Ctrl with Shift, which still counts as Ctrl for End; 7, Ctrl with Alt, has no
// key.
TEST(KeyDecoder, ModifiersGiveTheirKeysOrNothing) {
  expect_keys({
      {"\x1b[1;2P", {key::SHIFT_F1}},
      {"\x1b[1;5Q", {key::CTRL_F1 + 1}},
      {"\x1b[1;3P", {key::ALT_F1}},
      {"\x1b[1;3S", {key::ALT_F1 + 3}},
      {"\x1bO2R", {key::SHIFT_F1 + 2}},  // older xterms
      {"\x1b[15;2~", {key::SHIFT_F1 + 4}},
      {"\x1b[21;5~", {key::CTRL_F1 + 9}},
      {"\x1b[21;3~", {key::ALT_F1 + 9}},
      {"\x1b[1;5D", {key::CTRL_LEFT}},
      {"\x1b[1;5C", {key::CTRL_RIGHT}},
      {"\x1b[1;5F", {key::CTRL_END}},
      {"\x1b[4;5~", {key::CTRL_END}},
      {"\x1b[8;5~", {key::CTRL_END}},
      {"\x1b[1;5H", {key::CTRL_HOME}},
      {"\x1b[6;5~", {key::CTRL_PGDN}},
      {"\x1b[5;5~", {key::CTRL_PGUP}},
      {"\x1b[1;2A", {key::UP}},  // Shift with a navigation key is the key itself
      {"\x1b[1;2H", {key::HOME}},
      {"\x1b[2;2~", {key::INS}},
      {"\x1b[1;6F", {key::CTRL_END}},
      // Combinations without a code of their own are dropped; the keys around them stay.
      {"a\x1b[23;2~b", {'a', 'b'}},
      {"a\x1b[24;5~b", {'a', 'b'}},
      {"a\x1b[1;3A" "b", {'a', 'b'}},
      {"a\x1b[1;5B" "b", {'a', 'b'}},
      {"a\x1b[1;3D" "b", {'a', 'b'}},
      {"a\x1b[3;5~b", {'a', 'b'}},
      {"a\x1b[1;7P" "b", {'a', 'b'}},
      {"a\x1b[1;9P" "b", {'a', 'b'}},
  });
}

// The 'a' and 'b' around a sequence show that none of its bytes leak out as keys and that it
// swallows nothing beyond its end. The first mouse report has three more bytes after its M;
// stopping at the M would let a space and two exclamation marks through.
TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  expect_keys({
      {"a\x1b[M !!b", {'a', 'b'}},      // mouse report
      {"a\x1b[<0;10;5Mb", {'a', 'b'}},  // SGR mouse report
      {"a\x1b[<0;10;5mb", {'a', 'b'}},
      {"a\x1b[Ib", {'a', 'b'}},  // focus in
      {"a\x1b[Ob", {'a', 'b'}},  // focus out
      {"a\x1b[200~b", {'a', 'b'}},
      {"a\x1b[12;40Rb", {'a', 'b'}},  // cursor position report
      {"a\x1b[?1;2cb", {'a', 'b'}},
      {"a\x1b[99~b", {'a', 'b'}},
      {"a\x1b[1:5Ab", {'a', 'b'}},
      {"a\x1b[[Zb", {'a', 'b'}},
      {"a\x1bO5Zb", {'a', 'b'}},
      {"a\x1b.b", {'a', 'b'}},
      {"a\x1b\rb", {'a', 'b'}},
      {"a\x1b\x7f" "b", {'a', 'b'}},
      {"a\x1b[\x1b[A", {'a', key::UP}},  // an unfinished sequence gives way to the next
  });
}

TEST(KeyDecoder, EscPrefixGivesAltKeys) {
  std::vector<Case> cases;
  // 'O' is the odd one in this loop: ESC O also opens function key sequences, so Alt-O appears
  // only in the timed-out take() of decode().
  for (char c = 'A'; c <= 'Z'; ++c) {
    cases.push_back({std::string("\x1b") + c, {key::alt_letter(c)}});
    const char lower = static_cast<char>(c - 'A' + 'a');
    cases.push_back({std::string("\x1b") + lower, {key::alt_letter(c)}});
  }
  for (char c = '1'; c <= '9'; ++c) {
    cases.push_back({std::string("\x1b") + c, {key::ALT_1 + (c - '1')}});
  }
  // The literal is split because "\x1b0" would be read as a single, longer hex escape.
  cases.push_back({"\x1b" "0", {key::ALT_0}});
  cases.push_back({"\x1b-", {key::ALT_MINUS}});
  cases.push_back({"\x1b=", {key::ALT_EQUALS}});
  cases.push_back({"\x1b\x1bx", {key::ESC, key::alt_letter('X')}});  // Esc, then Alt-X
  expect_keys(cases);
  // The loop above takes its expected values from alt_letter() itself; these two lines tie it to
  // named constants.
  EXPECT_EQ(key::alt_letter('R'), key::ALT_R);
  EXPECT_EQ(key::alt_letter('F'), key::ALT_F);
}

TEST(KeyDecoder, IncompleteSequencesWaitUntilSettled) {
  struct Wait {
    std::string bytes;
    Keys before;  // keys before the pause
    Keys after;   // keys once the pause settles what is held
  };
  const Wait cases[] = {
      {"\x1b", {}, {key::ESC}},
      {"a\x1b", {'a'}, {key::ESC}},
      {"\x1b\x1b", {key::ESC}, {key::ESC}},
      {"\x1bO", {}, {key::alt_letter('O')}},  // Alt-Shift-O alone
      {"\x1bO\x1b", {key::alt_letter('O')}, {key::ESC}},
      {"\x1b[", {}, {}},
      {"\x1b[1;5", {}, {}},
      {"\x1b[[", {}, {}},
      {"\x1b[M !", {}, {}},
      {"\xe2\x95", {}, {}},
  };
  for (const Wait& c : cases) {
    SCOPED_TRACE(trace(c.bytes));
    KeyDecoder d;
    d.feed(c.bytes);
    Keys keys;
    take(d, keys, false);
    // What is already certain must come out without waiting: of two Escs the first is given at
    // once and only the second is held, as it may still begin a sequence.
    EXPECT_EQ(keys, c.before);
    EXPECT_TRUE(d.pending());
    keys.clear();
    take(d, keys, true);
    EXPECT_EQ(keys, c.after);
    EXPECT_FALSE(d.pending());
    d.feed("z");
    // A leftover "\x1b[" would take this z as its final byte and give no key.
    EXPECT_EQ(d.next(), 'z') << "the next byte starts anew";
  }
}

TEST(KeyDecoder, SequencesSplitAtAnyByteGiveTheSameKeys) {
  const std::string bytes =
      "a\x1b[1;5F\xc3\xa9\x1bOP\x1b[[E\x1bx\x1b[M !!\x1b[<0;1;1M\x1b[15~\xe2\x95\x94z";
  const Keys expected = {'a', key::CTRL_END, 130, key::fkey(1), key::fkey(5),
                         key::alt_letter('X'), key::fkey(5), 201, 'z'};
  // Both ends are included, so one of the two feeds may be empty. No timed-out take() is used:
  // with the split after byte 2, 'a' comes out, the Esc is held, and the second feed completes it
  // to Ctrl-End.
  for (size_t split = 0; split <= bytes.size(); ++split) {
    SCOPED_TRACE("split after byte " + std::to_string(split));
    KeyDecoder d;
    Keys keys;
    d.feed(std::string_view(bytes).substr(0, split));
    take(d, keys, false);
    d.feed(std::string_view(bytes).substr(split));
    take(d, keys, false);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(keys, expected);
  }
}

TEST(KeyDecoder, OverlongSequenceIsDroppedWhole) {
  KeyDecoder d;
  d.feed("\x1b[");
  // Two thousand parameter bytes must neither leak out as keys nor end the sequence; only the
  // final 'A' does.
  for (int i = 0; i < 1000; ++i) {
    d.feed("1;");
    EXPECT_EQ(d.next(), -1);
  }
  EXPECT_TRUE(d.pending());
  d.feed("Ax");
  EXPECT_EQ(d.next(), 'x') << "none of the sequence reaches the program";
  EXPECT_EQ(d.next(), -1);
  EXPECT_FALSE(d.pending());

  // Forty digits are far beyond what an int can hold, so the number can't simply be summed up.
  d.feed("\x1b[" + std::string(40, '1') + "~y");
  EXPECT_EQ(d.next(), 'y') << "an overlong sequence arriving at once";
}

// Malformed input gives no key of its own but must not eat a good byte after it, hence the 'x'
// after a lone lead byte. The two overlong forms both carry the bits of '/', 0x2F, and must not be
// reported as 47.
TEST(KeyDecoder, Utf8CharactersGiveTheirCp437Codes) {
  expect_keys({
      {"\xc3\xa9", {130}},            // é
      {"\xe2\x95\x94", {201}},        // ╔
      {"\xe2\x95\x90", {205}},        // ═
      {"\xe2\x96\x91", {176}},        // ░
      {"\xc3\x9f", {225}},            // ß
      {"\xc2\xa0", {255}},            // no-break space
      {"a\xe2\x82\xac" "b", {'a', 'b'}},    // € has no code
      {"a\xf0\x9f\x98\x80" "b", {'a', 'b'}},  // nor has an emoji
      {"\xc3x", {'x'}},               // a lead byte without its continuation
      {"a\xa9\xff" "b", {'a', 'b'}},  // stray bytes
      {"\xc0\xaf\xe0\x80\xaf", {}},   // overlong forms
      {"\xed\xa0\x80", {}},           // a surrogate
  });
}

}  // namespace
}  // namespace de91::platform
