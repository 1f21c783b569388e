/*
 * Checks the arithmetic of a Form 1-NR return in cents, first one schedule at a time and then
 * through the main form. The schedule tests clear the records, type into the working union u, call
 * one calc_ function and read back the schedule's lines and the fMA1 lines it fills. The Form1NR
 * tests start from a return holding just the main form, type into fMA1 and run calc_MA1NR, which
 * reads attached schedules and adds or drops the limited-income worksheet itself. All of this
 * state is global, and loops in the Form1NR tests do not clear it between cases, so each case must
 * set what it depends on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "calc/calc.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/calc_records.h"
#include "support/shipped_forms.h"
#include "support/temp_drive.h"
#include "util/util.h"

namespace de91 {
namespace {

using test::ScopedValue;

// These type numbers both select the working record in reset_records and index the form table, so
// they must agree with the shipped forms.
constexpr int kMABDNR = 10;
constexpr int kMARDNR = 11;
constexpr int kMAENR1 = 12;
constexpr int kMAENR2 = 13;
constexpr int kMAENR3 = 14;
constexpr int kMANTSLNR = 15;
// Positions of flag bytes in pMA1, not line numbers of the form. If the form's field order shifts,
// these must shift too, or the tests flag some other field.
constexpr int kFieldLine10 = 24;
constexpr int kFieldLine11 = 28;
constexpr int kFieldLine31 = 81;

// Fresh records with type t's values selected in the working union.
void reset_records(int t) { test::clear_calc_records(t, pMA1, static_cast<size_t>(flag_count(2))); }

TEST(Form1NRSchedules, IncomeSchedulesCarryTheirResultIntoTheMainForm) {
  // Keeps results to the cent. In whole-dollar mode an amount such as 3050 would be rounded and
  // the expected sums would no longer hold.
  ScopedValue<char> cents(whole_dol, 'N');
  struct Case {
    int type;
    int32_t l1, l2, l4, l5, l6, l7;
    int32_t result;  // line 9, 7 or 8 of Form 1-NR
  };
  const Case cases[] = {
      {kMAENR1, 120000, 3050, 0, 0, 0, 0, 123050},
      {kMAENR1, -50000, 10000, 0, 0, 0, 0, -40000},
      {kMAENR2, 100000, 2000, 30000, 500, 0, 0, 71500},
      {kMAENR2, 1000, 0, 30000, 0, 0, 0, -29000},
      {kMAENR3, 100000, 2000, 30000, 0, 1000, 500, 70500},
      {kMAENR3, 0, 0, 0, 0, 100, 0, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " line1 " << c.l1 << " line2 " << c.l2
                                    << " line4 " << c.l4);
    // Clears the records before the references into u are taken, so a result left by the previous
    // case cannot satisfy this one's checks.
    reset_records(c.type);
    if (c.type == kMAENR1) {
      u.fMAENR1.line1 = c.l1;
      u.fMAENR1.line2 = c.l2;
      calc_MAENR1();
      EXPECT_EQ(u.fMAENR1.line3, c.result);
      EXPECT_EQ(fMA1.line9, c.result);
    } else if (c.type == kMAENR2) {
      xMAENR2& s = u.fMAENR2;
      s.line1 = c.l1;
      s.line2 = c.l2;
      s.line4 = c.l4;
      s.line5 = c.l5;
      calc_MAENR2();
      EXPECT_EQ(s.line3, c.l1 + c.l2);
      EXPECT_EQ(s.line6, c.l4 + c.l5);
      EXPECT_EQ(fMA1.line7, c.result);
    } else {
      xMAENR3& s = u.fMAENR3;
      s.line1 = c.l1;
      s.line2 = c.l2;
      s.line4 = c.l4;
      s.line6 = c.l6;
      s.line7 = c.l7;
      calc_MAENR3();
      EXPECT_EQ(s.line5, c.l1 + c.l2 - c.l4);
      EXPECT_EQ(s.line8, c.l6 + c.l7);
      EXPECT_EQ(s.line9, c.result);
      EXPECT_EQ(fMA1.line8, c.result);
    }
  }
}

TEST(Form1NRSchedules, RentDeductionIsHalfTheRentUpToTheCap) {
  struct Case {
    char yes, no;
    int32_t rent;
    char whole;
    char yes_after, no_after;
    int32_t half, deduction;
  };
  // The yes box wins when both boxes are marked and is also filled in when neither is. Half of
  // 600000 is 300000, which the cap cuts to 250000, while a rent of 500000 lands exactly on the
  // cap. An odd 333 halves to 166 in cents but rounds to 200 in whole dollars.
  const Case cases[] = {
      {'X', 'X', 600000, 'N', 'X', ' ', 300000, 250000},
      {' ', 'X', 400000, 'N', ' ', 'X', 200000, 200000},
      {' ', ' ', 333, 'N', 'X', ' ', 166, 166},
      {' ', ' ', 333, 'Y', 'X', ' ', 200, 200},
      {'X', ' ', 500000, 'N', 'X', ' ', 250000, 250000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yes '" << c.yes << "' no '" << c.no << "' rent " << c.rent
                                    << " whole " << c.whole);
    ScopedValue<char> whole(whole_dol, c.whole);
    reset_records(kMARDNR);
    xMARDNR& s = u.fMARDNR;
    s.line1yesbox = c.yes;
    s.line1nobox = c.no;
    s.line5 = c.rent;
    calc_MARDNR();
    EXPECT_EQ(s.line1yesbox, c.yes_after);
    EXPECT_EQ(s.line1nobox, c.no_after);
    EXPECT_EQ(s.line6, c.half);
    EXPECT_EQ(s.line7, c.deduction);
    EXPECT_EQ(fMA1.line21, c.deduction);
  }
}

TEST(Form1NRSchedules, NoTaxStatusAndLimitedIncomeWorksheet) {
  ScopedValue<char> cents(whole_dol, 'N');
  struct Case {
    const char* what;
    char status;
    int32_t line14f, line22, line19, line20, entry4, line41_before;
    int32_t line5, line7, line9, line10;
    char box;
    int32_t line40, line41, line42;
  };
  const Case cases[] = {
      {"single at the limit: no tax status", '1', 800000, 0, 0, 0, 0, 5000, 800000, 0, 0, 0, 'X',
       800000, 0, 0},
      {"deductions and line 4 count", '1', 900000, 50000, 30000, 30000, 10000, 5000, 800000, 0, 0, 0,
       'X', 800000, 0, 0},
      {"negative income is 0", '1', -100000, 0, 0, 0, 0, 5000, 0, 0, 0, 0, 'X', 0, 0, 0},
      {"one cent above the limit", '1', 800001, 0, 0, 0, 0, 5000, 800001, 1, 0, 5000, ' ', 0, 5000,
       5000},
      {"limited income", '1', 1000000, 0, 0, 0, 0, 50000, 1000000, 200000, 20000, 30000, ' ', 0,
       50000, 30000},
      {"credit never below 0", '1', 1400000, 0, 0, 0, 0, 50000, 1400000, 600000, 60000, 0, ' ', 0,
       50000, 0},
      {"above the upper limit", '1', 1400001, 0, 0, 0, 0, 50000, 1400001, 0, 0, 0, ' ', 0, 50000, 0},
      {"joint at its limit", '2', 1200000, 0, 0, 0, 0, 50000, 1200000, 0, 0, 0, 'X', 1200000, 0, 0},
      {"joint limited income", '2', 2100000, 0, 0, 0, 0, 100000, 2100000, 900000, 90000, 10000, ' ',
       0, 100000, 10000},
      {"status 3 is never either", '3', 100000, 0, 0, 0, 0, 50000, 100000, 0, 0, 0, ' ', 0, 50000,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_records(kMANTSLNR);
    fMA1.filstat = c.status;
    fMA1.line14f = c.line14f;
    fMA1.line22 = c.line22;
    fMA1.line19 = c.line19;
    fMA1.line20 = c.line20;
    fMA1.line41 = c.line41_before;
    // Starts marked so that the cases without the status prove the computation clears the box.
    fMA1.line41box = 'X';
    xMANTSLNR& s = u.fMANTSLNR;
    s.line4 = c.entry4;
    s.line6 = s.line8 = 777;
    calc_MANTSLNR();
    EXPECT_EQ(s.line5, c.line5);
    EXPECT_EQ(s.line7, c.line7);
    EXPECT_EQ(s.line9, c.line9);
    EXPECT_EQ(s.line10, c.line10);
    EXPECT_EQ(fMA1.line41box, c.box);
    EXPECT_EQ(fMA1.line40, c.line40);
    EXPECT_EQ(fMA1.line41, c.line41);
    EXPECT_EQ(fMA1.line42, c.line42);
  }
}

TEST(Form1NRSchedules, CapitalGainScheduleWritesLines34And35) {
  ScopedValue<char> cents(whole_dol, 'N');
  struct Case {
    const char* what;
    int32_t interest, bline1, dline1a, dline2a, dline1b, dline2b, wlineast;
    int32_t bline13, bline14, dline11, dline12, wlineast_after, wlinecst, wlineclt, dline13a,
        dline13b;
  };
  // In the first case the short-term 50000 and the long-term 300000 - 100000 = 200000 make 250000;
  // half the long-term part, 100000, comes off and 150000 is taxed. In the second, the loss of
  // 50000 and the carry-over of 30000 make 80000, of which the 60000 of income absorbs its own
  // size and 20000 is carried on. In the third, 250000 is lost but 100000 may be used: 50000
  // short-term, then 50000 long-term, leaving 150000 long-term.
  const Case cases[] = {
      {"a gain is taxed at half of the long-term part", 100000, 500000, 50000, 0, 300000, 100000, 0,
       0, 400000, 100000, 150000, 0, 0, 0, 0, 0},
      {"a carry-over is made negative and used up to the 12 % income", 0, 60000, 0, 50000, 0, 0,
       30000, 60000, 0, 0, 0, -30000, -60000, 0, -20000, 0},
      {"at most 100000 of a loss is used, short-term first", 0, 500000, 0, 50000, 0, 200000, 0,
       100000, 400000, 0, 0, 0, -50000, -50000, 0, -150000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_records(kMABDNR);
    fMA1.line11a = c.interest;
    xMABDNR& s = u.fMABDNR;
    s.bline1 = c.bline1;
    s.dline1a = c.dline1a;
    s.dline2a = c.dline2a;
    s.dline1b = c.dline1b;
    s.dline2b = c.dline2b;
    // The carry-over is typed as a positive amount and the computation turns its sign, so the same
    // field is read back negative.
    s.wlineast = c.wlineast;
    s.dline8a = s.dline8b = 0;
    calc_MABDNR();
    EXPECT_EQ(s.bline7, c.interest);
    EXPECT_EQ(s.bline13, c.bline13);
    EXPECT_EQ(s.bline14, c.bline14);
    EXPECT_EQ(s.dline11, c.dline11);
    EXPECT_EQ(s.dline12, c.dline12);
    EXPECT_EQ(s.wlineast, c.wlineast_after);
    EXPECT_EQ(s.wlinecst, c.wlinecst);
    EXPECT_EQ(s.wlineclt, c.wlineclt);
    EXPECT_EQ(s.dline13a, c.dline13a);
    EXPECT_EQ(s.dline13b, c.dline13b);
    // The two lines the main form taxes at the higher rate come straight from the schedule:
    // interest and dividends after the loss, and the net gain after its deduction.
    EXPECT_EQ(fMA1.line34, c.bline14);
    EXPECT_EQ(fMA1.line35, c.dline12);
  }
}

TEST(Form1NRSchedules, NetLossClearsTheGainLines) {
  ScopedValue<char> cents(whole_dol, 'N');
  reset_records(kMABDNR);
  xMABDNR& s = u.fMABDNR;
  s.dline2a = 10000;
  // Leftovers from an earlier gain. A return edited from a gain to a loss must not keep showing
  // them, so each has to be written as 0 rather than skipped.
  s.dline8a = s.dline8b = s.dline9a = s.dline9b = s.dline10 = s.dline11 = s.dline12 = 55;
  calc_MABDNR();
  EXPECT_EQ(s.wlinebst, -10000);
  for (int32_t v : {s.dline8a, s.dline8b, s.dline9a, s.dline9b, s.dline10, s.dline11, s.dline12})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(s.bline13, 0) << "no 12 % income to use the loss against";
  // With no income to absorb it the whole loss is carried forward, still negative.
  EXPECT_EQ(s.dline13a, -10000);
}

// A Form 1-NR return on the shipped form screens, with its screen loaded as the form handler has
// it.
class Form1NR : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the shipped forms and both settings are in place
  // when the screen is loaded.
  Form1NR() {
    for (table5& a : actforms) a = table5{};
    actforms[0].aform = 2;
    actforms[0].copy = 1;
    form[2].inuse = 1;
    // Instance 0 is the main form, so 0 here means that nothing else is attached. Schedules added
    // later get higher instance numbers.
    ctr5 = 0;
    reset_records(0);
    EXPECT_EQ(load_forms(2), 1);
    set_addr(2);
    fMA1.filstat = '1';
    fill(fMA1.line18childsname, ' ', 20);  // as a fresh screen leaves it
  }

  test::ShippedForms shipped_;
  ScopedValue<int> method_{tempmethod, 2};
  ScopedValue<char> cents_{whole_dol, 'N'};
};

TEST_F(Form1NR, HeaderAndIncomeLines) {
  std::strcpy(fMA1.state, "ma");
  fMA1.filstat = '4';
  pMA1[kFieldLine10] = 0x80;
  pMA1[kFieldLine11] = 3;
  fMA1.line2 = 500000;
  fMA1.line4 = 1000;
  fMA1.line13a = 3000000;
  fMA1.line13b = 1000000;
  fMA1.line13f1 = 400000;
  fMA1.line13f2 = 20000;
  fMA1.line11a = 30000;
  calc_MA1NR();
  EXPECT_STREQ(fMA1.state, "MA");
  EXPECT_EQ(fMA1.filstat, '1');
  EXPECT_EQ(std::string(fMA1.line10desc), "See Statement" + std::string(36, ' '));
  EXPECT_EQ(std::string(fMA1.line11desc), "See Statement" + std::string(17, ' '));
  EXPECT_EQ(fMA1.line13c, 4000000);
  EXPECT_EQ(fMA1.line13e, 2500);
  EXPECT_EQ(fMA1.line13f, 420000);
  EXPECT_EQ(fMA1.line13g1, 100000);
  EXPECT_EQ(fMA1.line13g2, 5000);
  EXPECT_EQ(fMA1.line13g, 105000);
  EXPECT_EQ(fMA1.line3, 100000);
  EXPECT_EQ(fMA1.line6, 5000);
  EXPECT_EQ(fMA1.line11b, 10000);
  EXPECT_EQ(fMA1.line11, 20000);
  EXPECT_EQ(fMA1.line12, 100000 + 1000 + 5000 + 20000) << "line 2 stays out of line 12";
  EXPECT_EQ(fMA1.line14a, fMA1.line12);
  EXPECT_EQ(fMA1.line14b, 10000);
}

TEST_F(Form1NR, LinesWhoseTrueValueIsBeyondTheLimitAreHeldThere) {
  fMA1.line27dep = 2000000000;
  fMA1.line4 = 2000000000;
  fMA1.line5 = 2000000000;
  // Lowered first, so that a true value at the end can only come from this computation.
  ScopedValue<bool> held(amount_held, false);
  calc_MA1NR();
  EXPECT_EQ(fMA1.line27, kAmountLimit);
  EXPECT_EQ(fMA1.line31a, kAmountLimit);
  EXPECT_EQ(fMA1.line12, kAmountLimit);
  EXPECT_EQ(fMA1.line24, kAmountLimit);
  EXPECT_TRUE(amount_held);
}

TEST_F(Form1NR, InterestExclusion) {
  struct Case {
    char status;
    int32_t line11a;
    int32_t line11b, line11;  // after the computation; both preset to 777 and 555
  };
  const Case cases[] = {
      {'1', 30000, 10000, 20000}, {'2', 30000, 20000, 10000}, {'2', 15000, 20000, 0},
      {'1', 0, 777, 555},         {'2', -100, 20000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << " line11a " << c.line11a);
    fMA1.filstat = c.status;
    fMA1.line11a = c.line11a;
    fMA1.line11b = 777;
    fMA1.line11 = 555;
    calc_MA1NR();
    EXPECT_EQ(fMA1.line11b, c.line11b);
    EXPECT_EQ(fMA1.line11, c.line11);
  }
}

TEST_F(Form1NR, ProrationByMassachusettsIncome) {
  struct Case {
    const char* what;
    int32_t line4, line14e, line17a, line20a;
    uint8_t flag31;
    int32_t line31_typed;
    int32_t line14g, line17, line20, line31;
  };
  const Case cases[] = {
      {"all income is Massachusetts income", 0, 1000000, 100000, 40000, 0, 0, 10000, 100000, 40000,
       220000},
      {"no Massachusetts income prorates to 0", 1000000, 0, 100000, 40000, 0, 0, 0, 0, 0, 0},
      {"half", 1000000, 1000000, 100000, 40000, 0, 0, 5000, 50000, 20000, 110000},
      {"an override keeps the typed exemption", 1000000, 1000000, 0, 0, 0x80, 12345, 5000, 0, 0,
       12345},
      {"nothing at all", 0, 0, 100000, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fMA1.line4 = c.line4;
    fMA1.line14e = c.line14e;
    fMA1.line17a = c.line17a;
    fMA1.line20a = c.line20a;
    pMA1[kFieldLine31] = c.flag31;
    fMA1.line31 = c.line31_typed;
    calc_MA1NR();
    EXPECT_EQ(fMA1.line14f, c.line4 + c.line14e);
    EXPECT_EQ(fMA1.line14g, c.line14g);
    EXPECT_EQ(fMA1.line17, c.line17);
    EXPECT_EQ(fMA1.line20, c.line20);
    EXPECT_EQ(fMA1.line31a, 220000);
    EXPECT_EQ(fMA1.line31, c.line31);
  }
}

TEST_F(Form1NR, DeductionsAndExemptions) {
  fMA1.filstat = '2';
  fMA1.line4 = 2000000;
  fMA1.line14e = 2000000;
  fMA1.line15 = 250000;
  fMA1.line16 = 150000;
  std::strcpy(fMA1.line18childsname, "ANNE                ");
  fMA1.line27dep = 2;
  fMA1.line28you = 'X';
  fMA1.line28spouse = 'Y';
  fMA1.line30ayou = 'X';
  fMA1.line30aspouse = 'X';
  fMA1.line30b = 5000;
  fMA1.line21 = 1000;
  fMA1.line22 = 2000;
  calc_MA1NR();
  EXPECT_EQ(fMA1.line15, 200000);
  EXPECT_EQ(fMA1.line16, 150000);
  EXPECT_EQ(fMA1.line18, 30000) << "60000 prorated by half";
  EXPECT_EQ(fMA1.line23, 200000 + 150000 + 30000 + 1000 + 2000);
  EXPECT_EQ(fMA1.line24, 2000000 - 383000);
  EXPECT_EQ(fMA1.line25, 0);
  EXPECT_EQ(fMA1.line26, 440000);
  EXPECT_EQ(fMA1.line27, 200000);
  EXPECT_EQ(fMA1.line28number, 1);
  EXPECT_EQ(fMA1.line28, 70000);
  EXPECT_EQ(fMA1.line30anumber, 2);
  EXPECT_EQ(fMA1.line30a, 440000);
  EXPECT_EQ(fMA1.line30ablindbox, 'X');
  EXPECT_EQ(fMA1.line30badoptbox, 'X');
  EXPECT_EQ(fMA1.line30, 445000);
  EXPECT_EQ(fMA1.line31a, 440000 + 200000 + 70000 + 445000);
}

TEST_F(Form1NR, DependentUnderTwelve) {
  struct Case {
    const char* what;
    char status;
    int32_t line17a;
    const char* name;
    int32_t line18_before, line18;
    char name_first;
  };
  const Case cases[] = {
      {"a rent deduction empties the name", '1', 1000, "ANNE", 9, 0, '\0'},
      {"no name, no amount", '1', 0, "    ", 9, 0, ' '},
      {"single", '1', 0, "ANNE", 9, 30000, 'A'},
      {"status 3 keeps the amount", '3', 0, "ANNE", 9, 9, 'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fMA1.filstat = c.status;
    fMA1.line4 = 1000000;
    fMA1.line14e = 1000000;
    fMA1.line17a = c.line17a;
    // Typed again each time, since the first case empties the name in the record itself.
    std::strcpy(fMA1.line18childsname, c.name);
    fMA1.line18 = c.line18_before;
    calc_MA1NR();
    EXPECT_EQ(fMA1.line18, c.line18);
    EXPECT_EQ(fMA1.line18childsname[0], c.name_first);
  }
}

TEST_F(Form1NR, TwelvePercentIncomeAfterTheUnusedExemption) {
  struct Case {
    const char* what;
    char status;
    int32_t line4, line31;  // line31 typed under an override
    int32_t bline1;         // 12 % income on the schedule
    int32_t line37, line38, line39;
  };
  const Case cases[] = {
      {"joint, exemption above income", '2', 300000, 440000, 500000, 140000, 360000, 43500},
      {"income above the exemption", '2', 500000, 440000, 500000, 0, 500000, 60300},
      {"status 3 never", '3', 300000, 440000, 500000, 0, 500000, 60300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Detaches the schedule and any worksheet of the previous case, so add_form makes a first copy
    // again instead of adding to the old ones.
    ctr5 = 0;
    form[kMABDNR].inuse = 0;
    form[kMABDNR].firstcpy = form[kMABDNR].lastcpy = 0;
    form[kMANTSLNR].inuse = 0;
    form[kMANTSLNR].firstcpy = form[kMANTSLNR].lastcpy = 0;
    add_form(kMABDNR);
    ASSERT_EQ(form[kMABDNR].inuse, 1);
    set_addr(kMABDNR);
    u.fMABDNR.bline1 = c.bline1;
    fMA1.filstat = c.status;
    fMA1.line4 = c.line4;
    // Puts total income far above the worksheet's upper limits, so neither the status nor a credit
    // changes the tax lines under test.
    fMA1.line14e = 5000000;
    pMA1[kFieldLine31] = 0x80;
    fMA1.line31 = c.line31;
    calc_MA1NR();
    EXPECT_EQ(fMA1.line34, c.bline1);
    EXPECT_EQ(fMA1.line36, c.bline1);
    EXPECT_EQ(fMA1.line14c, c.bline1);
    EXPECT_EQ(fMA1.line24, c.line4);
    EXPECT_EQ(fMA1.line37, c.line37);
    EXPECT_EQ(fMA1.line38, c.line38);
    EXPECT_EQ(fMA1.line39, c.line39);
  }
}

TEST_F(Form1NR, WorksheetStaysOnlyForNoTaxStatusOrACredit) {
  // No tax status at the limit: the worksheet is added and stays.
  fMA1.line14e = 800000;
  calc_MA1NR();
  // Must hold before firstcpy is used as an instance number below.
  ASSERT_EQ(form[kMANTSLNR].inuse, 1);
  EXPECT_EQ(actforms[form[kMANTSLNR].firstcpy].aform, kMANTSLNR);
  EXPECT_EQ(fMA1.line40, 800000);
  EXPECT_EQ(fMA1.line41box, 'X');
  EXPECT_EQ(fMA1.line41, 0);
  EXPECT_EQ(frminmem, 2) << "the main form's screen is loaded again";

  // Limited income with last time's tax gives a credit: it stays.
  fMA1.line14e = 1000000;
  // The first run left 0 here, and without a tax to start from there would be no credit. 50000
  // less a tenth of the 200000 excess gives 30000.
  fMA1.line41 = 50000;
  calc_MA1NR();
  EXPECT_EQ(form[kMANTSLNR].inuse, 1);
  EXPECT_EQ(fMA1.line42, 30000);
  EXPECT_EQ(fMA1.line41box, ' ');

  // Out of the band the worksheet itself zeroes the credit, and the main form then removes it.
  fMA1.line14f = 2000000;
  calc_MANTSLNR();
  EXPECT_EQ(fMA1.line42, 0);
  fMA1.line4 = 1000000;
  fMA1.line14e = 1000000;
  calc_MA1NR();
  EXPECT_EQ(form[kMANTSLNR].inuse, 0);
  EXPECT_EQ(ctr5, 0);
  EXPECT_EQ(frminmem, 2);
  // 220000 halved by the proration is 110000, and 1000000 - 110000 = 890000 is what the table
  // taxes.
  EXPECT_EQ(fMA1.line31, 110000);
  EXPECT_EQ(fMA1.line32, 890000);
  EXPECT_EQ(fMA1.line33, 55800);
  EXPECT_EQ(fMA1.line41, 55800) << "the table taxes once the worksheet is gone";
  EXPECT_EQ(fMA1.line45, 55800);
  EXPECT_EQ(fMA1.tottax, 55800);
}

TEST_F(Form1NR, Settlement) {
  struct Case {
    const char* what;
    int32_t line47, line50, line56, line58b, line58c;
    int32_t line55, line57, line58a, line58, overpaid, refund, owe, balancedue, penalty;
  };
  const Case cases[] = {
      {"overpaid", 10000, 15000, 1000, 0, 0, 5000, 4000, 0, 0, 5000, 4000, 0, 0, 0},
      {"penalty above the refund", 10000, 15000, 0, 6000, 0, 5000, 0, 0, 1000, 5000, 0, 0, 1000,
       6000},
      {"penalty below the refund", 10000, 15000, 0, 1500, 500, 5000, 3000, 0, 0, 5000, 3000, 0, 0,
       2000},
      {"all applied to next year, penalty due", 10000, 15000, 5000, 700, 0, 5000, 0, 0, 700, 5000, 0,
       0, 700, 700},
      {"payments equal the tax", 10000, 10000, 300, 200, 0, 0, 0, 0, 200, 0, 0, 0, 200, 200},
      {"balance due", 10000, 4000, 0, 0, 300, 0, 0, 6000, 6300, 0, 0, 6000, 6300, 300},
      {"balance due without a penalty", 10000, 4000, 0, 0, 0, 0, 0, 6000, 6000, 0, 0, 6000, 6000,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Status 3 gets neither no tax status nor a credit, which keeps the worksheet out of the
    // settlement.
    fMA1.filstat = '3';
    fMA1.line47 = c.line47;
    fMA1.line50 = c.line50;
    fMA1.line56 = c.line56;
    fMA1.line58b = c.line58b;
    fMA1.line58c = c.line58c;
    // Wrong values in every output, so a branch that fails to write one of them shows up.
    fMA1.penalty = 999;
    fMA1.overpaid = fMA1.refund = fMA1.owe = fMA1.balancedue = 12;
    calc_MA1NR();
    EXPECT_EQ(fMA1.line49, c.line47);
    EXPECT_EQ(fMA1.line54, c.line50);
    EXPECT_EQ(fMA1.line55, c.line55);
    EXPECT_EQ(fMA1.line57, c.line57);
    EXPECT_EQ(fMA1.line58a, c.line58a);
    EXPECT_EQ(fMA1.line58, c.line58);
    EXPECT_EQ(fMA1.overpaid, c.overpaid);
    EXPECT_EQ(fMA1.refund, c.refund);
    EXPECT_EQ(fMA1.owe, c.owe);
    EXPECT_EQ(fMA1.balancedue, c.balancedue);
    EXPECT_EQ(fMA1.penalty, c.penalty);
  }
}

TEST_F(Form1NR, PaymentsAndTax) {
  fMA1.filstat = '3';
  // A mark left over from an earlier computation; status 3 cannot earn it.
  fMA1.line41box = 'X';
  fMA1.line4 = 1000000;
  fMA1.line14e = 1000000;
  fMA1.line43 = 1000;
  fMA1.line44 = 2000;
  fMA1.line46 = 100;
  fMA1.line48 = 50;
  fMA1.estpay1 = 100;
  fMA1.estpay2 = 200;
  fMA1.estpay3 = 300;
  fMA1.estpay4 = 400;
  fMA1.line50 = 10000;
  fMA1.refundapplied = 20;
  fMA1.line53 = 3;
  calc_MA1NR();
  EXPECT_EQ(fMA1.line41box, ' ') << "the worksheet clears the box before it decides";
  EXPECT_EQ(fMA1.line41, fMA1.line33 + fMA1.line39);
  EXPECT_EQ(fMA1.line45, fMA1.line41 - 3000);
  EXPECT_EQ(fMA1.line49, fMA1.line45 + 150);
  EXPECT_EQ(fMA1.line52, 1000);
  EXPECT_EQ(fMA1.line54, 11023);
  EXPECT_EQ(fMA1.tottax, fMA1.line45);
}

TEST_F(Form1NR, AScheduleEditedOnScreenReachesTheMainForm) {
  add_form(kMAENR1);
  int e1 = form[kMAENR1].firstcpy;
  // Instance 0 belongs to the main form, so a 0 would mean the schedule was not attached and
  // calc_return would work on the wrong form.
  ASSERT_GT(e1, 0);
  set_addr(kMAENR1);
  u.fMAENR1.line1 = 70000;
  u.fMAENR1.line2 = 5000;
  fMA1.line2 = 999900;
  fMA1.line14e = 5000000;
  calc_return(e1);
  EXPECT_EQ(fMA1.line9, 75000);
  EXPECT_EQ(fMA1.line12, 75000);
  EXPECT_EQ(form[kMANTSLNR].inuse, 0) << "no status or credit, so no worksheet";
  EXPECT_EQ(datainbuff, kMAENR1) << "the schedule is current again";
  EXPECT_EQ(u.fMAENR1.line3, 75000);
}

}  // namespace
}  // namespace de91
