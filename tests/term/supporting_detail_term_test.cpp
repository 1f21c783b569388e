/*
 * Adds a schedule to a new return, opens it, goes back and deletes it through the delete list, all
 * with keys in a real terminal. The page count tells the forms apart: "of 3" is the schedule, "of
 * 8" the main form. Since no field is ever filled in, leaving the return must not raise the
 * question about saving.
 */
#include <gtest/gtest.h>

#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

TEST(SupportingDetailInTerminal, AScheduleIsAddedOpenedAndDeleted) {
  TempDrive c;
  TmuxSession t({DE91_BINARY}, {{"DE91_DRIVE_C", c.root()}, {"LC_ALL", "C.UTF-8"}},
                "xterm-256color");
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("11");
  ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
  t.send_keys({"F8"});
  ASSERT_TRUE(t.wait_for("Schedules B and D 12% Income")) << t.capture();
  t.send_keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.wait_for("PG  1 of  3")) << "the schedule is added and opened\n" << t.capture();
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for("Tax Forms")) << "back in the forms list\n" << t.capture();
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
  t.send_keys({"M-d"});
  ASSERT_TRUE(t.wait_for("Schedules B and D")) << "the delete list\n" << t.capture();
  // Down moves to the schedule's line and "+" marks it, so that Enter deletes the marked form.
  t.send_keys({"Down"});
  t.send_text("+");
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for("Are you sure you want to delete tax form(s)?")) << t.capture();
  t.send_text("y");
  ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
  t.send_keys({"F8"});
  ASSERT_TRUE(t.wait_for("Tax Forms")) << t.capture();
  // The first Escape closes the forms list, the second leaves the return.
  t.send_keys({"Escape", "Escape"});
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << "nothing was typed: no question\n"
                                                    << t.capture();
  t.send_text("q");
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

}  // namespace
}  // namespace de91::test
