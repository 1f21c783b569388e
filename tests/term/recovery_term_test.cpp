// The terminal going away while a return has unsaved changes: the return is written as RECOVER,
// the terminal is given back, and the next run tells of it and recalls it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

constexpr const char* kNotice = "A return was recovered as RECOVER; recall it from the work menu";

// Compares the first three bytes and three bytes starting seven from the end; the last four bytes
// are not checked. The size test comes first because size() - 7 would wrap around on a shorter
// string. Each marker is built with an explicit length of 3, since its zero byte would otherwise
// cut the string short.
bool is_return_file(const std::string& bytes) {
  return bytes.size() > 48 && bytes.substr(0, 3) == std::string(")\0H", 3) &&
         bytes.substr(bytes.size() - 7, 3) == std::string("\3\0S", 3);
}

std::map<std::string, std::string> env_of(const TempDrive& c) {
  return {{"DE91_DRIVE_C", c.root()}, {"LC_ALL", "C.UTF-8"}, {"DE91_CLOCK", "1992-04-10 09:30"}};
}

// Each case has a drive of its own and up to two runs: the first is ended by the signal, the
// second must announce the recovered return and recall it with the typed name.
TEST(RecoveryInTerminal, AnUnsavedReturnIsWrittenAsRecoverAndRecalledNextTime) {
  struct Case {
    int signo;
    bool typed;        // a value typed since the return was started
    bool old_recover;  // a RECOVER.MA1 from before is there
  };
  const Case cases[] = {{SIGHUP, true, false},
                        {SIGTERM, true, true},
                        {SIGINT, true, false},
                        {SIGQUIT, true, false},
                        {SIGHUP, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE("signal " + std::to_string(k.signo) + (k.typed ? " typed" : " untouched") +
                 (k.old_recover ? " over an old one" : ""));
    TempDrive c;
    if (k.old_recover) {
      c.mkdir("DE91");
      c.write("DE91/RECOVER.MA1", "OLD RECOVERED");
    }
    {
      // This session lives in an inner block, so it is destroyed before the second one starts on
      // the same drive.
      TmuxSession t({DE91_BINARY}, env_of(c), "xterm-256color");
      ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
      t.send_text("11");
      ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
      if (k.typed) {
        t.send_text("Johnny");
        t.send_keys({"Enter"});
        t.send_text("Q");
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for("Johnny")) << t.capture();
      }
      t.signal(k.signo);
      // A caught signal ends the program with 128 plus its number, so SIGHUP (1) gives 129 and
      // SIGTERM (15) gives 143.
      ASSERT_EQ(t.wait_exit(), 128 + k.signo) << t.capture();
      EXPECT_EQ(t.capture().find("PG  1 of  8"), std::string::npos) << "the terminal is given back";
    }
    EXPECT_FALSE(c.exists("DE91/TEMP!.S91"));
    EXPECT_FALSE(c.exists("DE91/RECOVER.$$$"));
    if (!k.typed) {
      EXPECT_FALSE(c.exists("DE91/RECOVER.MA1")) << "nothing unsaved, nothing written";
      // With nothing written there is nothing to recall, so the second run is left out for the
      // untouched case.
      continue;
    }
    ASSERT_TRUE(c.exists("DE91/RECOVER.MA1"));
    EXPECT_TRUE(is_return_file(c.read("DE91/RECOVER.MA1")));
    // The backup must exist exactly when an older RECOVER.MA1 was there, and it must hold that
    // file's bytes unchanged.
    EXPECT_EQ(c.exists("DE91/RECOVER.BKI"), k.old_recover);
    if (k.old_recover) {
      EXPECT_EQ(c.read("DE91/RECOVER.BKI"), "OLD RECOVERED");
    }

    TmuxSession t({DE91_BINARY}, env_of(c), "xterm-256color");
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    EXPECT_TRUE(t.wait_for(kNotice)) << t.capture();
    t.send_text("12");
    ASSERT_TRUE(t.wait_for("RECOVER")) << t.capture();
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
    EXPECT_TRUE(t.wait_for("Johnny")) << t.capture();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    EXPECT_EQ(t.capture().find(kNotice), std::string::npos) << "recalled: no more notice";
    t.send_text("q");
    EXPECT_EQ(t.wait_exit(), 0) << t.capture();
  }
}

TEST(RecoveryInTerminal, ASignalKeepsTheFieldBeingTypedAndTheOptions) {
  for (int signo : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    SCOPED_TRACE("signal " + std::to_string(signo));
    TempDrive c;
    TmuxSession t({DE91_BINARY}, env_of(c), "xterm-256color");
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    t.send_text("43");
    ASSERT_TRUE(t.wait_for("Preparer")) << t.capture();
    t.send_keys({"Tab"});
    t.send_text("PAT PREPARER");
    t.send_keys({"Escape"});
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    t.send_text("11");
    ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
    t.send_text("Johnny");  // still in the field: no Enter
    // The name has to be on the screen before the signal goes out; otherwise the keys might not
    // have reached the program yet.
    ASSERT_TRUE(t.wait_for("Johnny")) << t.capture();
    t.signal(signo);
    ASSERT_EQ(t.wait_exit(), 128 + signo) << t.capture();
    ASSERT_TRUE(c.exists("DE91/RECOVER.MA1")) << "the typed field is an unsaved change";
    EXPECT_NE(c.read("DE91/RECOVER.MA1").find("Johnny"), std::string::npos);
    // The leading line break ties the match to the start of an option line: the letter L followed
    // directly by the preparer's name. The option was changed before the return was begun, and it
    // must be in the file even though the program never quit normally.
    EXPECT_NE(c.read("DE91/DE91.OPT").find("\r\nLPAT PREPARER"), std::string::npos)
        << c.read("DE91/DE91.OPT");
  }
}

}  // namespace
}  // namespace de91::test
