/*
 * Runs the program with `--keys` under scripted keystrokes and checks the captured screens, exit
 * status and error text. Each test hands a script to `run_script` and reads the `RunResult`,
 * status first. Esc ends a run with status 0, running out of keys ends it with `kScriptEndStatus`,
 * and an unknown key name ends it with 1.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/script_run.h"

namespace de91::test {
namespace {

RunOptions key_check() {
  RunOptions o;
  o.args = {"--keys"};
  return o;
}

TEST(ConsoleCheck, ShowsTheCodeOfEachKeyAndEndsOnEsc) {
  struct Case {
    const char* script;
    const char* status;
  };
  const Case cases[] = {
      {"<F1>", "Key 181 <F1>"},       {"<F10>", "Key 190 <F10>"},
      {"<F11>", "Key 133 <F11>"},     {"<F12>", "Key 134 <F12>"},
      {"<Alt-R>", "Key 141 <Alt-R>"}, {"<Alt-1>", "Key 242 <Alt-1>"},
      {"<Alt-=>", "Key 253 <Alt-=>"}, {"<Alt-F1>", "Key 226 <Alt-F1>"},
      {"<Shift-Tab>", "Key 137 <Shift-Tab>"}, {"<Ctrl-End>", "Key 239 <Ctrl-End>"},
      {"<lt>", "Key 60 <lt>"},        {"<BS>", "Key 8 <BS>"},
  };
  std::string script;
  for (const Case& c : cases) script += std::string(c.script) + "<dump>";
  script += "<Esc>";
  RunResult r = run_script(script, key_check());
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), std::size(cases));
  // Dump i belongs to case i because the script asks for one dump after each key. The status text
  // must start at offset 2 of row 24; a match further right fails.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(r.dumps[i].row(24).substr(2, 30).find(cases[i].status), 0u)
        << cases[i].script << ": " << r.dumps[i].row(24);
  }
  const Screen& s = r.dumps.front();
  EXPECT_EQ(s.row(5).rfind("         ╔═══", 0), 0u) << "framed window at column 10: " << s.row(5);
  EXPECT_NE(s.row(1).find("04/10/92 09:30"), std::string::npos) << s.row(1);
}

TEST(ConsoleCheck, ARunWhoseKeysRunOutEndsWithAFinalDump) {
  RunResult r = run_script("x<dump-attr>y", key_check());
  EXPECT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
  // One dump is the scripted one, labelled "1"; the other is added when the keys run out, which is
  // how `y` is seen.
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].label, "1");
  EXPECT_NE(r.dumps[0].row(24).find("Key 120 x"), std::string::npos);
  EXPECT_EQ(r.dumps[0].attr(5, 10), 0x3F) << "window border attribute";
  EXPECT_EQ(r.final_screen().label, "final");
  EXPECT_NE(r.final_screen().row(24).find("Key 121 y"), std::string::npos);
  EXPECT_FALSE(r.final_screen().cursor_on);
}

TEST(ConsoleCheck, AnUnknownKeyNameIsRefused) {
  RunResult r = run_script("<NoSuchKey>", key_check());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("NoSuchKey"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace de91::test
