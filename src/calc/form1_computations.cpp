// Form 1, the resident return: its lines in order, with the schedules that feed it.
#include <algorithm>
#include <cstring>

#include "calc/calc.h"
#include "calc/form1_lines.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kTypeMABD = 3;
constexpr int kTypeMAF625 = 4;
constexpr int kTypeMAF12 = 5;
constexpr int kTypeMANTSL = 9;
constexpr int kTypeMA2210 = 17;
constexpr int kTypeMAES = 19;

constexpr int kFieldLine10 = ma1_field("line10");
constexpr int kFieldExcessint = ma1_field("excessint");
constexpr int kFieldLine17a = ma1_field("line17a");
constexpr int kFieldLine17 = ma1_field("line17");
constexpr int kFieldDaysres = ma1_field("line31daysres");
// These numbers index pMA1. A field added or moved ahead of them in the record stops the build
// here instead of silently testing another field.
static_assert(kFieldLine10 == 24 && kFieldExcessint == 34 && kFieldLine17a == 58 &&
              kFieldLine17 == 60 && kFieldDaysres == 83);

constexpr const char* see_statement = "See Statement";

// Amounts are in cents: 20000 is 200.00.
constexpr int32_t kInterestExclusionJoint = 20000;
constexpr int32_t kInterestExclusion = 10000;
constexpr int32_t kLine13Cap = 200000;
constexpr int32_t kSingleAmount = 220000;  // line 24, status "1" or "3"
constexpr int32_t kJointAmount = 440000;   // line 25, status "2"
constexpr int32_t kPerDependant = 100000;
constexpr int32_t kPerAgeBox = 70000;
constexpr int32_t kPerBlindBox = 220000;
constexpr int32_t kDaysInYear = 365;
constexpr int32_t kFullYear = 10000;  // the whole year, in ten-thousandths
constexpr int32_t kLine16Amount = 60000;
constexpr int32_t kRentCapSeparate = 125000;
constexpr int32_t kRentCap = 250000;
constexpr int32_t kPerFundBox = 100;

bool holds(int type) { return form[type].inuse > 0; }

int marked_count(char a, char b) { return (marked(a) ? 1 : 0) + (marked(b) ? 1 : 0); }

void settle_return() {
  xMA1& m = fMA1;
  // The order must follow SettlementLines. All members are references to the same type, so two
  // swapped lines would still compile.
  settle({m.line50, m.line55, m.line56, m.line57, m.line58, m.line59a, m.line59b, m.line59c, m.line59d, m.line59});
}

}  // namespace

// Works down the form on the current fMA1, each line using those above it, so the order of the
// steps matters. Schedules write their results straight into fMA1. Where an entry of pMA1 is
// tested against 0, a nonzero entry keeps the line's present value instead of the computed one.
void calc_MA1() {
  xMA1& m = fMA1;
  // The replacement is stored in the return, so every later test of the status sees '1'.
  if (m.filstat == '4' || m.filstat == '5' || m.filstat == ' ') m.filstat = '1';

  // The cast on the first term makes the whole sum 64-bit; saturate then holds it at the limit of
  // the 32-bit line instead of letting it wrap.
  m.line11a = saturate(int64_t{m.int1} + m.int2 + m.int3 + m.int4 + m.excessint);
  if (pMA1[kFieldExcessint] != 0) copy_field(m.line11stmt, sizeof m.line11stmt, see_statement);
  if (m.line11a != 0) m.line11b = m.filstat == '2' ? kInterestExclusionJoint : kInterestExclusion;
  if (pMA1[kFieldLine10] != 0) copy_field(m.line10desc, sizeof m.line10desc, see_statement);
  // A joint return with 250.00 of interest keeps 50.00 here; interest below the exclusion gives 0,
  // not a negative income.
  m.line11 = std::max(0, saturate(int64_t{m.line11a} - m.line11b));
  m.line12 = saturate(int64_t{m.line2} + m.line3 + m.line4 + m.line5 + m.line6 + m.line7 +
                      m.line8 + m.line9 + m.line10 + m.line11);
  m.line13 = std::min(m.line13, kLine13Cap);
  m.line14 = std::min(m.line14, kLine13Cap);

  bool single = m.filstat == '1' || m.filstat == '3';
  bool joint = m.filstat == '2';
  m.line24 = single ? kSingleAmount : 0;
  m.line25 = joint ? kJointAmount : 0;
  m.line26 = saturate(int64_t{m.line26dep} * kPerDependant);
  m.line27number = marked_count(m.line27you, m.line27spouse);
  m.line27 = m.line27number * kPerAgeBox;
  m.line29number = marked_count(m.line29you, m.line29spouse);
  m.line29 = m.line29number * kPerBlindBox;
  m.line31a = saturate(int64_t{m.line24} + m.line25 + m.line26 + m.line27 + m.line28 + m.line29 +
                       m.line30);

  // The exemption is cut to the days of residence: 73 of 365 days give 2000 ten-thousandths, so
  // 4,400.00 becomes 880.00. More than 365 days count as the full year, and 0 days means no
  // reduction.
  if (pMA1[kFieldDaysres] == 0) {
    if (m.line31daysres > 0) {
      m.line31part = std::min(calc_pct(m.line31daysres, kDaysInYear), kFullYear);
      m.line31 = percent_of(m.line31a, m.line31part);
    } else {
      m.line31part = 0;
      m.line31 = m.line31a;
    }
  }

  if (m.line15 > 0) {
    m.line16 = 0;
    m.line16childsname[0] = '\0';
  } else if (m.line16childsname[0] == ' ') {
    m.line16 = 0;
  } else {
    if (m.filstat == '1' || m.filstat == '2') m.line16 = kLine16Amount;
    if (m.line31daysres > 0) m.line16 = percent_of(kLine16Amount, m.line31part);
  }

  if (pMA1[kFieldLine17a] == 0) m.line17a = saturate(int64_t{m.amt1} + m.amt2);
  m.line17b = round(m.line17a / 2);
  // Half of the rent up to the cap: 6,000.00 gives 3,000.00, held to 2,500.00, or to 1,250.00
  // under status '3'.
  if (pMA1[kFieldLine17] == 0)
    m.line17 = std::min(m.line17b, m.filstat == '3' ? kRentCapSeparate : kRentCap);

  m.line22 = saturate(int64_t{m.line13} + m.line14 + m.line15 + m.line16 + m.line17 + m.line18 +
                      m.line19 + m.line20);
  m.line23 = std::max(0, saturate(int64_t{m.line12} - m.line22));
  // Deductions or exemptions above the income leave 0, so the table never gets a negative base.
  m.line32 = std::max(0, saturate(int64_t{m.line23} - m.line31));
  m.line33 = table_I_tax(m.line32);

  if (holds(kTypeMABD)) calc_MABD();
  m.line35 = std::max(0, m.line35);
  m.line36 = saturate(int64_t{m.line34} + m.line35);
  m.line37 = 0;
  if ((m.filstat == '1' || m.filstat == '2') && m.line23 < m.line31)
    m.line37 = saturate(int64_t{m.line31} - m.line23);
  m.line38 = std::max(0, saturate(int64_t{m.line36} - m.line37));
  m.line39 = table_II_tax(m.line38);

  m.line40 = 0;
  if (!holds(kTypeMANTSL)) add_form(kTypeMANTSL);
  calc_MANTSL();
  if (!marked(m.line41box) && m.line42 == 0) drop_no_tax_worksheet(kTypeMANTSL);
  if (!marked(m.line41box)) m.line41 = saturate(int64_t{m.line33} + m.line39);

  if (holds(kTypeMAF625)) calc_MAF625();
  if (holds(kTypeMAF12)) calc_MAF12();
  m.schftot = saturate(int64_t{m.line43a} + m.line43b);
  m.line43 = saturate(int64_t{m.line43a} + m.line43b + m.line43c + m.line43d + m.line43e);
  // The boxes follow the amounts on every run, so a mark typed by hand beside an amount of 0 is
  // cleared.
  m.line43abbox = m.line43a > 0 || m.line43b > 0 ? 'X' : ' ';
  m.line43cbox = m.line43c > 0 ? 'X' : ' ';
  m.line43dbox = m.line43d > 0 ? 'X' : ' ';
  m.line43ebox = m.line43e > 0 ? 'X' : ' ';
  m.line44 = saturate(int64_t{m.line42} + m.line43);
  // Credits can bring the tax down to 0 but not below; any excess is lost here.
  m.line45 = std::max(0, saturate(int64_t{m.line41} - m.line44));

  // Stored as 'X' before the boxes are counted; two marked boxes add 2.00.
  if (m.line46youbox == 'Y') m.line46youbox = 'X';
  if (m.line46spousebox == 'Y') m.line46spousebox = 'X';
  m.line46 = marked_count(m.line46youbox, m.line46spousebox) * kPerFundBox;
  m.line50 = saturate(int64_t{m.line45} + m.line46 + m.line47 + m.line48 + m.line49);
  m.line53 = saturate(int64_t{m.estpay1} + m.estpay2 + m.estpay3 + m.estpay4);
  m.line55 = saturate(int64_t{m.line51} + m.refundapplied + m.line53 + m.line54);

  // Both read the settlement lines as the previous recalculation left them.
  if (holds(kTypeMA2210)) calc_MA2210();
  if (holds(kTypeMAES)) calc_MAES();
  m.tottax = m.line45;
  settle_return();
}

}  // namespace de91
