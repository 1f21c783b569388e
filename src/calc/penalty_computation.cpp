// Form M-2210, the underpayment penalty.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "calc/calc.h"
#include "calc/penalty_schedule.h"
#include "forms/forms.h"
#include "util/util.h"

namespace de91 {
namespace {

// calc_MA2210 takes tax and payments from whichever main form is in use, lays the payments out as
// nine dated entries and charges interest on what was short at each of four due dates. A marked
// exception ends the work early with a penalty of 0. Otherwise the entries are sorted by day and
// used twice: summed per period to find the shortfalls, and drawn down in date order to find when
// each installment was paid. The total goes back into the main form through pointers set by
// main_form_inputs.
constexpr int kMA2210 = 17;
// Amounts are in cents and shares in hundredths of a percent: 20000 is 200 dollars, 8000 is 80 %
// and 6667 is 66.67 %.
constexpr int32_t kExceptionThreshold = 20000;
constexpr int32_t kRequiredShare = 8000;
constexpr int32_t kFarmFishShare = 6667;
constexpr float kYearlyRate = 0.18f;
constexpr float kDayFactor = 1.0f / 365.0f;
// A date's place: "MM-DD-YY" and its NUL, as the worksheet's date fields hold it.
using DateText = char[9];

constexpr DateText kDueDates[4] = {"04-15-91", "06-15-91", "09-15-91", "01-15-92"};
constexpr DateText kEndDate = "04-15-92";
constexpr DateText kNoDate = "        ";
constexpr int32_t kDueDays[4] = {numeric_day(kDueDates[0]), numeric_day(kDueDates[1]),
                                 numeric_day(kDueDates[2]), numeric_day(kDueDates[3])};
constexpr int32_t kEndDay = numeric_day(kEndDate);

// Worksheet fields whose flag byte keeps the user's value.
constexpr int kFlagWithheld1 = 8;
constexpr int kFlagAmtfiling = 21;
constexpr int kFlagLine7 = 29;  // line7a, line7b and line7c together
constexpr int kFlagLine13 = 52;  // all four dates

constexpr bool field_is(int n, std::string_view name) {
  return record_fields<xMA2210>::list[n].name == name;
}
// Ties the positions to the record's field list, so that a field inserted ahead of them stops the
// build instead of making the code read another field's flag.
static_assert(field_is(kFlagWithheld1, "withheld1") && field_is(kFlagAmtfiling, "amtfiling") &&
              field_is(kFlagLine7, "line7a") && field_is(kFlagLine13, "line13adate"));

bool marked(char box) { return box == 'X'; }

// Without a flag array no field counts as flagged, and computed values are stored.
bool flagged(int n) { return pMA2210 != nullptr && pMA2210[n] != 0; }

// Copies the characters of src before its first NUL, eight at most, and a NUL after them; the
// bytes of dst after that NUL stay as they were. On a little-endian machine the eight go at once.
void copy_date(DateText& dst, const DateText& src) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    uint64_t from, to;
    std::memcpy(&from, src, 8);
    std::memcpy(&to, dst, 8);
    // Leaves the high bit set in a byte that is zero. Borrows can set false marks only above the
    // first zero byte, so the lowest mark is reliable: a NUL at index 2 sets bit 23, and 23 / 8
    // gives 2.
    const uint64_t nuls = (from - kOnes) & ~from & kHighs;
    const int n = nuls == 0 ? 8 : std::countr_zero(nuls) / 8;
    // Eight bytes need a case of their own, since shifting a 64-bit value by 64 is undefined.
    const uint64_t taken = n == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
    to = (from & taken) | (to & ~taken);
    std::memcpy(dst, &to, 8);
    dst[n] = '\0';
  } else {
    int n = 0;
    for (; n < 8 && src[n] != '\0'; ++n) dst[n] = src[n];
    dst[n] = '\0';
  }
}

// What the worksheet takes from the main form, Form 1 or Form 1-NR.
struct main_inputs {
  int32_t withholding, owed, tax, credits, after_withholding, total_payments;
  // These point into fMA1, so calc_MA2210 can store its result without knowing which main form it
  // serves.
  int32_t* penalty;
  char* penalty_box;
};

main_inputs main_form_inputs() {
  xMA1& m = fMA1;
  // Type 2 is Form 1-NR; its withholding, amount owed and penalty stand on other lines than those
  // of Form 1.
  if (actforms[0].aform == 2) {
    return {m.line50,
            m.line58a,
            m.line41,
            saturate(int64_t{m.line42} + m.line43 + m.line44),
            saturate(int64_t{m.line45} - m.line50),
            saturate(int64_t{m.line52} + m.line50 + m.refundapplied),
            &m.line58d,
            &m.line58dbox};
  }
  return {m.line51,
          m.line59a,
          m.line41,
          m.line44,
          saturate(int64_t{m.line45} - m.line51),
          saturate(int64_t{m.line53} + m.line51 + m.refundapplied),
          &m.line59d,
          &m.line59dbox};
}

// Interest at the yearly rate on underpayment for delay_days, in single precision.
int32_t period_penalty(int32_t underpayment, int32_t delay_days) {
  // The product enters exactly, also where it is beyond 32 bits.
  const int64_t p = int64_t{underpayment} * delay_days;
  // An underpayment of 100000 for 73 days gives 0.18 * 7300000 / 365 = 3600. The order of the two
  // multiplications matters, as single precision can round differently in another one.
  float t = float_mul(kYearlyRate, p);
  t = kDayFactor * t;
  return round(saturate(static_cast<double>(t)));
}

}  // namespace

void sort_payments(payment_schedule& s) {
  for (int i = 0; i < kSchedulePayments; ++i) {
    for (int j = i + 1; j < kSchedulePayments; ++j) {
      // Amount, day and date have to move together. A payment without a usable date has day 0 and
      // sorts to the front.
      if (s.day[j] >= s.day[i]) continue;
      int32_t amount = s.amount[i];
      s.amount[i] = s.amount[j];
      s.amount[j] = amount;
      int32_t day = s.day[i];
      s.day[i] = s.day[j];
      s.day[j] = day;
      char date[9];
      std::memcpy(date, s.date[i], sizeof date);
      std::memcpy(s.date[i], s.date[j], sizeof date);
      std::memcpy(s.date[j], date, sizeof date);
    }
  }
}

void calc_MA2210() {
  swap_data(kMA2210);
  xMA2210& w = u.fMA2210;
  const main_inputs in = main_form_inputs();

  if (w.withheldevenly != 'N') w.withheldevenly = 'Y';
  if (w.earnedevenly != 'N') w.earnedevenly = 'Y';
  // Less than 200 dollars of tax after withholding marks the first exception, which leads to the
  // early return below.
  if (in.after_withholding < kExceptionThreshold) w.exc1 = 'X';

  const int32_t* due_day = kDueDays;
  const int32_t end_day = kEndDay;

  // A blank filing date becomes the end date. This must happen before the schedule is built,
  // because the payment with the return is dated by it.
  if (std::strcmp(w.datefiled, kNoDate) == 0) copy_date(w.datefiled, kEndDate);

  w.estpay1 = fMA1.estpay1;
  w.estpay2 = fMA1.estpay2;
  w.estpay3 = fMA1.estpay3;
  w.estpay4 = fMA1.estpay4;
  w.amtfiling = in.owed;
  w.refund = fMA1.refundapplied;

  int32_t* withheld[3] = {&w.withheld1, &w.withheld2, &w.withheld3};
  if (w.withheldevenly == 'Y') {
    const int32_t q = round(in.withholding / 4);
    for (int k = 0; k < 3; ++k) {
      // Relies on withheld2 and withheld3 following withheld1 directly in the field list. A
      // flagged amount is kept.
      if (!flagged(kFlagWithheld1 + k)) *withheld[k] = q;
    }
  }
  // The last period takes the rest. With 100000 withheld and withheld1 kept at 40000, the next two
  // get 25000 each and this one 10000.
  w.withheld4 = saturate(int64_t{in.withholding} - w.withheld1 - w.withheld2 - w.withheld3);

  payment_schedule s;
  // Entry j here and entry j of dates describe the same payment, so the two lists must keep the
  // same order. The applied refund shares a place with withheld1 because both count as paid on the
  // first due date.
  const int32_t amounts[kSchedulePayments] = {
      w.estpay1, w.estpay2, w.estpay3, w.estpay4,       w.amtfiling,
      saturate(int64_t{w.refund} + w.withheld1), w.withheld2, w.withheld3, w.withheld4};
  const DateText* dates[kSchedulePayments] = {&w.dt1,        &w.dt2,        &w.dt3,
                                              &w.dt4,        &w.datefiled,  &kDueDates[0],
                                              &kDueDates[1], &kDueDates[2], &kDueDates[3]};
  for (int j = 0; j < kSchedulePayments; ++j) {
    s.amount[j] = amounts[j];
    copy_date(s.date[j], *dates[j]);
    s.day[j] = numeric_day(s.date[j]);
  }

  w.line1 = in.tax;
  w.line2 = in.credits;
  w.line3 = saturate(int64_t{w.line1} - w.line2);
  w.line4 = round(percent_of(w.line3, marked(w.farmfish) ? kFarmFishShare : kRequiredShare));

  DateText* line13[4] = {&w.line13adate, &w.line13bdate, &w.line13cdate, &w.line13ddate};
  int32_t* line14[4] = {&w.line14a, &w.line14b, &w.line14c, &w.line14d};
  int32_t* line15[4] = {&w.line15a, &w.line15b, &w.line15c, &w.line15d};

  if (marked(w.exc1) || marked(w.farmfish) || marked(w.exc3) || marked(w.exc4) ||
      marked(w.exc5) || marked(w.exc6)) {
    for (int k = 0; k < 4; ++k) {
      copy_date(*line13[k], kNoDate);
      *line14[k] = 0;
      *line15[k] = 0;
    }
    w.line16 = 0;
    *in.penalty = 0;
    *in.penalty_box = 'X';
    return;
  }

  w.line6 = w.line4 < w.line5 ? w.line4 : w.line5;

  if (!flagged(kFlagAmtfiling)) {
    const int32_t rest = saturate(int64_t{fMA1.tottax} - in.total_payments);
    w.amtfiling = rest > 0 ? rest : 0;
  }

  if (w.earnedevenly == 'Y' && !flagged(kFlagLine7)) {
    w.line7a = w.line7b = w.line7c = round(w.line6 / 4);
  }
  w.line7d = saturate(int64_t{w.line6} - w.line7a - w.line7b - w.line7c);
  const int32_t line7[4] = {w.line7a, w.line7b, w.line7c, w.line7d};

  // The drawing down of payments below depends on date order; the sums per period do not.
  sort_payments(s);

  int64_t paid_in[4] = {};
  for (int j = 0; j < kSchedulePayments; ++j) {
    for (int k = 0; k < 4; ++k) {
      // A payment counts once, in the first period whose due date it meets: one of 07-01-91 falls
      // in the third. One made after 01-15-92 enters no period.
      if (due_day[k] >= s.day[j]) {
        paid_in[k] += s.amount[j];
        break;
      }
    }
  }
  int32_t line8[4];
  for (int k = 0; k < 4; ++k) line8[k] = saturate(paid_in[k]);

  int32_t line9[4] = {}, line10[4] = {}, line11[4] = {}, line12[4] = {};
  for (int k = 0; k < 4; ++k) {
    line9[k] = k == 0 ? 0 : line11[k - 1];
    line10[k] = saturate(int64_t{line8[k]} + line9[k]);
    if (line10[k] >= line7[k]) {
      line11[k] = saturate(int64_t{line10[k]} - line7[k]);
      line12[k] = 0;
    } else {
      line11[k] = 0;
      line12[k] = saturate(int64_t{line7[k]} - line10[k]);
    }
  }

  const bool keep_dates = flagged(kFlagLine13);
  int32_t left[kSchedulePayments];
  // A working copy, since the loop uses the amounts up.
  std::memcpy(left, s.amount, sizeof left);
  for (int i = 0; i < 4; ++i) {
    int32_t owed = line7[i];
    if (!keep_dates) copy_date(*line13[i], kEndDate);
    for (int j = 0; j < kSchedulePayments && owed > 0; ++j) {
      if (left[j] > owed) {
        left[j] -= owed;
        owed = 0;
      } else if (left[j] == 0) {
        // A used-up or empty payment is passed over before the date is copied, so it cannot date
        // the installment.
        continue;
      } else {
        owed = saturate(int64_t{owed} - left[j]);
        left[j] = 0;
      }
      if (!keep_dates) copy_date(*line13[i], s.date[j]);
    }
  }

  int32_t delay[4];
  for (int i = 0; i < 4; ++i) {
    // Read back from the worksheet, so that dates kept from the user count as well. Day 0, from a
    // blank or bad date, gives no delay.
    const int32_t d = numeric_day(*line13[i]);
    if (due_day[i] > d) {
      delay[i] = 0;
    } else if (d < end_day) {
      // For the installment due 06-15-91, a payment on 06-25-91 is a delay of 10 days. Dates at or
      // past the end date are counted up to that date only.
      delay[i] = d - due_day[i];
    } else {
      delay[i] = end_day - due_day[i];
    }
  }

  int32_t penalty[4];
  for (int i = 0; i < 4; ++i) penalty[i] = period_penalty(line12[i], delay[i]);

  w.line8a = line8[0];
  w.line8b = line8[1];
  w.line8c = line8[2];
  w.line8d = line8[3];
  w.line9b = line9[1];
  w.line9c = line9[2];
  w.line9d = line9[3];
  w.line10a = line10[0];
  w.line10b = line10[1];
  w.line10c = line10[2];
  w.line10d = line10[3];
  w.line11a = line11[0];
  w.line11b = line11[1];
  w.line11c = line11[2];
  w.line11d = line11[3];
  w.line12a = line12[0];
  w.line12b = line12[1];
  w.line12c = line12[2];
  w.line12d = line12[3];
  // Summed in 64 bits so that four large penalties cannot overflow before saturate limits the
  // total.
  int64_t total = 0;
  for (int i = 0; i < 4; ++i) {
    *line14[i] = delay[i];
    *line15[i] = penalty[i];
    total += penalty[i];
  }
  w.line16 = saturate(total);
  *in.penalty = w.line16;
  *in.penalty_box = ' ';
}

}  // namespace de91
