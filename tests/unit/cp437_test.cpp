/*
 * Checks the conversions between CP437 codes, Unicode characters and UTF-8 text in both
 * directions. Single codes are compared with their glyphs first, then whole strings are sent
 * through and back, and at the end come characters and byte sequences that have no code.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace de91::platform {
namespace {

TEST(Cp437, CodesShowTheirGlyphs) {
  struct Case {
    int code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0, U' '},       {1, U'☺'},   {2, U'☻'},   {7, U'•'},   {13, U'♪'},  {24, U'↑'},
      {31, U'▼'},      {32, U' '},  {65, U'A'},  {126, U'~'}, {127, U'⌂'}, {128, U'Ç'},
      {130, U'é'},     {158, U'₧'}, {176, U'░'}, {177, U'▒'}, {178, U'▓'}, {179, U'│'},
      {186, U'║'},     {187, U'╗'}, {188, U'╝'}, {191, U'┐'}, {196, U'─'}, {200, U'╚'},
      {201, U'╔'},     {205, U'═'}, {206, U'╬'}, {219, U'█'}, {223, U'▀'}, {224, U'α'},
      {225, U'ß'},     {230, U'µ'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_to_unicode(static_cast<uint8_t>(c.code)), c.unicode) << "code " << c.code;
  }
}

TEST(Cp437, EveryCodeFrom32MapsBack) {
  // Codes 0 and 32 both show as a blank, so a blank can map back to one of them only; from 32 up
  // the way back is exact.
  for (int c = 32; c < 256; ++c) {
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(c))), c) << "code " << c;
  }
  std::string upper;
  for (int c = 128; c < 256; ++c) upper += static_cast<char>(c);
  EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(upper)), upper);
}

TEST(Cp437, CharactersWithoutACode) {
  for (char32_t u : {U'€', U'Ā', U'😀', U'\uFFFD'}) {
    EXPECT_EQ(unicode_to_cp437(u), -1) << "U+" << std::hex << static_cast<uint32_t>(u);
  }
}

TEST(Cp437, TextConversions) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  // The literals are split before the 5 because a hex escape takes in every hex digit that follows
  // it.
  const Case cases[] = {
      {"\xc9\xcd\xbb", "╔═╗"},
      {"\xba\xb0\xb1\xb2\xba", "║░▒▓║"},
      {"\xc8\xcd\xbc", "╚═╝"},
      {"Caf\x82 \x9c" "5", "Café £5"},
      {"\xff", "\u00A0"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_to_utf8(c.cp437), c.utf8) << "CP437 \"" << c.cp437 << "\"";
    EXPECT_EQ(utf8_to_cp437(c.utf8), c.cp437) << "UTF-8 \"" << c.utf8 << "\"";
  }
}

TEST(Cp437, Utf8WithoutCodesOrMalformedGivesQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string cp437;
  };
  // A bad sequence gives one question mark however many bytes it has, as the three bytes of the
  // overlong '/' show. In "\xc3x" the x that fails to continue the sequence is kept as a character
  // of its own. The tab passes unchanged.
  const Case cases[] = {
      {"5 €", "5 ?"},
      {"a😀b", "a?b"},
      {"a\xff" "b", "a?b"},
      {"\xc3x", "?x"},          // lead byte without its continuation
      {"\xe2\x95", "?"},        // cut short at the end
      {"\xe0\x80\xaf", "?"},    // overlong form of '/'
      {"\xed\xa0\x80", "?"},    // a surrogate
      {"tab\there", "tab\there"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_to_cp437(c.utf8), c.cp437) << "UTF-8 \"" << c.utf8 << "\"";
  }
}

}  // namespace
}  // namespace de91::platform
