/*
 * Turns an income in hundredths into tax: very small amounts give zero or a flat figure, amounts
 * up to the limit use a table row, and larger ones take a straight percentage.
 */
#include "calc/calc.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {
constexpr int32_t kBand = 5000;  // incomes are taxed at the midpoint of their $50 band
constexpr int32_t kBandMid = kBand / 2;
constexpr int32_t kPercentLimit = 8000000;  // above $80,000 the plain percentage applies
}  // namespace

const taxtbl& lookup(char t, int32_t income) {
  const taxtbl* table = t == '2' ? tblII : tblI;
  // Rows must rise by floor and end with a negative one; an income below the first floor still
  // gets row 0.
  int x = 0;
  while (table[x].floor >= 0 && table[x].floor <= income) ++x;
  return table[x == 0 ? 0 : x - 1];
}

int32_t tax(int32_t income, char tbl) {
  char kept = whole_dol;
  whole_dol = 'Y';
  const taxtbl& row = lookup(tbl, income);
  // An income of 123456 gives 120000 + 2500 = 122500.
  const int64_t midpoint = int64_t{income} - income % kBand + kBandMid;
  float t = static_cast<float>(midpoint - row.floor);
  t = row.margin * t;
  t = float_add(row.base, t);
  t = 0.5f + t;
  int32_t result = round(saturate(static_cast<double>(t)));
  whole_dol = kept;
  return result;
}

int32_t table_I_tax(int32_t base) {
  if (base < 900) return 0;
  if (base <= kPercentLimit) return tax(base, '1');
  return round(percent_of(base, 625));
}

int32_t table_II_tax(int32_t base) {
  if (base < 500) return 0;
  if (base <= 1300) return 100;
  if (base <= kPercentLimit) return tax(base, '2');
  return round(percent_of(base, 1200));
}

}  // namespace de91
