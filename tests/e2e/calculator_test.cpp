// The pop-up calculator in the real program: opened with "+" or from the command menu over the
// form, its keys, its limits, and the transfer of its result into the field being edited.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

// A new Form 1 on page 2, the cursor on line 2.
constexpr const char* kOnLine2 = "11<PgDn>";
constexpr int kLine2Row = 5;
constexpr int kMemoryRow = 10, kResultRow = 12, kOperatorRow = 16;
constexpr const char* kLimits = "Calculator result exceeds Brimlo limits";

RunResult run_de91(const std::string& script, bool whole_dollars = false) {
  TempDrive c;
  if (whole_dollars) {
    c.mkdir("DE91");
    c.mkdir("RETURNS");
    c.write("DE91/DE91.OPT", "BC:\\RETURNS\r\nCC:\\DE91\r\nFY2YY\r\n");
  }
  RunOptions o;
  o.drive_c = c.root();
  return run_script(script, o);
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// What the window shows after a label ("Memory", "Result"), up to its right border.
std::string window_value(const Screen& s, int row, const std::string& label) {
  const std::string& line = s.row(row);
  size_t at = line.find(label);
  if (at == std::string::npos) return "<no " + label + ">";
  at += label.size();
  return trimmed(line.substr(at, line.find("║", at) - at));
}

// The last word of a row: the amount a form line shows, or the line's own text when it is empty.
std::string last_word(const std::string& row) {
  std::string t = trimmed(row);
  return t.substr(t.find_last_of(' ') + 1);
}

TEST(Calculator, KeysWorkTheResultAndMemoryAndF9TransfersIt) {
  struct Case {
    const char* open;  // how the calculator is opened from line 2
    const char* keys;  // typed in the calculator before the checkpoint
    bool whole_dollars;
    const char* memory;  // shown at the checkpoint, and the next two
    const char* result;
    const char* op;
    bool limits;                       // message 42 at the checkpoint
    const char* close;                 // the closing key
    const char* line2;                 // line 2 afterwards
  };
  // 22 times 999,999.99 into the memory: the last would take it beyond what an amount holds.
  std::string to_memory;
  for (int i = 0; i < 22; ++i) to_memory += "999999.99<Enter><F5>";
  const Case cases[] = {
      {"+", "5+3*2<Enter>", false, "", "16.00", "+", false, "<F9>", "16.00"},
      {"+", to_memory.c_str(), false, "20999999.79", "999999.99", "+", true, "<F9>", "999999.99"},
      {"+", "7*", false, "", "7.00", "*", false, "<F9>", "7.00"},
      {"+", "12.5<Enter><F5>", false, "12.50", "", "+", false, "<F9>", "12.50"},
      {"+", "4<Enter><F6><F7>", false, "-4.00", "", "+", false, "<F9>", "4.00"},
      {"+", "6<Enter><F4>", false, "", "", "+", false, "<F9>", "6.00"},
      {"+", "999999.99+.01+", false, "", "999999.99", "+", true, "<F9>", "999999.99"},
      {"+", "100000-", false, "", "100000.00", "-", false, "<F9>", "100000.00"},
      {"+", "1234.5<Enter>", true, "", "1234.50", "+", false, "<F9>", "1235.00"},
      {"+", "3<Enter>", false, "", "3.00", "+", false, "<F10>", "W-2)"},
      {"+", "3<Enter>", false, "", "3.00", "+", false, "<Esc>", "W-2)"},
      {"<F5>5", "2*3=", false, "", "6.00", "+", false, "<F9>", "6.00"},
      {"<F5>+", "8/2=", false, "", "4.00", "+", false, "<F9>", "4.00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.open) + " " + k.keys + " " + k.close);
    RunResult r = run_de91(std::string(kOnLine2) + k.open + k.keys + "<dump>" + k.close + "<dump>",
                           k.whole_dollars);
    ASSERT_GE(r.dumps.size(), 2u) << r.errors;
    const Screen& open = r.dump(1);
    EXPECT_NE(open.row(8).find("Calculator"), std::string::npos) << open.text();
    EXPECT_NE(open.row(kLine2Row).find("2 Wages"), std::string::npos) << "the form stays behind";
    EXPECT_EQ(window_value(open, kMemoryRow, "Memory"), k.memory);
    EXPECT_EQ(window_value(open, kResultRow, "Result"), k.result);
    EXPECT_EQ(window_value(open, kOperatorRow, "Operator"), k.op);
    EXPECT_EQ(open.row(24).find(kLimits) != std::string::npos, k.limits) << open.row(24);
    const Screen& after = r.dump(2);
    EXPECT_EQ(after.row(8).find("Calculator"), std::string::npos) << after.text();
    EXPECT_EQ(last_word(after.row(kLine2Row)), k.line2) << after.row(kLine2Row);
  }
}

TEST(Calculator, ShowsItsOwnKeysAndTurnsNumLockOnWhileOpen) {
  RunResult r = run_de91(std::string(kOnLine2) + "+<dump><F1><dump>x<dump><F10><dump>");
  ASSERT_GE(r.dumps.size(), 4u) << r.errors;
  const Screen& open = r.dump(1);
  EXPECT_EQ(open.row(25),
            "F1 Help F2C Ent.F3C Mem F4C All F5Mem + F6Mem - F7R Mem F8      F9Save RF0NoSave");
  EXPECT_NE(open.row(24).find("NUM"), std::string::npos) << open.row(24);
  EXPECT_TRUE(r.dump(2).contains("Transfer result to tax form")) << r.dump(2).text();
  const Screen& back = r.dump(3);
  EXPECT_NE(back.row(8).find("Calculator"), std::string::npos) << back.text();
  EXPECT_NE(back.row(kLine2Row).find("2 Wages"), std::string::npos) << back.text();
  const Screen& closed = r.dump(4);
  EXPECT_EQ(closed.row(24).find("NUM"), std::string::npos) << "Num Lock was off at opening";
  EXPECT_EQ(closed.row(25).substr(0, 16), "F1 Help F2 Save ") << closed.row(25);
}

TEST(Calculator, TransferFollowsTheFieldType) {
  struct Case {
    const char* to_field;  // from page 5's first field to the field, with any override first
    const char* keys;
    int row;
    const char* shown;  // the row's last word afterwards
  };
  const Case cases[] = {
      // Line 26 dependents: 1,234 whole units, so line 26 is 1,234 x $1,000.
      {"<Tab><Tab><Tab><Tab><Tab>", "1234.56<Enter><F9>", 14, "1234000.00"},
      // The part-year ratio, overridden so a stored value would stand: receives nothing.
      {"<End><Up><Up><F9><Tab>", "50<Enter><F9>", 20, "365"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.to_field) + "+" + k.keys);
    RunResult r = run_de91(std::string("11<Alt-5>") + k.to_field + "+" + k.keys + "<dump>");
    ASSERT_FALSE(r.dumps.empty()) << r.errors;
    EXPECT_EQ(last_word(r.dump(1).row(k.row)), k.shown) << r.dump(1).row(k.row);
  }
}

TEST(Calculator, ATransferIntoALineWithASupportingFormIsRefused) {
  // Line 2 itemised in a list of one $100 item; the calculator's 7.00 is transferred into it,
  // then the return is saved.
  constexpr const char* kList = "<F6>Prizes<Tab>Lottery<Tab>100<Tab><Esc>";
  constexpr const char* kSave = "<F2><Enter>JONES<Enter>JONES 1991<Enter>";
  for (const char* open : {"+", "<F5>5"}) {
    SCOPED_TRACE(open);
    TempDrive c;
    RunOptions o;
    o.drive_c = c.root();
    const std::string transfer = std::string(open) + "7<Enter><F9>";
    RunResult r = run_script(std::string(kOnLine2) + kList + transfer + "<dump>" + kSave, o);
    ASSERT_GE(r.dumps.size(), 1u) << r.errors;
    const Screen& refused = r.dump(1);
    EXPECT_EQ(last_word(refused.row(kLine2Row)), "100.00") << refused.row(kLine2Row);
    EXPECT_NE(refused.row(24).find("Entry not permitted. Supporting form present."),
              std::string::npos)
        << refused.row(24);
    EXPECT_GE(refused.bells, 1);

    ToolRun exported = run_tool(c, DE91_TOOL_BINARY, {"export", c.path("DE91/JONES.MA1")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    nlohmann::json doc = nlohmann::json::parse(exported.out);
    EXPECT_EQ(doc["forms"][0]["fields"]["line2"], "100.00") << exported.out;
  }
}

}  // namespace
}  // namespace de91::test
