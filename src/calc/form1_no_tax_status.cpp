// The no-tax-status and limited-income worksheet of Form 1.
#include <algorithm>

#include "calc/calc.h"
#include "forms/forms.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kTypeMANTSL = 9;
constexpr int32_t kCreditRate = 1000;  // 10 % of the income above the limit

struct income_limits {
  char filstat;
  int32_t limit;  // no tax status up to this income
  int32_t upper;  // limited-income credit up to this income
};
constexpr income_limits kLimits[] = {{'1', 800000, 1400000}, {'2', 1200000, 2100000}};

const income_limits* limits_of(char filstat) {
  for (const income_limits& l : kLimits) {
    if (l.filstat == filstat) return &l;
  }
  return nullptr;
}

}  // namespace

void calc_MANTSL() {
  swap_data(kTypeMANTSL);
  xMANTSL& w = u.fMANTSL;
  w.line1 = std::max(0, fMA1.line12);
  w.line2 = std::max(0, fMA1.line18 + fMA1.line19 + fMA1.line20);
  w.line3 = std::max(0, w.line1 - w.line2);
  w.line4 = std::max(0, std::min(fMA1.line11a, fMA1.line11b));
  w.line5 = std::max(0, fMA1.line36);
  w.line7 = w.line3 + w.line4 + w.line5 + w.line6;
  fMA1.line41box = ' ';

  const income_limits* l = limits_of(fMA1.filstat);
  bool limited = false;
  if (l != nullptr && w.line7 <= l->limit) {
    fMA1.line40 = w.line7;
    fMA1.line41box = 'X';
    fMA1.line41 = 0;
  } else if (l != nullptr && w.line7 <= l->upper) {
    limited = true;
  }

  if (limited) {
    w.line8 = l->limit;
    w.line9 = w.line7 - w.line8;
    // The tax of the previous recalculation: Form 1 recomputes line 41 after this worksheet.
    w.line10 = fMA1.line41;
    w.line11 = round(percent_of(w.line9, kCreditRate));
    w.line12 = w.line10 < w.line11 ? 0 : w.line10 - w.line11;
  } else {
    w.line8 = w.line9 = w.line10 = w.line11 = w.line12 = 0;
  }
  fMA1.line42 = w.line12;
}

}  // namespace de91
