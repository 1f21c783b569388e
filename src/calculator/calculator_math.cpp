// One operation of the calculator, in floating point on hundredths.
#include <cmath>
#include <cstring>

#include "calculator/calculator.h"
#include "screen/screen.h"

namespace de91 {

namespace {

constexpr int kMaxDigits = 15;  // more than the entry holds, and still exact in a double

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double leading_number(const char* text) {
  if (text == nullptr) return 0.0;
  while (*text == ' ') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint64_t mantissa = 0;
  int digits = 0, scale = 0, dropped = 0;
  for (; is_digit(*text); ++text) {
    if (digits < kMaxDigits) {
      mantissa = mantissa * 10u + static_cast<uint64_t>(*text - '0');
      ++digits;
    } else {
      ++dropped;
    }
  }
  if (*text == '.') {
    for (++text; is_digit(*text); ++text) {
      if (digits >= kMaxDigits) continue;
      mantissa = mantissa * 10u + static_cast<uint64_t>(*text - '0');
      ++digits;
      ++scale;
    }
  }
  // One rounding: the exact digits divided by an exact power of ten.
  double value = static_cast<double>(mantissa);
  double power = 1.0;
  for (int i = 0; i < scale; ++i) power *= 10.0;
  value /= power;
  for (int i = 0; i < dropped; ++i) value *= 10.0;
  return negative ? -value : value;
}

int math(int op, char* entry, int32_t& result) {
  const double e = leading_number(entry) * 100.0;
  double r = result;
  switch (op) {
    case '+':
      r = r + e;
      break;
    case '-':
      r = r - e;
      break;
    case '*':
      r = r * e * 0.01;
      break;
    case '/':
      if (e != 0.0) r = r / (e * 0.01);
      break;
    default:
      break;
  }
  int code = 1;
  if (r > kCalculatorHighest || r < kCalculatorLowest) {
    message(kCalculatorLimitMessage);
    code = 0;
  } else {
    // A whole number of cents stays as it is (0 - 5.00 is -5.00, not -4.99); a fraction of a cent
    // gets the half added and is truncated towards zero (-2.7 hundredths give -2).
    const double whole = std::nearbyint(r);
    result = static_cast<int32_t>(std::fabs(r - whole) < 1e-6 ? whole : r + 0.5);
  }
  if (entry != nullptr) {
    std::memset(entry, ' ', kCalculatorEntryChars);
    entry[kCalculatorEntryChars] = '\0';
  }
  return code;
}

}  // namespace de91
