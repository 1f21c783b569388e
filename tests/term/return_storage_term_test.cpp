/*
 * Runs the program twice on one temporary drive: the first run types a name, saves the return and
 * quits, the second finds it in the list and opens it. The drive is the only thing handed from one
 * run to the other, so what the second run shows must have come from its files.
 */
#include <gtest/gtest.h>

#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

// A return saved under a name survives the end of the program: the next run lists it and
// recalls its values.
TEST(ReturnStorageInTerminal, ASavedReturnIsRecalledInTheNextRun) {
  TempDrive c;
  std::map<std::string, std::string> env = {
      {"DE91_DRIVE_C", c.root()}, {"LC_ALL", "C.UTF-8"}, {"DE91_CLOCK", "1992-04-10 09:30"}};
  {
    TmuxSession t({DE91_BINARY}, env, "xterm-256color");
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    t.send_text("11");
    ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
    t.send_text("Johnny");
    t.send_keys({"F2"});
    ASSERT_TRUE(t.wait_for("Save Tax Return")) << t.capture();
    // Tab moves from field to field in the dialog; Enter then confirms all of it.
    t.send_keys({"Tab"});
    t.send_text("SMITH");
    t.send_keys({"Tab"});
    t.send_text("Smith return 1991");
    t.send_keys({"Enter"});
    // The form's key line is back, so the dialog has closed and Escape will reach the form.
    ASSERT_TRUE(t.wait_for("F2 Save")) << t.capture();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    EXPECT_EQ(t.capture().find("OK to quit"), std::string::npos) << "the return is saved";
    t.send_text("q");
    ASSERT_EQ(t.wait_exit(), 0) << t.capture();
  }
  // The first session was destroyed at the end of the block above.
  TmuxSession t({DE91_BINARY}, env, "xterm-256color");
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("12");
  ASSERT_TRUE(t.wait_for("SMITH")) << t.capture();
  EXPECT_TRUE(t.wait_for("Smith return 1991")) << t.capture();
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
  EXPECT_TRUE(t.wait_for("Johnny")) << t.capture();
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("q");
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

}  // namespace
}  // namespace de91::test
