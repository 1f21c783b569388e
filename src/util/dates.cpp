// Day numbers of "MM-DD-YY" dates, for counting the days between two dates of 1991 and 1992.
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kDateLength = 8;

// The number in the two characters from `at`: leading blanks are skipped and the first other
// non-digit ends it, so " 3", "3 " and "3-" all read as 3 and a blank field as 0.
int field(const char* text, int length, int at) {
  int value = 0;
  bool in_digits = false;
  for (int i = at; i < at + 2 && i < length; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      in_digits = true;
    } else if (c != ' ' || in_digits) {
      break;
    }
  }
  return value;
}

}  // namespace

int32_t numeric_day(const char* date) {
  if (date == nullptr) return 0;
  int length = 0;
  while (length < kDateLength && date[length] != '\0') ++length;
  int m = field(date, length, 0);
  int d = field(date, length, 3);
  int y = field(date, length, 6);
  if (y == 92 && m > 2) ++d;
  if (m < 1 || m > 12 || y < 60) return 0;
  return (y - 60) * 365 + days[m] + d;
}

}  // namespace de91
