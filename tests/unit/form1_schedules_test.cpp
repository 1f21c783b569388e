/*
 * Tests the schedule computations that feed the main record fMA1. A case fills input lines in the
 * working union u and in fMA1, calls one calc_ function directly, then checks the schedule's own
 * lines and the main-form lines written from them. These records and the flag bytes are globals,
 * so the table-driven tests call reset() at the top of each row to keep one row's results out of
 * the next. Money is in cents, and the shares computed for credits are in ten-thousandths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "calc/calc.h"
#include "forms/forms.h"
#include "shell/shell.h"
#include "support/calc_records.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

using test::ScopedValue;

// Each case starts from an empty main record and working union, the schedule's values taken as
// the ones already in the union.
class Form1Schedules : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, though they are declared further down, so kept_
  // and both scoped values are in place before the first clear.
  Form1Schedules() { reset(); }
  void reset() { test::clear_calc_records(0, pMAES, static_cast<size_t>(flag_count(19))); }

  test::KeptCalcRecords kept_;
  ScopedValue<char> dollars_{whole_dol, 'N'};
  ScopedValue<int> buff_{datainbuff, 0};
};

// Negative results must reach the main form unclipped. MAE1 gives 100000 - 250000 + 20000 =
// -130000, MAE2 gives 51000 - 62000 = -11000, and MAE3 gives 70000 - 90000 = -20000.
TEST_F(Form1Schedules, IncomeSchedulesCarryLossesIntoFormOne) {
  u.fMAE1.line1a = 100000;
  u.fMAE1.line1b = -250000;
  u.fMAE1.line2 = 20000;
  calc_MAE1();
  EXPECT_EQ(u.fMAE1.line1, -150000);
  EXPECT_EQ(fMA1.line6, -130000);

  reset();
  u.fMAE2.line1 = 50000;
  u.fMAE2.line2 = 1000;
  u.fMAE2.line4 = 60000;
  u.fMAE2.line5 = 2000;
  calc_MAE2();
  EXPECT_EQ(u.fMAE2.line6, 62000);
  EXPECT_EQ(fMA1.line7, -11000);

  reset();
  u.fMAE3.line1 = 90000;
  u.fMAE3.line2 = 10000;
  u.fMAE3.line4 = 30000;
  u.fMAE3.line6 = 50000;
  u.fMAE3.line7 = 40000;
  calc_MAE3();
  EXPECT_EQ(u.fMAE3.line5, 70000);
  EXPECT_EQ(u.fMAE3.line8, 90000);
  EXPECT_EQ(fMA1.line8, -20000);
}

TEST_F(Form1Schedules, DeductionWorksheetGoesToTheMainFormsLine) {
  struct Case {
    int main_type;
    char filstat;
    int32_t linea, lineb, linec, lined, linee, lineg1;
    int32_t lineg, lineh, linej, line18, line19;
  };
  // The first row gives lineg = 60000 - 10000 - 5000 = 45000, and linej adds lines c, d and e to
  // reach 80000. Status '1' gets no lineg, which leaves 35000. In the third row lineb exceeds
  // linea, so lineh is held at 0 instead of going negative. Main form type 1 receives the result
  // on line18 and type 2 on line19, and the other line must stay 0.
  const Case cases[] = {
      {1, '2', 500000, 100000, 20000, 10000, 5000, 60000, 45000, 45000, 80000, 80000, 0},
      {1, '1', 500000, 100000, 20000, 10000, 5000, 60000, 0, 0, 35000, 35000, 0},
      {2, '2', 10000, 50000, 0, 0, 0, 60000, 60000, 0, 0, 0, 0},
      {2, '2', 900000, 0, 0, 1000, 0, 31000, 30000, 30000, 31000, 0, 31000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "main form " << c.main_type << " status " << c.filstat
                                    << " linea " << c.linea << " lineg1 " << c.lineg1);
    reset();
    actforms[0].aform = static_cast<uint8_t>(c.main_type);
    fMA1.filstat = c.filstat;
    xMAEBED& w = u.fMAEBED;
    w.linea = c.linea;
    w.lineb = c.lineb;
    w.linec = c.linec;
    w.lined = c.lined;
    w.linee = c.linee;
    w.lineg1 = c.lineg1;
    calc_MAEBED();
    EXPECT_EQ(w.lineg, c.lineg);
    EXPECT_EQ(w.lineh, c.lineh);
    EXPECT_EQ(w.linej, c.linej);
    EXPECT_EQ(fMA1.line18, c.line18);
    EXPECT_EQ(fMA1.line19, c.line19);
  }
}

TEST_F(Form1Schedules, ProportionalCreditsShareTheTaxUpToTheEnteredLimit) {
  struct Case {
    bool twelve;  // MAF12, else MAF625
    int32_t line1, line6;
    int32_t line2, line3, line5, credit;
  };
  // Form 1: line11a 30000, line11b 10000, line12 990000, line33 60000, line38 200000,
  // line39 24000, line42 4000.
  const Case cases[] = {
      {false, 250000, 99999, 1000000, 2500, 14000, 14000},
      {false, 250000, 5000, 1000000, 2500, 14000, 5000},
      {false, 3000000, 99999, 1000000, 10000, 56000, 56000},
      {false, -100000, 99999, 1000000, -999, -5594, -5594},
      {true, 50000, 99999, 200000, 2500, 5000, 5000},
      {true, 400000, 3000, 200000, 10000, 20000, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.twelve ? "MAF12" : "MAF625") << " line1 " << c.line1
                                    << " line6 " << c.line6);
    reset();
    fMA1.line11a = 30000;
    fMA1.line11b = 10000;
    fMA1.line12 = 990000;
    fMA1.line33 = 60000;
    fMA1.line38 = 200000;
    fMA1.line39 = 24000;
    fMA1.line42 = 4000;
    // Both computations work on the same union member, so one set of inputs and checks serves
    // them. They differ in the main-form lines read: MAF12 takes its base from line38 and its tax
    // from line39 less line42.
    xMAF625& w = u.fMAF625;
    w.line1 = c.line1;
    w.line6 = c.line6;
    if (c.twelve) calc_MAF12();
    else calc_MAF625();
    EXPECT_EQ(w.line2, c.line2);
    EXPECT_EQ(w.line3, c.line3);
    EXPECT_EQ(w.line5, c.line5);
    EXPECT_EQ(w.line7, c.credit);
    EXPECT_EQ(c.twelve ? fMA1.line43b : fMA1.line43a, c.credit);
  }
}

TEST_F(Form1Schedules, CapitalGainScheduleUsesLossesAgainstTwelvePercentIncome) {
  struct Case {
    const char* what;
    int32_t bline1, dline1a, dline2a, dline1b, dline2b, wlineast, dline11_before;
    int32_t bline13, wlinecst, wlineclt, dline13a, dline13b, dline11, line34, line35;
  };
  // In the first row the net is -250000, but at most 100000 may be used: 50000 of short-term loss
  // goes first, then 50000 of long-term, leaving -150000 to carry. The second row is limited by
  // its 30000 of income instead. For gains, dline11 is the smaller of half the long-term part and
  // half the net: a net of 60000 gives 30000, although half of 100000 would be 50000. The 777
  // presets show that a stale dline11 is overwritten with 0.
  const Case cases[] = {
      {"a net loss, 100000 of it used", 300000, 0, 50000, 0, 200000, 0, 777,
       100000, -50000, -50000, 0, -150000, 0, 200000, 0},
      {"a net loss above the 12 % income", 30000, 0, 50000, 0, 200000, 0, 777,
       30000, -30000, 0, -20000, -200000, 0, 0, 0},
      {"a positive carry-over counts as a loss", 300000, 10000, 0, 0, 0, 30000, 0,
       20000, -20000, 0, 0, 0, 0, 280000, 0},
      {"a gain: half the long-term part", 300000, 20000, 0, 100000, 0, 0, 0,
       0, 0, 0, 0, 0, 50000, 300000, 70000},
      {"a gain: half the net when that is less", 300000, 0, 40000, 100000, 0, 0, 0,
       0, 0, 0, 0, 0, 30000, 300000, 30000},
      {"no long-term gain, no deduction", 300000, 50000, 0, 0, 0, 0, 777,
       0, 0, 0, 0, 0, 0, 300000, 50000},
      {"a net of 0 with a long-term loss, no deduction", 300000, 50000, 0, 0, 50000, 0, 777,
       0, 0, 0, 0, 0, 0, 300000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    xMABD& s = u.fMABD;
    s.bline1 = c.bline1;
    s.dline1a = c.dline1a;
    s.dline2a = c.dline2a;
    s.dline1b = c.dline1b;
    s.dline2b = c.dline2b;
    s.wlineast = c.wlineast;
    s.dline11 = c.dline11_before;
    calc_MABD();
    EXPECT_LE(s.wlineast, 0);
    EXPECT_EQ(s.bline13, c.bline13);
    EXPECT_EQ(s.wlinecst, c.wlinecst);
    EXPECT_EQ(s.wlineclt, c.wlineclt);
    EXPECT_EQ(s.dline13a, c.dline13a);
    EXPECT_EQ(s.dline13b, c.dline13b);
    EXPECT_EQ(s.dline11, c.dline11);
    EXPECT_EQ(fMA1.line34, c.line34);
    EXPECT_EQ(fMA1.line35, c.line35);
    // A net loss must also leave dline12 at 0, and the working lines start from the two column
    // nets.
    if (s.dline7a + s.dline7b < 0) {
      EXPECT_EQ(s.dline12, 0);
      EXPECT_EQ(s.wlinebst, s.dline7a);
      EXPECT_EQ(s.wlineblt, s.dline7b);
    }
  }
}

TEST_F(Form1Schedules, NoTaxStatusAndLimitedIncome) {
  struct Case {
    char filstat;
    int32_t income, line41_before;
    char box;
    int32_t line40, line41, line11, line42;
  };
  // Status '1' has no tax up to and including 800000, and the credit band runs through 1400000;
  // for status '2' the bounds are 1200000 and 2100000. Inside the band line11 is a tenth of the
  // excess, so 1000000 gives 20000, and line42 is line41 less that, never below 0. One cent of
  // excess gives a line11 of 0.
  const Case cases[] = {
      {'1', 800000, 9999, 'X', 800000, 0, 0, 0},
      {'1', 800001, 30000, ' ', 0, 30000, 0, 30000},
      {'1', 1000000, 30000, ' ', 0, 30000, 20000, 10000},
      {'1', 1000000, 10000, ' ', 0, 10000, 20000, 0},
      {'1', 1400001, 30000, ' ', 0, 30000, 0, 0},
      {'2', 1200000, 9999, 'X', 1200000, 0, 0, 0},
      {'2', 2100000, 100000, ' ', 0, 100000, 90000, 10000},
      {'3', 100, 9999, ' ', 0, 9999, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.filstat << " income " << c.income);
    reset();
    fMA1.filstat = c.filstat;
    fMA1.line12 = c.income;
    fMA1.line41 = c.line41_before;
    calc_MANTSL();
    EXPECT_EQ(u.fMANTSL.line7, c.income);
    EXPECT_EQ(fMA1.line41box, c.box);
    EXPECT_EQ(fMA1.line40, c.line40);
    EXPECT_EQ(fMA1.line41, c.line41);
    EXPECT_EQ(u.fMANTSL.line11, c.line11);
    EXPECT_EQ(fMA1.line42, c.line42);
  }
}

// The deductions add up to 40000 + 60000 - 200000 = -100000, which must not raise the income. Of
// the interest only line11b is added back, not line11a.
TEST_F(Form1Schedules, NoTaxWorksheetCountsIncomeLessDeductionsPlusInterestAndTwelvePercent) {
  fMA1.filstat = '1';
  fMA1.line12 = 500000;
  fMA1.line18 = 40000;
  fMA1.line19 = 60000;
  fMA1.line20 = -200000;
  fMA1.line11a = 30000;
  fMA1.line11b = 10000;
  fMA1.line36 = 25000;
  u.fMANTSL.line6 = 5000;
  calc_MANTSL();
  EXPECT_EQ(u.fMANTSL.line2, 0) << "negative deductions count as none";
  EXPECT_EQ(u.fMANTSL.line7, 500000 + 10000 + 25000 + 5000);
}

TEST_F(Form1Schedules, EstimatedTaxSpreadsTheOverpaymentOverTheInstallments) {
  struct Case {
    const char* what;
    int32_t line11, line12;
    int32_t credit[4], due[4];
  };
  // The year's 10001 splits into three installments of 2500 and a last one of 2501 that takes the
  // odd cent. An overpayment is used up from the first installment on: 6000 covers two in full and
  // 1000 of the third, leaving 1500 due there.
  const Case cases[] = {
      {"overpayment of 6000", 10001, 6000, {2500, 2500, 1000, 0}, {0, 0, 1500, 2501}},
      {"no overpayment", 10001, 0, {0, 0, 0, 0}, {2500, 2500, 2500, 2501}},
      {"more than the year", 10001, 20000, {2500, 2500, 2500, 2501}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    actforms[0].aform = 1;
    // With this mark calc_MAES leaves line11 as entered, and the blank prime below stops the main
    // form's values from being copied in.
    pMAES[13] = 0x80;
    xMAES& w = u.fMAES;
    w.prime = ' ';
    w.line11 = c.line11;
    fMA1.line57 = c.line12;
    calc_MAES();
    EXPECT_EQ(w.line11, c.line11) << "an override mark keeps line 11";
    EXPECT_EQ(w.installa, 2500);
    EXPECT_EQ(w.installd, 2501);
    const int32_t credits[4] = {w.credita, w.creditb, w.creditc, w.creditd};
    const int32_t dues[4] = {w.duea, w.dueb, w.duec, w.dued};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(credits[i], c.credit[i]) << "installment " << i;
      EXPECT_EQ(dues[i], c.due[i]) << "installment " << i;
    }
  }
}

TEST_F(Form1Schedules, EstimatedTaxStartsFromTheMainFormOnce) {
  struct Case {
    int main_type;
    int32_t line4, line8, line12;
  };
  const Case cases[] = {{1, 3000, 51000, 5700}, {2, 0, 50000, 5600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "main form " << c.main_type);
    reset();
    actforms[0].aform = static_cast<uint8_t>(c.main_type);
    fMA1.line32 = 1000000;
    fMA1.line38 = 100000;
    fMA1.line43a = 3000;
    fMA1.line51 = 51000;
    fMA1.line50 = 50000;
    fMA1.line41 = 40000;
    fMA1.line57 = 5700;
    fMA1.line56 = 5600;
    xMAES& w = u.fMAES;
    w.prime = 'X';
    w.line5 = 1000;
    calc_MAES();
    EXPECT_EQ(w.prime, ' ');
    EXPECT_EQ(w.line1, 62500);
    EXPECT_EQ(w.line2, 12000);
    EXPECT_EQ(w.line4, c.line4);
    EXPECT_EQ(w.line8, c.line8);
    // For main form 1 this is 74500 - 3000 - 1000 - 51000 = 19500, and for form 2 it is 23500,
    // because that form brings no line4 credit and uses line50. Both are below line10, so line11
    // takes line9.
    EXPECT_EQ(w.line9, 74500 - c.line4 - 1000 - c.line8);
    EXPECT_EQ(w.line10, 40000);
    EXPECT_EQ(w.line11, std::min(w.line9, w.line10));
    EXPECT_EQ(w.line12, c.line12);

    // prime is now blank, so changing the main form must not disturb figures already on the
    // worksheet.
    fMA1.line32 = 0;
    calc_MAES();
    EXPECT_EQ(w.inc625, 1000000) << "the starting values are copied once";
  }
}

}  // namespace
}  // namespace de91
