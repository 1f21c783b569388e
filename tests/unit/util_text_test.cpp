/*
 * Runs the in-place string helpers and the day count of util over tables of cases. Text cases go
 * through `applied`, which hands the helper a private writable copy and gives back only the text,
 * so a helper's return value is captured separately. Helpers that write a given count are also
 * checked on the byte just past their terminator.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "util/util.h"

namespace {

// Runs op on a writable copy of text and gives back what it left there.
template <typename Op>
std::string applied(const std::string& text, Op op) {
  // A text may have at most 63 characters, which leaves room for its terminator.
  char buf[64];
  std::memset(buf, '#', sizeof buf);
  std::memcpy(buf, text.c_str(), text.size() + 1);
  op(buf);
  return buf;
}

TEST(UtilText, RightJustifyMovesTrailingBlanksToTheFront) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"12  ", "  12"}, {" 1 2 ", "  1 2"}, {"  12", "  12"}, {"abc", "abc"},
      {"    ", "    "}, {"", ""},            {"x   ", "   x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "right_jfy(\"" << c.text << "\")");
    EXPECT_EQ(applied(c.text, [](char* s) { de91::right_jfy(s); }), c.expected);
  }
}

TEST(UtilText, ShiftsMoveContentWithinTheWidth) {
  struct Case {
    const char* text;
    int n;
    int result;
    const char* expected;
  };
  // A left shift may only use up leading blanks: "  12" takes 2 but not 3, and four blanks take 4
  // but not 5. A refused shift, a negative one included, gives -1 and leaves the text as it was.
  const Case left[] = {
      {"  12", 3, -1, "  12"}, {"  12", 2, 0, "12  "}, {"  12", 1, 0, " 12 "},
      {"  12", 0, 0, "  12"},  {"1 2 ", 1, -1, "1 2 "}, {"    ", 4, 0, "    "},
      {"    ", 5, -1, "    "}, {"  12", -1, -1, "  12"},
  };
  for (const Case& c : left) {
    SCOPED_TRACE(testing::Message() << "shiftl(\"" << c.text << "\", " << c.n << ")");
    int result = 0;
    EXPECT_EQ(applied(c.text, [&](char* s) { result = de91::shiftl(s, c.n); }), c.expected);
    EXPECT_EQ(result, c.result);
  }
  // A right shift drops characters off the end, so n must stay below the length: "1234" by 3 keeps
  // "1", by 4 is refused. The empty text refuses even 0.
  const Case right[] = {
      {"12  ", 2, 0, "  12"}, {"1234", 1, 0, " 123"}, {"1234", 3, 0, "   1"},
      {"1234", 4, -1, "1234"}, {"1234", 0, 0, "1234"}, {"", 0, -1, ""},
      {"1234", -1, -1, "1234"},
  };
  for (const Case& c : right) {
    SCOPED_TRACE(testing::Message() << "shiftr(\"" << c.text << "\", " << c.n << ")");
    int result = 0;
    EXPECT_EQ(applied(c.text, [&](char* s) { result = de91::shiftr(s, c.n); }), c.expected);
    EXPECT_EQ(result, c.result);
  }
}

TEST(UtilText, ShrinkAndCompressRemoveBlanks) {
  struct Case {
    const char* text;
    const char* shrunk;
    const char* compressed;
  };
  const Case cases[] = {
      {" a b  ", " a b", "ab"}, {"    ", "", ""}, {"", "", ""}, {"abc", "abc", "abc"},
      {"  1,234.  ", "  1,234.", "1,234."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    EXPECT_EQ(applied(c.text, [](char* s) { de91::shrink(s); }), c.shrunk);
    EXPECT_EQ(applied(c.text, [](char* s) { de91::compress(s); }), c.compressed);
    // The count of blanks must equal what compress takes out: " a b  " has 6 characters and "ab"
    // has 2, so 4.
    EXPECT_EQ(de91::blanks(c.text),
              static_cast<int>(std::strlen(c.text) - std::strlen(c.compressed)));
  }
}

TEST(UtilText, FillAndNewStrWriteExactlyTheirCount) {
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  de91::fill(buf, '-', 5);
  EXPECT_STREQ(buf, "-----");
  // Five dashes fill 0 to 4 and the terminator is at 5, so 6 is the first byte that must be
  // untouched.
  EXPECT_EQ(buf[6], '#');
  de91::fill(buf, 'x', 0);
  EXPECT_STREQ(buf, "");
  // A count of 0 writes the terminator alone; the dash here is left from the fill before, so the
  // order of the two calls matters.
  EXPECT_EQ(buf[1], '-');

  struct Case {
    const char* src;
    int n;
    const char* expected;
  };
  const Case cases[] = {{"abcdef", 3, "abc"}, {"ab", 5, "ab"}, {"abc", 0, ""}, {"", 4, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "new_str(\"" << c.src << "\", " << c.n << ")");
    std::memset(buf, '#', sizeof buf);
    de91::new_str(buf, c.src, c.n);
    EXPECT_STREQ(buf, c.expected);
    // A source shorter than n is not padded: "ab" with 5 ends at index 2, and index 3 keeps the
    // filler.
    EXPECT_EQ(buf[std::strlen(c.expected) + 1], '#');
  }
}

TEST(UtilText, LocCharFindsFromStart) {
  struct Case {
    const char* text;
    int start;
    int ch;
    int expected;
  };
  // The result counts from the beginning of the text, not from `start`. A start at or past the end
  // finds nothing, the terminator is no match for 0, and 0x82 must be found even where char is
  // signed.
  const Case cases[] = {
      {"12-31-91", 0, '-', 2}, {"12-31-91", 2, '-', 2}, {"12-31-91", 3, '-', 5},
      {"12-31-91", 6, '-', -1}, {"12-31-91", 8, '-', -1}, {"12-31-91", 20, '-', -1},
      {"abc", 0, '\0', -1},     {"a\x82z", 0, 0x82, 1},  {"", 0, 'a', -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loc_char(\"" << c.text << "\", " << c.start << ", "
                                    << c.ch << ")");
    EXPECT_EQ(de91::loc_char(c.text, c.start, c.ch), c.expected);
  }
}

TEST(UtilDates, NumericDayCountsFrom1960) {
  struct Case {
    const char* date;
    int32_t expected;
  };
  // The expected numbers take 365 days for every earlier year and count February 29 only within
  // the date's own year: 03-01-92 is 32 * 365 + 31 + 29 + 1 = 11741. A date that is refused gives
  // 0.
  const Case cases[] = {
      {"01-01-60", 1},          {"01-01-91", 31 * 365 + 1}, {"12-31-91", 31 * 365 + 334 + 31},
      {"02-29-92", 32 * 365 + 31 + 29}, {"03-01-92", 32 * 365 + 31 + 29 + 1},
      {"03-01-91", 31 * 365 + 59 + 1},  {"13-01-91", 0}, {"00-10-91", 0}, {"06-15-59", 0},
      {"        ", 0},          {"", 0},                    {"03-01", 0},
      {" 3- 1-91", 31 * 365 + 59 + 1},
      // A date cut short by its end, and a character that ends a number before its second digit.
      {"03-01-9", 0},           {"03-01-", 0},              {"3-1-91", 0},
      {"03-1x-91", 31 * 365 + 59 + 1}, {"0x-01-91", 0},   {"03-01-91xx", 31 * 365 + 59 + 1},
      {"03-01-9x", 0},          {"3 -1 -91", 31 * 365 + 59 + 1},
  };
  // The due dates of the penalty worksheet are counted when the program is built.
  static_assert(de91::numeric_day("04-15-91") == 31 * 365 + 90 + 15);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "numeric_day(\"" << c.date << "\")");
    EXPECT_EQ(de91::numeric_day(c.date), c.expected);
  }
  // Neighbouring days differ by 1 across the end of 1991 and across the leap day.
  EXPECT_EQ(de91::numeric_day("01-01-92") - de91::numeric_day("12-31-91"), 1);
  EXPECT_EQ(de91::numeric_day("03-01-92") - de91::numeric_day("02-29-92"), 1);
}

}  // namespace
