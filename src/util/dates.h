// Day numbers of "MM-DD-YY" dates, for counting the days between two dates of 1991 and 1992.
#pragma once

#include <cstdint>

namespace de91 {

// Cumulative days before each month, indexed by month 1 to 12.
inline constexpr int days[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

namespace date_text {

constexpr bool digit(char c) { return c >= '0' && c <= '9'; }

// The number two characters hold: a leading blank is skipped and the first other non-digit ends
// it, so " 3", "3 " and "3-" all read as 3 and a blank field as 0.
constexpr int number(char a, char b) {
  if (digit(a)) return digit(b) ? (a - '0') * 10 + (b - '0') : a - '0';
  return a == ' ' && digit(b) ? b - '0' : 0;
}

}  // namespace date_text

// Day number of a "MM-DD-YY" date (1992 is the leap year); 0 for a month outside 1-12 or a year
// below 60. At most 8 characters are read, none after a NUL: a number the date's end cuts short
// is read from what comes before it, and the numbers after it are 0.
constexpr int32_t numeric_day(const char* date) {
  if (date == nullptr) return 0;
  int value[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const char* f = date + 3 * k;
    if (f[0] == '\0') break;
    value[k] = date_text::number(f[0], f[1]);
    if (f[1] == '\0' || (k < 2 && f[2] == '\0')) break;
  }
  int m = value[0], d = value[1], y = value[2];
  if (y == 92 && m > 2) ++d;
  if (m < 1 || m > 12 || y < 60) return 0;
  return (y - 60) * 365 + days[m] + d;
}

}  // namespace de91
