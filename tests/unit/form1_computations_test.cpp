/*
 * Runs calc_MA1() on small hand-filled returns and compares the lines it writes with worked
 * amounts. Inputs go into the global record fMA1, per-field marks into pMA1, and supporting
 * schedules into u after set_addr() has selected one. Since the calculation rewrites its own
 * inputs and may add or drop supporting forms, new_return() has to come before each table row is
 * filled in. The tests follow the return downwards, from exemptions and deductions through tax and
 * settlement to the schedules.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// These are positions in pMA1, the flag array of Form 1, and must follow the form's field
// numbering. A wrong number would mark another field and leave the intended line to be computed as
// usual.
constexpr int kFieldLine10 = 24;
constexpr int kFieldExcessint = 34;
constexpr int kFieldLine17a = 58;
constexpr int kFieldLine17 = 60;
constexpr int kFieldDaysres = 83;
constexpr int kTypeMANTSL = 9;
constexpr uint8_t kOverride = 0x80;

// A Form 1 return on the shipped form screens; every case starts from a new return.
class Form1 : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so the settings are in place and keep_ has been
  // given the record before new_return() blanks it.
  Form1() {
    new_return();
  }

  // An empty single return: blank texts and boxes, no flags, no supporting forms.
  void new_return() {
    // The record, its flags and the supporting-form area are separate globals, so each is cleared
    // here; a mark left by an earlier row would keep a line from being computed.
    test::blank_main_record();
    fMA1.filstat = '1';
    std::memset(pMA1, 0, static_cast<size_t>(flag_count(1)));
    std::memset(&u, 0, sizeof u);
    test::main_form_only(1);
    datainbuff = 0;
    load_forms(1);
  }

  test::ShippedForms shipped_;
  ScopedValue<int> method_{tempmethod, 2};
  ScopedValue<char> dollars_{whole_dol, 'N'};
  ScopedValue<xMA1> keep_{fMA1, fMA1};
};

TEST_F(Form1, AmountsByFilingStatus) {
  struct Case {
    char filstat, rewritten;
    int32_t line24, line25, line16, line17;
  };
  // Rent of 600000 and a dependant named on line 16; line 16 starts at 12345.
  const Case cases[] = {
      {'4', '1', 220000, 0, 60000, 250000},  {'5', '1', 220000, 0, 60000, 250000},
      {' ', '1', 220000, 0, 60000, 250000},  {'2', '2', 0, 440000, 60000, 250000},
      {'3', '3', 220000, 0, 12345, 125000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status '" << c.filstat << "'");
    new_return();
    fMA1.filstat = c.filstat;
    fMA1.line16 = 12345;
    std::memcpy(fMA1.line16childsname, "ANN", 3);
    fMA1.amt1 = 600000;
    calc_MA1();
    EXPECT_EQ(fMA1.filstat, c.rewritten);
    EXPECT_EQ(fMA1.line24, c.line24);
    EXPECT_EQ(fMA1.line25, c.line25);
    EXPECT_EQ(fMA1.line31a, c.line24 + c.line25);
    EXPECT_EQ(fMA1.line16, c.line16);
    EXPECT_EQ(fMA1.line17b, 300000);
    EXPECT_EQ(fMA1.line17, c.line17);
  }
}

TEST_F(Form1, InterestExemptionsAndDeductionCaps) {
  struct Case {
    char filstat;
    int32_t int1, excessint, line13, line14;
    int32_t line11b, line11, line12, line13_after, line14_after;
  };
  const Case cases[] = {
      {'1', 0, 0, 250000, 150000, 5000, 0, 100000, 200000, 150000},
      {'1', 30000, 0, 0, 0, 10000, 20000, 120000, 0, 0},
      {'2', 30000, 1000, 0, 0, 20000, 11000, 111000, 0, 0},
      {'1', 5000, 0, 0, 0, 10000, 0, 100000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.filstat << " int1 " << c.int1
                                    << " line13 " << c.line13);
    new_return();
    fMA1.filstat = c.filstat;
    fMA1.line2 = 100000;
    fMA1.line11b = 5000;
    fMA1.int1 = c.int1;
    fMA1.excessint = c.excessint;
    fMA1.line13 = c.line13;
    fMA1.line14 = c.line14;
    calc_MA1();
    EXPECT_EQ(fMA1.line11a, c.int1 + c.excessint);
    EXPECT_EQ(fMA1.line11b, c.line11b);
    EXPECT_EQ(fMA1.line11, c.line11);
    EXPECT_EQ(fMA1.line12, c.line12);
    EXPECT_EQ(fMA1.line13, c.line13_after);
    EXPECT_EQ(fMA1.line14, c.line14_after);
  }
}

TEST_F(Form1, PartYearProration) {
  struct Case {
    int32_t days;
    bool override_mark;
    int32_t line31part, line31, line16;
  };
  const Case cases[] = {
      {200, false, 5479, percent_of(220000, 5479), percent_of(60000, 5479)},
      {400, false, 10000, 220000, 60000},
      {0, false, 0, 220000, 60000},
      {200, true, 3000, 77, percent_of(60000, 3000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.days << " days" << (c.override_mark ? ", marked" : ""));
    new_return();
    fMA1.line31daysres = c.days;
    fMA1.line31part = 3000;
    fMA1.line31 = 77;
    if (c.override_mark) pMA1[kFieldDaysres] = kOverride;
    std::memcpy(fMA1.line16childsname, "BO", 2);
    calc_MA1();
    EXPECT_EQ(fMA1.line31part, c.line31part);
    EXPECT_EQ(fMA1.line31, c.line31);
    EXPECT_EQ(fMA1.line16, c.line16);
  }
}

TEST_F(Form1, LineFifteenTakesTheDependantsPlace) {
  fMA1.line15 = 100;
  fMA1.line16 = 60000;
  std::memcpy(fMA1.line16childsname, "ANN", 3);
  calc_MA1();
  EXPECT_EQ(fMA1.line16, 0);
  EXPECT_EQ(fMA1.line16childsname[0], '\0');

  new_return();
  fMA1.line16 = 60000;
  calc_MA1();
  EXPECT_EQ(fMA1.line16, 0) << "no dependant named";
}

TEST_F(Form1, RentDeductionKeepsMarkedLines) {
  struct Case {
    const char* what;
    int field_marked;
    int32_t line17a, line17;
    int32_t line17a_after, line17b, line17_after;
  };
  // Status "3", rents of 300000 and 100000.
  const Case cases[] = {
      {"computed and capped", -1, 0, 0, 400000, 200000, 125000},
      {"marked line 17 above the cap", kFieldLine17, 0, 180000, 400000, 200000, 180000},
      {"marked line 17a", kFieldLine17a, 10001, 0, 10001, 5000, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_return();
    fMA1.filstat = '3';
    fMA1.amt1 = 300000;
    fMA1.amt2 = 100000;
    fMA1.line17a = c.line17a;
    fMA1.line17 = c.line17;
    if (c.field_marked >= 0) pMA1[c.field_marked] = kOverride;
    calc_MA1();
    EXPECT_EQ(fMA1.line17a, c.line17a_after);
    EXPECT_EQ(fMA1.line17b, c.line17b);
    EXPECT_EQ(fMA1.line17, c.line17_after);
  }
}

TEST_F(Form1, TaxOnBothBasesAndTheUnusedExemption) {
  struct Case {
    char filstat;
    int32_t line2, line34;
    int32_t line33, line37, line39;
  };
  const Case cases[] = {
      {'1', 220899, 0, 0, 0, 0},          {'1', 220900, 0, 200, 0, 0},
      {'1', 8220001, 0, 500000, 0, 0},    {'1', 300000, 500, 5200, 0, 100},
      {'1', 300000, 1300, 5200, 0, 100},  {'1', 100000, 0, 0, 120000, 0},
      {'1', 100000, 130000, 0, 120000, 1500}, {'3', 100000, 130000, 0, 0, 15900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.filstat << " line2 " << c.line2
                                    << " line34 " << c.line34);
    new_return();
    fMA1.filstat = c.filstat;
    fMA1.line2 = c.line2;
    fMA1.line34 = c.line34;
    calc_MA1();
    EXPECT_EQ(fMA1.line33, c.line33);
    EXPECT_EQ(fMA1.line37, c.line37);
    EXPECT_EQ(fMA1.line39, c.line39);
  }
}

TEST_F(Form1, NoTaxWorksheetStaysOnlyWhileItCounts) {
  struct Case {
    char filstat;
    int32_t line2, line41_before;
    int inuse;
    char box;
    int32_t line40, line42;
  };
  const Case cases[] = {
      {'1', 800000, 0, 1, 'X', 800000, 0},
      {'1', 800001, 5000, 1, ' ', 0, 5000},
      {'1', 800001, 0, 0, ' ', 0, 0},
      {'1', 1400001, 5000, 0, ' ', 0, 0},
      {'3', 100000, 5000, 0, ' ', 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.filstat << " line2 " << c.line2
                                    << " line41 before " << c.line41_before);
    new_return();
    fMA1.filstat = c.filstat;
    fMA1.line2 = c.line2;
    fMA1.line41 = c.line41_before;
    calc_MA1();
    EXPECT_EQ(form[kTypeMANTSL].inuse, c.inuse);
    // The return starts with no supporting forms, so this count shows that the worksheet is the
    // only one added.
    EXPECT_EQ(ctr5, c.inuse);
    EXPECT_EQ(frminmem, 1) << "Form 1's screen is loaded again";
    EXPECT_EQ(fMA1.line41box, c.box);
    EXPECT_EQ(fMA1.line40, c.line40);
    EXPECT_EQ(fMA1.line42, c.line42);
    EXPECT_EQ(fMA1.line41, c.box == 'X' ? 0 : fMA1.line33 + fMA1.line39);
    if (c.inuse == 1) {
      fMA1.line41 = c.line41_before;
      calc_MA1();
      EXPECT_EQ(form[kTypeMANTSL].inuse, 1) << "a second computation adds no second copy";
    }
  }
}

// An overpayment is reduced first by the amount applied to next year and then by the penalty:
// 10000 - 3000 = 7000 is refunded. A penalty of 15000 instead turns the overpayment into a balance
// due of 5000. With tax owing, 20000 - 5000 + 1000 = 16000 is due, and a penalty left from before
// is replaced, by zero if there is none now.
TEST_F(Form1, Settlement) {
  struct Case {
    const char* what;
    int32_t line47, line51, line57, line59b, penalty_before;
    int32_t line56, line58, refund, line59a, line59, balancedue, penalty;
  };
  const Case cases[] = {
      {"penalty above the refund", 0, 10000, 0, 15000, 0, 10000, 0, 0, 0, 5000, 5000, 15000},
      {"penalty below the refund", 0, 10000, 0, 3000, 0, 10000, 7000, 7000, 0, 0, 0, 3000},
      {"applied to next year", 0, 10000, 4000, 0, 0, 10000, 6000, 6000, 0, 0, 0, 0},
      {"all applied, a penalty", 0, 10000, 10000, 2000, 0, 10000, 0, 0, 0, 2000, 2000, 2000},
      {"balance due", 20000, 5000, 500, 1000, 777, 0, 0, 0, 15000, 16000, 16000, 1000},
      {"balance due without a penalty", 20000, 5000, 0, 0, 777, 0, 0, 0, 15000, 15000, 15000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_return();
    fMA1.line47 = c.line47;
    fMA1.line51 = c.line51;
    fMA1.line57 = c.line57;
    fMA1.line59b = c.line59b;
    fMA1.penalty = c.penalty_before;
    calc_MA1();
    EXPECT_EQ(fMA1.line56, c.line56);
    EXPECT_EQ(fMA1.overpaid, c.line56);
    EXPECT_EQ(fMA1.line58, c.line58);
    EXPECT_EQ(fMA1.refund, c.refund);
    EXPECT_EQ(fMA1.line59a, c.line59a);
    EXPECT_EQ(fMA1.owe, c.line59a);
    EXPECT_EQ(fMA1.line59, c.line59);
    EXPECT_EQ(fMA1.balancedue, c.balancedue);
    EXPECT_EQ(fMA1.penalty, c.penalty);
    if (c.line59a > 0) {
      EXPECT_EQ(fMA1.line57, 0);
    }
  }
}

TEST_F(Form1, LinesWhoseTrueValueIsBeyondTheLimitAreHeldThereAndSaySo) {
  using Amount = int32_t xMA1::*;
  struct Case {
    const char* what;
    std::vector<std::pair<Amount, int32_t>> entered;
    std::vector<std::pair<Amount, int32_t>> expected;
    bool held;
  };
  constexpr int32_t kBig = 2000000000;
  const Case cases[] = {
      {"wages and alimony",
       {{&xMA1::line2, kBig}, {&xMA1::line4, kBig}},
       {{&xMA1::line12, kAmountLimit},
        {&xMA1::line23, kAmountLimit},
        {&xMA1::line32, kAmountLimit - 220000}},
       true},
      {"a sum that comes back within the limit is exact",
       {{&xMA1::line2, kBig}, {&xMA1::line3, kBig}, {&xMA1::line4, -kBig}},
       {{&xMA1::line12, kBig}},
       false},
      {"losses",
       {{&xMA1::line5, -kBig}, {&xMA1::line6, -kBig}},
       {{&xMA1::line12, -kAmountLimit}, {&xMA1::line23, 0}},
       true},
      {"dependants",
       {{&xMA1::line26dep, kBig}},
       {{&xMA1::line26, kAmountLimit}, {&xMA1::line31a, kAmountLimit}},
       true},
      {"estimated payments",
       {{&xMA1::estpay1, kBig / 2}, {&xMA1::estpay2, kBig / 2}, {&xMA1::estpay3, kBig / 2}},
       {{&xMA1::line53, kAmountLimit}, {&xMA1::line55, kAmountLimit}},
       true},
      {"the balance due with its penalties",
       {{&xMA1::line47, kBig}, {&xMA1::line59b, kBig}},
       {{&xMA1::line59a, kBig}, {&xMA1::line59, kAmountLimit}, {&xMA1::balancedue, kAmountLimit}},
       true},
  };
  ScopedValue<bool> held(amount_held, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_return();
    for (const auto& [line, value] : c.entered) fMA1.*line = value;
    // Cleared just before the call, so that the flag reports this computation alone.
    amount_held = false;
    calc_MA1();
    for (const auto& [line, value] : c.expected) EXPECT_EQ(fMA1.*line, value);
    EXPECT_EQ(amount_held, c.held);
  }
}

TEST_F(Form1, MarksAndStatements) {
  struct Case {
    char you, spouse;
    int32_t line43a, line43c;
    int32_t line46;
    char abbox, cbox;
  };
  const Case cases[] = {
      {'Y', 'X', 0, 0, 200, ' ', ' '},
      {'X', ' ', 1000, 0, 100, 'X', ' '},
      {' ', 'N', 0, 500, 0, ' ', 'X'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "boxes '" << c.you << c.spouse << "'");
    new_return();
    fMA1.line46youbox = c.you;
    fMA1.line46spousebox = c.spouse;
    fMA1.line43a = c.line43a;
    fMA1.line43c = c.line43c;
    calc_MA1();
    EXPECT_NE(fMA1.line46youbox, 'Y');
    EXPECT_EQ(fMA1.line46, c.line46);
    EXPECT_EQ(fMA1.line43abbox, c.abbox);
    EXPECT_EQ(fMA1.line43cbox, c.cbox);
    EXPECT_EQ(fMA1.line43, c.line43a + c.line43c);
  }

  new_return();
  calc_MA1();
  EXPECT_EQ(fMA1.line11stmt[0], ' ');
  // The two statement texts depend on the flags of their fields, not on amounts: the same empty
  // return left the first one blank just above.
  pMA1[kFieldExcessint] = kOverride;
  pMA1[kFieldLine10] = 3;
  calc_MA1();
  EXPECT_STREQ(fMA1.line11stmt, "See Statement");
  EXPECT_STREQ(fMA1.line10desc, "See Statement");
}

TEST_F(Form1, SchedulesInTheReturnAreComputedInOrder) {
  for (int t : {3, 4, 19}) add_form(t);
  ASSERT_EQ(ctr5, 3);
  // u shows one supporting form at a time, so set_addr() must precede each group of accesses,
  // including the reads after calc_MA1().
  set_addr(3);
  u.fMABD.bline1 = 600000;
  set_addr(4);
  u.fMAF625.line1 = 150000;
  u.fMAF625.line6 = 999999;
  set_addr(19);
  u.fMAES.prime = 'X';
  fMA1.line2 = 300000;
  calc_MA1();
  EXPECT_EQ(fMA1.line34, 600000);
  EXPECT_EQ(fMA1.line38, 600000);
  EXPECT_EQ(fMA1.line39, table_II_tax(600000));
  EXPECT_EQ(fMA1.line43a, percent_of(fMA1.line33, 5000));
  EXPECT_EQ(fMA1.line43abbox, 'X');
  EXPECT_EQ(fMA1.line45, fMA1.line41 - fMA1.line43a);
  set_addr(19);
  EXPECT_EQ(u.fMAES.inc12, 600000);
  EXPECT_EQ(u.fMAES.line4, fMA1.line43a) << "the estimate follows the credit of this computation";
  EXPECT_EQ(form[kTypeMANTSL].inuse, 0);
}

}  // namespace
}  // namespace de91
