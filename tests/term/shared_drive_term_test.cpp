// Several sessions of the real program in real terminals on one drive: a return one station has
// in use, sessions hung up together, and option changes of two stations.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"
#include "support/tmux.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

using json = nlohmann::json;

constexpr const char* kInUse = "Tax return in use at another station";
constexpr const char* kReadOnly = "Open it read-only (save it only under a new name)?";
constexpr const char* kMainMenu = "1 Work on a tax return";
// Part of the key line shown with a form; together with a missing save window it tells that a save
// is over.
constexpr const char* kInForm = "F2 Save";

std::map<std::string, std::string> env_of(const TempDrive& c) {
  return {{"DE91_DRIVE_C", c.root()}, {"LC_ALL", "C.UTF-8"}, {"DE91_CLOCK", "1992-04-10 09:30"}};
}

// Returns only after the main menu has been waited for, so callers can send keys at once. The
// check is an EXPECT because a gtest ASSERT returns no value and would not compile here; the
// session is therefore handed back even when the menu did not come.
std::unique_ptr<TmuxSession> station(const TempDrive& c) {
  auto t = std::make_unique<TmuxSession>(std::vector<std::string>{DE91_BINARY}, env_of(c),
                                         "xterm-256color");
  EXPECT_TRUE(t->wait_for(kMainMenu)) << t->capture();
  return t;
}

// The first name of the saved return; empty when de91-tool cannot read it.
std::string first_name(const TempDrive& c, const std::string& rel) {
  ToolRun r = run_tool(c, DE91_TOOL_BINARY, {"export", c.path(rel)});
  // With exceptions turned off, output that is not JSON gives a discarded value, which is not an
  // object, so the next check turns it into an empty name.
  json doc = json::parse(r.out, nullptr, false);
  if (r.status != 0 || !doc.is_object()) return "";
  return doc["forms"][0]["fields"]["yname"];
}

// Station a holds SMITH while station b is asked about it, declines, then opens it read-only and
// may save it only as JONES. Once a is gone, b recalls and saves SMITH like any other return.
TEST(SharedDriveInTerminal, AReturnInUseIsOpenedReadOnlyElsewhereUntilItsStationGoes) {
  TempDrive c;
  RunOptions o;
  o.drive_c = c.root();
  run_script("11Johnny<F2>C:\\DE91<Ctrl-End><Tab>SMITH<Ctrl-End><Enter><Enter>", o);
  ASSERT_EQ(first_name(c, "DE91/SMITH.MA1"), "Johnny");

  auto a = station(c);
  a->send_text("12");
  ASSERT_TRUE(a->wait_for("SMITH")) << a->capture();
  a->send_keys({"Enter"});
  ASSERT_TRUE(a->wait_for("Johnny")) << a->capture();

  auto b = station(c);
  // The first station's work file has the plain name; the second finds it taken and uses
  // TEMP!2.S91, checked below.
  EXPECT_TRUE(c.exists("DE91/TEMP!.S91"));
  b->send_text("12");
  ASSERT_TRUE(b->wait_for("SMITH")) << b->capture();
  b->send_keys({"Enter"});
  ASSERT_TRUE(b->wait_for(kReadOnly)) << b->capture();
  EXPECT_TRUE(b->wait_for(kInUse)) << b->capture();
  EXPECT_TRUE(c.exists("DE91/TEMP!2.S91")) << "the second station has a work file of its own";
  b->send_text("n");
  // Both conditions are needed: the list's title could be visible while the question is still
  // open, and the next Enter would then go to the question.
  ASSERT_TRUE(b->wait_until([](const std::string& s) {
    return s.find("Recall a Tax Return") != std::string::npos &&
           s.find(kReadOnly) == std::string::npos;
  })) << "back to the list\n" << b->capture();
  b->send_keys({"Enter"});
  ASSERT_TRUE(b->wait_for(kReadOnly)) << b->capture();
  b->send_text("y");
  ASSERT_TRUE(b->wait_for("Johnny")) << "opened read-only\n" << b->capture();

  // Saving under its own name is refused; under a new name it works.
  b->send_keys({"F2"});
  ASSERT_TRUE(b->wait_for("Save Tax Return")) << b->capture();
  // The first F2 opened the save window with the return's own name in it; this one tries to save.
  // After the refusal the window must still be open, because the new name is typed into it.
  b->send_keys({"F2"});
  EXPECT_TRUE(b->wait_for(kInUse)) << b->capture();
  EXPECT_TRUE(b->wait_for("Save Tax Return")) << b->capture();
  b->send_keys({"Tab"});
  b->send_text("JONES");
  b->send_keys({"C-End", "F2"});
  // The saved file is read only after the window has closed and the form is back, so the save has
  // finished by then.
  ASSERT_TRUE(b->wait_until([](const std::string& s) {
    return s.find("Save Tax Return") == std::string::npos && s.find(kInForm) != std::string::npos;
  })) << b->capture();
  EXPECT_EQ(first_name(c, "DE91/JONES.MA1"), "Johnny");

  // The station that had SMITH is killed outright: its lock goes with it.
  a->signal(SIGKILL);
  // SIGKILL cannot be caught, so the station gets no chance to release anything itself. Waiting
  // for its end makes sure the lock is gone before b tries SMITH again; the status does not matter
  // here.
  a->wait_exit();
  b->send_keys({"Escape"});
  ASSERT_TRUE(b->wait_for(kMainMenu)) << b->capture();
  b->send_text("12");
  ASSERT_TRUE(b->wait_for("JONES")) << b->capture();
  // The list now holds JONES too, so S picks SMITH before Enter.
  b->send_text("S");
  b->send_keys({"Enter"});
  ASSERT_TRUE(b->wait_for("Johnny")) << b->capture();
  EXPECT_EQ(b->capture().find(kReadOnly), std::string::npos) << "recalled normally";
  b->send_keys({"F2"});
  ASSERT_TRUE(b->wait_for("Save Tax Return")) << b->capture();
  b->send_keys({"F2"});
  ASSERT_TRUE(b->wait_for("Keep the old return as a backup")) << b->capture();
  b->send_text("1");
  ASSERT_TRUE(b->wait_until([](const std::string& s) {
    return s.find("Save Tax Return") == std::string::npos && s.find(kInForm) != std::string::npos;
  })) << b->capture();
  // Both returns carry the name Johnny, so this backup is what shows that SMITH was the one
  // recalled and saved over.
  EXPECT_EQ(first_name(c, "DE91/SMITH.BKI"), "Johnny");
}

// The return is exported first, so the same import can be tried twice: refused while the station
// has SMITH open, accepted once it has let go.
TEST(SharedDriveInTerminal, TheBatchToolLeavesAReturnInUseAlone) {
  TempDrive c;
  RunOptions o;
  o.drive_c = c.root();
  run_script("11Johnny<F2>C:\\DE91<Ctrl-End><Tab>SMITH<Ctrl-End><Enter><Enter>", o);
  ToolRun exported = run_tool(c, DE91_TOOL_BINARY, {"export", c.path("DE91/SMITH.MA1")});
  ASSERT_EQ(exported.status, 0) << exported.err;
  c.write("smith.json", exported.out);
  const std::string before = c.read("DE91/SMITH.MA1");

  auto a = station(c);
  a->send_text("12");
  ASSERT_TRUE(a->wait_for("SMITH")) << a->capture();
  a->send_keys({"Enter"});
  ASSERT_TRUE(a->wait_for("Johnny")) << a->capture();
  ToolRun refused =
      run_tool(c, DE91_TOOL_BINARY, {"import", c.path("smith.json"), c.path("DE91/SMITH.MA1")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("in use at another station"), std::string::npos) << refused.err;
  // A refused import must leave the file byte for byte as it was.
  EXPECT_EQ(c.read("DE91/SMITH.MA1"), before);

  a->send_keys({"Escape"});
  ASSERT_TRUE(a->wait_for(kMainMenu)) << a->capture();
  // The second import waits until a new return is on the screen, since starting one is the step
  // that gives up SMITH.
  a->send_text("11");
  ASSERT_TRUE(a->wait_for("PG  1 of  8")) << "a new return lets go of SMITH\n" << a->capture();
  ToolRun imported =
      run_tool(c, DE91_TOOL_BINARY, {"import", c.path("smith.json"), c.path("DE91/SMITH.MA1")});
  EXPECT_EQ(imported.status, 0) << imported.err;
}

// Which session writes first can differ from run to run, so the whole scene is played three times,
// each on a new drive.
TEST(SharedDriveInTerminal, SessionsHungUpTogetherEachKeepTheirReturn) {
  constexpr int kTrials = 3;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    TempDrive c;
    {
      std::vector<std::unique_ptr<TmuxSession>> stations;
      for (const char* name : {"Alpha", "Bravo"}) {
        stations.push_back(station(c));
        TmuxSession& t = *stations.back();
        t.send_text("11");
        ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
        t.send_text(name);
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for(name)) << t.capture();
      }
      // All signals are sent before any exit is waited for. Waiting inside the first loop would
      // let one session finish before the other was told to stop, and they would no longer compete
      // for the name RECOVER.
      for (auto& t : stations) t->signal(SIGHUP);
      for (auto& t : stations) EXPECT_EQ(t->wait_exit(), 128 + SIGHUP) << t->capture();
    }
    // Either session may get either file, so the names are compared as a set. An unreadable file
    // adds an empty name and two copies of one return collapse into a single entry; both make the
    // comparison fail.
    std::set<std::string> kept = {first_name(c, "DE91/RECOVER.MA1"),
                                  first_name(c, "DE91/RECOVER2.MA1")};
    EXPECT_EQ(kept, (std::set<std::string>{"Alpha", "Bravo"}));
    EXPECT_FALSE(c.exists("DE91/RECOVER.BKI")) << "neither replaced the other";

    auto next = station(c);
    EXPECT_TRUE(next->wait_for(
        "Returns were recovered as RECOVER and RECOVER2; recall them from the work menu"))
        << next->capture();
    next->send_text("q");
    EXPECT_EQ(next->wait_exit(), 0);
  }
}

// Both stations start before either changes an option. Station a quits first and b last, so if b
// wrote back all the options it started with, a's whole-dollar setting would be lost.
TEST(SharedDriveInTerminal, TwoStationsKeepTheirOwnOptionChanges) {
  TempDrive c;
  auto a = station(c);
  auto b = station(c);
  a->send_text("41");
  ASSERT_TRUE(a->wait_for("Drive Settings")) << a->capture();
  a->send_keys({"Tab", "Tab", "Tab"});
  a->send_text("Y");
  a->send_keys({"Escape"});
  b->send_text("43");
  ASSERT_TRUE(b->wait_for("Preparer")) << b->capture();
  b->send_keys({"Tab"});
  b->send_text("PAT PREPARER");
  b->send_keys({"Escape"});
  for (TmuxSession* t : {a.get(), b.get()}) {
    t->send_keys({"Escape"});
    ASSERT_TRUE(t->wait_for(kMainMenu)) << t->capture();
    t->send_text("q");
    EXPECT_EQ(t->wait_exit(), 0) << t->capture();
  }
  // Read only after both programs have ended, so whatever they write on quitting is included.
  const std::string opt = c.read("DE91/DE91.OPT");
  EXPECT_NE(opt.find("\r\nFY"), std::string::npos) << "whole dollars from the first station\n" << opt;
  EXPECT_NE(opt.find("\r\nLPAT PREPARER"), std::string::npos) << "the preparer from the second\n"
                                                                 << opt;
}

}  // namespace
}  // namespace de91::test
