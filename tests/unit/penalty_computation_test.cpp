/*
 * Checks calc_MA2210, which works out the penalty for paying estimated tax late, and
 * sort_payments, which orders the payments it applies. A test fills the main form's record fMA1
 * and the working record in the union u, sets flags in pMA2210 for values to be kept, runs the
 * calculation and reads the results from both records. These are globals, so fresh must come
 * before each new case. Amounts are in cents, the rate is 18 % a year, and the expected penalties
 * are cut to whole cents, not rounded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calc/calc.h"
#include "calc/penalty_schedule.h"
#include "forms/forms.h"
#include "shell/shell.h"
#include "support/calc_records.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

constexpr int kMA2210 = 17;
constexpr int kFlagWithheld2 = 9;
constexpr int kFlagAmtfiling = 21;
constexpr int kFlagLine7 = 29;
constexpr int kFlagLine13 = 52;
constexpr const char* kBlank = "        ";

// Copies the terminator too and checks no size: the field needs 9 bytes for a full date. Bytes
// after the terminator keep their old content.
void set_text(char* dst, const char* src) { std::memcpy(dst, src, std::strlen(src) + 1); }

// A return whose main form is type `main` with a fresh M-2210 in the working union: every box
// blank, every date blank, no flag set, amounts in cents.
class PenaltyTest : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before fresh clears the flags, so that TearDown can put back what was there.
    std::memcpy(saved_flags_, pMA2210, sizeof saved_flags_);
    fresh(1);
  }
  void TearDown() override { std::memcpy(pMA2210, saved_flags_, sizeof saved_flags_); }

  void fresh(int main) {
    test::clear_calc_records(kMA2210, pMA2210, sizeof saved_flags_);
    // The main form's type decides which lines are used: type 1 gets the penalty in line59d, type
    // 2 in line58d.
    actforms[0].aform = static_cast<uint8_t>(main);
    whole_dol = 'N';
    w().withheldevenly = 'N';
    w().earnedevenly = 'N';
    for (char* box : {&w().exc1, &w().farmfish, &w().exc3, &w().exc4, &w().exc5, &w().exc6}) {
      *box = ' ';
    }
    for (char* d : {w().dt1, w().dt2, w().dt3, w().dt4, w().datefiled, w().line13adate,
                    w().line13bdate, w().line13cdate, w().line13ddate}) {
      set_text(d, kBlank);
    }
    fMA1.line45 = 1000000;  // far above the $200 exception
  }

  // Required installments taken as entered.
  void installments(int32_t a, int32_t b, int32_t c, int32_t d) {
    pMA2210[kFlagLine7] = 0x80;
    w().line7a = a;
    w().line7b = b;
    w().line7c = c;
    fMA1.line41 = (a + b + c + d) * 5 / 4;  // so that 80 % of it is the annual payment
    w().line5 = a + b + c + d;
  }

  static xMA2210& w() { return u.fMA2210; }

 private:
  test::KeptCalcRecords kept_;
  uint8_t saved_flags_[flag_count(kMA2210)];
};

TEST_F(PenaltyTest, AnExceptionClearsThePenaltyAndLeavesTheInstallmentLines) {
  struct Case {
    int main;
    int32_t line45;  // the withholding is 100000
    char farmfish, exc5;
    char exc1;  // expected
    int32_t line4;
    bool exception;
  };
  const Case cases[] = {
      {1, 119999, ' ', ' ', 'X', 80000, true},   {1, 120000, ' ', ' ', ' ', 80000, false},
      {1, 500000, 'X', ' ', ' ', 66670, true},   {1, 500000, ' ', 'X', ' ', 80000, true},
      {2, 119999, ' ', ' ', 'X', 80000, true},   {2, 120000, ' ', ' ', ' ', 80000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << c.main << " line45 " << c.line45 << " farmfish '"
                                    << c.farmfish << "' exc5 '" << c.exc5 << "'");
    fresh(c.main);
    fMA1.line45 = c.line45;
    fMA1.line41 = 110000;
    if (c.main == 1) {
      fMA1.line51 = 100000;
      fMA1.line44 = 10000;
      fMA1.line59d = 777;
      fMA1.line59dbox = '?';
    } else {
      fMA1.line50 = 100000;
      fMA1.line42 = 4000;
      fMA1.line43 = 3000;
      fMA1.line44 = 3000;
      fMA1.line58d = 777;
      fMA1.line58dbox = '?';
    }
    w().farmfish = c.farmfish;
    w().exc5 = c.exc5;
    w().earnedevenly = 'Y';
    w().line5 = 400000;
    w().line6 = 1234;
    w().line8a = 55;
    w().line12d = 66;
    w().line14b = 9;
    w().line15c = 9;
    w().line16 = 9;
    set_text(w().line13adate, "05-01-91");
    calc_MA2210();
    const xMA2210& r = w();
    EXPECT_EQ(r.exc1, c.exc1);
    EXPECT_EQ(r.line1, 110000);
    EXPECT_EQ(r.line2, 10000);
    EXPECT_EQ(r.line3, 100000);
    EXPECT_EQ(r.line4, c.line4);
    const int32_t penalty = c.main == 1 ? fMA1.line59d : fMA1.line58d;
    const char box = c.main == 1 ? fMA1.line59dbox : fMA1.line58dbox;
    if (c.exception) {
      EXPECT_EQ(penalty, 0);
      EXPECT_EQ(box, 'X');
      EXPECT_EQ(r.line6, 1234);
      EXPECT_EQ(r.line8a, 55);
      EXPECT_EQ(r.line12d, 66);
      EXPECT_STREQ(r.line13adate, kBlank);
      EXPECT_EQ(r.line14b, 0);
      EXPECT_EQ(r.line15c, 0);
      EXPECT_EQ(r.line16, 0);
    } else {
      EXPECT_EQ(r.line6, c.line4);
      EXPECT_EQ(r.line8d, 100000) << "the withholding, all in the last period";
      EXPECT_EQ(r.line16, 6025) << "20000 a period late by 275, 214 and 122 days";
      EXPECT_EQ(penalty, r.line16);
      EXPECT_EQ(box, ' ');
    }
  }
}

TEST_F(PenaltyTest, WithholdingSpreadEvenlyUnlessKept) {
  struct Case {
    char evenly;
    bool keep_second;
    int32_t expected[4];
  };
  // A quarter of 100001 is 25000, and the last period takes what is left, 25001. With the second
  // amount kept at 100 the last gets 100001 - 25000 - 100 - 25000 = 49901. An answer that is
  // neither Y nor N counts as Y.
  const Case cases[] = {
      {'Y', false, {25000, 25000, 25000, 25001}},
      {'?', false, {25000, 25000, 25000, 25001}},
      {'Y', true, {25000, 100, 25000, 49901}},
      {'N', false, {10, 20, 30, 99941}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "withheldevenly '" << c.evenly << "' kept "
                                    << c.keep_second);
    fresh(1);
    fMA1.line51 = 100001;
    w().withheldevenly = c.evenly;
    w().withheld1 = 10;
    w().withheld2 = c.keep_second ? 100 : 20;
    w().withheld3 = 30;
    if (c.keep_second) pMA2210[kFlagWithheld2] = 1;
    calc_MA2210();
    EXPECT_EQ(w().withheldevenly, c.evenly == 'N' ? 'N' : 'Y');
    EXPECT_EQ(w().withheld1, c.expected[0]);
    EXPECT_EQ(w().withheld2, c.expected[1]);
    EXPECT_EQ(w().withheld3, c.expected[2]);
    EXPECT_EQ(w().withheld4, c.expected[3]);
  }
}

TEST_F(PenaltyTest, DelayRunsToTheDateTheInstallmentIsCovered) {
  struct Case {
    int32_t underpaid;
    const char* paid_on;
    char whole;
    const char* date;  // line13a
    int32_t days, penalty;
    int period;  // where the payment counts, -1 for none
  };
  // The first installment is due on 04-15-91, and a payment on a due date still counts in that
  // period: 01-15-92 falls in the last one, 01-16-92 in none. Days stop at 366, the count to
  // 04-15-92, although the later date is still shown. A date with month 13 is treated as paid on
  // time. For 50000 over 61 days the penalty is 50000 * 0.18 * 61 / 365 = 1504, or 1500 in whole
  // dollars.
  const Case cases[] = {
      {100000, "04-15-92", 'N', "04-15-92", 366, 18049, -1},
      {100000, "04-14-92", 'N', "04-14-92", 365, 18000, -1},
      {100000, "12-31-92", 'N', "12-31-92", 366, 18049, -1},
      {50000, "06-15-91", 'N', "06-15-91", 61, 1504, 1},
      {50000, "06-15-91", 'Y', "06-15-91", 61, 1500, 1},
      {50000, "04-01-91", 'N', "04-01-91", 0, 0, 0},
      {50000, "01-15-92", 'N', "01-15-92", 275, 6780, 3},
      {50000, "01-16-92", 'N', "01-16-92", 276, 6805, -1},
      {50000, "13-01-91", 'N', "13-01-91", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.underpaid << " paid on " << c.paid_on << " whole "
                                    << c.whole);
    fresh(1);
    whole_dol = c.whole;
    installments(c.underpaid, 0, 0, 0);
    // Has to be overwritten by the main form's amount, as checked after the calculation.
    w().estpay2 = 1;  // entered on the main form
    fMA1.estpay2 = c.underpaid;
    set_text(w().dt2, c.paid_on);
    calc_MA2210();
    EXPECT_EQ(w().estpay2, c.underpaid);
    const int32_t line8[4] = {w().line8a, w().line8b, w().line8c, w().line8d};
    // A period of -1 matches no k, so four zeros are then expected.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(line8[k], k == c.period ? c.underpaid : 0) << k;
    EXPECT_STREQ(w().line13adate, c.date);
    EXPECT_EQ(w().line14a, c.days);
    EXPECT_EQ(w().line15a, c.penalty);
    EXPECT_EQ(w().line16, c.penalty);
    EXPECT_EQ(fMA1.line59d, c.penalty);
  }
}

TEST_F(PenaltyTest, AnUnderpaymentTimesItsDaysBeyond32BitsGivesItsTruePenalty) {
  // 2,000,000,000 cents for 366 days, 7.32e11, is taken whole: 0.18 of it rounded to single
  // precision, 131760005120, times 1/365 is 360986336 (the exact interest is 360986301.37).
  pMA2210[kFlagLine7] = 0x80;
  w().line7a = 2000000000;
  fMA1.line41 = 2100000000;
  w().line5 = 2100000000;
  fMA1.estpay2 = 2000000000;
  set_text(w().dt2, "04-15-92");
  calc_MA2210();
  EXPECT_EQ(w().line12a, 2000000000);
  EXPECT_EQ(w().line14a, 366);
  EXPECT_EQ(w().line15a, 360986336);
  EXPECT_EQ(w().line16, 360986336);
  EXPECT_EQ(fMA1.line59d, 360986336);
}

TEST_F(PenaltyTest, PaymentsByPeriodCarryOverAndDatesPaid) {
  fMA1.line41 = 500000;
  w().line5 = 400000;
  w().earnedevenly = 'Y';
  fMA1.estpay1 = 150000;
  set_text(w().dt1, "04-10-91");
  fMA1.estpay2 = 50000;
  set_text(w().dt2, "06-15-91");
  fMA1.estpay4 = 120000;
  set_text(w().dt4, "01-10-92");
  fMA1.line59a = 40000;  // paid with the return, on its filing date
  set_text(w().datefiled, "01-20-92");
  fMA1.tottax = 500000;
  fMA1.line53 = 320000;
  fMA1.line51 = 50000;
  fMA1.refundapplied = 25000;
  calc_MA2210();
  const xMA2210& r = w();
  EXPECT_EQ(r.earnedevenly, 'Y');
  EXPECT_EQ(r.line6, 400000);
  // 500000 - 320000 - 50000 - 25000 = 105000, where 320000 is the three estimated payments
  // together. This replaces the 40000 entered in line59a.
  EXPECT_EQ(r.amtfiling, 105000) << "tottax less every payment";
  EXPECT_EQ(r.refund, 25000);
  EXPECT_EQ(r.withheld4, 50000);
  const int32_t lines[][4] = {
      {r.line7a, r.line7b, r.line7c, r.line7d},     {r.line8a, r.line8b, r.line8c, r.line8d},
      {0, r.line9b, r.line9c, r.line9d},            {r.line10a, r.line10b, r.line10c, r.line10d},
      {r.line11a, r.line11b, r.line11c, r.line11d}, {r.line12a, r.line12b, r.line12c, r.line12d},
      {r.line14a, r.line14b, r.line14c, r.line14d}, {r.line15a, r.line15b, r.line15c, r.line15d},
  };
  const int32_t expected[][4] = {
      {100000, 100000, 100000, 100000},
      {175000, 50000, 0, 170000},
      {0, 75000, 25000, 0},
      {175000, 125000, 25000, 170000},
      {75000, 25000, 0, 70000},
      {0, 0, 75000, 0},
      {0, 0, 117, 5},
      {0, 0, 4327, 0},
  };
  for (int n = 0; n < 8; ++n) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(lines[n][k], expected[n][k]) << "line " << n + 7 << " period " << "abcd"[k];
    }
  }
  EXPECT_STREQ(r.line13adate, "04-10-91");
  EXPECT_STREQ(r.line13bdate, "06-15-91");
  EXPECT_STREQ(r.line13cdate, "01-10-92");
  EXPECT_STREQ(r.line13ddate, "01-20-92");
  EXPECT_EQ(r.line16, 4327);
  EXPECT_EQ(fMA1.line59d, 4327);
}

TEST_F(PenaltyTest, EnteredValuesAreKeptWhereFlagged) {
  fMA1.line41 = 500000;
  w().line5 = 400000;
  w().earnedevenly = 'Y';
  pMA2210[kFlagLine7] = 1;
  w().line7a = 300000;
  w().line7b = 0;
  w().line7c = 0;
  pMA2210[kFlagAmtfiling] = 1;
  fMA1.line59a = 7777;
  fMA1.tottax = 900000;
  // The two entered dates stand, and the blank ones stay blank and give no days. 04-15-91 to
  // 05-15-91 is 30 days; 06-15-91 to 04-15-92 is 305.
  pMA2210[kFlagLine13] = 1;
  set_text(w().line13adate, "05-15-91");
  set_text(w().line13bdate, "04-15-92");
  calc_MA2210();
  const xMA2210& r = w();
  EXPECT_EQ(r.line7a, 300000);
  EXPECT_EQ(r.line7d, 100000);
  EXPECT_EQ(r.amtfiling, 7777);
  EXPECT_EQ(r.line8d, 0) << "filed on the blank-date default of 04-15-92, in no period";
  EXPECT_STREQ(r.datefiled, "04-15-92");
  EXPECT_STREQ(r.line13adate, "05-15-91");
  EXPECT_STREQ(r.line13cdate, kBlank);
  EXPECT_EQ(r.line14a, 30);
  EXPECT_EQ(r.line14b, 305);
  EXPECT_EQ(r.line14c, 0);
  EXPECT_EQ(r.line12a, 300000);
  EXPECT_EQ(r.line15a, 4438);
  EXPECT_EQ(r.line15d, 0);
}

TEST_F(PenaltyTest, NoPenaltyWithoutARequiredPayment) {
  fMA1.line41 = 500000;
  w().line5 = 0;
  w().earnedevenly = 'Y';
  fMA1.line59d = 777;
  calc_MA2210();
  const xMA2210& r = w();
  EXPECT_EQ(r.line4, 400000);
  EXPECT_EQ(r.line6, 0);
  for (int32_t v : {r.line7a, r.line7b, r.line7c, r.line7d, r.line12a, r.line12b, r.line12c,
                    r.line12d, r.line16, fMA1.line59d}) {
    EXPECT_EQ(v, 0);
  }
  EXPECT_EQ(fMA1.line59dbox, ' ');
  EXPECT_STREQ(r.datefiled, "04-15-92");
}

TEST_F(PenaltyTest, AnUndatedPaymentFallsInTheFirstPeriodAndLeavesNoDelay) {
  // Only the second installment is due. The payment has no date, so it counts in the first period
  // and is carried over to cover the second in full.
  installments(0, 30000, 0, 0);
  fMA1.estpay3 = 30000;
  calc_MA2210();
  const xMA2210& r = w();
  EXPECT_EQ(r.line8a, 30000);
  EXPECT_EQ(r.line9b, 30000);
  EXPECT_EQ(r.line12b, 0);
  EXPECT_STREQ(r.line13adate, "04-15-92") << "nothing due: the end date";
  EXPECT_STREQ(r.line13bdate, kBlank);
  EXPECT_EQ(r.line14b, 0);
  EXPECT_EQ(r.line16, 0);
}

// A date goes into its line 13 field up to its own end: the bytes of the field after that stay
// as the end date left them, and they are saved with the field.
TEST_F(PenaltyTest, APaymentDateIsCopiedUpToItsEndAndNoFurther) {
  struct Case {
    const char* paid;
    char expected[9];
  };
  // The end date 04-15-92 is in the field first. Copying "4-1-91" writes six characters and a
  // terminator, so the final '2' of the end date remains behind them; an empty date changes just
  // the first byte.
  const Case cases[] = {
      {"4-1-91", {'4', '-', '1', '-', '9', '1', '\0', '2', '\0'}},
      {"", {'\0', '4', '-', '1', '5', '-', '9', '2', '\0'}},
      {"0501991", {'0', '5', '0', '1', '9', '9', '1', '\0', '\0'}},
      {"05-01-91", {'0', '5', '-', '0', '1', '-', '9', '1', '\0'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paid);
    fresh(1);
    installments(30000, 0, 0, 0);
    fMA1.estpay1 = 30000;
    set_text(w().dt1, c.paid);
    calc_MA2210();
    // Compares the whole field, because a string comparison would stop at the first terminator.
    EXPECT_EQ(std::memcmp(w().line13adate, c.expected, sizeof c.expected), 0)
        << std::string(w().line13adate, sizeof c.expected);
  }
}

TEST_F(PenaltyTest, PaymentsOnOneDateGiveTheSameResultInEitherOrder) {
  const int32_t orders[][2] = {{30000, 20000}, {20000, 30000}};
  for (const auto& o : orders) {
    SCOPED_TRACE(testing::Message() << "estpay1 " << o[0] << " estpay2 " << o[1]);
    fresh(1);
    // The payments of 07-01-91 total 50000: 40000 covers the first installment after 77 days, and
    // the remaining 10000 goes to the second, whose delay is counted to the same date, 16 days
    // after 06-15-91.
    installments(40000, 40000, 0, 0);
    fMA1.estpay1 = o[0];
    fMA1.estpay2 = o[1];
    set_text(w().dt1, "07-01-91");
    set_text(w().dt2, "07-01-91");
    calc_MA2210();
    const xMA2210& r = w();
    EXPECT_EQ(r.line8c, 50000);
    EXPECT_EQ(r.line12a, 40000);
    EXPECT_EQ(r.line12b, 40000);
    EXPECT_STREQ(r.line13adate, "07-01-91");
    EXPECT_STREQ(r.line13bdate, "07-01-91") << "the 10000 left is the last payment applied";
    EXPECT_EQ(r.line14a, 77);
    EXPECT_EQ(r.line14b, 16);
    EXPECT_EQ(r.line15a, 1518);
    EXPECT_EQ(r.line15b, 315);
  }
}

TEST(PenaltySchedule, SortsByDayKeepingEveryPayment) {
  payment_schedule s;
  const int32_t days[kSchedulePayments] = {50, 10, 50, 0, 30, 10, 90, 20, 0};
  for (int j = 0; j < kSchedulePayments; ++j) {
    // Each amount and date letter encodes its starting position, so the checks can tell where a
    // sorted entry came from. The order among equal days is left open.
    s.amount[j] = 100 + j;
    s.day[j] = days[j];
    s.date[j][0] = static_cast<char>('a' + j);
  }
  sort_payments(s);
  const int32_t sorted_days[kSchedulePayments] = {0, 0, 10, 10, 20, 30, 50, 50, 90};
  int32_t total = 0;
  for (int j = 0; j < kSchedulePayments; ++j) {
    SCOPED_TRACE(testing::Message() << "position " << j);
    EXPECT_EQ(s.day[j], sorted_days[j]);
    const int from = s.amount[j] - 100;
    // Guards the lookup in days below against a damaged amount.
    ASSERT_TRUE(from >= 0 && from < kSchedulePayments);
    EXPECT_EQ(days[from], s.day[j]) << "amount and day move together";
    EXPECT_EQ(s.date[j][0], 'a' + from) << "date text moves with them";
    total += s.amount[j];
  }
  // The amounts run from 100 to 108. The sum exposes a payment that was doubled while another of
  // the same day was lost, which the checks by position would accept.
  EXPECT_EQ(total, 900 + 36);
}

}  // namespace
}  // namespace de91
