// What one priming run gathers from the federal file besides the values it writes at once: the
// running totals placed on state lines at the end, and the taxpayer and state the records
// currently describe.
#pragma once

#include <cstdint>

namespace de91::prime {

struct Totals {
  int32_t business_farm_income = 0;
  int32_t cap_gains_line14 = 0;
  int32_t cap_gains_schb_lt = 0;
  int32_t cap_gains_schd_lt = 0;
  int32_t cap_gains_schd_st = 0;
  int32_t childs_income = 0;
  int32_t div_income_1040 = 0;
  int32_t div_income_schb = 0;
  int32_t emp_provided_vehicle = 0;
  int32_t empl_bus_exp = 0;
  int32_t gaming_income = 0;
  int32_t interest_income = 0;
  int32_t ira_income = 0;
  int32_t ma_gaming_income = 0;
  int32_t ma_pension_income = 0;
  int32_t ma_state_withheld = 0;
  int32_t ma_wages = 0;
  int32_t other_gains_losses = 0;
  int32_t other_income = 0;
  int32_t rental_income = 0;
  int32_t spouse_retire_tax = 0;
  int32_t your_retire_tax = 0;
  int16_t num_depend = 0;
  char who = ' ';
  char state_code[3] = {' ', ' ', '\0'};
};

// Places the totals on the lines of Form 1 and its schedules, adding the schedules that receive
// them.
void place_MA1(const Totals& t);
// The same for Form 1-NR.
void place_MA1NR(const Totals& t);

}  // namespace de91::prime
