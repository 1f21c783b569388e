// The income schedules, the deduction and credit worksheets and the estimated-tax worksheet of
// Form 1; each writes its result into a fixed line of the main record.
#include <algorithm>

#include "calc/calc.h"
#include "calc/income_schedules.h"
#include "calc/form1_lines.h"
#include "forms/forms.h"
#include "util/util.h"

namespace de91 {

namespace {

// Each function selects its record with swap_data and then works on it through u, so the call has
// to come first. Inputs from the main form are read from fMA1 as they stand, and all but calc_MAES
// put their result back into a line of it. Sums are formed in 64 bits and pass through saturate
// before they are stored in 32.
constexpr int kTypeMAF625 = 4;
constexpr int kTypeMAF12 = 5;
constexpr int kTypeMAE1 = 6;
constexpr int kTypeMAE2 = 7;
constexpr int kTypeMAE3 = 8;
constexpr int kTypeMAEBED = 16;
constexpr int kTypeMAES = 19;

constexpr int32_t kRatioCap = 10000;  // a share of at most 100 %
// Rates count hundredths of a percent, so 625 is 6.25 % and 1200 is 12 %.
constexpr int32_t kRate625 = 625;
constexpr int32_t kRate12 = 1200;
constexpr int kInstallments = 4;
constexpr int kMAESLine11 = records::field_index<xMAES>("line11");
static_assert(kMAESLine11 == 13);

// The shared steps of the two proportional credit worksheets, from line 2 on.
template <typename Worksheet>
void proportional_credit(Worksheet& w, int32_t base, int32_t tax_before_credit) {
  w.line2 = base;
  w.line3 = std::min(calc_pct(w.line1, w.line2), kRatioCap);
  w.line4 = tax_before_credit;
  w.line5 = percent_of(w.line4, w.line3);
  w.line7 = std::min(w.line6, w.line5);
}

}  // namespace

void calc_MAE1() {
  swap_data(kTypeMAE1);
  xMAE1& s = u.fMAE1;
  s.line1 = saturate(int64_t{s.line1a} + s.line1b);
  s.line3 = saturate(int64_t{s.line1} + s.line2);
  fMA1.line6 = s.line3;
}

void calc_MAE2() {
  swap_data(kTypeMAE2);
  fMA1.line7 = partnership_income(u.fMAE2);
}

void calc_MAE3() {
  swap_data(kTypeMAE3);
  fMA1.line8 = estate_trust_income(u.fMAE3);
}

void calc_MAEBED() {
  swap_data(kTypeMAEBED);
  xMAEBED& w = u.fMAEBED;
  w.linef = std::max(0, saturate(int64_t{w.linea} - w.lineb - w.linec - w.lined - w.linee));
  // Line g1 counts for filing status 2 alone. Zeroing it brings lines g and h to 0 as long as
  // lines d and e are not negative, so line j is then just c + d + e.
  if (fMA1.filstat != '2') w.lineg1 = 0;
  w.lineg = std::max(0, saturate(int64_t{w.lineg1} - w.lined - w.linee));
  w.lineh = std::min(w.linef, w.lineg);
  w.linei = saturate(int64_t{w.linec} + w.lined + w.linee);
  w.linej = saturate(int64_t{w.linei} + w.lineh);
  // Instance 0 is the main form, and its type decides which line receives the deduction.
  if (actforms[0].aform == 1) fMA1.line18 = w.linej;
  else if (actforms[0].aform == 2) fMA1.line19 = w.linej;
}

void calc_MAF625() {
  swap_data(kTypeMAF625);
  proportional_credit(u.fMAF625,
                      saturate(int64_t{std::min(fMA1.line11a, fMA1.line11b)} + fMA1.line12),
                      saturate(int64_t{fMA1.line33} - fMA1.line42));
  fMA1.line43a = u.fMAF625.line7;
}

void calc_MAF12() {
  swap_data(kTypeMAF12);
  proportional_credit(u.fMAF12, fMA1.line38, saturate(int64_t{fMA1.line39} - fMA1.line42));
  fMA1.line43b = u.fMAF12.line7;
}

void calc_MAES() {
  swap_data(kTypeMAES);
  xMAES& w = u.fMAES;
  bool nonresident = actforms[0].aform == 2;
  // The mark works once: it is cleared as the figures are fetched, and later recalculations keep
  // these inputs as they stand until the box is marked again.
  if (marked(w.prime)) {
    w.prime = ' ';
    w.inc625 = fMA1.line32;
    w.inc12 = fMA1.line38;
    w.line4 = nonresident ? 0 : fMA1.line43a;
    w.line8 = nonresident ? fMA1.line50 : fMA1.line51;
  }
  w.line1 = percent_of(w.inc625, kRate625);
  w.line2 = percent_of(w.inc12, kRate12);
  w.line3 = saturate(int64_t{w.line1} + w.line2);
  w.line6 = saturate(int64_t{w.line4} + w.line5);
  w.line7 = saturate(int64_t{w.line3} - w.line6);
  w.line9 = saturate(int64_t{w.line7} - w.line8);
  w.line10 = fMA1.line41;
  w.line12 = nonresident ? fMA1.line56 : fMA1.line57;
  if (pMAES[kMAESLine11] == 0) w.line11 = std::min(w.line9, w.line10);

  w.installa = w.installb = w.installc = round(w.line11 / kInstallments);
  w.installd = saturate(int64_t{w.line11} - 3 * int64_t{w.installa});

  struct installment {
    int32_t& amount;
    int32_t& credit;
    int32_t& due;
  };
  installment order[kInstallments] = {{w.installa, w.credita, w.duea},
                                      {w.installb, w.creditb, w.dueb},
                                      {w.installc, w.creditc, w.duec},
                                      {w.installd, w.creditd, w.dued}};
  int32_t remaining = w.line12;
  for (installment& i : order) {
    if (w.line12 <= 0) {
      i.credit = 0;
      i.due = i.amount;
    } else if (remaining > i.amount) {
      i.credit = i.amount;
      remaining -= i.amount;
      i.due = 0;
    } else {
      i.credit = remaining;
      remaining = 0;
      i.due = saturate(int64_t{i.amount} - i.credit);
    }
  }
}

}  // namespace de91
