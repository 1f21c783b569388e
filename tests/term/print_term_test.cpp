#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

// F7 on a recalled return prints into its print file: the progress screen stops before each page
// (the pause for paper is on), then the file holds the form and the attached statement.
TEST(PrintInTerminal, F7PrintsTheFormsAndStatementsIntoThePrintFile) {
  TempDrive c;
  c.mkdir("DE91");
  c.mkdir("RETURNS");
  for (const auto& e : std::filesystem::directory_iterator(DE91_TEST_FORMATS))
    std::filesystem::copy_file(e.path(), c.path("DE91/") + e.path().filename().string());
  // All forms, pause before each page, into a print file.
  c.write("DE91/DE91.OPT", "BC:\\RETURNS\r\nCC:\\DE91\r\nD11YN1YNYYYN1Y\r\n");
  c.write("R.json",
          R"({"description":"SMITH 1991","forms":[)"
          R"({"form":"MA1","copy":1,"fields":{"yname":"JOHN","lname":"SMITH","filstat":"1"}},)"
          R"({"form":"LIST","copy":1,"parent":{"form":"MA1","copy":1,"line":"line10"},)"
          R"("fields":{"ldesc":"Other income","lbuffer[0]":"Prize","lamt[0]":"100.00"}}]})");
  std::string import = "DE91_DRIVE_C=" + shell_quote(c.root()) + " " +
                       shell_quote(DE91_TOOL_BINARY) + " import " + shell_quote(c.path("R.json")) +
                       " " + shell_quote(c.path("RETURNS/SMITH.MA1"));
  ASSERT_EQ(std::system(import.c_str()), 0);

  std::map<std::string, std::string> env = {
      {"DE91_DRIVE_C", c.root()}, {"LC_ALL", "C.UTF-8"}, {"DE91_CLOCK", "1992-04-10 09:30"}};
  TmuxSession t({DE91_BINARY}, env, "xterm-256color");
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("12");
  ASSERT_TRUE(t.wait_for("SMITH")) << t.capture();
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
  t.send_keys({"F7"});
  ASSERT_TRUE(t.wait_for("Print Menu")) << t.capture();
  t.send_text("3");
  ASSERT_TRUE(t.wait_for("Ready to print PAGE 1 of Form 1 Resident Return 1991")) << t.capture();
  // A key for each page the pause shows (the forms and pages of the shipped formats); then the
  // form is back.
  auto pause_line = [](const std::string& screen) {
    size_t p = screen.find("Ready to print PAGE");
    return p == std::string::npos ? std::string() : screen.substr(p, screen.find('\n', p) - p);
  };
  std::string shown = t.capture();
  for (int pages = 0; pages < 40 && !pause_line(shown).empty(); ++pages) {
    const std::string before = pause_line(shown);
    t.send_text("x");
    for (int tries = 0; tries < 100; ++tries) {
      shown = t.capture();
      std::string now = pause_line(shown);
      if ((!now.empty() && now != before) || shown.find("PG  1 of  8") != std::string::npos) break;
      t.wait_for("PG  1 of  8", 50);
    }
  }
  ASSERT_NE(shown.find("PG  1 of  8"), std::string::npos) << shown;
  std::string printed = c.read("RETURNS/SMITH.LDT");
  EXPECT_NE(printed.find("JOHN"), std::string::npos) << printed;
  EXPECT_NE(printed.find("(1991) Attaching Statements"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Other income"), std::string::npos) << printed;
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("q");
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

// With the pause for paper, the port has printed the whole sheet before when the next one is asked
// for: the printer file ends with that sheet's form feed.
TEST(PrintInTerminal, ThePauseForPaperComesAfterTheSheetBeforeIsPrinted) {
  TempDrive c, out;
  c.mkdir("DE91");
  c.write("DE91/DE91.OPT", "BC:\\DE91\r\nCC:\\DE91\r\nD11YN1YNYYNN1Y\r\n");
  std::map<std::string, std::string> env = {{"DE91_DRIVE_C", c.root()},
                                            {"LC_ALL", "C.UTF-8"},
                                            {"DE91_CLOCK", "1992-04-10 09:30"},
                                            {"DE91_LPT1", out.path("printer")}};
  TmuxSession t({DE91_BINARY}, env, "xterm-256color");
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("11");
  ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
  t.send_text("Johnny");
  t.send_keys({"Enter", "F7"});
  ASSERT_TRUE(t.wait_for("Print Menu")) << t.capture();
  t.send_text("3");
  ASSERT_TRUE(t.wait_for("Ready to print PAGE 1")) << t.capture();
  t.send_text("x");
  ASSERT_TRUE(t.wait_for("Ready to print PAGE 2")) << t.capture();
  const std::string printed = out.read("printer");
  ASSERT_FALSE(printed.empty()) << "nothing reached the port before the pause";
  EXPECT_EQ(printed.back(), '\f') << "the first sheet is whole: " << printed.size() << " bytes";
  EXPECT_NE(printed.find("Johnny"), std::string::npos);
  t.send_keys({"Escape"});
  t.signal(SIGKILL);
}

}  // namespace
}  // namespace de91::test
