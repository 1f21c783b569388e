/*
 * Gives the program its date and time: the value fixed in the environment if that parses and is in
 * range, else the host's local time. The variable is read afresh at each call, so a fixed clock
 * stands still.
 */
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"

namespace de91::platform {

namespace {

// DE91_CLOCK: "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" ("T" may stand for the blank).
bool fixed_clock(DateTime& dt) {
  const char* s = std::getenv("DE91_CLOCK");
  if (!s || !*s) return false;
  DateTime v{0, 0, 0, 0, 0, 0};
  char sep = ' ';
  int n = std::sscanf(s, "%4d-%2d-%2d%c%2d:%2d:%2d", &v.year, &v.month, &v.day, &sep, &v.hour,
                      &v.minute, &v.second);
  if (n < 3 || v.month < 1 || v.month > 12 || v.day < 1 || v.day > 31) return false;
  // The separator counts as a field: "1991-05-04 10:30" gives n = 6 and clears only the seconds,
  // while "1991-05-04 10" gives 5 and falls back to midnight.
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
