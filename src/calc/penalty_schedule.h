// The payment schedule of Form M-2210: the estimated payments, the payment with the return and the
// withholding of each period, each with the day it counts as paid.
#pragma once

#include <cstdint>

namespace de91 {

inline constexpr int kSchedulePayments = 9;

struct payment_schedule {
  int32_t amount[kSchedulePayments] = {};  // cents
  int32_t day[kSchedulePayments] = {};     // numeric_day of date, 0 for a blank or bad date
  char date[kSchedulePayments][9] = {};    // "MM-DD-YY"
};

// Orders the payments by day number (an exchange sort; equal days keep no promised order).
void sort_payments(payment_schedule& s);

}  // namespace de91
