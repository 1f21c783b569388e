// The computed result in the real program: the status line after F4 and the tax summary.
#include <gtest/gtest.h>

#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

// A line of the tax summary: its caption and its amount.
struct Line {
  const char* caption;
  const char* amount;
};

// True when a row of the summary's work area holds both the caption and the amount.
bool shows_line(const Screen& summary, const Line& l) {
  for (int row = 3; row <= 22; ++row) {
    const std::string& text = summary.row(row);
    if (text.find(l.caption) != std::string::npos && text.find(l.amount) != std::string::npos)
      return true;
  }
  return false;
}

TEST(TaxResult, WagesGiveTheTaxOnTheStatusLineAndInTheSummary) {
  TempDrive c;
  RunOptions o;
  o.drive_c = c.root();
  // Single, $30,000 of wages: 6.25 % of the $27,825 band midpoint after the $2,200 exemption.
  RunResult r = run_script("11<PgDn>30000<Enter><F4><dump><Alt-T><dump>", o);
  ASSERT_GE(r.dumps.size(), 2u) << r.errors;
  const std::string& status = r.dump(1).row(24);
  EXPECT_NE(status.find("TAX =         1739.00"), std::string::npos) << status;
  EXPECT_NE(status.find("BALANCE DUE =    1739.00"), std::string::npos) << status;
  const Screen& summary = r.dump(2);
  const Line lines[] = {{"Total 6.25% income", "30000.00"},
                        {"Total exemptions", "2200.00"},
                        {"6.25% income after exemptions", "27800.00"},
                        {"Tax on 6.25% income", "1739.00"},
                        {"Total tax", "1739.00"},
                        {"Balance due", "1739.00"}};
  for (const Line& l : lines)
    EXPECT_TRUE(shows_line(summary, l)) << l.caption << " " << l.amount << "\n" << summary.text();
}

TEST(TaxResult, AmountsBeyondWhatAValueHoldsNeverShowWrapped) {
  TempDrive c;
  RunOptions o;
  o.drive_c = c.root();
  // Line 2 refuses a typed amount beyond 21,474,836.47; lines 2 and 6 of 20,000,000.00 each give
  // an income held at that limit, with its tax.
  RunResult r = run_script(
      "11<PgDn>99999999.99<Enter><dump><F4><dump>"
      "<Home>20000000<Enter><Tab><Tab>20000000<Enter><F4><dump><Alt-T><dump>",
      o);
  ASSERT_GE(r.dumps.size(), 4u) << r.errors;
  EXPECT_NE(r.dump(1).row(5).find("***********"), std::string::npos) << r.dump(1).text();
  const Screen& refused = r.dump(2);
  EXPECT_EQ(refused.row(5).find_first_of("0123456789", 60), std::string::npos) << refused.row(5);
  EXPECT_NE(refused.row(24).find("TAX =                  BALANCE DUE ="), std::string::npos)
      << refused.row(24);
  EXPECT_NE(r.dump(3).row(24).find("Amount beyond 21,474,836.47: held at that limit"),
            std::string::npos)
      << r.dump(3).row(24);
  const Screen& summary = r.dump(4);
  const Line lines[] = {{"Total 6.25% income", "21474836.47"},
                        {"6.25% income after exemptions", "21472636.47"},
                        {"Tax on 6.25% income", "1342039.76"}};
  for (const Line& l : lines)
    EXPECT_TRUE(shows_line(summary, l)) << l.caption << " " << l.amount << "\n" << summary.text();
}

}  // namespace
}  // namespace de91::test
