#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

namespace de91::platform {

namespace {

// The number in the digits s[at], s[at + 1] ...; -1 when one of them is not a digit.
int digits_at(const char* s, size_t at, size_t count) {
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// The three forms of the setting in full digits, read without the scan below (some three thousand
// instructions) and with its result: the count of numbers read; 0 for any other text.
int scan_plain(const char* s, DateTime& v) {
  size_t len = std::strlen(s);
  if (len != 10 && len != 16 && len != 19) return 0;
  if (s[4] != '-' || s[7] != '-') return 0;
  int year = digits_at(s, 0, 4), month = digits_at(s, 5, 2), day = digits_at(s, 8, 2);
  if (year < 0 || month < 0 || day < 0) return 0;
  v.year = year, v.month = month, v.day = day;
  if (len == 10) return 3;
  if (s[13] != ':') return 0;
  int hour = digits_at(s, 11, 2), minute = digits_at(s, 14, 2);
  if (hour < 0 || minute < 0) return 0;
  v.hour = hour, v.minute = minute;
  if (len == 16) return 6;
  int second = s[16] == ':' ? digits_at(s, 17, 2) : -1;
  if (second < 0) return 0;
  v.second = second;
  return 7;
}

// DE91_CLOCK: "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" ("T" may stand for the blank).
bool fixed_clock(DateTime& dt) {
  const char* s = std::getenv("DE91_CLOCK");
  if (!s || !*s) return false;
  DateTime v{0, 0, 0, 0, 0, 0};
  char sep = ' ';
  int n = scan_plain(s, v);
  if (n == 0) {
    v = DateTime{0, 0, 0, 0, 0, 0};
    n = std::sscanf(s, "%4d-%2d-%2d%c%2d:%2d:%2d", &v.year, &v.month, &v.day, &sep, &v.hour,
                    &v.minute, &v.second);
  }
  if (n < 3 || v.month < 1 || v.month > 12 || v.day < 1 || v.day > 31) return false;
  if (n < 6) v.hour = v.minute = 0;
  if (n < 7) v.second = 0;
  if (v.hour > 23 || v.minute > 59 || v.second > 59) return false;
  dt = v;
  return true;
}

}  // namespace

bool clock_fixed() {
  DateTime dt;
  return fixed_clock(dt);
}

DateTime clock_now() {
  DateTime dt;
  if (fixed_clock(dt)) return dt;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace de91::platform
