// The Massachusetts tax computation: the recalculation driver, rounding, the tax-rate tables and
// the computation of every form type. It owns no globals; it works on the forms model's values
// and may call forms, screen and what is below them. It finds an instance again after a worksheet
// was removed through the forms model's hook find_instance_again.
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

// Recomputes instance f and its chain of parents up to the main form; f is current afterwards.
void calc_return(int f);
// Recomputes every instance of the return, the main form after the others and the others again
// after it, with a notice on the status line; leaves the last instance computed current.
void calc_all();
// Computes instance f, whose values must be current, by the computation of its type.
void calc_form(int f);
// The instance that instance f is attached to, or -1 when it hangs on nothing that exists.
int parent_instance(int f);
// Totals the supporting detail of LIST instance f into the parent's line it hangs on.
void calc_LIST(int f);
// The running result on the status line: the tax, and the overpayment or the balance due; in
// their place a message when a computation since the last time held an amount at the limit.
void tax_stat();

// The computation of each form type; each works on the current copy of its type.
void calc_MA1();
void calc_MA1NR();
void calc_MABD();
void calc_MAF625();
void calc_MAF12();
void calc_MAE1();
void calc_MAE2();
void calc_MAE3();
void calc_MANTSL();
void calc_MABDNR();
void calc_MARDNR();
void calc_MAENR1();
void calc_MAENR2();
void calc_MAENR3();
void calc_MANTSLNR();
void calc_MAEBED();
void calc_MA2210();
void calc_MAES();

// The lines of a main form that settle the return: its total tax and payments, the overpayment,
// the part of it applied to next year, the refund, the tax due, the three penalty lines and the
// total due. Both main forms settle the same way on their own line numbers.
struct SettlementLines {
  int32_t& tax;
  int32_t& payments;
  int32_t& overpayment;
  int32_t& applied;
  int32_t& refund;
  int32_t& tax_due;
  int32_t& penalty_b;
  int32_t& penalty_c;
  int32_t& penalty_d;
  int32_t& total_due;
};
// Overpaid with the refund less any penalty, or the balance due with the penalty, into the lines
// and the summary results of fMA1.
void settle(const SettlementLines& lines);

// The worksheet lines of the limited-income credit: the limit, the income above it, the tax of
// the previous recalculation, the credit and the reduced tax.
struct LimitedIncomeLines {
  int32_t& limit;
  int32_t& excess;
  int32_t& prior_tax;
  int32_t& credit;
  int32_t& reduced;
};
// No tax status (fMA1 lines 40, 41 box and 41) or the limited-income credit for the worksheet's
// income under the main form's filing status; returns the reduced tax for line 42.
int32_t no_tax_status(int32_t income, const LimitedIncomeLines& lines);
// Removes the main form's no-tax-status worksheet (type MANTSL or MANTSLNR) again when it gives
// neither no tax status nor a credit; the form whose screen was loaded is loaded again afterwards,
// with its type's first copy current.
void drop_no_tax_worksheet(int type);

}  // namespace de91
