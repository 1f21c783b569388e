/*
 * Checks the income tax tables through a general call, two rules keyed by a base amount, and the
 * row lookup. Amounts are in cents, while taxes come out in whole dollars. The shared whole_dol
 * setting is pinned per test and must survive each tax call.
 */
#include <gtest/gtest.h>

#include "calc/calc.h"
#include "shell/shell.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

TEST(TaxTables, TableTaxTakesTheMidpointOfItsBandInWholeDollars) {
  test::ScopedValue<char> cents(whole_dol, 'N');
  struct Case {
    int32_t income;
    char table;
    int32_t expected;
  };
  // 1000000 and 1002499 share one band and give 62700, while 1005000 starts another at 63000.
  const Case cases[] = {
      {900, '1', 200},         {1000000, '1', 62700},  {1002499, '1', 62700},
      {1005000, '1', 63000},   {1000000, '2', 120300}, {8000000, '1', 500200},
      {8000000, '2', 960300},  {1301, '2', 300},       {-100, '1', 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tax(c.income, c.table), c.expected) << c.income << " table " << c.table;
    EXPECT_EQ(whole_dol, 'N') << "the whole-dollar setting is put back";
  }
}

TEST(TaxTables, MainFormRulesByBase) {
  struct Case {
    int32_t base;
    char whole;
    int32_t rule_I, rule_II;
  };
  // Unlike tax, these rules give 0 for small and negative bases. Above 8000000 both give flat
  // amounts: 500000 and 960000.
  const Case cases[] = {
      {499, 'N', 0, 0},         {500, 'N', 0, 100},       {899, 'N', 0, 100},
      {900, 'N', 200, 100},     {1300, 'N', 200, 100},    {1301, 'N', 200, 300},
      {8000001, 'N', 500000, 960000}, {8000001, 'Y', 500000, 960000}, {0, 'N', 0, 0},
      {-5000, 'N', 0, 0},
  };
  for (const Case& c : cases) {
    test::ScopedValue<char> w(whole_dol, c.whole);
    EXPECT_EQ(table_I_tax(c.base), c.rule_I) << c.base;
    EXPECT_EQ(table_II_tax(c.base), c.rule_II) << c.base;
  }
}

TEST(TaxTables, EveryIncomeGetsTheFirstRow) {
  EXPECT_EQ(&lookup('1', -5), &tblI[0]);
  EXPECT_EQ(&lookup('1', 99999999), &tblI[0]);
  EXPECT_EQ(&lookup('2', 0), &tblII[0]);
}

}  // namespace
}  // namespace de91
