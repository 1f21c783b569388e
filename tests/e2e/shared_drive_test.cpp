// Several sessions of the real program at once on one drive, as an office runs them: each session
// a key script in its own child process, all started together.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "support/script_run.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

using json = nlohmann::json;

constexpr const char* kInUse = "Tax return in use at another station";

RunOptions on_drive(const TempDrive& c) {
  RunOptions o;
  o.drive_c = c.root();
  return o;
}

// The saved return as JSON; empty when de91-tool cannot read it.
json exported(const TempDrive& c, const std::string& rel) {
  ToolRun r = run_tool(c, DE91_TOOL_BINARY, {"export", c.path(rel)});
  if (r.status != 0) return json();
  return json::parse(r.out, nullptr, false);
}

const json* field_of(const json& doc, const char* form, int copy, const char* field) {
  for (const json& f : doc["forms"])
    if (f["form"] == form && f["copy"] == copy) return &f["fields"][field];
  return nullptr;
}

std::string text_of(const json* v) { return v && v->is_string() ? v->get<std::string>() : "?"; }

// A new Form 1 with three itemised lists (lines 2, 3 and 5) holding amounts of session k, saved
// as S<k>.
std::string three_lists(int k) {
  auto list = [k](const char* kind, int n) {
    return std::string("<F6>") + kind + "<Enter>ITEM<Enter>" + std::to_string(k * 10 + n) +
           "<Enter><F10>";
  };
  return "11<PgDn>" + list("Wages", 1) + "<Enter>" + list("Pensions", 2) + "<Enter><Enter>" +
         list("Business", 3) + "<F2>C:\\DE91<Ctrl-End><Tab>S" + std::to_string(k) +
         "<Ctrl-End><Enter><Enter><dump>";
}

TEST(SharedDrive, SessionsAtOnceEachSaveExactlyTheirOwnValues) {
  constexpr int kSessions = 4, kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    TempDrive c;
    std::vector<std::string> scripts;
    for (int k = 1; k <= kSessions; ++k) scripts.push_back(three_lists(k));
    std::vector<RunResult> runs = run_scripts_together(scripts, on_drive(c));
    for (int k = 1; k <= kSessions; ++k) {
      SCOPED_TRACE("round " + std::to_string(round) + ", session " + std::to_string(k));
      const std::string name = "DE91/S" + std::to_string(k) + ".MA1";
      ASSERT_TRUE(c.exists(name)) << runs[k - 1].final_screen().text();
      json doc = exported(c, name);
      ASSERT_TRUE(doc.is_object()) << "the saved return reads back";
      for (int copy = 1; copy <= 3; ++copy) {
        EXPECT_EQ(text_of(field_of(doc, "LIST", copy, "lamt[0]")),
                  std::to_string(k * 10 + copy) + ".00")
            << "list " << copy;
      }
    }
  }
}

// A new Form 1 of session k (first name, description and line 2 all say which), saved as SAME:
// the first dump shows what the save met, the second what choice "1" then did.
std::string save_as_same(int k) {
  const std::string id = std::to_string(k);
  return "11S" + id + "<PgDn>" + id + "<Enter><F2>C:\\DE91<Ctrl-End><Tab>SAME<Ctrl-End><Enter>S" +
         id + "<Enter><dump>1<dump>";
}

TEST(SharedDrive, ConcurrentSavesOfOneNameLeaveOneWholeVersionAndItsBackup) {
  constexpr int kSaves = 300, kAtOnce = 6;
  TempDrive c;
  int saved_before = 0;  // the session whose version SAME.MA1 holds, 0 for none yet
  int succeeded_total = 0, refused_total = 0;
  for (int first = 1; first <= kSaves; first += kAtOnce) {
    std::vector<std::string> scripts;
    for (int k = first; k < first + kAtOnce; ++k) scripts.push_back(save_as_same(k));
    std::vector<RunResult> runs = run_scripts_together(scripts, on_drive(c));
    std::set<int> succeeded;
    for (int i = 0; i < kAtOnce; ++i) {
      const RunResult& r = runs[static_cast<size_t>(i)];
      ASSERT_GE(r.dumps.size(), 2u) << r.errors;
      const bool refused = r.dump(1).row(24).find(kInUse) != std::string::npos;
      const bool in_form = r.dump(2).row(25).find("F2 Save") != std::string::npos;
      EXPECT_NE(refused, in_form) << "saved, or refused as in use\n" << r.dump(1).text();
      if (in_form) succeeded.insert(first + i);
      refused_total += refused ? 1 : 0;
    }
    succeeded_total += static_cast<int>(succeeded.size());
    SCOPED_TRACE("sessions " + std::to_string(first) + " on");
    json doc = exported(c, "DE91/SAME.MA1");
    ASSERT_TRUE(doc.is_object()) << "SAME.MA1 is always readable";
    const std::string desc = doc["description"];
    const int holder = std::stoi(desc.substr(1));
    EXPECT_EQ(text_of(field_of(doc, "MA1", 1, "yname")), desc) << "not mixed";
    EXPECT_EQ(text_of(field_of(doc, "MA1", 1, "line2")), std::to_string(holder) + ".00")
        << "not mixed";
    if (succeeded.empty()) {
      EXPECT_EQ(holder, saved_before);
      continue;
    }
    EXPECT_TRUE(succeeded.count(holder)) << desc << " is one of the sessions that saved";
    if (saved_before > 0 || succeeded.size() > 1) {
      json backup = exported(c, "DE91/SAME.BKI");
      ASSERT_TRUE(backup.is_object()) << "choice 1 kept a backup";
      const int before = std::stoi(backup["description"].get<std::string>().substr(1));
      EXPECT_NE(before, holder);
      EXPECT_TRUE(before == saved_before || succeeded.count(before))
          << "the backup is the version saved before: " << before;
    }
    saved_before = holder;
  }
  EXPECT_FALSE(c.exists("DE91/SAME.$$$"));
  EXPECT_GT(succeeded_total, 0);
  RecordProperty("saved", succeeded_total);
  RecordProperty("refused", refused_total);
}

}  // namespace
}  // namespace de91::test
