#include <gtest/gtest.h>

#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

TEST(ShellInTerminal, MainMenuOptionsSurviveARestartAndQuitSaysFarewell) {
  TempDrive c;
  std::map<std::string, std::string> env = {
      {"DE91_DRIVE_C", c.root()}, {"LC_ALL", "C.UTF-8"}, {"DE91_CLOCK", "1992-04-10 09:30"}};
  {
    TmuxSession t({DE91_BINARY}, env, "xterm-256color");
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    std::string screen = t.capture();
    EXPECT_NE(screen.find("Brimlo MA 1991"), std::string::npos) << screen;
    EXPECT_NE(screen.find("04/10/92 09:30"), std::string::npos) << screen;
    EXPECT_NE(screen.find("F1 Help"), std::string::npos) << screen;
    t.send_text("41");
    ASSERT_TRUE(t.wait_for("Drive Settings")) << t.capture();
    t.send_keys({"Tab", "Tab", "Tab"});
    t.send_text("Y");
    t.send_keys({"Escape"});
    t.send_text("q");
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    t.send_text("q");
    EXPECT_EQ(t.wait_exit(), 0) << t.capture();
    // The farewell stays on the terminal after the program (tmux drops the first line of a pane
    // whose program has ended, so the second line is looked for).
    EXPECT_TRUE(t.wait_for("Tax Forms Support", 2000)) << t.capture();
  }
  TmuxSession t({DE91_BINARY}, env, "xterm-256color");
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("41");
  EXPECT_TRUE(t.wait_for("Amounts in whole dollars (Y/N)        Y")) << t.capture();
  t.send_keys({"Escape"});
  t.send_text("qq");
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

}  // namespace
}  // namespace de91::test
