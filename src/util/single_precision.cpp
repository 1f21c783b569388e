// Single-precision arithmetic with an integer operand that enters exactly, and the percentage
// routines built on it. Each operation forms its exact result in integers and rounds it to float
// once (to nearest, ties to even), so no intermediate double rounding can move a cent.
#include <bit>
#include <cmath>
#include <limits>

#include "util/util.h"

namespace de91 {

namespace {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

int bit_length(u128 n) {
  auto hi = static_cast<uint64_t>(n >> 64);
  if (hi != 0) return 128 - std::countl_zero(hi);
  return 64 - std::countl_zero(static_cast<uint64_t>(n));
}

// The float nearest to (-1)^negative * (n + sticky) * 2^e, where `sticky` stands for a nonzero
// remainder below 2^e. Callers that pass sticky give n at least 26 significant bits, so the
// remainder always lies below the rounding position.
float round_to_float(bool negative, u128 n, int e, bool sticky) {
  float sign = negative ? -1.0f : 1.0f;
  if (n == 0) return sign * 0.0f;
  int top = bit_length(n) - 1 + e;
  int ulp = top - 23 < -149 ? -149 : top - 23;
  int shift = ulp - e;
  if (shift <= 0) return sign * std::ldexp(static_cast<float>(static_cast<uint32_t>(n)), e);
  u128 q = n >> shift;
  u128 rem = n - (q << shift);
  u128 half = u128{1} << (shift - 1);
  if (rem > half || (rem == half && (sticky || (q & 1) != 0))) ++q;
  return sign * std::ldexp(static_cast<float>(static_cast<uint32_t>(q)), ulp);
}

// Splits a finite nonzero t into t = m * 2^e with 2^23 <= |m| < 2^24.
void split(float t, int32_t& m, int& e) {
  int exp = 0;
  float frac = std::frexp(t, &exp);
  m = static_cast<int32_t>(std::ldexp(frac, 24));
  e = exp - 24;
}

uint64_t magnitude(int64_t v) { return v < 0 ? 0u - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

// t * b when t is normal, |b| < 2^39 and the product stays in the normal range, else false. The
// product of t's 24-bit significand and b then fits in 63 bits and its conversion to float rounds
// once, to nearest; scaling that by a power of two in the normal range is exact.
bool product_in_range(float t, int64_t b, float& out) {
  const uint32_t bits = std::bit_cast<uint32_t>(t);
  const int field = static_cast<int>(bits >> 23 & 0xFF);
  const int e = field - 150;  // t = significand * 2^e
  if (e < -126 || e > 64 || static_cast<uint64_t>(b) + (uint64_t{1} << 39) >= (uint64_t{1} << 40))
    return false;
  const int64_t m = static_cast<int64_t>((bits & 0x7FFFFFu) | 0x800000u);
  const auto rounded = static_cast<float>((bits >> 31) != 0 ? -m * b : m * b);
  out = rounded * std::bit_cast<float>(static_cast<uint32_t>(e + 127) << 23);
  return true;
}

}  // namespace

float float_mul(float t, int64_t b) {
  if (!std::isfinite(t)) return static_cast<float>(static_cast<double>(t) * static_cast<double>(b));
  if (t == 0.0f || b == 0) return t * static_cast<float>(b);
  if (float r; product_in_range(t, b, r)) return r;
  int32_t m = 0;
  int e = 0;
  split(t, m, e);
  u128 n = u128{magnitude(m)} * magnitude(b);
  return round_to_float((m < 0) != (b < 0), n, e, false);
}

float float_div(float t, int32_t b) {
  if (b == 0) {
    if (std::isnan(t) || t == 0.0f) return std::numeric_limits<float>::quiet_NaN();
    return std::copysign(std::numeric_limits<float>::infinity(), t);
  }
  if (!std::isfinite(t)) return static_cast<float>(static_cast<double>(t) / b);
  if (t == 0.0f) return t / static_cast<float>(b);
  int32_t m = 0;
  int e = 0;
  split(t, m, e);
  // 40 extra bits leave a quotient of at least 33 bits before rounding.
  u128 num = u128{magnitude(m)} << 40;
  u128 den = magnitude(b);
  u128 q = num / den;
  return round_to_float((m < 0) != (b < 0), q, e - 40, num % den != 0);
}

float float_add(int32_t b, float t) {
  if (!std::isfinite(t) || b == 0) return t + static_cast<float>(b);
  if (t == 0.0f) return round_to_float(b < 0, magnitude(b), 0, false);
  int32_t m = 0;
  int e = 0;
  split(t, m, e);
  // From 2^34 on, |b| is below a quarter of t's smallest neighbouring gap and cannot move it.
  if (e >= 34) return t;
  i128 sum = 0;
  int scale = 0;
  if (e >= 0) {
    sum = i128{b} + (i128{m} << e);
  } else if (e >= -90) {
    sum = (i128{b} << -e) + m;
    scale = e;
  } else {
    // t is far below any rounding boundary near b; only its sign can decide a tie.
    sum = (i128{b} << 90) + (m < 0 ? -1 : 1);
    scale = -90;
  }
  bool negative = sum < 0;
  u128 n = negative ? u128{0} - static_cast<u128>(sum) : static_cast<u128>(sum);
  if (n == 0) return 0.0f;
  return round_to_float(negative, n, scale, false);
}

int32_t calc_pct(int32_t part, int32_t whole) {
  if (whole == 0) return 0;
  float t = static_cast<float>(part);
  t = float_div(t, whole);
  t = t + 0.00005f;
  t = 10000.0f * t;
  return saturate(static_cast<double>(t));
}

int32_t percent_of(int32_t a, int32_t b) {
  float t = static_cast<float>(a);
  t = 0.0001f * t;
  t = float_mul(t, b);
  // The half is added exactly; the sum is never stored as a float.
  double v = t > 0.0f ? static_cast<double>(t) + 0.5 : static_cast<double>(t) - 0.5;
  return round(saturate(v));
}

}  // namespace de91
