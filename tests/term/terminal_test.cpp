/*
 * Runs the program's key check (--keys) in real tmux sessions and tests what only a terminal can
 * show: decoded keys, box characters, resizing and the state left after a signal. Every test is
 * repeated for each terminal type in the list at the end, which reaches the session through
 * GetParam(). A session must show its expected text before keys, a new size or a signal are sent,
 * because earlier input could arrive before the program is ready.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

// gtest builds a new fixture object for each test, so no two tests share a drive.
class RealTerminal : public ::testing::TestWithParam<const char*> {
 protected:
  TempDrive drive_;
  std::map<std::string, std::string> env() const {
    return {{"DE91_DRIVE_C", drive_.root()}, {"LC_ALL", "C.UTF-8"}};
  }
};

TEST_P(RealTerminal, KeysAreDecodedAndTheWindowIsDrawnWithBoxCharacters) {
  TmuxSession t({DE91_BINARY, "--keys"}, env(), GetParam());
  ASSERT_TRUE(t.wait_for("Esc ends the check.")) << t.capture();
  std::string screen = t.capture();
  EXPECT_NE(screen.find("╔══"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╚══"), std::string::npos) << screen;
  struct Case {
    const char* tmux_key;
    const char* shown;
  };
  const Case cases[] = {
      {"F1", "Key 181 <F1>"},          {"F11", "Key 133 <F11>"},
      {"M-r", "Key 141 <Alt-R>"},      {"BTab", "Key 137 <Shift-Tab>"},
      {"C-End", "Key 239 <Ctrl-End>"}, {"M-F1", "Key 226 <Alt-F1>"},
      {"F10", "Key 190 <F10>"},        {"PPage", "Key 195 <PgUp>"},
      {"M-=", "Key 253 <Alt-=>"},      {"C-c", "Key 3 <Ctrl-C>"},
  };
  // One session takes all the keys in turn. Ctrl-C comes last and must arrive as an ordinary key:
  // if it raised SIGINT, the session would be gone before the Escape below.
  for (const Case& c : cases) {
    t.send_keys({c.tmux_key});
    EXPECT_TRUE(t.wait_for(c.shown, 3000)) << c.tmux_key << "\n" << t.capture();
  }
  t.send_keys({"Escape"});
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

TEST_P(RealTerminal, ASmallTerminalShowsANoticeUntilItGrows) {
  // 60 columns by 20 lines is too small both ways. The program must stay running and draw its
  // window once the terminal has grown to 100 by 30.
  TmuxSession t({DE91_BINARY, "--keys"}, env(), GetParam(), 60, 20);
  ASSERT_TRUE(t.wait_for("needs a terminal of at least 80 columns")) << t.capture();
  t.resize(100, 30);
  EXPECT_TRUE(t.wait_for("Esc ends the check.")) << t.capture();
  t.send_keys({"Escape"});
  EXPECT_EQ(t.wait_exit(), 0);
}

TEST_P(RealTerminal, SignalsRestoreTheTerminalAndEndTheProgram) {
  struct Case {
    int signo;
    int status;
  };
  // SIGSEGV belongs here too: even a crash has to give the terminal back and still report its
  // signal, 128 + 11 = 139.
  const Case cases[] = {{SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}, {SIGINT, 128 + SIGINT},
                        {SIGQUIT, 128 + SIGQUIT}, {SIGSEGV, 128 + SIGSEGV}};
  for (const Case& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signo));
    TmuxSession t({DE91_BINARY, "--keys"}, env(), GetParam());
    ASSERT_TRUE(t.wait_for("Esc ends the check."));
    t.signal(c.signo);
    EXPECT_EQ(t.wait_exit(), c.status);
    EXPECT_EQ(t.capture().find("Esc ends the check."), std::string::npos)
        << "the alternate screen is left";
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, RealTerminal, ::testing::Values("xterm-256color", "screen", "linux"),
                         [](const auto& param_info) {
                           // gtest allows only letters, digits and underscores in these names, so
                           // "xterm-256color" becomes "xterm_256color".
                           std::string n = param_info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace de91::test
