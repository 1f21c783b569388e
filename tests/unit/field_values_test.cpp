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

// A byte that is not plain ASCII is found wherever it stands in a text of any length, in the
// first eight bytes, a later eight or the bytes after the last eight.
TEST(FieldValues, ACharacterBeyondPlainASCIIIsFoundAtEveryPlace) {
  struct Case {
    std::string inserted;
    std::string stored;  // what it becomes; empty when refused
    std::string error;
  };
  const Case cases[] = {
      {std::string(1, '\0'), "", "holds the control character U+0000"},
      {"\x01", "", "holds the control character U+0001"},
      {"\x1F", "", "holds the control character U+001F"},
      {" ", " ", ""},
      {"~", "~", ""},
      {"\x7F", "\x7F", ""},
      {"\xC3\xA9", "\x82", ""},
      {"\x80", "", "is not UTF-8"},
      {"\xFF", "", "is not UTF-8"},
  };
  for (const Case& c : cases) {
    for (size_t length = 1; length <= 24; ++length) {
      for (size_t at = 0; at < length; ++at) {
        const std::string text =
            std::string(at, 'A') + c.inserted + std::string(length - at - 1, 'Z');
        SCOPED_TRACE(::testing::Message() << "byte " << static_cast<int>(
                                                 static_cast<unsigned char>(c.inserted[0]))
                                          << " at " << at << " of " << length);
        std::string out, error;
        const bool taken = tool::utf8_to_cp437_exact(text, out, error);
        EXPECT_EQ(taken, c.error.empty());
        if (taken)
          EXPECT_EQ(out, std::string(at, 'A') + c.stored + std::string(length - at - 1, 'Z'));
        else
          EXPECT_EQ(error, c.error);
      }
    }
  }
}

}  // namespace
}  // namespace de91
