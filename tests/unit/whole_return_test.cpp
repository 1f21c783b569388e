/*
 * Builds whole returns through the WholeReturn fixture and compares every form with figures that
 * can be worked out by hand. Each test starts a main form, adds and fills its schedules, settles
 * the recalculation, then checks the copies held and the fields of each form. Amounts are in
 * cents, and percentages are in hundredths of a percent, so 1448 is 14.48 %. A field that a table
 * leaves out must still hold its empty value. Some forms are added only after a first settling,
 * because they read results of the return.
 */
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "whole_return.h"

namespace de91 {
namespace {

using test::WholeReturn;

// These numbers are the cases of record_of in the fixture. 18 is absent because it is the list
// record there, which the tests reach as kListForm.
constexpr int kMA1 = 1, kMA1NR = 2, kMABD = 3, kMAF625 = 4, kMAF12 = 5, kMAE1 = 6, kMAE2 = 7;
constexpr int kMAE3 = 8, kMANTSL = 9, kMABDNR = 10, kMARDNR = 11, kMAENR1 = 12, kMAENR2 = 13;
constexpr int kMAENR3 = 14, kMANTSLNR = 15, kMAEBED = 16, kMA2210 = 17, kMAES = 19;
// The count includes the last run, the one that changes nothing, so at most three runs may change
// something. It is stricter than the eight runs after which settle gives up.
constexpr int kMostRuns = 4;

void expect_settled(int runs) {
  EXPECT_TRUE(runs >= 1 && runs <= kMostRuns) << "settled after " << runs << " runs (0: never)";
}

// Single wage earner with other income itemised, a business schedule, a deduction worksheet, a
// capital gain reduced by carried-over losses, a credit for tax paid elsewhere and next year's
// estimate fed by the overpayment.
TEST_F(WholeReturn, SingleResidentWithGainAndCredit) {
  // Must come first: it resets the global form state that add, enter and settle work on.
  start(kMA1);
  enter(kMA1, 1, {{"filstat", "1"}, {"line2", 3250000}, {"int1", 45000}, {"int2", 12050},
                  {"line13", 150000}, {"line16childsname", "AMY"}, {"amt1", 480000},
                  {"line26dep", 1}, {"line27you", "X"}, {"line51", 250000}, {"line57", 30000}});
  int list = add_list(kMA1, 1, "line10");
  enter(kListForm, list, {{"lbuffer[0]", "PRIZE"}, {"lamt[0]", 20000},
                          {"lbuffer[1]", "JURY FEE"}, {"lamt[1]", 5025}});
  // add runs while the arguments are evaluated, so the form exists and its empty values are
  // recorded before enter types anything into it.
  enter(kMAE1, add(kMAE1), {{"line1a", 100000}, {"line1b", 50000}, {"line2", -30000}});
  enter(kMAEBED, add(kMAEBED), {{"linea", 300000}, {"lineb", 50000}, {"linec", 20000},
                                {"lined", 10000}, {"linee", 5000}, {"lineg1", 40000}});
  // wlineast is typed as a positive 40000 and wlinealt as a negative 60000; both are expected as
  // negative amounts afterwards, so a loss may be typed with either sign.
  enter(kMABD, add(kMABD), {{"bline1", 200000}, {"dline1a", 50000}, {"dline2a", 80000},
                            {"dline1b", 400000}, {"dline2b", 100000}, {"dline4b", 20000},
                            {"wlineast", 40000}, {"wlinealt", -60000}});
  enter(kMAF625, add(kMAF625), {{"line1", 500000}, {"line6", 20000}});
  enter(kMAES, add(kMAES), {{"inc625", 2600000}, {"inc12", 240000}, {"line4", 20000},
                            {"line8", 100000}});
  expect_settled(settle());

  expect_copies({{kMA1, 1}, {kMABD, 1}, {kMAF625, 1}, {kMAE1, 1}, {kMAEBED, 1},
                 {kListForm, 1}, {kMAES, 1}});
  expect_form(kMA1, 1, {
      {"filstat", "1"}, {"line2", 3250000}, {"line6", 120000},
      {"line10desc", "See Statement"}, {"line10", 25025},
      {"int1", 45000}, {"int2", 12050}, {"line11a", 57050}, {"line11b", 10000},
      {"line11", 47050},
      {"line12", 3442075},  // 3250000 + 120000 + 25025 + 47050
      {"line13", 150000}, {"line16childsname", "AMY"}, {"line16", 60000},
      {"amt1", 480000}, {"line17a", 480000}, {"line17b", 240000}, {"line17", 240000},
      {"line18", 35000},
      {"line22", 485000},  // 150000 + 60000 + 240000 + 35000
      {"line23", 2957075}, {"line24", 220000}, {"line26dep", 1}, {"line26", 100000},
      {"line27you", "X"}, {"line27number", 1}, {"line27", 70000},
      {"line31a", 390000}, {"line31part", 0}, {"line31", 390000},
      {"line32", 2567075},
      {"line33", 160500},  // band midpoint 2567500 at 6.25 % is 160469.25, whole dollars
      {"line34", 142950}, {"line35", 95000}, {"line36", 237950}, {"line37", 0},
      {"line38", 237950},
      {"line39", 28500},  // band midpoint 237500 at 12 %
      {"line40", 0}, {"line41box", " "}, {"line41", 189000}, {"line42", 0},
      {"line43a", 20000}, {"line43b", 0}, {"line43abbox", "X"}, {"schftot", 20000},
      {"line43cbox", " "}, {"line43dbox", " "}, {"line43ebox", " "}, {"line43", 20000},
      {"line44", 20000}, {"line45", 169000}, {"line46", 0}, {"line50", 169000},
      {"line51", 250000}, {"line53", 0}, {"line55", 250000},
      {"line56", 81000}, {"line57", 30000}, {"line58", 51000}, {"line59a", 0},
      {"line59", 0}, {"tottax", 169000}, {"overpaid", 81000}, {"refund", 51000},
      {"owe", 0}, {"balancedue", 0}, {"penalty", 0}});
  expect_form(kListForm, list, {{"lbuffer[0]", "PRIZE"}, {"lamt[0]", 20000},
                                {"lbuffer[1]", "JURY FEE"}, {"lamt[1]", 5025},
                                {"ltot", 25025}});
  expect_form(kMAE1, 1, {{"line1a", 100000}, {"line1b", 50000}, {"line1", 150000},
                         {"line2", -30000}, {"line3", 120000}});
  expect_form(kMAEBED, 1, {
      {"linea", 300000}, {"lineb", 50000}, {"linec", 20000}, {"lined", 10000},
      {"linee", 5000}, {"linef", 215000},
      {"lineg1", 0},  // only a joint return keeps it
      {"lineg", 0}, {"lineh", 0}, {"linei", 35000}, {"linej", 35000}});
  expect_form(kMABD, 1, {
      {"bline1", 200000}, {"bline4", 200000}, {"bline7", 57050}, {"bline11", 57050},
      {"bline12", 142950}, {"bline13", 0}, {"bline14", 142950},
      {"dline1a", 50000}, {"dline1b", 400000}, {"dline2a", 80000}, {"dline2b", 100000},
      {"dline3a", -30000}, {"dline3b", 300000}, {"dline4b", 20000}, {"dline5a", -30000},
      {"dline5b", 320000}, {"dline6a", -40000}, {"dline6b", -60000},
      {"dline7a", -70000}, {"dline7b", 260000}, {"dline9a", -70000}, {"dline9b", 260000},
      {"dline10", 190000},
      {"dline11", 95000},  // half of line 10 is less than half of line 9b (130000)
      {"dline12", 95000}, {"dline13a", 0}, {"dline13b", 0},
      {"wlineast", -40000}, {"wlinealt", -60000}, {"wlinebst", 0}, {"wlineblt", 0},
      {"wlinecst", 0}, {"wlineclt", 0}, {"wlinedst", 0}, {"wlinedlt", 0}});
  expect_form(kMAF625, 1, {
      {"line1", 500000},
      {"line2", 3452075},  // 10000 excluded interest + 3442075
      {"line3", 1448}, {"line4", 160500},
      {"line5", 23240},  // 14.48 % of 160500
      {"line6", 20000}, {"line7", 20000}});
  // The estimate is 162500 + 28800 less the credit of 20000, or 171300; withholding of 100000
  // leaves 71300, a quarter of which is 17825. The 30000 applied from the overpayment is used up
  // in order: 17825 for the first instalment, 12175 for the second and nothing after that.
  expect_form(kMAES, 1, {
      {"prime", " "}, {"inc625", 2600000}, {"line1", 162500}, {"inc12", 240000},
      {"line2", 28800}, {"line3", 191300}, {"line4", 20000}, {"line5", 0}, {"line6", 20000},
      {"line7", 171300}, {"line8", 100000}, {"line9", 71300}, {"line10", 189000},
      {"line11", 71300}, {"line12", 30000},
      {"installa", 17825}, {"credita", 17825}, {"duea", 0},
      {"installb", 17825}, {"creditb", 12175}, {"dueb", 5650},  // the rest of the 30000
      {"installc", 17825}, {"creditc", 0}, {"duec", 17825},
      {"installd", 17825}, {"creditd", 0}, {"dued", 17825}});
}

// Joint return with two income schedules (one a loss), the joint deduction limit, a net capital
// loss partly used against 12 % income, and late estimated payments charged on Form M-2210.
TEST_F(WholeReturn, JointResidentWithCapitalLossAndPenalty) {
  start(kMA1);
  enter(kMA1, 1, {{"filstat", "2"}, {"line2", 6000000}, {"line3", 500000}, {"int1", 150000},
                  {"line13", 250000}, {"line14", 100000}, {"line19", 40000}, {"line26dep", 2},
                  {"line27you", "X"}, {"line27spouse", "X"}, {"line29spouse", "X"},
                  {"line43c", 5000}, {"line46youbox", "Y"}, {"line51", 200000},
                  {"refundapplied", 10000}, {"estpay1", 20000}, {"estpay2", 20000},
                  {"estpay3", 20000}});
  enter(kMAE2, add(kMAE2), {{"line1", 900000}, {"line2", 100000}, {"line4", 300000},
                            {"line5", 200000}});
  enter(kMAE3, add(kMAE3), {{"line1", 400000}, {"line2", 50000}, {"line4", 100000},
                            {"line6", 300000}, {"line7", 150000}});
  // Line g1 is typed above the joint limit, so line g must stop at 80000 although line f would
  // allow 250000.
  enter(kMAEBED, add(kMAEBED), {{"linea", 400000}, {"lineb", 100000}, {"linec", 30000},
                                {"lined", 20000}, {"lineg1", 100000}});
  // The carried-over long-term loss of 120000 exceeds the long-term gain of 50000, so both columns
  // end negative.
  enter(kMABD, add(kMABD), {{"bline1", 300000}, {"dline1a", 100000}, {"dline2a", 160000},
                            {"dline1b", 200000}, {"dline2b", 150000},
                            {"wlinealt", -120000}});
  // Settles the tax first; the next form is computed from it.
  expect_settled(settle());
  // Added once the return shows its tax: an M-2210 first computed on a return without tax would
  // mark the small-tax exception for good.
  enter(kMA2210, add(kMA2210), {{"line5", 300000}, {"dt1", "04-15-91"}, {"dt2", "07-20-91"},
                                {"dt3", "09-15-91"}});
  // The second settling brings the penalty of the new form back into the main form, where it
  // raises the balance due.
  expect_settled(settle());

  expect_copies({{kMA1, 1}, {kMABD, 1}, {kMAE2, 1}, {kMAE3, 1}, {kMAEBED, 1}, {kMA2210, 1}});
  expect_form(kMA1, 1, {
      {"filstat", "2"}, {"line2", 6000000}, {"line3", 500000}, {"line7", 500000},
      {"line8", -100000}, {"int1", 150000}, {"line11a", 150000}, {"line11b", 20000},
      {"line11", 130000},
      {"line12", 7030000},  // 6000000 + 500000 + 500000 - 100000 + 130000
      {"line13", 200000},   // typed 250000, capped
      {"line14", 100000}, {"line16", 0}, {"line17a", 0}, {"line17b", 0}, {"line17", 0},
      {"line18", 130000}, {"line19", 40000},
      {"line22", 470000}, {"line23", 6560000}, {"line24", 0}, {"line25", 440000},
      {"line26dep", 2}, {"line26", 200000}, {"line27you", "X"}, {"line27spouse", "X"},
      {"line27number", 2}, {"line27", 140000}, {"line29spouse", "X"}, {"line29number", 1},
      {"line29", 220000}, {"line31a", 1000000}, {"line31part", 0}, {"line31", 1000000},
      {"line32", 5560000},
      {"line33", 347700},  // 5562500 at 6.25 % is 347656.25, whole dollars
      {"line34", 50000}, {"line35", 0}, {"line36", 50000}, {"line37", 0}, {"line38", 50000},
      {"line39", 6300},  // 52500 at 12 %
      {"line40", 0}, {"line41box", " "}, {"line41", 354000}, {"line42", 0},
      {"line43a", 0}, {"line43b", 0}, {"line43abbox", " "}, {"schftot", 0},
      {"line43cbox", "X"}, {"line43c", 5000}, {"line43dbox", " "}, {"line43ebox", " "},
      {"line43", 5000}, {"line44", 5000}, {"line45", 349000},
      {"line46youbox", "X"}, {"line46", 100}, {"line50", 349100},
      {"line51", 200000}, {"refundapplied", 10000}, {"estpay1", 20000}, {"estpay2", 20000},
      {"estpay3", 20000}, {"line53", 60000}, {"line55", 270000},
      {"line56", 0}, {"line57", 0}, {"line58", 0}, {"line59a", 79100},
      {"line59dbox", " "}, {"line59d", 165}, {"line59", 79265},
      {"tottax", 349000}, {"overpaid", 0}, {"refund", 0}, {"owe", 79100},
      {"balancedue", 79265}, {"penalty", 165}});
  expect_form(kMAE2, 1, {{"line1", 900000}, {"line2", 100000}, {"line3", 1000000},
                         {"line4", 300000}, {"line5", 200000}, {"line6", 500000},
                         {"line7", 500000}});
  expect_form(kMAE3, 1, {{"line1", 400000}, {"line2", 50000}, {"line3", 450000},
                         {"line4", 100000}, {"line5", 350000}, {"line6", 300000},
                         {"line7", 150000}, {"line8", 450000}, {"line9", -100000}});
  expect_form(kMAEBED, 1, {{"linea", 400000}, {"lineb", 100000}, {"linec", 30000},
                           {"lined", 20000}, {"linef", 250000}, {"lineg1", 100000},
                           {"lineg", 80000}, {"lineh", 80000}, {"linei", 50000},
                           {"linej", 130000}});
  expect_form(kMABD, 1, {
      {"bline1", 300000}, {"bline4", 300000}, {"bline7", 150000}, {"bline11", 150000},
      {"bline12", 150000},
      {"bline13", 100000},  // 60000 short-term, then long-term up to the yearly 100000
      {"bline14", 50000},
      {"dline1a", 100000}, {"dline1b", 200000}, {"dline2a", 160000}, {"dline2b", 150000},
      {"dline3a", -60000}, {"dline3b", 50000}, {"dline5a", -60000}, {"dline5b", 50000},
      {"dline6a", 0}, {"dline6b", -120000}, {"dline7a", -60000}, {"dline7b", -70000},
      {"dline8a", 0}, {"dline8b", 0}, {"dline9a", 0}, {"dline9b", 0}, {"dline10", 0},
      {"dline11", 0}, {"dline12", 0}, {"dline13a", 0}, {"dline13b", -30000},
      {"wlineast", 0}, {"wlinealt", -120000}, {"wlinebst", -60000}, {"wlineblt", -70000},
      {"wlinecst", -60000}, {"wlineclt", -40000}, {"wlinedst", 0}, {"wlinedlt", -30000}});
  expect_form(kMA2210, 1, {
      {"withheldevenly", "Y"}, {"earnedevenly", "Y"},
      {"withheld1", 50000}, {"withheld2", 50000}, {"withheld3", 50000}, {"withheld4", 50000},
      {"refund", 10000}, {"estpay1", 20000}, {"dt1", "04-15-91"}, {"estpay2", 20000},
      {"dt2", "07-20-91"}, {"estpay3", 20000}, {"dt3", "09-15-91"}, {"estpay4", 0},
      {"amtfiling", 79000},  // the earlier tax 349000 less the payments 270000
      {"datefiled", "04-15-92"},
      {"line1", 354000}, {"line2", 5000}, {"line3", 349000}, {"line4", 279200},
      {"line5", 300000}, {"line6", 279200},
      {"line7a", 69800}, {"line7b", 69800}, {"line7c", 69800}, {"line7d", 69800},
      {"line8a", 80000},  // the April payment and withholding with the applied refund
      {"line8b", 50000},
      {"line8c", 90000},  // the July payment falls in the September period
      {"line8d", 50000},
      {"line9b", 10200}, {"line9c", 0}, {"line9d", 20200},
      {"line10a", 80000}, {"line10b", 60200}, {"line10c", 90000}, {"line10d", 70200},
      {"line11a", 10200}, {"line11b", 0}, {"line11c", 20200}, {"line11d", 400},
      {"line12a", 0}, {"line12b", 9600}, {"line12c", 0}, {"line12d", 0},
      {"line13adate", "04-15-91"}, {"line13bdate", "07-20-91"}, {"line13cdate", "09-15-91"},
      {"line13ddate", "04-15-92"},  // the rest is paid with the return
      {"line14a", 0}, {"line14b", 35}, {"line14c", 0},
      {"line14d", 91},  // 01-15-92 to 04-15-92 with February 29
      {"line15a", 0},
      {"line15b", 165},  // 9600 x 35 days x 18 % / 365
      {"line15c", 0}, {"line15d", 0}, {"line16", 165}});
}

// Part-year resident below the no-tax-status limit: the worksheet is added and stays, and an
// override keeps a typed rent deduction.
TEST_F(WholeReturn, PartYearResidentWithNoTaxStatus) {
  start(kMA1);
  enter(kMA1, 1, {{"filstat", "1"}, {"line2", 700000}, {"int1", 8000}, {"amt1", 300000},
                  {"line16childsname", "TOM"}, {"line17", 100000}, {"line31daysres", 200},
                  {"line46youbox", "X"}, {"line46spousebox", "X"}, {"line51", 30000}});
  mark(kMA1, 1, "line17");
  expect_settled(settle());

  // The test never adds the worksheet itself, so its copy here shows that the calculation did.
  expect_copies({{kMA1, 1}, {kMANTSL, 1}});
  expect_form(kMA1, 1, {
      {"filstat", "1"}, {"line2", 700000}, {"int1", 8000}, {"line11a", 8000},
      {"line11b", 10000}, {"line11", 0}, {"line12", 700000}, {"line16childsname", "TOM"},
      {"line16", 32874},  // 54.79 % of 60000
      {"amt1", 300000}, {"line17a", 300000}, {"line17b", 150000},
      {"line17", 100000},  // marked: the typed value stands
      {"line22", 132874}, {"line23", 567126}, {"line24", 220000}, {"line31a", 220000},
      {"line31daysres", 200},
      {"line31part", 5479},  // 200 of 365 days
      {"line31", 120538},
      {"line32", 446588},
      {"line33", 28000},  // 447500 at 6.25 % is 27968.75, whole dollars
      {"line34", 0}, {"line35", 0}, {"line36", 0}, {"line37", 0}, {"line38", 0},
      {"line39", 0},
      {"line40", 708000},  // the worksheet's income
      {"line41box", "X"}, {"line41", 0}, {"line42", 0}, {"line43abbox", " "},
      {"line43cbox", " "}, {"line43dbox", " "}, {"line43ebox", " "}, {"line43", 0},
      {"line44", 0}, {"line45", 0}, {"line46youbox", "X"}, {"line46spousebox", "X"},
      {"line46", 200}, {"line50", 200}, {"line51", 30000}, {"line55", 30000},
      {"line56", 29800}, {"line57", 0}, {"line58", 29800}, {"line59a", 0}, {"line59", 0},
      {"tottax", 0}, {"overpaid", 29800}, {"refund", 29800}, {"owe", 0},
      {"balancedue", 0}, {"penalty", 0}});
  expect_form(kMANTSL, 1, {
      {"line1", 700000}, {"line2", 0}, {"line3", 700000},
      {"line4", 8000},  // the interest, below its exclusion
      {"line5", 0}, {"line6", 0}, {"line7", 708000}, {"line8", 0}, {"line9", 0},
      {"line10", 0}, {"line11", 0}, {"line12", 0}, {"dummy", " "}});
}

// Non-resident with income prorated on line 13, a schedule of Massachusetts income, a capital
// gain, the rent worksheet, deductions and exemptions prorated by line 14g, and next year's
// estimate primed from the return.
TEST_F(WholeReturn, NonResidentWithProrationAndPrimedEstimate) {
  start(kMA1NR);
  enter(kMA1NR, 1, {{"state", "ny"}, {"filstat", "1"}, {"line2", 1000000}, {"line11a", 40000},
                    {"line13a", 3000000}, {"line13b", 1000000}, {"line13f1", 400000},
                    {"line13f2", 200000}, {"line14e", 820000}, {"line15", 50000},
                    {"line17a", 600000}, {"line18childsname", "BOB"}, {"line20a", 100000},
                    {"line22", 10000}, {"line28you", "X"}, {"line50", 120000},
                    {"estpay1", 10000}, {"estpay2", 10000}, {"estpay3", 10000},
                    {"estpay4", 10000}});
  enter(kMAENR1, add(kMAENR1), {{"line1", 2500000}, {"line2", 300000}});
  enter(kMABDNR, add(kMABDNR), {{"bline1", 100000}, {"dline1a", 50000}, {"dline2a", 20000},
                                {"dline1b", 300000}, {"dline2b", 100000}});
  enter(kMARDNR, add(kMARDNR), {{"line1yesbox", " "}, {"line1nobox", " "}, {"line5", 600000}});
  // The estimate is added but not primed yet, so the first settling finishes the return it will
  // copy from.
  add(kMAES);
  expect_settled(settle());
  // Priming copies the taxable amounts of the settled return into the estimate. The mark is used
  // up: it is blank again in the expected values.
  enter(kMAES, 1, {{"prime", "X"}});
  expect_settled(settle());

  expect_copies({{kMA1NR, 1}, {kMABDNR, 1}, {kMARDNR, 1}, {kMAENR1, 1}, {kMAES, 1}});
  expect_form(kMA1NR, 1, {
      {"state", "NY"}, {"filstat", "1"},
      {"line2", 1000000},  // not part of line 12
      {"line3", 100000}, {"line6", 50000}, {"line9", 2800000},
      {"line11a", 40000}, {"line11b", 10000}, {"line11", 30000},
      {"line12", 2980000},
      {"line13a", 3000000}, {"line13b", 1000000}, {"line13c", 4000000},
      {"line13e", 2500},  // a quarter
      {"line13f1", 400000}, {"line13f2", 200000}, {"line13f", 600000},
      {"line13g1", 100000}, {"line13g2", 50000}, {"line13g", 150000},
      {"line14a", 2980000}, {"line14b", 10000}, {"line14c", 190000}, {"line14d", 3180000},
      {"line14e", 820000}, {"line14f", 4000000},
      {"line14g", 2050},  // 820000 of 4000000
      {"line15", 50000}, {"line16", 0}, {"line17a", 600000},
      {"line17", 123000},       // 20.5 % of 600000
      {"line18childsname", ""}, // emptied because line 17 is claimed
      {"line18", 0}, {"line19", 0}, {"line20a", 100000}, {"line20", 20500},
      {"line21", 250000}, {"line22", 10000},
      {"line23", 453500},  // 50000 + 123000 + 20500 + 250000 + 10000
      {"line24", 2526500}, {"line25", 220000}, {"line26", 0}, {"line27dep", 0},
      {"line27", 0}, {"line28you", "X"}, {"line28number", 1}, {"line28", 70000},
      {"line29", 0}, {"line30ablindbox", " "}, {"line30anumber", 0}, {"line30a", 0},
      {"line30badoptbox", " "}, {"line30b", 0}, {"line30", 0}, {"line31a", 290000},
      {"line31", 59450},  // 20.5 % of 290000
      {"line32", 2467050},
      {"line33", 154200},  // 2467500 at 6.25 % is 154218.75, whole dollars
      {"line34", 60000}, {"line35", 130000}, {"line36", 190000}, {"line37", 0},
      {"line38", 190000},
      {"line39", 23100},  // 192500 at 12 %
      {"line40", 0}, {"line41box", " "}, {"line41", 177300}, {"line42", 0}, {"line43", 0},
      {"line44", 0}, {"line45", 177300}, {"line49", 177300}, {"line50", 120000},
      {"estpay1", 10000}, {"estpay2", 10000}, {"estpay3", 10000}, {"estpay4", 10000},
      {"line52", 40000}, {"line54", 160000}, {"line55", 0}, {"line56", 0}, {"line57", 0},
      {"line58a", 17300}, {"line58", 17300},
      {"tottax", 177300}, {"overpaid", 0}, {"refund", 0}, {"owe", 17300},
      {"balancedue", 17300}, {"penalty", 0}});
  // read_fields drops trailing blanks, so "" in the table would also match a field full of blanks.
  // This checks that the field itself starts with its terminator.
  EXPECT_EQ(fMA1.line18childsname[0], '\0');
  expect_form(kMAENR1, 1, {{"line1", 2500000}, {"line2", 300000}, {"line3", 2800000}});
  expect_form(kMABDNR, 1, {
      {"bline1", 100000}, {"bline4", 100000}, {"bline7", 40000}, {"bline11", 40000},
      {"bline12", 60000}, {"bline13", 0}, {"bline14", 60000},
      {"dline1a", 50000}, {"dline1b", 300000}, {"dline2a", 20000}, {"dline2b", 100000},
      {"dline3a", 30000}, {"dline3b", 200000}, {"dline5a", 30000}, {"dline5b", 200000},
      {"dline7a", 30000}, {"dline7b", 200000}, {"dline9a", 30000}, {"dline9b", 200000},
      {"dline10", 230000},
      {"dline11", 100000},  // half of line 9b is less than half of line 10 (115000)
      {"dline12", 130000}});
  expect_form(kMARDNR, 1, {{"line1yesbox", "X"}, {"line1nobox", " "}, {"line5", 600000},
                           {"line6", 300000}, {"line7", 250000}});
  expect_form(kMAES, 1, {
      {"prime", " "}, {"inc625", 2467050},
      {"line1", 154191},  // 6.25 % of 2467050
      {"inc12", 190000}, {"line2", 22800}, {"line3", 176991}, {"line4", 0}, {"line5", 0},
      {"line6", 0}, {"line7", 176991}, {"line8", 120000}, {"line9", 56991},
      {"line10", 177300}, {"line11", 56991}, {"line12", 0},
      {"installa", 14247}, {"credita", 0}, {"duea", 14247},
      {"installb", 14247}, {"creditb", 0}, {"dueb", 14247},
      {"installc", 14247}, {"creditc", 0}, {"duec", 14247},
      {"installd", 14250}, {"creditd", 0}, {"dued", 14250}});
}

// Joint Form 1-NR just above the no-tax-status limit: the limited-income credit needs the tax
// of the run before, so the worksheet comes, goes and comes back before the return settles; the
// small tax left is an exception on Form M-2210, and a penalty typed on line 58b comes out of
// the refund.
TEST_F(WholeReturn, JointNonResidentWithLimitedIncomeCredit) {
  start(kMA1NR);
  enter(kMA1NR, 1, {{"state", "ct"}, {"filstat", "2"}, {"line4", 300000}, {"line11a", 30000},
                    {"line13a", 1500000}, {"line13b", 500000}, {"line13f1", 200000},
                    {"line14e", 600000}, {"line18childsname", "KIM"}, {"line27dep", 1},
                    {"line30ayou", "X"}, {"line30aspouse", "X"}, {"line50", 20000},
                    {"line58b", 1000}});
  enter(kMAENR2, add(kMAENR2), {{"line1", 600000}, {"line4", 150000}, {"line5", 50000}});
  enter(kMAENR3, add(kMAENR3), {{"line1", 100000}, {"line2", 20000}, {"line4", 10000},
                                {"line6", 200000}});
  enter(kMAEBED, add(kMAEBED), {{"linea", 200000}, {"lineb", 20000}, {"linec", 10000},
                                {"lineg1", 50000}});
  enter(kMARDNR, add(kMARDNR), {{"line1nobox", "X"}});
  // The credit reads the tax of the run before: the worksheet is added and dropped on the first
  // run, added for good on the second, and the third changes nothing.
  EXPECT_EQ(settle(), 3);
  // With "N" the typed withholding amounts stand without a mark. Only the fourth is left open, and
  // it must come out as the rest: 20000 - 8000 - 4000 - 4000 = 4000.
  enter(kMA2210, add(kMA2210), {{"withheldevenly", "N"}, {"withheld1", 8000},
                                {"withheld2", 4000}, {"withheld3", 4000}, {"line5", 10000}});
  expect_settled(settle());

  // The limited-income worksheet is in the list although the test does not add it; it must still
  // be there after the second settling.
  expect_copies({{kMA1NR, 1}, {kMARDNR, 1}, {kMAENR2, 1}, {kMAENR3, 1}, {kMANTSLNR, 1},
                 {kMAEBED, 1}, {kMA2210, 1}});
  expect_form(kMA1NR, 1, {
      {"state", "CT"}, {"filstat", "2"}, {"line3", 50000}, {"line4", 300000}, {"line6", 0},
      {"line7", 400000}, {"line8", -90000}, {"line11a", 30000}, {"line11b", 20000},
      {"line11", 10000},
      {"line12", 670000},  // 50000 + 300000 + 400000 - 90000 + 10000
      {"line13a", 1500000}, {"line13b", 500000}, {"line13c", 2000000}, {"line13e", 2500},
      {"line13f1", 200000}, {"line13f2", 0}, {"line13f", 200000}, {"line13g1", 50000},
      {"line13g2", 0}, {"line13g", 50000},
      {"line14a", 670000}, {"line14b", 20000}, {"line14c", 0}, {"line14d", 690000},
      {"line14e", 600000}, {"line14f", 1290000},
      {"line14g", 4651},  // 600000 of 1290000
      {"line15", 0}, {"line16", 0}, {"line17a", 0}, {"line17", 0},
      {"line18childsname", "KIM"},
      {"line18", 27906},  // 46.51 % of 60000
      {"line19", 60000}, {"line20a", 0}, {"line20", 0}, {"line21", 0}, {"line22", 0},
      {"line23", 87906}, {"line24", 582094}, {"line25", 0}, {"line26", 440000},
      {"line27dep", 1}, {"line27", 100000}, {"line28number", 0}, {"line28", 0},
      {"line29", 0}, {"line30ablindbox", "X"}, {"line30ayou", "X"}, {"line30aspouse", "X"},
      {"line30anumber", 2}, {"line30a", 440000}, {"line30badoptbox", " "}, {"line30b", 0},
      {"line30", 440000}, {"line31a", 980000},
      {"line31", 455798},  // 46.51 % of 980000
      {"line32", 126296},
      {"line33", 8000},  // 127500 at 6.25 % is 7968.75, whole dollars
      {"line34", 0}, {"line35", 0}, {"line36", 0}, {"line37", 0}, {"line38", 0},
      {"line39", 0}, {"line40", 0}, {"line41box", " "}, {"line41", 8000},
      {"line42", 5000}, {"line43", 0}, {"line44", 0}, {"line45", 3000}, {"line46", 0},
      {"line49", 3000}, {"line50", 20000}, {"line52", 0}, {"line54", 20000},
      {"line55", 17000}, {"line56", 0},
      {"line57", 16000},  // the refund less the penalty of line 58b
      {"line58a", 0}, {"line58b", 1000}, {"line58dbox", "X"}, {"line58d", 0}, {"line58", 0},
      {"tottax", 3000}, {"overpaid", 17000}, {"refund", 16000}, {"owe", 0},
      {"balancedue", 0}, {"penalty", 1000}});
  expect_form(kMAENR2, 1, {{"line1", 600000}, {"line3", 600000}, {"line4", 150000},
                           {"line5", 50000}, {"line6", 200000}, {"line7", 400000}});
  expect_form(kMAENR3, 1, {{"line1", 100000}, {"line2", 20000}, {"line3", 120000},
                           {"line4", 10000}, {"line5", 110000}, {"line6", 200000},
                           {"line7", 0}, {"line8", 200000}, {"line9", -90000}});
  expect_form(kMAEBED, 1, {{"linea", 200000}, {"lineb", 20000}, {"linec", 10000},
                           {"linef", 170000}, {"lineg1", 50000}, {"lineg", 50000},
                           {"lineh", 50000}, {"linei", 10000}, {"linej", 60000}});
  // With the no box crossed and no rent typed, the deduction is 0 and the yes box stays blank.
  expect_form(kMARDNR, 1, {{"line1yesbox", " "}, {"line1nobox", "X"}, {"line5", 0},
                           {"line6", 0}, {"line7", 0}});
  expect_form(kMANTSLNR, 1, {
      {"line1", 1290000}, {"line2", 60000}, {"line3", 1230000}, {"line4", 0},
      {"line5", 1230000}, {"line6", 1200000}, {"line7", 30000},
      {"line8", 8000},  // line 41 of the run before
      {"line9", 3000}, {"line10", 5000}, {"dummy", " "}});
  expect_form(kMA2210, 1, {
      {"withheldevenly", "N"}, {"earnedevenly", "Y"},
      {"exc1", "X"},  // 3000 tax less 20000 withheld is under 20000
      {"withheld1", 8000}, {"withheld2", 4000}, {"withheld3", 4000}, {"withheld4", 4000},
      {"refund", 0}, {"amtfiling", 0}, {"datefiled", "04-15-92"},
      {"line1", 8000}, {"line2", 5000}, {"line3", 3000}, {"line4", 2400},
      {"line5", 10000}, {"line13adate", ""}, {"line13bdate", ""}, {"line13cdate", ""},
      {"line13ddate", ""}});
}

// Married filing separately in whole dollars: itemised income on a schedule line, a marked
// statement on excess interest, the 12 % credit worksheet, an M-2210 with a typed first-period
// withholding and typed dates of payment, penalties above the refund, and next year's estimate
// primed from the return.
TEST_F(WholeReturn, SeparateReturnInWholeDollars) {
  // The fixture begins with 'N'. Switching before anything is computed makes the results go to
  // multiples of 100, as when 150050 becomes 150100.
  whole_dol = 'Y';
  start(kMA1);
  enter(kMA1, 1, {{"filstat", "3"}, {"line2", 2000000}, {"int1", 20000}, {"excessint", 5000},
                  {"line16childsname", "SAM"}, {"line16", 30000}, {"amt1", 300100},
                  {"line34", 400000}, {"line43d", 1000}, {"line48", 2000}, {"line51", 100000},
                  {"estpay1", 15000}, {"estpay2", 15000}, {"estpay3", 15000},
                  {"estpay4", 15000}, {"line57", 10000}, {"line59c", 5000}});
  mark(kMA1, 1, "excessint");
  // The schedule has to exist before a list can be attached to one of its lines.
  add(kMAE1);
  int list = add_list(kMAE1, 1, "line1a");
  enter(kListForm, list, {{"lamt[0]", 60000}, {"lamt[1]", 15000}});
  enter(kMAF12, add(kMAF12), {{"line1", 100000}, {"line6", 10000}});
  // Gives the next two forms a finished tax to read: the penalty form takes its required payments
  // from it, and the estimate is primed with its amounts.
  expect_settled(settle());
  enter(kMA2210, add(kMA2210), {{"withheld1", 10000}, {"dt1", "05-01-91"}, {"dt2", "06-15-91"},
                                {"dt3", "10-01-91"}, {"dt4", "01-10-92"},
                                {"datefiled", "05-15-92"}, {"line5", 200000},
                                {"line13adate", "05-15-91"}});
  // Keeps the first period at 10000 instead of a quarter of the 100000 withheld; the later periods
  // have to make up the difference.
  mark(kMA2210, 1, "withheld1");
  // A marked date tells the calculation to leave the payment dates alone, so the three that were
  // not typed stay blank.
  mark(kMA2210, 1, "line13adate");
  enter(kMAES, add(kMAES), {{"prime", "X"}, {"line5", 100}});
  expect_settled(settle());

  expect_copies({{kMA1, 1}, {kMAF12, 1}, {kMAE1, 1}, {kMA2210, 1}, {kListForm, 1},
                 {kMAES, 1}});
  expect_form(kMA1, 1, {
      {"filstat", "3"}, {"line2", 2000000}, {"line6", 75000}, {"int1", 20000},
      {"line11stmt", "See Statement"}, {"excessint", 5000}, {"line11a", 25000},
      {"line11b", 10000}, {"line11", 15000}, {"line12", 2090000},
      {"line16childsname", "SAM"},
      {"line16", 30000},  // kept as typed on a separate return
      {"amt1", 300100}, {"line17a", 300100},
      {"line17b", 150100},  // 150050 to whole dollars
      {"line17", 125000},   // the separate return's cap
      {"line22", 155000}, {"line23", 1935000}, {"line24", 220000}, {"line31a", 220000},
      {"line31part", 0}, {"line31", 220000}, {"line32", 1715000},
      {"line33", 107300},  // 1717500 at 6.25 % is 107343.75, whole dollars
      {"line34", 400000}, {"line35", 0}, {"line36", 400000},
      {"line37", 0},  // never on a separate return
      {"line38", 400000}, {"line39", 48300}, {"line40", 0}, {"line41box", " "},
      {"line41", 155600}, {"line42", 0}, {"line43a", 0}, {"line43b", 10000},
      {"line43abbox", "X"}, {"schftot", 10000}, {"line43cbox", " "}, {"line43dbox", "X"},
      {"line43d", 1000}, {"line43ebox", " "}, {"line43", 11000}, {"line44", 11000},
      {"line45", 144600}, {"line46", 0}, {"line48", 2000}, {"line50", 146600},
      {"line51", 100000}, {"estpay1", 15000}, {"estpay2", 15000}, {"estpay3", 15000},
      {"estpay4", 15000}, {"line53", 60000}, {"line55", 160000},
      {"line56", 13400}, {"line57", 10000},
      {"line58", 0},  // the 3400 refund does not cover the 5300 of penalties
      {"line59a", 0}, {"line59c", 5000}, {"line59dbox", " "}, {"line59d", 300},
      {"line59", 1900}, {"tottax", 144600}, {"overpaid", 13400}, {"refund", 0},
      {"owe", 0}, {"balancedue", 1900}, {"penalty", 5300}});
  expect_form(kMAE1, 1, {{"line1a", 75000}, {"line1", 75000}, {"line3", 75000}});
  expect_form(kListForm, list, {{"lamt[0]", 60000}, {"lamt[1]", 15000}, {"ltot", 75000}});
  expect_form(kMAF12, 1, {
      {"line1", 100000}, {"line2", 400000}, {"line3", 2500}, {"line4", 48300},
      {"line5", 12100},  // a quarter of 48300 is 12075, whole dollars
      {"line6", 10000}, {"line7", 10000}});
  expect_form(kMA2210, 1, {
      {"withheldevenly", "Y"}, {"earnedevenly", "Y"},
      {"withheld1", 10000},  // marked
      {"withheld2", 25000}, {"withheld3", 25000}, {"withheld4", 40000}, {"refund", 0},
      {"estpay1", 15000}, {"dt1", "05-01-91"}, {"estpay2", 15000}, {"dt2", "06-15-91"},
      {"estpay3", 15000}, {"dt3", "10-01-91"}, {"estpay4", 15000}, {"dt4", "01-10-92"},
      {"amtfiling", 0}, {"datefiled", "05-15-92"},
      {"line1", 155600}, {"line2", 11000}, {"line3", 144600},
      {"line4", 115700},  // 80 % is 115680, whole dollars
      {"line5", 200000}, {"line6", 115700},
      {"line7a", 28900}, {"line7b", 28900}, {"line7c", 28900},  // 28925 to whole dollars
      {"line7d", 29000},
      {"line8a", 10000},
      {"line8b", 55000},  // the May and both June payments
      {"line8c", 25000},
      {"line8d", 70000},
      {"line9b", 0}, {"line9c", 26100}, {"line9d", 22200},
      {"line10a", 10000}, {"line10b", 55000}, {"line10c", 51100}, {"line10d", 92200},
      {"line11a", 0}, {"line11b", 26100}, {"line11c", 22200}, {"line11d", 63200},
      {"line12a", 18900}, {"line12b", 0}, {"line12c", 0}, {"line12d", 0},
      {"line13adate", "05-15-91"},  // marked: the typed dates stand, blank ones count no days
      {"line13bdate", ""}, {"line13cdate", ""}, {"line13ddate", ""},
      {"line14a", 30}, {"line14b", 0}, {"line14c", 0}, {"line14d", 0},
      {"line15a", 300},  // 18900 x 30 days x 18 % / 365 is 279, whole dollars
      {"line15b", 0}, {"line15c", 0}, {"line15d", 0}, {"line16", 300}});
  expect_form(kMAES, 1, {
      {"prime", " "}, {"inc625", 1715000},
      {"line1", 107200},  // 107187.5 to whole dollars
      {"inc12", 400000}, {"line2", 48000}, {"line3", 155200}, {"line4", 0}, {"line5", 100},
      {"line6", 100}, {"line7", 155100}, {"line8", 100000}, {"line9", 55100},
      {"line10", 155600}, {"line11", 55100},
      {"line12", 10000},
      {"installa", 13800}, {"credita", 10000}, {"duea", 3800},  // 13775 to whole dollars
      {"installb", 13800}, {"creditb", 0}, {"dueb", 13800},
      {"installc", 13800}, {"creditc", 0}, {"duec", 13800},
      {"installd", 13700}, {"creditd", 0}, {"dued", 13700}});
}

}  // namespace
}  // namespace de91
