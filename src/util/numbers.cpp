// Conversions between stored amounts and field text, whole-dollar rounding, and holding values
// within what they can hold.
#include <cmath>
#include <cstring>

#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

uint32_t magnitude(int32_t value) {
  return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

int32_t with_sign(uint32_t mag, bool negative) {
  return static_cast<int32_t>(negative ? 0u - mag : mag);
}

// Writes the reversed text rev[0..len) right-aligned in width, never cutting it; buf has room for
// the larger of width and 12 characters, and the NUL.
void put_right(char* buf, int width, const char* rev, int len) {
  int pad = width > len ? width - len : 0;
  std::memset(buf, ' ', static_cast<size_t>(pad));
  for (int i = 0; i < len; ++i) buf[pad + i] = rev[len - 1 - i];
  buf[pad + len] = '\0';
}

// Digits of mag from the lowest, with a '.' after the first `decimals` of them.
int digits_reversed(uint32_t mag, int decimals, char* rev) {
  int len = 0;
  int count = 0;
  do {
    rev[len++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
    if (++count == decimals) rev[len++] = '.';
  } while (mag != 0);
  if (count < decimals) {
    for (; count < decimals; ++count) rev[len++] = '0';
    rev[len++] = '.';
  }
  return len;
}

bool is_amount_type(char type) {
  return type == '$' || type == '%' || type == 'Z' || type == '@' || type == 'X';
}

}  // namespace

void ftoa(int32_t value, char* buf, int width, int decimals) {
  char rev[32];
  if (decimals < 0) decimals = 0;
  if (decimals > 12) decimals = 12;
  int len = 0;
  if (value != 0) {
    len = digits_reversed(magnitude(value), decimals, rev);
    if (value < 0) rev[len++] = '-';
  }
  put_right(buf, width, rev, len);
}

void xftoa(int32_t value, char* buf, int width) {
  char rev[16];
  int len = 0;
  if (value != 0) {
    rev[len++] = '.';
    len += digits_reversed(magnitude(value) / 100, 0, rev + len);
    if (value < 0) rev[len++] = '-';
  }
  put_right(buf, width, rev, len);
}

void inttoa(int16_t value, char* buf, int width) {
  char rev[8];
  int len = 0;
  if (value != 0) {
    len = digits_reversed(magnitude(value), 0, rev);
    if (value < 0) rev[len++] = '-';
  }
  put_right(buf, width, rev, len);
}

bool stof_fits(const char* text, char type, int32_t& value) {
  value = 0;
  if (text == nullptr) return true;
  // The decimal scale is 10^places; -1 stands for a scale of 0 (no point yet), which "%" and
  // further digits leave 0.
  bool negative = false;
  int64_t digits = 0;
  int64_t places = -1;
  for (const char* p = text; *p != '\0'; ++p) {
    char c = *p;
    if (c == '-' || c == '(') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      ++digits;
      if (places >= 0) ++places;
    } else if (c == '.') {
      places = 0;
    } else if (c == '%') {
      if (places >= 0) places += 2;
    }
  }
  // Dividing by the scale drops digits from the right: only the leading ones count.
  int64_t kept = digits;
  int64_t times = 1;
  if (is_amount_type(type)) {
    if (places >= 2) kept = digits - (places - 2);
    else times = places == 1 ? 10 : 100;
  }
  constexpr uint64_t kBeyond = uint64_t{kAmountLimit} + 1;
  uint64_t mag = 0;
  for (const char* p = text; *p != '\0' && kept > 0; ++p) {
    if (*p < '0' || *p > '9') continue;
    --kept;
    if (mag < kBeyond) mag = mag * 10u + static_cast<uint64_t>(*p - '0');
  }
  mag = mag < kBeyond ? mag * static_cast<uint64_t>(times) : kBeyond;
  const bool fits = mag <= uint64_t{kAmountLimit};
  if (!fits) mag = kAmountLimit;
  value = with_sign(static_cast<uint32_t>(mag), negative);
  return fits;
}

int32_t stof(const char* text, char type) {
  int32_t value = 0;
  stof_fits(text, type, value);
  return value;
}

bool amount_held = false;

int32_t saturate(int64_t v) {
  if (v >= -int64_t{kAmountLimit} && v <= kAmountLimit) return static_cast<int32_t>(v);
  amount_held = true;
  return v < 0 ? -kAmountLimit : kAmountLimit;
}

int32_t saturate(double v) {
  if (std::isnan(v)) {
    amount_held = true;
    return 0;
  }
  if (v >= 2147483648.0) return saturate(int64_t{kAmountLimit} + 1);
  if (v <= -2147483648.0) return saturate(-int64_t{kAmountLimit} - 1);
  return saturate(static_cast<int64_t>(v));
}

int32_t round(int32_t value) {
  if (whole_dol != 'Y') return value;
  uint32_t mag = magnitude(value);
  uint32_t r = mag % 100;
  mag = r < 50 ? mag - r : mag + (100 - r);
  return with_sign(mag, value < 0);
}

}  // namespace de91
