// Priming a new return in the real program from federal files that de91-tool's writer made: the
// list of federal returns, the primed form, and the command menu's prime and review keys.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

// Runs the writer; its exit status.
int fedfile(const TempDrive& c, const std::string& text, const std::string& out_rel) {
  c.write("fed.txt", text);
  // Quotes guard blanks in the paths, and the error output goes to fed.err, where tests read the
  // writer's message.
  std::string cmd = std::string("'") + DE91_TOOL_BINARY + "' fedfile '" + c.path("fed.txt") +
                    "' '" + c.path(out_rel) + "' 2>'" + c.path("fed.err") + "'";
  int status = std::system(cmd.c_str());
  // system returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256, and
  // WEXITSTATUS turns it back into 1. The -1 means that no child process could be started.
  return status == -1 ? -1 : WEXITSTATUS(status);
}

class PrimeFromFederal : public ::testing::Test {
 protected:
  // Lays out the drive before any program run: the options file naming the three folders, and two
  // federal files. ADAMS is listed first, so one <Down> in a script moves to SMITH.
  PrimeFromFederal() {
    c_.mkdir("DE91");
    c_.mkdir("FED");
    c_.mkdir("RETURNS");
    c_.write("DE91/DE91.OPT", "AC:\\FED\r\nBC:\\RETURNS\r\nCC:\\DE91\r\nFN2YY\r\n");
    // Constructors cannot use ASSERT, so a failed writer is recorded here and the test body still
    // runs.
    EXPECT_EQ(fedfile(c_, "description ADAMS FEDERAL 1991\n1 0 ANN\n", "FED/ADAMS.R91"), 0);
    EXPECT_EQ(fedfile(c_,
                      "description SMITH FEDERAL 1991\n1 0 JOHN\n1 1 SMITH\n1 16 1\n"
                      "43 13 41234.56\n",
                      "FED/SMITH.R91"),
              0);
  }

  // Starts the program anew on the same drive, so files written by an earlier run or by the test
  // are still there.
  RunResult run(const std::string& script) {
    RunOptions o;
    o.drive_c = c_.root();
    return run_script(script, o);
  }

  TempDrive c_;
};

TEST_F(PrimeFromFederal, PrimeKeysListTheFederalReturnsAndPrimeThePickedOne) {
  // Three ways to the same list: the key on the form itself, and a letter or the same key inside
  // the command menu.
  const char* keys[] = {"<F3>", "<F5>P", "<F5><F3>"};
  for (const char* k : keys) {
    SCOPED_TRACE(k);
    RunResult r = run(std::string("11") + k + "<dump><Down><Enter><dump><PgDn><dump>");
    // Dumps are numbered from 1; this stops the test before it asks for one that a failed run
    // never made.
    ASSERT_GE(r.dumps.size(), 3u) << r.errors;
    const Screen& list = r.dump(1);
    EXPECT_TRUE(list.contains("Prime from a Federal Tax Return")) << list.text();
    EXPECT_TRUE(list.contains("ADAMS FEDERAL 1991")) << list.text();
    EXPECT_TRUE(list.contains("SMITH FEDERAL 1991")) << list.text();
    const Screen& page1 = r.dump(2);
    EXPECT_TRUE(page1.contains("JOHN")) << page1.text();
    EXPECT_TRUE(page1.contains("SMITH")) << page1.text();
    EXPECT_TRUE(r.dump(3).contains("41234.56")) << r.dump(3).text();
  }
}

TEST_F(PrimeFromFederal, AFederalFileCutShortPrimesNothingAndSaysSo) {
  const std::string whole = c_.read("FED/SMITH.R91");
  // Nothing left, half left, and a single byte short: even the smallest loss has to be noticed.
  // Writing size_t{0} gives the braced list one common type.
  for (size_t keep : {size_t{0}, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE("SMITH.R91 cut to " + std::to_string(keep) + " bytes");
    // Each cut is taken from the full contents read before the loop, not from the file the
    // previous round shortened.
    c_.write("FED/SMITH.R91", whole.substr(0, keep));
    RunResult r = run("11<F3><Down><Enter><dump><PgDn><dump><F2><dump>");
    ASSERT_GE(r.dumps.size(), 3u) << r.errors;
    const Screen& page1 = r.dump(1);
    EXPECT_TRUE(page1.contains("Error loading tax return")) << page1.text();
    EXPECT_FALSE(page1.contains("JOHN")) << page1.text();
    EXPECT_FALSE(r.dump(2).contains("41234.56")) << r.dump(2).text();
    EXPECT_TRUE(r.dump(3).contains("Save Tax Return")) << r.dump(3).text();
    // The federal file's name must not carry over to the return when loading failed.
    EXPECT_FALSE(r.dump(3).contains("SMITH")) << "the return keeps its own name";
  }
}

TEST_F(PrimeFromFederal, LeavingAPrimedReturnAsksToSaveIt) {
  // Nothing is typed into the form, so the question appears only if priming by itself counts as an
  // unsaved change.
  RunResult r = run("11<F3><Enter><Esc><dump>");
  ASSERT_GE(r.dumps.size(), 1u) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("OK to quit without saving tax return?")) << r.dump(1).text();
}

TEST_F(PrimeFromFederal, AltRInTheCommandMenuOpensTheReviewList) {
  RunResult r = run("11<F5><Alt-R><dump>");
  ASSERT_GE(r.dumps.size(), 1u) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("Review Forms")) << r.dump(1).text();
}

// A federal list naming the common lines (the README's table), primed into a new Form 1 and
// saved; the saved return's values, as de91-tool exports them, by form and field.
TEST(PrimeCommonLines, EachFederalLineReachesItsStateLine) {
  TempDrive c;
  c.mkdir("DE91");
  c.mkdir("FED");
  c.mkdir("RETURNS");
  c.write("DE91/DE91.OPT", "AC:\\FED\r\nBC:\\RETURNS\r\nCC:\\DE91\r\nFN2YY\r\n");
  // Each row is a form, a field and a value. Several rows feed one state line: 312.40 + 7.60 gives
  // bline1 its 320.00, 15000 + 500 gives line5 its 15500.00, and 100 + 50 gives dline1a its
  // 150.00. The 999 in field 85 appears in none of the expected values.
  const char* list =
      "description SMITH JOHN 1991\n"
      "1 0 JOHN\n1 1 SMITH\n1 16 1\n1 62 2\n"
      "1 83 312.40\n1 84 7.60\n1 85 999\n1 87 3000\n1 88 15000\n1 96 1000\n1 100 500\n"
      "1 101 2000\n"
      "3 44 120\n3 45 40\n"
      "6 86 100\n6 89 50\n6 178 2500\n"
      "9 116 400\n"
      "10 8 700\n10 45 800\n10 51 300\n10 52 6000\n"
      "43 0 1\n43 7 1500\n43 12 MA\n43 13 41234.56\n43 14 1850\n";
  ASSERT_EQ(fedfile(c, list, "FED/SMITH.R91"), 0) << c.read("fed.err");
  RunOptions o;
  o.drive_c = c.root();
  RunResult r = run_script("11<F3><Enter><F2><F2><dump>", o);
  ASSERT_TRUE(c.exists("RETURNS/SMITH.MA1")) << r.errors;
  // The drive variable is set for this one command only, and the exported JSON is caught from
  // standard output.
  std::string cmd = std::string("DE91_DRIVE_C='") + c.root() + "' '" + DE91_TOOL_BINARY +
                    "' export '" + c.path("RETURNS/SMITH.MA1") + "' >'" + c.path("out.json") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const nlohmann::json doc = nlohmann::json::parse(c.read("out.json"));
  struct Line {
    const char* form;
    const char* field;
    // A JSON value rather than text, because line26dep is exported as the number 2 while amounts
    // are strings such as "1500.00".
    nlohmann::json value;
  };
  // Amounts can also meet from different federal forms: 400 from form 9 and 6000 from form 10 make
  // the 6400.00 of MAE1 line1a.
  const Line lines[] = {
      {"MA1", "yname", "JOHN"},          {"MA1", "lname", "SMITH"},
      {"MA1", "filstat", "1"},           {"MA1", "line26dep", 2},
      {"MA1", "line2", "41234.56"},      {"MA1", "line3", "1000.00"},
      {"MA1", "line4", "3000.00"},       {"MA1", "line5", "15500.00"},
      {"MA1", "line9", "2000.00"},       {"MA1", "line13", "1500.00"},
      {"MA1", "line51", "1850.00"},      {"MABD", "bline1", "320.00"},
      {"MABD", "bline2", "120.00"},      {"MABD", "bline5", "40.00"},
      {"MABD", "dline1a", "150.00"},     {"MABD", "dline1b", "2500.00"},
      {"MAE1", "line1a", "6400.00"},     {"MAE1", "line1b", "300.00"},
      {"MAE2", "line1", "700.00"},       {"MAE3", "line1", "800.00"},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(std::string(l.form) + " " + l.field);
    // Points into doc, which is not changed afterwards; it stays null when the export has no such
    // form, and the next assertion then prints the whole document.
    const nlohmann::json* fields = nullptr;
    for (const nlohmann::json& f : doc["forms"])
      if (f["form"] == l.form) fields = &f["fields"];
    ASSERT_NE(fields, nullptr) << doc.dump(2);
    ASSERT_TRUE(fields->contains(l.field)) << fields->dump(2);
    nlohmann::json got = (*fields)[l.field];
    if (got.is_string()) {
      std::string text = got.get<std::string>();
      // Drops trailing blanks before comparing. In an all-blank value nothing is found, and npos +
      // 1 wraps round to 0, so the whole text is erased.
      text.erase(text.find_last_not_of(' ') + 1);
      got = text;
    }
    EXPECT_EQ(got, l.value);
  }
}

TEST(FederalFileWriter, RefusesABadListAndWritesNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 87 12.345\n", "line 1: form 1 field 87 needs an amount"},
      {"# a comment\n43 12 MAS\n", "line 2: form 43 field 12 needs a two-character state code"},
      {"1 62 x\n", "line 1: form 1 field 62 needs a whole number"},
      {"200 1 5\n", "line 1: expected description, block or a federal form number"},
      {"block Q\n", "line 1: block needs S, I or B"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // A new drive for each case, so the check for OUT.R91 cannot be misled by an earlier one.
    TempDrive c;
    EXPECT_EQ(fedfile(c, k.text, "OUT.R91"), 1);
    EXPECT_NE(c.read("fed.err").find(k.error), std::string::npos) << c.read("fed.err");
    EXPECT_FALSE(c.exists("OUT.R91"));
  }
}

}  // namespace
}  // namespace de91::test
