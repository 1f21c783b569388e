// The main menu's notice of a recovered return: there while RECOVER.MA1 waits in the returns
// directory, gone once it has been recalled.
#include <gtest/gtest.h>

#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

constexpr const char* kNotice = "A return was recovered as RECOVER; recall it from the work menu";
constexpr int kNoticeRow = 23;

TEST(RecoveryNotice, ShownWhileARecoveredReturnWaitsUntilItIsRecalled) {
  struct Case {
    bool recovered;    // RECOVER.MA1 is in the returns directory
    const char* keys;  // before the main menu is looked at again
    bool shown;
  };
  const Case cases[] = {{false, "", false},
                        {true, "", true},
                        {true, "12S<Enter><Esc>", true},
                        {true, "12R<Enter><Esc>", false}};
  TempDrive first;
  RunOptions o;
  o.drive_c = first.root();
  RunResult saved = run_script(
      "11John<Enter>Smith<Enter><F2>C:\\DE91<Ctrl-End><Tab>SMITH<Ctrl-End><Enter><Enter><Esc>q", o);
  ASSERT_TRUE(first.exists("DE91/SMITH.MA1")) << saved.errors;
  const std::string smith = first.read("DE91/SMITH.MA1");
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.recovered ? "recovered " : "none ") + k.keys);
    TempDrive c;
    c.mkdir("DE91");
    c.write("DE91/DE91.OPT", "BC:\\DE91\r\nCC:\\DE91\r\n");
    c.write("DE91/SMITH.MA1", smith);
    if (k.recovered) c.write("DE91/RECOVER.MA1", smith);
    o.drive_c = c.root();
    RunResult r = run_script(std::string(k.keys) + "<dump>", o);
    ASSERT_FALSE(r.dumps.empty()) << r.errors;
    const Screen& s = r.dump(1);
    ASSERT_TRUE(s.contains("Main Menu")) << s.text();
    EXPECT_EQ(s.row(kNoticeRow).find(kNotice) != std::string::npos, k.shown) << s.text();
  }
}

}  // namespace
}  // namespace de91::test
