// Printing to a pipe whose spooler hangs, fails or never starts, in a real terminal: the program
// says the printer is not ready instead of hanging, and a termination request still ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

constexpr const char* kNotReady = "Printer not ready. Correct and press any key.";
constexpr const char* kInForm = "PG  1 of  8";

std::map<std::string, std::string> env_with(const TempDrive& c, const std::string& lpt1) {
  return {{"DE91_DRIVE_C", c.root()},
          {"LC_ALL", "C.UTF-8"},
          {"DE91_CLOCK", "1992-04-10 09:30"},
          {"DE91_LPT1", lpt1}};
}

// A new return with a name typed, then F7 and "print all forms".
void print_new_return(TmuxSession& t) {
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("11");
  ASSERT_TRUE(t.wait_for(kInForm)) << t.capture();
  t.send_text("Johnny");
  t.send_keys({"Enter", "F7"});
  ASSERT_TRUE(t.wait_for("Print Menu")) << t.capture();
  t.send_text("3");
}

TEST(SpoolerInTerminal, ASpoolerThatFailsHangsOrNeverStartsIsAPrinterNotReady) {
  for (const char* spooler : {"|exit 3", "|/nonexistent/spooler", "|sleep 40"}) {
    SCOPED_TRACE(spooler);
    TempDrive c;
    TmuxSession t({DE91_BINARY}, env_with(c, spooler), "xterm-256color");
    print_new_return(t);
    EXPECT_TRUE(t.wait_for(kNotReady, 15000)) << t.capture();
    t.send_keys({"Escape"});  // gives up on the printer
    EXPECT_TRUE(t.wait_until([](const std::string& s) {
      return s.find(kInForm) != std::string::npos && s.find(kNotReady) == std::string::npos;
    })) << t.capture();
    t.signal(SIGKILL);
  }
}

TEST(SpoolerInTerminal, ATerminationRequestEndsAHungPrintAndKeepsTheReturn) {
  TempDrive c, outside;
  c.mkdir("DE91");
  outside.write("target", "outside the drive");
  std::filesystem::create_symlink(outside.path("target"), c.path("DE91/RECOVER.$$$"));
  TmuxSession t({DE91_BINARY}, env_with(c, "|sleep 40"), "xterm-256color");
  print_new_return(t);
  t.wait_for(kNotReady, 1000);  // printing is under way
  const auto asked = std::chrono::steady_clock::now();
  t.signal(SIGTERM);
  EXPECT_EQ(t.wait_exit(5000), 128 + SIGTERM) << t.capture();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
  ASSERT_TRUE(c.exists("DE91/RECOVER.MA1"));
  EXPECT_NE(c.read("DE91/RECOVER.MA1").find("Johnny"), std::string::npos);
  EXPECT_EQ(outside.read("target"), "outside the drive");
}

TEST(SpoolerInTerminal, EscStillCancelsAPrintToAHungSpooler) {
  TempDrive c;
  TmuxSession t({DE91_BINARY}, env_with(c, "|sleep 40"), "xterm-256color");
  print_new_return(t);
  t.send_keys({"Escape"});
  EXPECT_TRUE(t.wait_until(
      [](const std::string& s) {
        return s.find(kInForm) != std::string::npos && s.find(kNotReady) == std::string::npos;
      },
      3000))
      << t.capture();
  t.signal(SIGKILL);
}

}  // namespace
}  // namespace de91::test
