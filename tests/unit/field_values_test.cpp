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

// The inline store of a short amount either declines or stores what store_field_value stores,
// for every kind of field and for texts at the edges of its reach.
TEST(FieldValues, AShortAmountStoredInlineIsWhatTheFullStoreGives) {
  const char* const texts[] = {"12.50",       "-0.05",        "0.00",        "-0.00",
                               "9999999.99",  "-9999999.99",  "10000000.00", "21474836.47",
                               "21474836.48", "12.5",         "12.505",      ".50",
                               "-.50",        "+1.00",        "1/.00",       "1:.00",
                               "12.0:",       "12./0",        "-1a23456.00", "",
                               "-",           "--1.00",       "1.00 ",       "00000001.00"};
  // The first six, of seven whole digits or fewer, go inline into each of the 11 amount kinds.
  int stored_inline = 0;
  for (int kind = 0; kind < 16; ++kind) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string("kind ") + std::to_string(kind) + " text \"" + text + "\"");
      tool::FieldInput in;
      in.kind = tool::FieldInput::Kind::text;
      in.text = text;
      char fast_area[16] = {}, full_area[16] = {};
      table1a fast{}, full{};
      fast.dcode = full.dcode = static_cast<uint8_t>(kind);
      fast.len = full.len = 12;
      fast.uval = fast_area;
      full.uval = full_area;
      std::string why;
      if (!tool::store_short_amount(fast, in)) {
        EXPECT_EQ(std::string(fast_area, sizeof fast_area), std::string(sizeof fast_area, '\0'));
        continue;
      }
      ++stored_inline;
      ASSERT_TRUE(tool::store_field_value(full, in, why)) << why;
      EXPECT_EQ(*fast.dval(), *full.dval());
    }
  }
  EXPECT_EQ(stored_inline, 6 * 11);
  tool::FieldInput whole;
  whole.kind = tool::FieldInput::Kind::whole;
  whole.whole = 5;
  int32_t area = 0;
  table1a amount{};
  amount.dcode = 5;
  amount.uval = &area;
  EXPECT_FALSE(tool::store_short_amount(amount, whole));
}

}  // namespace
}  // namespace de91
