/*
 * Drives a new return in a real terminal from the main menu through four form pages and back out,
 * and ends with the program's exit status. Waits for the expected page number or question separate
 * the steps, so that keys do not reach a screen that is not up yet. The drive is temporary and the
 * clock fixed.
 */
#include <gtest/gtest.h>

#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

TEST(FormHandlerInTerminal, ANewReturnIsTypedPagedAndLeft) {
  TempDrive c;
  std::map<std::string, std::string> env = {
      {"DE91_DRIVE_C", c.root()}, {"LC_ALL", "C.UTF-8"}, {"DE91_CLOCK", "1992-04-10 09:30"}};
  TmuxSession t({DE91_BINARY}, env, "xterm-256color");
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("11");
  ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
  EXPECT_NE(t.capture().find("Form 1 Resident Return 1991"), std::string::npos) << t.capture();
  t.send_keys({"PageDown"});
  ASSERT_TRUE(t.wait_for("PG  2 of  8")) << t.capture();
  t.send_text("1234.56");
  t.send_keys({"Enter", "PageDown"});
  ASSERT_TRUE(t.wait_for("PG  3 of  8")) << t.capture();
  t.send_keys({"M-4"});
  ASSERT_TRUE(t.wait_for("PG  4 of  8")) << t.capture();
  // Two pages back from page 4 is page 2, where the amount typed earlier must still stand.
  t.send_keys({"PageUp", "PageUp"});
  ASSERT_TRUE(t.wait_for("PG  2 of  8")) << t.capture();
  EXPECT_TRUE(t.wait_for("1234.56")) << t.capture();
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for("OK to quit without saving tax return?")) << t.capture();
  t.send_text("n");
  ASSERT_TRUE(t.wait_for("F2 Save")) << t.capture();
  // After "n" the form must be back with the question wiped off it.
  EXPECT_EQ(t.capture().find("OK to quit"), std::string::npos) << t.capture();
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for("OK to quit without saving tax return?")) << t.capture();
  t.send_text("y");
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("q");
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

}  // namespace
}  // namespace de91::test
