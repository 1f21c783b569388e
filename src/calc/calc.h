// The Massachusetts tax computation: the recalculation driver, rounding, the tax-rate tables and
// the computation of every form type.
#pragma once

#include <cstdint>

namespace de91 {

// One row of a tax-rate table; a negative floor ends the table.
struct taxtbl {
  int32_t floor;  // cents
  int32_t base;   // tax on an income of floor, cents
  float margin;   // rate on the income above floor
};

inline constexpr taxtbl tblI[] = {{0, 0, 0.0625f}, {-1, 9999999, 9999.0f}};
inline constexpr taxtbl tblII[] = {{0, 0, 0.12f}, {-1, 9999999, 9999.0f}};

// The row of table t ("1" or "2") that applies to income.
const taxtbl& lookup(char t, int32_t income);
// Table tax of income (cents) from table "1" or "2", in whole dollars.
int32_t tax(int32_t income, char tbl);
// The tax of a main form on its 6.25 % base and on its 12 % base.
int32_t table_I_tax(int32_t base);
int32_t table_II_tax(int32_t base);

}  // namespace de91
