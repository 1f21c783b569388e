// Conversions between stored amounts and field text, and whole-dollar rounding.
#include <cstring>

#include "shell/shell.h"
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

// Value and scale are 32-bit and wrap on overflow, so overlong input gives a wrapped value rather
// than undefined behaviour.
int32_t stof(const char* text, char type) {
  if (text == nullptr) return 0;
  bool negative = false;
  uint32_t value = 0;
  uint32_t scale = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    char c = *p;
    if (c == '-' || c == '(') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      value = value * 10u + static_cast<uint32_t>(c - '0');
      scale *= 10u;
    } else if (c == '.') {
      scale = 1;
    } else if (c == '%') {
      scale *= 100u;
    }
  }
  if (is_amount_type(type)) {
    auto s = static_cast<int32_t>(scale);
    if (s == 0 || s == 1) {
      value *= 100u;
    } else if (s >= 100) {
      value = static_cast<uint32_t>(static_cast<int32_t>(value) / (s / 100));
    } else if (s == 10) {
      value *= 10u;
    }
  }
  return with_sign(value, negative);
}

int32_t round(int32_t value) {
  if (whole_dol != 'Y') return value;
  uint32_t mag = magnitude(value);
  uint32_t r = mag % 100;
  mag = r < 50 ? mag - r : mag + (100 - r);
  return with_sign(mag, value < 0);
}

}  // namespace de91
