#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>

#include "shell/shell.h"
#include "support/temp_drive.h"
#include "util/util.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Whether r is the float nearest to an exact value (ties to even). `compare(x)` gives the sign of
// exact - x, and must be exact for the midpoints between r and its neighbours.
bool nearest(float r, const std::function<int(long double)>& compare) {
  // Halfway between two neighbouring floats takes 25 significant bits, one more than a float
  // holds, hence the wider type.
  long double below = (static_cast<long double>(r) + std::nextafter(r, -kInf)) / 2;
  long double above = (static_cast<long double>(r) + std::nextafter(r, kInf)) / 2;
  int lo = compare(below);
  int hi = compare(above);
  // The lowest bit of the pattern is the last significand bit. An exact tie is accepted only when
  // that bit is 0, as ties-to-even demands.
  bool even = (std::bit_cast<uint32_t>(r) & 1u) == 0;
  return lo >= 0 && hi <= 0 && (lo != 0 || even) && (hi != 0 || even);
}

int sign(long double d) { return (d > 0) - (d < 0); }

// A 64-bit significand holds t * b, b * m for a 25-bit midpoint m, and b + t while the bits of
// the sum span at most 64, so these comparisons are exact.
bool long_double_is_wide() { return std::numeric_limits<long double>::digits >= 64; }

bool mul_is_nearest(float t, int32_t b, float r) {
  long double exact = static_cast<long double>(t) * b;
  return nearest(r, [&](long double x) { return sign(exact - x); });
}

bool div_is_nearest(float t, int32_t b, float r) {
  return nearest(r, [&](long double x) {
    // The quotient itself may not be exact, so t is compared with x * b instead. Multiplying by a
    // negative b reverses the order, and the sign is turned back for that case.
    int s = sign(static_cast<long double>(t) - x * b);
    return b < 0 ? -s : s;
  });
}

bool add_is_nearest(int32_t b, float t, float r) {
  long double exact = static_cast<long double>(b) + t;
  return nearest(r, [&](long double x) { return sign(exact - x); });
}

struct Inputs {
  // The fixed seed repeats the same operands on each run with a given standard library. All draws
  // come from this one engine, so adding or reordering calls changes each case that follows.
  std::mt19937 engine{20240415u};

  uint32_t rng() { return static_cast<uint32_t>(engine()); }

  // Random significand and sign, exponent in [lo, hi].
  float t(int lo, int hi) {
    // Setting bit 23 gives an integer from 2^23 up to just below 2^24, a full 24-bit significand.
    // Scaling by e - 23 then puts the magnitude between 2^e and 2^(e+1).
    auto m = static_cast<float>((rng() & 0x7FFFFFu) | 0x800000u);
    int e = std::uniform_int_distribution<int>(lo, hi)(engine);
    float v = std::ldexp(m, e - 23);
    return (rng() & 1u) != 0 ? -v : v;
  }
  // Random integer of 1 to 32 significant bits, either sign, INT32_MIN now and then.
  int32_t b() {
    uint32_t raw = rng();
    // About one draw in 256 has a zero low byte.
    if ((raw & 0xFFu) == 0) return kMin;
    // The shift is at least 1, so the value fits in 31 bits and can be negated without overflow.
    // It can also be zero.
    auto v = static_cast<int32_t>(rng() >> std::uniform_int_distribution<int>(1, 31)(engine));
    return (raw & 0x100u) != 0 ? -v : v;
  }
};

constexpr int kRandomCases = 200000;

TEST(SinglePrecision, OperationsMatchExactReferenceOnRandomInputs) {
  // Where long double has only 53 bits, the reference would round as well and prove nothing.
  if (!long_double_is_wide()) GTEST_SKIP() << "needs a 64-bit long double significand";
  Inputs in;
  for (int i = 0; i < kRandomCases; ++i) {
    // The largest product stays near 2^122, below float overflow, while the low end reaches
    // subnormal operands. nearest needs finite neighbours, so the range must not grow to where
    // results overflow.
    float t = in.t(-140, 90);
    int32_t b = in.b();
    float r = de91::float_mul(t, b);
    ASSERT_TRUE(mul_is_nearest(t, b, r)) << std::hexfloat << "float_mul(" << t << ", " << b
                                         << ") = " << r;
  }
  for (int i = 0; i < kRandomCases; ++i) {
    float t = in.t(-120, 120);
    int32_t b = in.b();
    // With b zero, comparing t with x * b says nothing about the quotient. EdgeOperands covers
    // that division.
    if (b == 0) continue;
    float r = de91::float_div(t, b);
    ASSERT_TRUE(div_is_nearest(t, b, r)) << std::hexfloat << "float_div(" << t << ", " << b
                                         << ") = " << r;
  }
  for (int i = 0; i < kRandomCases; ++i) {
    // The lowest bit of t is at least 2^-31 and b reaches 2^31, which spans 63 bits. At exponent
    // 60 the sum still fits in 64 bits, so the reference stays exact.
    float t = in.t(-8, 60);
    int32_t b = in.b();
    float r = de91::float_add(b, t);
    ASSERT_TRUE(add_is_nearest(b, t, r)) << std::hexfloat << "float_add(" << b << ", " << t
                                         << ") = " << r;
  }
}

// Products near the bounds within which float_mul multiplies in hardware: t's exponent beside
// -103 and 87 (where the product leaves the normal range the fast way can reach) and b beside
// 2^39 in magnitude. A 24-bit t times a b below 2^40 is exact in a 64-bit significand.
TEST(SinglePrecision, MulMatchesExactReferenceAtTheEdgesOfItsHardwareProduct) {
  if (!long_double_is_wide()) GTEST_SKIP() << "needs a 64-bit long double significand";
  struct Range {
    int t_lo, t_hi;  // exponents of t
    int b_bits;      // b below 2^b_bits in magnitude
  };
  const Range ranges[] = {{-106, -100, 40}, {-20, 20, 40}, {84, 87, 39}, {-2, 2, 24}};
  Inputs in;
  for (const Range& range : ranges) {
    SCOPED_TRACE(testing::Message() << "t 2^" << range.t_lo << " to 2^" << range.t_hi << ", b below 2^"
                                    << range.b_bits);
    std::uniform_int_distribution<int> bits(1, range.b_bits);
    for (int i = 0; i < kRandomCases / 10; ++i) {
      float t = in.t(range.t_lo, range.t_hi);
      int n = bits(in.engine);
      int64_t b = static_cast<int64_t>((uint64_t{in.rng()} << 32 | in.rng()) >> (64 - n));
      if (b == 0) continue;
      if ((in.rng() & 1u) != 0) b = -b;
      float r = de91::float_mul(t, b);
      long double exact = static_cast<long double>(t) * static_cast<long double>(b);
      ASSERT_TRUE(nearest(r, [&](long double x) { return sign(exact - x); }))
          << std::hexfloat << "float_mul(" << t << ", " << b << ") = " << r;
    }
  }
}

struct Case {
  float t;
  int32_t b;
  float expected;
};

// In these the exact result lies just off a float midpoint, within half a double ulp, so going
// through double lands on the midpoint and its tie rounds the wrong way.
TEST(SinglePrecision, RoundsOnceWhereDoubleWouldRoundTwice) {
  const Case mul[] = {
      {0x1.1db20ap+13f, 2138377165, 0x1.1c7be6p+44f},
      {0x1.d95a96p+13f, 1224307811, 0x1.0ddd76p+44f},
      {-0x1.49dbcep+13f, 1757271511, -0x1.0debcep+44f},
  };
  for (const Case& c : mul) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << "float_mul(" << c.t << ", " << c.b << ")");
    // Confirms that the case is a real one: if the route through double gave the expected value
    // too, the next check could not tell single rounding from double.
    EXPECT_NE(static_cast<float>(static_cast<double>(c.t) * c.b), c.expected);
    EXPECT_EQ(de91::float_mul(c.t, c.b), c.expected);
  }
  const Case div[] = {
      {0x1.132244p+18f, 1594200807, 0x1.729f2ap-13f},
      {0x1.2e152ap+18f, -1921137699, -0x1.51ac76p-13f},
      {0x1.1f1bc6p+18f, 1911363771, 0x1.42938ep-13f},
  };
  for (const Case& c : div) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << "float_div(" << c.t << ", " << c.b << ")");
    EXPECT_NE(static_cast<float>(static_cast<double>(c.t) / c.b), c.expected);
    EXPECT_EQ(de91::float_div(c.t, c.b), c.expected);
  }
  // Near 2^30 floats are 128 apart, and 1073741888 is 2^30 + 64, exactly halfway. The tiny addend
  // must push the result up to 2^30 + 128. Double cannot hold it, sees a tie and falls back to
  // 2^30.
  const Case add[] = {
      {0x1p-30f, 1073741888, 0x1.000002p+30f},
      {-0x1.8p-30f, -1073741888, -0x1.000002p+30f},
      {0x1p-60f, 1073741888, 0x1.000002p+30f},
  };
  for (const Case& c : add) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << "float_add(" << c.b << ", " << c.t << ")");
    EXPECT_NE(static_cast<float>(c.b + static_cast<double>(c.t)), c.expected);
    EXPECT_EQ(de91::float_add(c.b, c.t), c.expected);
  }
}

TEST(SinglePrecision, EdgeOperands) {
  // Three times 1 + 2^-23 is one and a half steps above 3, a tie that goes up to the even
  // neighbour. 2^96 times kMax rounds up to 2^127, which is still finite.
  const Case mul[] = {
      {0.0f, 5, 0.0f},
      {1.5f, 0, 0.0f},
      {1.0f, kMin, -0x1p31f},
      {-1.0f, kMin, 0x1p31f},
      {0x1.000002p0f, 3, 0x1.800004p1f},
      {0x1p-149f, 3, 0x1.8p-148f},
      {0x1p96f, kMax, 0x1p127f},
      {std::numeric_limits<float>::max(), 2, kInf},
      {-std::numeric_limits<float>::max(), 2, -kInf},
  };
  for (const Case& c : mul) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << "float_mul(" << c.t << ", " << c.b << ")");
    EXPECT_EQ(de91::float_mul(c.t, c.b), c.expected);
  }
  // In units of 2^-149, the smallest normal number is 8388608, and a third of it rounds to
  // 2796203. Half of one unit is a tie that goes to 0, and half of three units goes to two.
  const Case div[] = {
      {1.0f, 3, 0x1.555556p-2f},
      {-1.0f, 3, -0x1.555556p-2f},
      {1.0f, kMin, -0x1p-31f},
      {0.0f, -4, 0.0f},
      {0x1p-126f, 3, 2796203 * 0x1p-149f},
      {0x1p-149f, 2, 0.0f},
      {0x1.8p-148f, 2, 0x1p-148f},
      {0x1p100f, kMin, -0x1p69f},
      {7.0f, 0, kInf},
      {-7.0f, 0, -kInf},
  };
  for (const Case& c : div) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << "float_div(" << c.t << ", " << c.b << ")");
    // Zeros of either sign compare equal, so the sign of a zero result is not checked.
    EXPECT_EQ(de91::float_div(c.t, c.b), c.expected);
  }
  // NaN is unequal even to itself and cannot be an expected value in the table.
  EXPECT_TRUE(std::isnan(de91::float_div(0.0f, 0)));
  // 16777217 lies halfway between two floats and goes to the even 16777216. An addend as small as
  // 2^-100 must still decide that tie, upward to 16777218 or back down to 16777216.
  const Case add[] = {
      {1.5f, 0, 1.5f},
      {0.0f, 5, 5.0f},
      {0.0f, 16777217, 16777216.0f},
      {0.0f, 16777219, 16777220.0f},
      {0.0f, kMin, -0x1p31f},
      {3.0f, -3, 0.0f},
      {0x1p60f, 1, 0x1p60f},
      {0x1p57f, kMax, 0x1p57f},
      {0x1p57f, kMin, 0x1p57f},
      {0x1p-100f, kMax, 0x1p31f},
      {0x1p-100f, 16777217, 16777218.0f},
      {-0x1p-100f, 16777217, 16777216.0f},
      {0x1p-149f, -16777217, -16777216.0f},
      {-0x1p-149f, -16777217, -16777218.0f},
      {-0x1p-149f, 1, 1.0f},
  };
  for (const Case& c : add) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << "float_add(" << c.b << ", " << c.t << ")");
    EXPECT_EQ(de91::float_add(c.b, c.t), c.expected);
  }
}

TEST(SinglePrecision, CalcPctGivesTenThousandths) {
  struct PctCase {
    int32_t part;
    int32_t whole;
    int32_t expected;
  };
  const PctCase cases[] = {
      {1, 3, 3333},         {2, 3, 6667},     {200, 365, 5479},   {365, 365, 10000},
      {5, 0, 0},            {0, 0, 0},        {1, 1, 10000},      {0, 5, 0},
      {-1, 3, -3332},       {1, -3, -3332},   {1, 7, 1429},       {2, 7, 2857},
      {123456789, 1000, 1234567936},
      // A ratio too large for 32 bits is held at the limit.
      {16777217, 3, kMax},
      {-16777217, 3, -kMax},
  };
  de91::test::ScopedValue<char> on(de91::whole_dol, 'Y');
  for (const PctCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "calc_pct(" << c.part << ", " << c.whole << ")");
    EXPECT_EQ(de91::calc_pct(c.part, c.whole), c.expected);
  }
}

TEST(SinglePrecision, PercentOfRoundsHalfAwayFromZeroThenToDollars) {
  struct PofCase {
    int32_t a;
    int32_t b;
    int32_t cents;
    int32_t dollars;
  };
  const PofCase cases[] = {
      {595, 100000, 5950, 6000},
      {-595, 100000, -5950, -6000},
      {-25000, 1, -3, 0},
      {1, -25000, -3, 0},
      {250, 100, 2, 0},
      {10000, 12345, 12345, 12300},
      {625, 1234567, 77160, 77200},
      {0, 12345, 0, 0},
      // The first operand is the one made a float, so the order can move a cent.
      {7688, 4351239, 3345232, 3345200},
      {4351239, 7688, 3345233, 3345200},
      {8864, 9221281, 8173744, 8173700},
      {9221281, 8864, 8173743, 8173700},
      // All of the largest amount is just beyond it in single precision, and is held there.
      {kMax, 10000, kMax, 2147483600},
      {-kMax, 10000, -kMax, -2147483600},
  };
  for (const PofCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "percent_of(" << c.a << ", " << c.b << ")");
    {
      de91::test::ScopedValue<char> off(de91::whole_dol, 'N');
      EXPECT_EQ(de91::percent_of(c.a, c.b), c.cents);
    }
    {
      de91::test::ScopedValue<char> on(de91::whole_dol, 'Y');
      EXPECT_EQ(de91::percent_of(c.a, c.b), c.dollars);
    }
  }
}

}  // namespace
