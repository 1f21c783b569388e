// The README's first command as a new user types it: `make run` in a fresh clone installs what is
// missing (here nothing: a dry run names what it would install), builds the program and starts it
// in the terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

namespace fs = std::filesystem;

TEST(MakeRun, AFreshCloneBuildsAndStartsTheProgram) {
  if (!fs::exists(std::string(DE91_SOURCE_DIR) + "/.git")) GTEST_SKIP() << "not a git checkout";
  TempDrive work;
  const std::string clone = work.path("clone");
  const std::string cmd = "git clone -q " + shell_quote(DE91_SOURCE_DIR) + " " + shell_quote(clone);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  work.mkdir("C");
  const std::map<std::string, std::string> env = {
      {"DE91_DRIVE_C", work.path("C")}, {"LC_ALL", "C.UTF-8"}, {"DE91_CLOCK", "1992-04-10 09:30"}};
  TmuxSession t({"/bin/sh", "-c", "cd " + shell_quote(clone) + " && make run INSTALL_FLAGS=--dry-run"},
                env, "xterm-256color");
  ASSERT_TRUE(t.wait_for("1 Work on a tax return", 600000)) << t.capture();
  t.send_text("q");
  EXPECT_EQ(t.wait_exit(20000), 0) << t.capture();
  EXPECT_TRUE(fs::exists(clone + "/build/de91"));
  EXPECT_FALSE(fs::exists(clone + "/build/tests/de91_unit")) << "the program only, not the tests";
  EXPECT_FALSE(fs::exists(clone + "/build/de91-tool")) << "the program only, not the tool";
}

}  // namespace
}  // namespace de91::test
