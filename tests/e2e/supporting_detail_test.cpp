// Supporting detail in the real program: a LIST behind a Form 1 line, deleting it, the review
// list and the copy list.
#include <gtest/gtest.h>

#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

// A new Form 1 return; page 2 starts with line 2, which takes an itemised list. A return
// without tax holds the no-tax-status worksheet, listed between Form 1 and the lists.
constexpr const char* kLine2 = "11<PgDn>";
// Opens a LIST on line 2 and types two items: 100 and 50.
constexpr const char* kTwoItems = "<F6>Wages<Tab>ACME<Tab>100<Tab><dump>BETA<Tab>50<Tab><dump>";

RunResult run_de91(const std::string& script) {
  TempDrive c;
  RunOptions o;
  o.drive_c = c.root();
  return run_script(script, o);
}

TEST(SupportingDetail, AListBehindALineTotalsItsItemsIntoTheLine) {
  RunResult r = run_de91(std::string(kLine2) + kTwoItems + "<Esc><dump>");
  ASSERT_GE(r.dumps.size(), 3u) << r.errors;
  const Screen& first = r.dump(1);
  EXPECT_TRUE(first.contains("Form 1 Resident Return 1991 Line 2")) << first.text();
  EXPECT_NE(first.row(4).find("100.00"), std::string::npos) << "the total at once: " << first.row(4);
  EXPECT_NE(r.dump(2).row(4).find("150.00"), std::string::npos) << r.dump(2).row(4);
  const Screen& back = r.dump(3);
  EXPECT_NE(back.row(5).find(" 2 Wages"), std::string::npos) << back.row(5);
  EXPECT_EQ(back.row(5).substr(64, 1), "*") << back.row(5);
  EXPECT_NE(back.row(5).find("150.00"), std::string::npos) << back.row(5);
  EXPECT_FALSE(back.contains("OK to quit without saving")) << "leaving a supporting form never asks";
}

TEST(SupportingDetail, AListTotalBeyondTheLimitIsHeldThereOnTheListAndTheLine) {
  RunResult r = run_de91(std::string(kLine2) +
                         "<F6>Wages<Tab>ACME<Tab>20000000<Tab>BETA<Tab>20000000<Tab><dump><Esc><dump>");
  ASSERT_GE(r.dumps.size(), 2u) << r.errors;
  EXPECT_NE(r.dump(1).row(4).find("21474836.47"), std::string::npos) << r.dump(1).row(4);
  const Screen& back = r.dump(2);
  EXPECT_NE(back.row(5).find("21474836.47"), std::string::npos) << back.row(5);
  EXPECT_NE(back.row(24).find("Amount beyond 21,474,836.47: held at that limit"),
            std::string::npos)
      << back.row(24);
}

TEST(SupportingDetail, TheFormsListAddsAScheduleOnceAndOpensItAgain) {
  RunResult r = run_de91("11<F8><Down><Down><Enter><dump><Esc><Esc><F8><Down><Down><Enter><dump>"
                         "<Esc><Esc><Alt-R><dump>");
  ASSERT_GE(r.dumps.size(), 3u) << r.errors;
  for (int d : {1, 2})
    EXPECT_NE(r.dump(d).row(24).find("PG  1 of  3"), std::string::npos) << r.dump(d).text();
  const Screen& review = r.dump(3);
  int rows = 0;
  for (int row = 3; row <= 22; ++row)
    if (review.row(row).find("Schedules B and D") != std::string::npos) ++rows;
  EXPECT_EQ(rows, 1) << "one instance of the schedule\n" << review.text();
}

TEST(SupportingDetail, DeletingTheListClearsTheMarkAndTheLine) {
  RunResult r = run_de91(std::string(kLine2) + kTwoItems + "<Esc><Alt-D><dump><Down><Down>+<Enter>y<dump>");
  ASSERT_GE(r.dumps.size(), 4u) << r.errors;
  EXPECT_TRUE(r.dump(3).contains("Supporting Detail List")) << r.dump(3).text();
  const Screen& after = r.dump(4);
  EXPECT_NE(after.row(5).find(" 2 Wages"), std::string::npos) << after.text();
  EXPECT_EQ(after.row(5).substr(64, 1), " ") << after.row(5);
  EXPECT_EQ(after.row(5).find("150.00"), std::string::npos) << after.row(5);
}

TEST(SupportingDetail, AFormWhoseNumberADeletionMovedIsLeft) {
  // Lists on lines 2 and 3; from inside the second, the first is deleted, which moves the
  // second's instance number: its form handler leaves instead of editing under the old number.
  RunResult r = run_de91(std::string(kLine2) + kTwoItems + "<Esc><Down><F6>Pensions<Tab>X<Tab>5<Tab>" +
                         "<Alt-D><Down><Down>+<Enter>y<dump>");
  ASSERT_GE(r.dumps.size(), 3u) << r.errors;
  const Screen& s = r.dump(3);
  EXPECT_NE(s.row(1).find("Form 1 Resident Return 1991"), std::string::npos) << s.text();
  EXPECT_EQ(s.row(5).substr(64, 1), " ") << s.row(5);
  EXPECT_EQ(s.row(6).substr(64, 1), "*") << s.row(6);
  EXPECT_NE(s.row(6).find("5.00"), std::string::npos) << s.row(6);
}

TEST(SupportingDetail, ADeletionNeverSwitchesTheListBeingEdited) {
  // Lists on lines 2, 3 and 5 (copies 1, 2 and 3). Deleting the first moves the other two down
  // by one: the list of line 5 then holds the number and copy that the list of line 3 had.
  const std::string three_lists = std::string(kLine2) +
                                  "<F6>Wages<Tab>A<Tab>1<Tab><Esc><Down><F6>Pensions<Tab>B<Tab>2<Tab>"
                                  "<Esc><Down><Down><F6>Business<Tab>C<Tab>3<Tab><Esc>";
  struct Case {
    const char* keys;   // from Form 1 page 2, the cursor on line 5
    const char* shows;  // on the screen afterwards
  };
  const Case cases[] = {
      // Alt-D in the list of line 3 deletes the list of line 2: the list of line 3 is left.
      {"<Up><Up><F6><Alt-D><Down><Down>+<Enter>y", "Form 1 Resident Return 1991   "},
      // The list of line 3 opened from the review list, that of line 5 from inside it, and the
      // list of line 2 deleted there: both levels leave.
      {"<Alt-R><Down><Down><Down>+<Enter><Alt-R><Down><Down><Down><Down>+<Enter>"
       "<Alt-D><Down><Down>+<Enter>y",
       "Form 1 Resident Return 1991   "},
      // Deleting the list of line 5 from the list of line 3 keeps it open.
      {"<Up><Up><F6><Alt-D><Down><Down><Down><Down>+<Enter>y", "Form 1 Resident Return 1991 Line 3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    RunResult r = run_de91(three_lists + k.keys + "<dump>");
    ASSERT_GE(r.dumps.size(), 1u) << r.errors;
    const Screen& s = r.dump(1);
    EXPECT_TRUE(s.contains(k.shows)) << s.text();
  }
}

TEST(SupportingDetail, EveryLevelLeavesWhenADeletionRemovedItsForm) {
  // Form 1, the forms list, Schedule B (a level of its own), a LIST on its line 1; from the
  // LIST the schedule is deleted with its LIST: both levels leave, back to the forms list.
  RunResult r = run_de91(
      "11<F8><Down><Down><Enter><dump><F6>Interest<Tab><Alt-D><Down>+<Enter>y<dump><Esc><dump>");
  ASSERT_GE(r.dumps.size(), 4u) << r.errors;
  EXPECT_NE(r.dump(1).row(24).find("PG  1 of  3"), std::string::npos) << r.dump(1).text();
  EXPECT_TRUE(r.dump(2).contains("Tax Forms")) << r.dump(2).text();
  EXPECT_EQ(r.dump(2).row(24).find("PG  1 of  3"), std::string::npos) << r.dump(2).row(24);
  EXPECT_NE(r.dump(3).row(24).find("PG  1 of  8"), std::string::npos) << r.dump(3).text();
}

TEST(SupportingDetail, AListStaysOpenWhenTheComputationRemovesTheWorksheetBeforeIt) {
  // The worksheet stands before the list; wages above the no-tax-status limit remove it on the
  // next recomputation, which moves the list down by one: the list is found again.
  RunResult r = run_de91(std::string(kLine2) +
                         "<F6>Wages<Tab>ACME<Tab>50000<Tab><F4><dump>BETA<Tab>1<Tab><dump><Esc>"
                         "<Alt-R><dump>");
  ASSERT_GE(r.dumps.size(), 3u) << r.errors;
  for (int d : {1, 2}) {
    const Screen& s = r.dump(d);
    EXPECT_TRUE(s.contains("Form 1 Resident Return 1991 Line 2")) << s.text();
  }
  EXPECT_NE(r.dump(2).row(4).find("50001.00"), std::string::npos) << r.dump(2).row(4);
  EXPECT_FALSE(r.dump(3).contains("No Tax Status")) << r.dump(3).text();
  EXPECT_TRUE(r.dump(3).contains("Supporting Detail List")) << r.dump(3).text();
}

TEST(SupportingDetail, TheReviewListOpensTheMarkedForm) {
  RunResult r = run_de91(std::string(kLine2) + kTwoItems + "<Esc><Alt-R><Down><Down>+<Enter><dump>");
  ASSERT_GE(r.dumps.size(), 3u) << r.errors;
  EXPECT_TRUE(r.dump(3).contains("Form 1 Resident Return 1991 Line 2")) << r.dump(3).text();
}

TEST(SupportingDetail, EscInACopyListOpensNothing) {
  RunResult r = run_de91(std::string(kLine2) + kTwoItems + "<Esc><F8><End><Enter><dump><Esc><dump><Esc><dump>");
  ASSERT_GE(r.dumps.size(), 5u) << r.errors;
  EXPECT_TRUE(r.dump(3).contains("Supporting Detail List")) << r.dump(3).text();
  EXPECT_FALSE(r.dump(4).contains("Description of this list")) << r.dump(4).text();
  EXPECT_NE(r.dump(5).row(1).find("Form 1 Resident Return 1991"), std::string::npos);
}

}  // namespace
}  // namespace de91::test
