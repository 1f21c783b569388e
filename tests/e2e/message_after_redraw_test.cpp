// A message raised just before a screen is drawn again is on the status line after the redraw,
// and the next key clears it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

enum class Drive { fresh, filling, damaged_return };

struct Case {
  const char* what;
  Drive drive;
  std::map<std::string, std::string> env;
  const char* script;  // ends where the message is raised and the screen drawn again
  const char* message;
  const char* screen;  // what the screen drawn again shows
  const char* next;    // a key, and what draws the screen once more
};

constexpr const char* kRedrawForm = "<F4>";
// Every redraw tries the same transfer again, and fails again.
constexpr const char* kMoveInForm = "<Down>";
constexpr const char* kHelpOverMenu = "<F1>x";

RunResult run_case(const Case& k) {
  TempDrive c;
  RunOptions o;
  o.drive_c = c.root();
  o.env = k.env;
  if (k.drive == Drive::damaged_return) {
    c.mkdir("DE91");
    c.write("DE91/BAD.MA1", std::string(60, 'x'));
  }
  if (k.drive == Drive::filling) {
    // A first run installs the data files; the second finds no room for the work file.
    EXPECT_EQ(run_script("q", o).status, 0);
    o.rlimit_fsize = 1;
  }
  return run_script(std::string(k.script) + "<dump>" + k.next + "<dump>", o);
}

TEST(MessageAfterRedraw, StaysUntilTheNextKey) {
  const Case cases[] = {
      {"F6 on a line without supporting detail", Drive::fresh, {}, "11<F6>",
       "No supporting detail for this line", "Form 1 Resident Return 1991", kRedrawForm},
      // The drive settings make a work drive this small open the work file only for a transfer.
      {"F6 with too little room for the work file", Drive::fresh, {{"DE91_FREE_C", "15000"}},
       "41<Esc><Esc>11<PgDn><F6>", "Not enough temp work space", "Form 1 Resident Return 1991",
       kRedrawForm},
      {"Alt-D on the main form", Drive::fresh, {}, "11<Alt-D><Enter>", "Can't delete main form",
       "Form 1 Resident Return 1991", kRedrawForm},
      {"F3 without federal returns", Drive::fresh, {}, "11<F3>", "No tax returns on diskette",
       "Form 1 Resident Return 1991", kRedrawForm},
      // The second list is not opened on the first one's values: its line's form stays.
      {"a second list that cannot write out the first", Drive::filling, {},
       "11<PgDn><F6>Wages<Tab>ACME<Tab>1<Tab><Esc><Down><F6>", "Error with temp storage file",
       "3 Taxable pensions and annuities", kMoveInForm},
      {"a damaged return recalled", Drive::damaged_return, {}, "12<Enter>",
       "Error loading tax return", "1 Work on a tax return", kHelpOverMenu},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RunResult r = run_case(k);
    ASSERT_GE(r.dumps.size(), 2u) << r.errors;
    const Screen& drawn = r.dump(1);
    EXPECT_TRUE(drawn.contains(k.screen)) << drawn.text();
    EXPECT_EQ(drawn.row(24).find(k.message), 2u) << drawn.row(24);
    EXPECT_TRUE(r.dump(2).contains(k.screen)) << r.dump(2).text();
    EXPECT_EQ(r.dump(2).row(24).find(k.message), std::string::npos)
        << "the key cleared it: " << r.dump(2).row(24);
  }
}

}  // namespace
}  // namespace de91::test
