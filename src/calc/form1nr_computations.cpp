// Form 1-NR and its schedules.
#include <cstring>
#include <string_view>

#include "calc/calc.h"
#include "calc/income_schedules.h"
#include "calc/capital_gains.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "util/util.h"

namespace de91 {

namespace {

// calc_MA1NR works down the nonresident return in fMA1, where later lines build on earlier ones,
// so the order of its steps matters. It calls the capital gains schedule, the no-tax-status
// worksheet, the penalty form and the estimated-tax worksheet at fixed points on the way. The
// remaining schedules are not called from it: each leaves its result in a line of fMA1, which the
// next run of calc_MA1NR adds in.
constexpr int kMABDNR = 10;
constexpr int kMARDNR = 11;
constexpr int kMAENR1 = 12;
constexpr int kMAENR2 = 13;
constexpr int kMAENR3 = 14;
constexpr int kMANTSLNR = 15;
constexpr int kMA2210 = 17;
constexpr int kMAES = 19;

// The Form 1-NR field number of a record field, -1 when the form does not show it.
constexpr int nr_field(std::string_view name) {
  for (size_t i = 0; i < binding_MA1NR.size(); ++i) {
    if (name == binding_MA1NR[i].name) return static_cast<int>(i);
  }
  return -1;
}
// These positions index the flag bytes in pMA1. They are found at compile time, and the assertion
// stops the build when a change to the binding table moves them.
constexpr int kFieldLine10 = nr_field("line10");
constexpr int kFieldLine11 = nr_field("line11");
constexpr int kFieldLine31 = nr_field("line31");
static_assert(kFieldLine10 == 24 && kFieldLine11 == 28 && kFieldLine31 == 81);

// Amounts are in cents: the joint exclusion of 20000 is 200 dollars.
constexpr int32_t kInterestExclusionJoint = 20000;
constexpr int32_t kInterestExclusion = 10000;
constexpr int32_t kDeductionCap = 200000;
constexpr int32_t kDependentUnderTwelve = 60000;
constexpr int32_t kSingleAmount = 220000;
constexpr int32_t kJointAmount = 440000;
constexpr int32_t kPerDependent = 100000;
constexpr int32_t kPerAgeBox = 70000;
constexpr int32_t kPerBlindBox = 220000;
constexpr int32_t kRentCap = 250000;
constexpr const char* kSeeStatement = "See Statement";

int32_t max0(int32_t v) { return v > 0 ? v : 0; }
int32_t min_of(int32_t a, int32_t b) { return a < b ? a : b; }
bool marked(char box) { return box == 'X'; }
// Without a flag array no field counts as flagged.
bool flagged(int fld) { return pMA1 != nullptr && pMA1[fld] != 0; }

// Puts text into a blank-padded text field of n characters.
template <size_t N>
void put_text(char (&dst)[N], const char* text) {
  size_t len = std::strlen(text);
  // Longer text is cut so that the last byte stays free for the NUL.
  if (len > N - 1) len = N - 1;
  std::memcpy(dst, text, len);
  std::memset(dst + len, ' ', N - 1 - len);
  dst[N - 1] = '\0';
}

int count_marked(char a, char b) { return (marked(a) ? 1 : 0) + (marked(b) ? 1 : 0); }

void settle_return() {
  xMA1& m = fMA1;
  settle({m.line49, m.line54, m.line55, m.line56, m.line57, m.line58a, m.line58b, m.line58c, m.line58d, m.line58});
}

}  // namespace

void calc_MA1NR() {
  xMA1& m = fMA1;
  upper_str(m.state);
  // This has to precede the copy into status, because the exemption lines below only know the
  // statuses 1, 2 and 3.
  if (m.filstat == '4' || m.filstat == '5' || m.filstat == ' ') m.filstat = '1';
  const char status = m.filstat;
  if (flagged(kFieldLine10)) put_text(m.line10desc, kSeeStatement);
  if (flagged(kFieldLine11)) put_text(m.line11desc, kSeeStatement);
  if (m.line11a != 0) {
    m.line11b = status == '2' ? kInterestExclusionJoint : kInterestExclusion;
    m.line11 = max0(saturate(int64_t{m.line11a} - m.line11b));
  }
  m.line13c = saturate(int64_t{m.line13a} + m.line13b);
  // The share of 13b in the sum of 13a and 13b: 75 and 25 give 2500, that is 25 %. It is applied
  // to 13f1 and 13f2 separately because the results go to different lines, 3 and 6.
  m.line13e = calc_pct(m.line13b, m.line13c);
  m.line13f = saturate(int64_t{m.line13f1} + m.line13f2);
  m.line13g1 = percent_of(m.line13e, m.line13f1);
  m.line13g2 = percent_of(m.line13e, m.line13f2);
  m.line13g = saturate(int64_t{m.line13g1} + m.line13g2);
  m.line3 = m.line13g1;
  m.line6 = m.line13g2;
  m.line12 = saturate(int64_t{m.line3} + m.line4 + m.line5 + m.line6 + m.line7 + m.line8 +
                      m.line9 + m.line10 + m.line11);
  m.line14a = m.line12;
  m.line14b = min_of(m.line11a, m.line11b);
  if (form[kMABDNR].inuse > 0) calc_MABDNR();
  m.line35 = max0(m.line35);
  m.line36 = saturate(int64_t{m.line34} + m.line35);
  m.line14c = m.line36;
  m.line14d = saturate(int64_t{m.line14a} + m.line14b + m.line14c);
  m.line14f = saturate(int64_t{m.line14d} + m.line14e);
  m.line14g = calc_pct(m.line14e, m.line14f);
  m.line15 = min_of(m.line15, kDeductionCap);
  m.line16 = min_of(m.line16, kDeductionCap);
  m.line17 = percent_of(m.line17a, m.line14g);
  if (m.line17 > 0) {
    m.line18 = 0;
    m.line18childsname[0] = '\0';
  } else if (m.line18childsname[0] == ' ') {
    m.line18 = 0;
  } else if (status == '1' || status == '2') {
    m.line18 = percent_of(kDependentUnderTwelve, m.line14g);
  }
  m.line20 = percent_of(m.line20a, m.line14g);
  m.line23 = saturate(int64_t{m.line15} + m.line16 + m.line17 + m.line18 + m.line19 + m.line20 +
                      m.line21 + m.line22);
  m.line24 = max0(saturate(int64_t{m.line12} - m.line23));
  m.line25 = status == '1' || status == '3' ? kSingleAmount : 0;
  m.line26 = status == '2' ? kJointAmount : 0;
  m.line27 = saturate(int64_t{m.line27dep} * kPerDependent);
  m.line28number = count_marked(m.line28you, m.line28spouse);
  m.line28 = m.line28number * kPerAgeBox;
  m.line30anumber = count_marked(m.line30ayou, m.line30aspouse);
  m.line30a = m.line30anumber * kPerBlindBox;
  m.line30ablindbox = m.line30a > 0 ? 'X' : ' ';
  m.line30badoptbox = m.line30b > 0 ? 'X' : ' ';
  m.line30 = saturate(int64_t{m.line30a} + m.line30b);
  m.line31a = saturate(int64_t{m.line25} + m.line26 + m.line27 + m.line28 + m.line29 + m.line30);
  if (!flagged(kFieldLine31)) m.line31 = percent_of(m.line31a, m.line14g);
  m.line32 = max0(saturate(int64_t{m.line24} - m.line31));
  m.line33 = table_I_tax(m.line32);
  m.line37 = 0;
  if ((status == '1' || status == '2') && m.line24 < m.line31)
    m.line37 = saturate(int64_t{m.line31} - m.line24);
  m.line38 = max0(saturate(int64_t{m.line36} - m.line37));
  m.line39 = table_II_tax(m.line38);
  m.line40 = 0;
  if (form[kMANTSLNR].inuse == 0) add_form(kMANTSLNR);
  calc_MANTSLNR();
  if (!marked(m.line41box) && m.line42 == 0) drop_no_tax_worksheet(kMANTSLNR);
  if (!marked(m.line41box)) m.line41 = saturate(int64_t{m.line33} + m.line39);
  m.line45 = max0(saturate(int64_t{m.line41} - m.line44 - m.line42 - m.line43));
  m.line49 = saturate(int64_t{m.line45} + m.line46 + m.line47 + m.line48);
  m.line52 = saturate(int64_t{m.estpay1} + m.estpay2 + m.estpay3 + m.estpay4);
  m.line54 = saturate(int64_t{m.line50} + m.refundapplied + m.line52 + m.line53);
  if (form[kMA2210].inuse > 0) calc_MA2210();
  if (form[kMAES].inuse > 0) calc_MAES();
  m.tottax = m.line45;
  settle_return();
}

void calc_MABDNR() {
  swap_data(kMABDNR);
  xMABDNR& s = u.fMABDNR;
  schedule_bd(s, fMA1.line11a);
  fMA1.line34 = s.bline14;
  fMA1.line35 = s.dline12;
}

void calc_MARDNR() {
  swap_data(kMARDNR);
  xMARDNR& s = u.fMARDNR;
  // One of the two boxes is always marked; yes is the default.
  if (marked(s.line1yesbox)) {
    s.line1nobox = ' ';
  } else if (s.line1nobox == ' ') {
    s.line1yesbox = 'X';
  }
  s.line6 = round(s.line5 / 2);
  s.line7 = min_of(s.line6, kRentCap);
  fMA1.line21 = s.line7;
}

void calc_MAENR1() {
  swap_data(kMAENR1);
  xMAENR1& s = u.fMAENR1;
  s.line3 = saturate(int64_t{s.line1} + s.line2);
  fMA1.line9 = s.line3;
}

void calc_MAENR2() {
  swap_data(kMAENR2);
  fMA1.line7 = partnership_income(u.fMAENR2);
}

void calc_MAENR3() {
  swap_data(kMAENR3);
  fMA1.line8 = estate_trust_income(u.fMAENR3);
}

void calc_MANTSLNR() {
  swap_data(kMANTSLNR);
  xMANTSLNR& s = u.fMANTSLNR;
  xMA1& m = fMA1;
  s.line1 = max0(m.line14f);
  s.line2 = max0(saturate(int64_t{m.line22} + m.line19 + m.line20));
  s.line3 = max0(saturate(int64_t{s.line1} - s.line2));
  s.line5 = saturate(int64_t{s.line3} + s.line4);
  m.line42 = no_tax_status(s.line5, {s.line6, s.line7, s.line8, s.line9, s.line10});
}

}  // namespace de91
