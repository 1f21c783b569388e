/*
 * Tests the conversions between amounts and text, and the helpers that hold or round amounts.
 * Amounts are 32-bit integers in hundredths, so 123456 stands for 1234.56. Each test runs a table
 * of cases with the edges of the integer range among them. Two globals take part: saturate reports
 * through amount_held, and round obeys whole_dol.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "shell/shell.h"
#include "support/temp_drive.h"
#include "util/util.h"

namespace {

// kMin lies one further from zero than -kMax and has no positive counterpart in 32 bits. The
// formatting functions must still print it, whereas stof and saturate stop at -kMax.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A buffer pre-filled with a marker, to see that a conversion writes its text, its NUL and no more.
struct Guarded {
  char buf[40];
  Guarded() { std::memset(buf, '#', sizeof buf); }
  // The expected text may have at most 38 characters, since the marker is looked up one place
  // after the NUL in a buffer of 40.
  void expect_text(const std::string& expected) const {
    EXPECT_EQ(std::string(buf), expected);
    EXPECT_EQ(buf[expected.size() + 1], '#') << "wrote past the NUL";
  }
};

TEST(UtilNumbers, FtoaFormatsRightAlignedWithOptionalPoint) {
  struct Case {
    int32_t value;
    int width;
    int decimals;
    const char* expected;
  };
  // Zero gives blanks for the whole width, and nothing at width 0. The width is a minimum: 123456
  // at width 3 still gives all of 1234.56. Below one there is no 0 before the point, but zeros
  // after it are kept, so 5 gives .05.
  const Case cases[] = {
      {0, 8, 2, "        "},
      {0, 0, 2, ""},
      {99, 5, 2, "  .99"},
      {100, 5, 2, " 1.00"},
      {5, 4, 2, " .05"},
      {-5, 4, 2, "-.05"},
      {23, 3, 2, ".23"},
      {-250, 6, 2, " -2.50"},
      {123456, 8, 2, " 1234.56"},
      {123456, 3, 2, "1234.56"},
      {7, 3, 0, "  7"},
      {-7, 2, 0, "-7"},
      {1000, 5, 0, " 1000"},
      {kMax, 12, 0, "  2147483647"},
      {kMin, 0, 2, "-21474836.48"},
      {kMin, 12, 0, " -2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ftoa(" << c.value << ", width " << c.width << ", "
                                    << c.decimals << " decimals)");
    Guarded out;
    de91::ftoa(c.value, out.buf, c.width, c.decimals);
    out.expect_text(c.expected);
  }
}

TEST(UtilNumbers, XftoaAndInttoaFormatWholeNumbers) {
  struct Case {
    int32_t value;
    int width;
    const char* expected;
  };
  // Cents are cut, not rounded, so 199 gives "1." and -250 gives "-2.". An amount below one dollar
  // still shows its 0 and its sign, while a true zero is blank.
  const Case dollars[] = {
      {0, 6, "      "},  {50, 4, "  0."},       {-50, 4, " -0."},
      {199, 3, " 1."},   {-250, 4, " -2."},     {123456, 8, "   1234."},
      {123456, 2, "1234."}, {kMin, 0, "-21474836."}, {kMax, 12, "   21474836."},
  };
  for (const Case& c : dollars) {
    SCOPED_TRACE(testing::Message() << "xftoa(" << c.value << ", width " << c.width << ")");
    Guarded out;
    de91::xftoa(c.value, out.buf, c.width);
    out.expect_text(c.expected);
  }
  const Case integers[] = {
      {0, 4, "    "}, {7, 3, "  7"}, {-5, 3, " -5"}, {32767, 6, " 32767"}, {-32768, 0, "-32768"},
  };
  for (const Case& c : integers) {
    SCOPED_TRACE(testing::Message() << "inttoa(" << c.value << ", width " << c.width << ")");
    Guarded out;
    // inttoa is given a 16-bit value, so the table ends at 32767 and -32768.
    de91::inttoa(static_cast<int16_t>(c.value), out.buf, c.width);
    out.expect_text(c.expected);
  }
}

TEST(UtilNumbers, StofScalesAmountTypesToHundredths) {
  struct Case {
    const char* text;
    char type;
    int32_t expected;
  };
  // Type 'N' takes the number as it stands, while the amount types scale to hundredths: "3"
  // becomes 300 and "12.5" becomes 1250. Decimals after the second are cut towards zero, so
  // "-1.999" gives -199. Parentheses make an amount negative, and dollar signs and commas are
  // skipped.
  const Case cases[] = {
      {"  -.5", '$', -50},
      {"", '$', 0},
      {"   ", '$', 0},
      {"1.999", '$', 199},
      {"-1.999", '$', -199},
      {"(3.00)", '$', -300},
      {"12", '$', 1200},
      {"12.", '$', 1200},
      {"12.5", '$', 1250},
      {"12.345", '$', 1234},
      {"$1,234.56", '$', 123456},
      {"--5", '$', -500},
      {"5.95", '%', 595},
      {"50%", '%', 5000},
      {"2.5%", '%', 2},
      {"3", 'Z', 300},
      {"3", '@', 300},
      {"3", 'X', 300},
      {"1,250", 'N', 1250},
      {"12.5", 'N', 125},
      {"-7", 'N', -7},
      {"", 'N', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stof(\"" << c.text << "\", '" << c.type << "')");
    EXPECT_EQ(de91::stof(c.text, c.type), c.expected);
  }
}

TEST(UtilNumbers, StofHoldsATextBeyondTheLimitAtTheLimit) {
  struct Case {
    std::string text;
    char type;
    bool fits;
    int32_t expected;
  };
  // As an amount, 21474836.47 is exactly kMax and fits; one cent more is held at kMax and reported
  // as not fitting. The negative side stops at -kMax in the same way.
  const Case cases[] = {
      {"21474836.47", '$', true, kMax},
      {"-21474836.47", '$', true, -kMax},
      {"21474836.48", '$', false, kMax},
      {"-21474836.48", '$', false, -kMax},
      {"99999999.99", '$', false, kMax},
      {"99999999.99", 'Z', false, kMax},
      {"2147483647", 'N', true, kMax},
      {"2147483648", 'N', false, kMax},
      {std::string(40, '9'), 'N', false, kMax},
      // Cut decimals never count: the value is that of the leading digits.
      {"21474836.479999", '$', true, kMax},
      {"0." + std::string(39, '0') + "7", '$', true, 0},
      {"1." + std::string(5000, '9'), '$', true, 199},
      {std::string(5000, '1'), '$', false, kMax},
      {"-" + std::string(5000, '1'), 'N', false, -kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stof(\"" << c.text.substr(0, 50) << "\", '" << c.type
                                    << "')");
    // No row expects 12345, so an output that was never written shows up. Both functions must give
    // the same value, also when the text does not fit.
    int32_t v = 12345;
    EXPECT_EQ(de91::stof_fits(c.text.c_str(), c.type, v), c.fits);
    EXPECT_EQ(v, c.expected);
    EXPECT_EQ(de91::stof(c.text.c_str(), c.type), c.expected);
  }
}

TEST(UtilNumbers, SaturateHoldsValuesWithinTheLimitAndSaysSo) {
  struct Case {
    double value;
    int32_t expected;
    bool held;
  };
  // The fraction is cut before the limit counts: 2147483647.9 becomes kMax without being held,
  // while 2147483648.0 is held. A NaN compares false with both limits, so it needs handling of its
  // own; it gives 0 and counts as held.
  const Case cases[] = {
      {0.0, 0, false},
      {2147483647.0, kMax, false},
      {2147483647.9, kMax, false},
      {2147483648.0, kMax, true},
      {-2147483647.9, -kMax, false},
      {-2147483648.0, -kMax, true},
      {1e30, kMax, true},
      {-1e30, -kMax, true},
      {-2.7, -2, false},
      {std::numeric_limits<double>::quiet_NaN(), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "saturate(" << c.value << ")");
    // Cleared before each call, so that a true left by the row before cannot pass for this one's
    // result.
    de91::amount_held = false;
    EXPECT_EQ(de91::saturate(c.value), c.expected);
    EXPECT_EQ(de91::amount_held, c.held);
  }
  // These are 64-bit values, as a product such as kMax times 45 would overflow in 32 bits. kMin is
  // one beyond the lower limit and is therefore held, while -kMax itself is not.
  const int64_t wide[] = {int64_t{kMax} + 1, int64_t{kMin}, int64_t{kMax} * 45};
  for (int64_t v : wide) {
    SCOPED_TRACE(testing::Message() << "saturate(" << v << ")");
    de91::amount_held = false;
    EXPECT_EQ(de91::saturate(v), v < 0 ? -kMax : kMax);
    EXPECT_TRUE(de91::amount_held);
  }
  de91::amount_held = false;
  EXPECT_EQ(de91::saturate(int64_t{-kMax}), -kMax);
  EXPECT_FALSE(de91::amount_held);
}

TEST(UtilNumbers, RoundToWholeDollarsHalfAwayFromZero) {
  struct Case {
    int32_t value;
    int32_t expected;
  };
  // 50 cents round away from zero and 49 towards it, so 250 gives 300 and -249 gives -200. The
  // extremes end in 47 and 48 and so round towards zero; the next whole dollar outwards,
  // 2147483700, would not fit in 32 bits.
  const Case cases[] = {
      {0, 0},           {50, 100},          {-50, -100},         {49, 0},
      {-49, 0},         {249, 200},         {250, 300},          {-250, -300},
      {-249, -200},     {123456, 123500},   {123449, 123400},    {kMax, 2147483600},
      {kMin, -2147483600},
  };
  de91::test::ScopedValue<char> on(de91::whole_dol, 'Y');
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "round(" << c.value << ")");
    EXPECT_EQ(de91::round(c.value), c.expected);
  }
}

TEST(UtilNumbers, RoundLeavesCentsWhenWholeDollarsIsOff) {
  // The setting is case sensitive: a small y leaves the cents alone just as N or a blank does, and
  // even kMin comes back unchanged.
  for (char setting : {'N', ' ', 'y'}) {
    de91::test::ScopedValue<char> off(de91::whole_dol, setting);
    for (int32_t value : {50, -50, 249, 123456, kMin}) {
      SCOPED_TRACE(testing::Message() << "whole_dol '" << setting << "', round(" << value << ")");
      EXPECT_EQ(de91::round(value), value);
    }
  }
}

}  // namespace
