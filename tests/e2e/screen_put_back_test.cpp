// A screen drawn over another puts back what it covered: after it the screen below shows exactly
// as it did before, with no frame or text of the screen that went.
#include <gtest/gtest.h>

#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

// A new return with a LIST on line 2 of Form 1; the forms list then offers its copies.
constexpr const char* kOneList = "11<PgDn><F6>Wages<Tab>ACME<Tab>100<Tab><Esc>";
// The printer definition screen of the print menu, from a form.
constexpr const char* kDefinition = "11<F7>1";

struct Case {
  const char* what;
  std::string below;  // keys that bring up the screen below
  const char* over;   // keys that show a screen over it and leave that screen again
};

TEST(ScreenPutBack, TheScreenBelowIsAsItWas) {
  const Case cases[] = {
      {"help from the work menu", "1", "<F1>x"},
      {"help from the system options menu", "4", "<F1>x"},
      {"help from the drive settings", "41", "<F1>x"},
      {"the drive settings", "4", "1<Esc>"},
      {"the screen colours", "4", "2<Esc>"},
      {"the preparer information", "4", "3<Esc>"},
      {"the drive settings over a form", "11<Alt-S>", "1<Esc>"},
      {"the printer kind", kDefinition, "1<Esc>"},
      {"the control codes", kDefinition, "2<Esc>n"},
      {"the printer port", kDefinition, "3<Esc>"},
      {"the set-up string", kDefinition, "4<Esc>"},
      {"the copy list over the forms list", std::string(kOneList) + "<F8><End>", "<Enter><Esc>"},
      {"help from the copy list", std::string(kOneList) + "<F8><End><Enter>", "<F1>x"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDrive c;
    RunOptions o;
    o.drive_c = c.root();
    RunResult r = run_script(k.below + "<dump>" + k.over + "<dump>", o);
    ASSERT_GE(r.dumps.size(), 2u) << r.errors;
    EXPECT_EQ(r.dump(2).text(), r.dump(1).text());
  }
}

}  // namespace
}  // namespace de91::test
