// Placing the totals gathered from a federal file on the main form and its schedules.
#include <cstdio>
#include <cstring>

#include "calc/calc.h"
#include "federal/prime_state.h"
#include "federal/prime_tables.h"
#include "forms/forms.h"
#include "util/util.h"

namespace de91::prime {

namespace {

constexpr int kMANTSL = form_type_of("MANTSL");
constexpr int kMANTSLNR = form_type_of("MANTSLNR");

// The field keeps its full width of N - 1 characters: a shorter text is followed by blanks, a
// longer one is cut.
template <size_t N>
void put_desc(char (&dst)[N], const char* text) {
  std::memset(dst, ' ', N - 1);
  dst[N - 1] = '\0';
  size_t n = std::strlen(text);
  std::memcpy(dst, text, n < N - 1 ? n : N - 1);
}

// add_form can refuse, so inuse has to be tested again before the schedule is used.
void need(int t) {
  if (form[t].inuse == 0) add_form(t);
}

// Runs `set` on type t's values in the working union, then puts back the type that was there.
template <typename Set>
void with_values(int t, Set set) {
  if (form[t].inuse == 0) return;
  // The type held is noted before the swap; without the swap back, the caller would find another
  // type's values in u.
  const int held = datainbuff;
  swap_data(t);
  set(u);
  swap_data(held);
}

}  // namespace

void place_MA1(const Totals& t) {
  xMA1& m = fMA1;
  m.line5 = t.business_farm_income;
  m.line13 = t.your_retire_tax;
  m.line14 = t.spouse_retire_tax;
  char desc[sizeof m.line10desc] = "";
  const struct {
    int32_t total;
    const char* text;
  } parts[] = {{t.gaming_income, " Winnings,"},
               {t.ira_income, " IRA,"},
               {t.other_income, " Oth Inc,"},
               {t.childs_income, " Child's,"},
               {t.other_gains_losses, " Oth Gain/Loss"}};
  for (const auto& p : parts)
    if (p.total != 0) std::strncat(desc, p.text, sizeof desc - 1 - std::strlen(desc));
  put_desc(m.line10desc, desc);
  // The first term is widened to 64 bits so that the whole sum is, and large totals cannot
  // overflow before saturate gets them.
  m.line10 = saturate(int64_t{t.childs_income} + t.other_income + t.other_gains_losses +
                      t.ira_income + t.gaming_income);
  m.line26dep = t.num_depend;
  m.line51 = t.ma_state_withheld;

  if (t.interest_income != 0 || t.div_income_schb != 0 || t.div_income_1040 != 0 ||
      t.cap_gains_schb_lt != 0 || t.cap_gains_schd_st != 0 || t.cap_gains_schd_lt != 0) {
    need(kMABD);
    with_values(kMABD, [&](taxvalues& v) {
      xMABD& b = v.fMABD;
      b.bline1 = t.interest_income;
      // The two dividend totals are alternatives and are not added; with both zero, bline2 keeps
      // what it had.
      if (t.div_income_schb != 0) b.bline2 = t.div_income_schb;
      else if (t.div_income_1040 != 0) b.bline2 = t.div_income_1040;
      b.bline5 = t.cap_gains_schb_lt;
      b.dline1a = t.cap_gains_schd_st;
      b.dline1b = t.cap_gains_schd_lt != 0 ? t.cap_gains_schd_lt : t.cap_gains_line14;
    });
  }
  if (t.rental_income != 0) {
    need(kMAE1);
    with_values(kMAE1, [&](taxvalues& v) { v.fMAE1.line1a = t.rental_income; });
  }
  // Added whatever the totals are; the calculation is skipped when the add was refused.
  need(kMANTSL);
  if (form[kMANTSL].inuse != 0) calc_MANTSL();
  if (t.empl_bus_exp != 0 || t.emp_provided_vehicle != 0) {
    need(kMAEBED);
    with_values(kMAEBED, [&](taxvalues& v) {
      v.fMAEBED.linea = t.empl_bus_exp;
      v.fMAEBED.linee = t.emp_provided_vehicle;
    });
  }
}

// Writes the same record fMA1 as place_MA1, but on other lines: the dependents go to line27dep
// here and to line26dep there.
void place_MA1NR(const Totals& t) {
  xMA1& m = fMA1;
  m.line3 = t.ma_wages;
  m.line4 = t.ma_pension_income;
  m.line15 = t.your_retire_tax;
  m.line16 = t.spouse_retire_tax;
  put_desc(m.line10desc, t.ma_gaming_income != 0 ? " Winnings," : "");
  m.line10 = t.ma_gaming_income;
  m.line27dep = t.num_depend;
  m.line50 = t.ma_state_withheld;
  need(kMANTSLNR);
  if (form[kMANTSLNR].inuse != 0) calc_MANTSLNR();
}

}  // namespace de91::prime
