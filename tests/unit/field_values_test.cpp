#include "tool/field_values.h"

#include <gtest/gtest.h>

#include <string>

namespace de91 {
namespace {

TEST(FieldValues, UTF8TextsBecomeTheirCP437BytesOrAreRefusedWithTheReason) {
  struct Case {
    std::string text;
    std::string bytes;
    std::string error;  // empty: taken
  };
  const Case cases[] = {
      {"", "", ""},
      {"JOHN Q SAMPLE ~", "JOHN Q SAMPLE ~", ""},
      {"\x7F", "\x7F", ""},
      {"Zo\xC3\xAB \xC2\xBD", "Zo\x89 \xAB", ""},
      {"\xE2\x98\xBA", "\x01", ""},
      {"A\x1F", "", "holds the control character U+001F"},
      {"A\tB", "", "holds the control character U+0009"},
      {"\xE2\x82\xAC", "", "holds the character U+20AC \"\xE2\x82\xAC\", which has no CP437 form"},
      {"AB\xC3", "", "is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out, error;
    EXPECT_EQ(tool::utf8_to_cp437_exact(c.text, out, error), c.error.empty());
    if (c.error.empty())
      EXPECT_EQ(out, c.bytes);
    else
      EXPECT_EQ(error, c.error);
  }
  // Every printable ASCII character, alone and among others, keeps its code.
  std::string all;
  for (int ch = 0x20; ch < 0x80; ++ch) {
    const std::string one(1, static_cast<char>(ch));
    std::string out, error;
    EXPECT_TRUE(tool::utf8_to_cp437_exact(one, out, error)) << ch;
    EXPECT_EQ(out, one);
    all += one;
  }
  std::string out, error;
  EXPECT_TRUE(tool::utf8_to_cp437_exact(all + "\xC3\xA9", out, error));
  EXPECT_EQ(out, all + "\x82");
}

}  // namespace
}  // namespace de91
