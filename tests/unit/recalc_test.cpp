/*
 * Checks that amounts travel up a tax return: a list's total goes into the field it hangs on, and
 * from a schedule's list into that schedule. The tests build the instance table by hand, with
 * entry 0 as the main form and attached lists and schedules after it, then run calc_LIST,
 * calc_return or calc_all and look at the parent's fields. They also check which copies are left
 * in memory, that totals are held at the amount limit, and that damaged links leave the main form
 * alone. The first two tests cover the status row that tax_stat draws from the main form's
 * figures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/shipped_forms.h"
#include "support/temp_drive.h"
#include "util/util.h"

namespace de91 {
namespace {

using test::ScopedValue;

// These are field numbers within a form, as stored in an instance's supl, and not the line numbers
// printed on it.
constexpr int kMainLine2 = 15;   // Form 1 line 2, which takes a list
constexpr int kMainLine3 = 16;
constexpr int kMainLname = 1;    // a text field
constexpr int kMainLine6 = 19;   // where Schedule E-1 attaches
constexpr int kScheduleE1 = 6;
constexpr int kE1Line1a = 0;

std::string status_text(int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += static_cast<char>(scr_getc(24, c) & 0xFF);
  return s;
}

// A screen cell holds the colour attribute in its high byte and the character in its low byte.
int status_attr(int col) { return (scr_getc(24, col) >> 8) & 0xFF; }

TEST(TaxStat, ShowsTheTaxAndTheOverpaymentOrTheBalanceDue) {
  ScopedValue<uint8_t> msg(c_message, 0x4E), clr(c_clear, 0x07);
  struct Case {
    int32_t tottax, overpaid, balancedue;
    const char* expected;  // row 24, columns 1 to 53
  };
  // Amounts are in cents, so 123456 shows as 1234.56, and a zero shows as blanks. Only a positive
  // overpaid selects OVERPAID: with -100 the row still shows the balance due of 75.25.
  const Case cases[] = {
      {123456, 0, 0, "   TAX =         1234.56  BALANCE DUE =              "},
      {123456, 5000, 0, "   TAX =         1234.56  OVERPAID =      50.00      "},
      {62700, 0, 7525, "   TAX =          627.00  BALANCE DUE =      75.25   "},
      {62700, -100, 7525, "   TAX =          627.00  BALANCE DUE =      75.25   "},
      {0, 0, -4000, "   TAX =                  BALANCE DUE =     -40.00   "},
  };
  ScopedValue<xMA1> keep(fMA1, fMA1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tottax " << c.tottax << " overpaid " << c.overpaid
                                    << " balancedue " << c.balancedue);
    scr_attr = 0x70;
    // Fills all 80 columns first, so that a column tax_stat fails to write shows an X, and column
    // 54 proves it stops at 53.
    scr_putcm(24, 1, 'X', 80);
    fMA1.tottax = c.tottax;
    fMA1.overpaid = c.overpaid;
    fMA1.balancedue = c.balancedue;
    tax_stat();
    EXPECT_EQ(status_text(1, 53), c.expected);
    EXPECT_EQ(status_text(54, 54), "X") << "the indicators beyond column 53 stay";
    // Column 4 is the T of TAX, in the message colour. Column 1 is a blank, in the clear colour.
    EXPECT_EQ(status_attr(4), 0x4E);
    EXPECT_EQ(status_attr(1), 0x07);
  }
}

TEST(TaxStat, AnAmountHeldAtTheLimitIsToldInPlaceOfTheFiguresOnce) {
  ScopedValue<uint8_t> msg(c_message, 0x4E), clr(c_clear, 0x07);
  ScopedValue<xMA1> keep(fMA1, fMA1);
  ScopedValue<int> err(errflag, 0);
  ScopedValue<bool> held(amount_held, true);
  fMA1.tottax = 123456;
  fMA1.overpaid = 0;
  fMA1.balancedue = 0;
  tax_stat();
  EXPECT_EQ(status_text(1, 53), "  Amount beyond 21,474,836.47: held at that limit    ");
  // The first call takes the flag down, which is why the second call, with the same figures, shows
  // them instead of the notice.
  EXPECT_FALSE(amount_held);
  tax_stat();
  EXPECT_EQ(status_text(1, 53), "   TAX =         1234.56  BALANCE DUE =              ");
}

// A Form 1 return on the shipped form screens, to which tests attach lists and schedules.
class Recalc : public ::testing::Test {
 protected:
  // Entry 0 is Form 1 itself and ctr5 is the number of the last instance, so 0 means nothing is
  // attached yet.
  Recalc() {
    fMA1 = xMA1{};
    std::memset(&u, 0, sizeof u);
    for (table5& a : actforms) a = table5{};
    actforms[0].aform = 1;
    actforms[0].copy = 1;
    form[1].inuse = 1;
    ctr5 = 0;
  }

  // Appends an instance of type t hanging on field line of copy pc of type pt.
  int attach(int t, int pt, int pc, int line) {
    // Keeps the copies of a type chained in order, the last pointing to itself. Two lists attached
    // in turn become instances 1 and 2: instance 1 first has nextcpy 1, then 2 once the second
    // arrives, and instance 2 has nextcpy 2. There is no check against the table's size.
    int inst = ++ctr5;
    table5& a = actforms[inst];
    a = table5{};
    table4& f = form[t];
    a.aform = static_cast<uint8_t>(t);
    a.copy = ++f.inuse;
    a.supf = static_cast<uint8_t>(pt);
    a.supc = static_cast<uint8_t>(pc);
    a.supl = a.supl2 = static_cast<uint8_t>(line);
    a.nextcpy = static_cast<uint8_t>(inst);
    // 0 can mean "no copy yet" because entry 0 belongs to the main form.
    if (f.firstcpy == 0) f.firstcpy = static_cast<uint8_t>(inst);
    else actforms[f.lastcpy].nextcpy = static_cast<uint8_t>(inst);
    f.lastcpy = static_cast<uint8_t>(inst);
    return inst;
  }

  // The form and then the instance must be loaded before u.fLIST is written, or the amounts would
  // land in another copy. Amounts past the 45th are dropped. A failed ASSERT leaves only this
  // helper, and the calling test goes on.
  void fill_list(int inst, const std::vector<int32_t>& amounts) {
    ASSERT_EQ(load_forms(kListForm), 1);
    ASSERT_EQ(load_data(kListForm, inst), 1);
    set_addr(kListForm);
    std::memset(u.fLIST.lamt, 0, sizeof u.fLIST.lamt);
    u.fLIST.ltot = 0;
    for (size_t k = 0; k < amounts.size() && k < 45; ++k) u.fLIST.lamt[k] = amounts[k];
  }

  // Members are constructed before the constructor body runs, so the body's resets act on top of
  // what this one sets up.
  test::ShippedForms shipped_;
  ScopedValue<int> method_{tempmethod, 2};
};

TEST_F(Recalc, ListTotalGoesIntoTheParentLine) {
  struct Case {
    const char* what;
    std::vector<int32_t> amounts;
    int32_t total;
  };
  const Case cases[] = {
      {"two items", {10000, 2550}, 12550},
      {"a negative total", {-50000, 20000, -1}, -30001},
      {"the last of the 45 amounts counts", std::vector<int32_t>(45, 100), 4500},
      {"an empty list totals 0", {}, 0},
      {"a total beyond the limit is held there", std::vector<int32_t>(45, 2000000000),
       kAmountLimit},
      {"as is a loss", {-2000000000, -2000000000, 5}, -kAmountLimit},
  };
  int list = attach(kListForm, 1, 1, kMainLine2);
  ScopedValue<bool> held(amount_held, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_list(list, c.amounts);
    // A value no case expects, so a total that is never stored is noticed, even the 0 of the empty
    // list.
    fMA1.line2 = 999999;
    // A held total in one case would otherwise leave the flag up for the next.
    amount_held = false;
    calc_LIST(list);
    EXPECT_EQ(fMA1.line2, c.total);
    // The sums 45 * 2000000000 and -4000000000 + 5 do not fit in 32 bits. They must end at the
    // limit with the flag raised, and the other cases must leave it down.
    EXPECT_EQ(amount_held, c.total == kAmountLimit || c.total == -kAmountLimit);
    EXPECT_EQ(frminmem, kListForm) << "the list's screen is back";
    set_addr(kListForm);
    EXPECT_EQ(u.fLIST.ltot, c.total);
    EXPECT_EQ(form[kListForm].copyinmem, list);
  }
}

TEST_F(Recalc, ChainOfAListOnASchedule) {
  int e1 = attach(kScheduleE1, 1, 1, kMainLine6);
  int list = attach(kListForm, kScheduleE1, 1, kE1Line1a);
  fill_list(list, {70000, -2500});
  calc_return(list);
  EXPECT_EQ(datainbuff, kListForm) << "the list is selected again";
  // Nothing is loaded between here and the list's checks, so the schedule's values and the list's
  // must both still be in memory after calc_return. The expected total is 70000 - 2500 = 67500.
  set_addr(kScheduleE1);
  EXPECT_EQ(u.fMAE1.line1a, 67500);
  EXPECT_EQ(form[kScheduleE1].copyinmem, e1);
  set_addr(kListForm);
  EXPECT_EQ(form[kListForm].copyinmem, list);
  EXPECT_EQ(u.fLIST.ltot, 67500);
}

TEST_F(Recalc, WholeReturnTotalsEveryCopyAndEndsOnTheLast) {
  int first = attach(kListForm, 1, 1, kMainLine2);
  int second = attach(kListForm, 1, 1, kMainLine3);
  fill_list(first, {100, 200});
  fill_list(second, {-700});
  calc_all();
  EXPECT_EQ(fMA1.line2, 300);
  EXPECT_EQ(fMA1.line3, -700);
  EXPECT_EQ(form[kListForm].copyinmem, second);
  EXPECT_EQ(status_text(1, 54), std::string(54, ' ')) << "the notice is gone";
}

TEST_F(Recalc, DamagedLinksChangeNothing) {
  struct Case {
    const char* what;
    int parent_type, parent_copy, line;
  };
  const Case cases[] = {
      {"no parent type", 0, 0, kMainLine2},
      {"parent type out of range", 25, 1, kMainLine2},
      {"parent copy not in use", kListForm, 9, 0},
      {"line beyond the parent's fields", 1, 1, 250},
      {"line holds text", 1, 1, kMainLname},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctr5 = 0;
    table4& lists = form[kListForm];
    // Empties the list chain along with ctr5, so each case's list is again instance 1 and copy 1
    // and no earlier damaged link remains.
    lists.inuse = lists.firstcpy = lists.lastcpy = lists.copyinmem = 0;
    int list = attach(kListForm, c.parent_type, c.parent_copy, c.line);
    fill_list(list, {12300});
    // The main form's own computation settles first; then the damaged list must add nothing.
    calc_all();
    calc_all();
    xMA1 before = fMA1;
    calc_return(list);
    calc_all();
    // The whole main form is compared, so a total that strays into some other field is caught too.
    EXPECT_EQ(std::memcmp(&before, &fMA1, sizeof fMA1), 0);
  }
}

TEST_F(Recalc, ReturnWithoutInstancesOrOutOfRangeNumbers) {
  actforms[0].aform = 0;
  xMA1 before = fMA1;
  // The numbers are tried with no return in memory, as instance numbers and as form types;
  // negative and far too large ones must be ignored as well.
  for (int f : {-1, 0, 1, 99, 100, 1000}) {
    SCOPED_TRACE(f);
    calc_return(f);
    calc_form(f);
    calc_LIST(f);
  }
  calc_all();
  // Counts that cannot be true, above the table's size and below zero. calc_all must not follow
  // them; the fixture sets ctr5 back to 0 for the next test.
  ctr5 = 500;
  calc_all();
  ctr5 = -3;
  calc_all();
  EXPECT_EQ(std::memcmp(&before, &fMA1, sizeof fMA1), 0);
}

}  // namespace
}  // namespace de91
