// The no-tax-status and limited-income worksheet, the same test on either main form.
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
  w.line2 = std::max(0, saturate(int64_t{fMA1.line18} + fMA1.line19 + fMA1.line20));
  w.line3 = std::max(0, saturate(int64_t{w.line1} - w.line2));
  w.line4 = std::max(0, std::min(fMA1.line11a, fMA1.line11b));
  w.line5 = std::max(0, fMA1.line36);
  w.line7 = saturate(int64_t{w.line3} + w.line4 + w.line5 + w.line6);
  fMA1.line42 = no_tax_status(w.line7, {w.line8, w.line9, w.line10, w.line11, w.line12});
}

int32_t no_tax_status(int32_t income, const LimitedIncomeLines& l) {
  fMA1.line41box = ' ';
  const income_limits* band = limits_of(fMA1.filstat);
  if (band != nullptr && income <= band->limit) {
    fMA1.line40 = income;
    fMA1.line41box = 'X';
    fMA1.line41 = 0;
  }
  if (band != nullptr && income > band->limit && income <= band->upper) {
    l.limit = band->limit;
    l.excess = income - l.limit;
    // The tax of the previous recalculation: the main form recomputes line 41 after the worksheet.
    l.prior_tax = fMA1.line41;
    l.credit = round(percent_of(l.excess, kCreditRate));
    l.reduced = l.prior_tax < l.credit ? 0 : saturate(int64_t{l.prior_tax} - l.credit);
  } else {
    l.limit = l.excess = l.prior_tax = l.credit = l.reduced = 0;
  }
  return l.reduced;
}


void drop_no_tax_worksheet(int type) {
  int inst = form[type].firstcpy;
  if (inst <= 0 || inst > ctr5 || inst >= kMaxInstances || actforms[inst].aform != type) return;
  int shown = frminmem;
  delete_form(inst);
  final_adj();
  if (shown > 0 && shown < kFormTypes) {
    load_forms(shown);
    load_data(shown, form[shown].firstcpy);
  }
}

}  // namespace de91
