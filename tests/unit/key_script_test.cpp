/*
 * Checks the key script language in both directions: parse_key_script() turns text and <names>
 * into ScriptItems, and key::name() turns a code back into script text. Parsed items are flattened
 * to one line by described() so that tables can hold them as strings. The last test joins the two
 * halves by parsing the name of each code from 1 to 255.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace de91::platform {
namespace {

// Key codes appear as decimal numbers and the two dump commands as words, in script order, so
// "a<dump>" becomes "97 dump".
std::string described(const std::vector<ScriptItem>& items) {
  std::string out;
  for (const ScriptItem& i : items) {
    if (!out.empty()) out += ' ';
    out += i.kind == ScriptItem::dump        ? "dump"
           : i.kind == ScriptItem::dump_attr ? "dump-attr"
                                             : std::to_string(i.code);
  }
  return out;
}

// Expected codes are written as plain numbers, which pins the values behind the key constants.
// Line ends in a script give no key, names ignore case, and a '>' outside a name is an ordinary
// character while '<' has to be written <lt>. F10 is 190, nine after F1, but F11 jumps to 133.
TEST(KeyScript, TextAndNamesGiveKeys) {
  struct Case {
    std::string script;
    std::string items;
  };
  const Case cases[] = {
      {"ab 1", "97 98 32 49"},
      {"<F1><F10><F11><F12>", "181 190 133 134"},
      {"<lt>a>", "60 97 62"},
      {"x\ny\r\nz\n", "120 121 122"},
      {"<Enter><Esc><Tab><Shift-Tab><BS>", "13 27 9 137 8"},
      {"<enter><f1><alt-r><ALT-F1><ctrl-end>", "13 181 141 226 239"},
      {"<Alt-R><Alt-T><Alt-S><Alt-D><Alt-F>", "141 142 153 154 155"},
      {"<Alt-1><Alt-0><Alt--><Alt-=>", "242 251 252 253"},
      {"<Home><Up><PgUp><Left><Right><End><Down><PgDn><Ins><Del>",
       "193 194 195 197 199 201 202 203 204 205"},
      {"<Ctrl-End><Ctrl-Home><Ctrl-PgUp><Ctrl-PgDn><Ctrl-Left><Ctrl-Right>",
       "239 241 254 240 237 238"},
      {"<Shift-F1><Ctrl-F1><Alt-F1><Alt-F10>", "206 216 226 235"},
      {"<Ctrl-A><Ctrl-Z>", "1 26"},
      {"<key:1><key:65><key:255><KEY:130>", "1 65 255 130"},
      {"a<dump>b<dump-attr>", "97 dump 98 dump-attr"},
      {"é╔═", "130 201 205"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("script \"" + c.script + "\"");
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_TRUE(parse_key_script(c.script, items, error)) << error;
    EXPECT_EQ(described(items), c.items);
  }
}

// The error must be exactly the faulty piece, without its surroundings. An unclosed name ends at a
// line end, at the next '<' or at the end of the script. A character without a code is quoted
// whole, all three bytes of the euro sign.
TEST(KeyScript, ErrorsNameTheOffendingText) {
  struct Case {
    std::string script;
    std::string error;
  };
  const Case cases[] = {
      {"<F13>", "<F13>"},
      {"ab<Foo>cd", "<Foo>"},
      {"<>", "<>"},
      {"x<F1", "<F1"},
      {"<F1\n>", "<F1"},
      {"<F1<F2>", "<F1"},
      {"<key:0>", "<key:0>"},
      {"<key:256>", "<key:256>"},
      {"<key:x>", "<key:x>"},
      {"a€", "€"},
      {"a\xff", "\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("script \"" + c.script + "\"");
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(parse_key_script(c.script, items, error));
    EXPECT_EQ(error, c.error);
  }
}

// Some codes have two possible names and one must win: 13 is Enter rather than Ctrl-M, and 8 is BS
// rather than Ctrl-H. Codes without a name, such as 236 between Alt-F10 and Ctrl-Left, fall back
// to the <key:N> form.
TEST(KeyScript, KeyNames) {
  struct Case {
    int code;
    std::string name;
  };
  const Case cases[] = {
      {'a', "a"},
      {' ', " "},
      {'>', ">"},
      {'<', "<lt>"},
      {key::ENTER, "<Enter>"},
      {key::BS, "<BS>"},
      {1, "<Ctrl-A>"},
      {key::fkey(1), "<F1>"},
      {key::F10, "<F10>"},
      {key::F12, "<F12>"},
      {key::ALT_F1, "<Alt-F1>"},
      {key::SHIFT_F1 + 1, "<Shift-F2>"},
      {key::CTRL_F1 + 9, "<Ctrl-F10>"},
      {key::ALT_R, "<Alt-R>"},
      {key::alt_letter('Z'), "<Alt-Z>"},
      {key::ALT_0, "<Alt-0>"},
      {key::ALT_MINUS, "<Alt-->"},
      {key::CTRL_PGUP, "<Ctrl-PgUp>"},
      {28, "<key:28>"},
      {127, "<key:127>"},
      {130, "<key:130>"},
      {236, "<key:236>"},
      {0, ""},
      {256, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(key::name(c.code), c.name) << "code " << c.code;
}

// Guards against a name that the parser refuses or maps to another code, for example '<' given
// bare instead of as <lt>.
TEST(KeyScript, EveryCodeReadsBackFromItsName) {
  for (int code = 1; code <= 255; ++code) {
    std::string name = key::name(code);
    SCOPED_TRACE("code " + std::to_string(code) + " named \"" + name + "\"");
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(parse_key_script(name, items, error)) << error;
    EXPECT_EQ(described(items), std::to_string(code));
  }
}

}  // namespace
}  // namespace de91::platform
