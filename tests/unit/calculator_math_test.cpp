// The calculator's one operation: the number taken from the entry, the four operators, the half
// added before truncation, the limits with message 42, and the entry blanked afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calculator/calculator.h"
#include "screen/screen.h"

namespace de91 {
namespace {

std::string status_text() {
  const std::string text = "Calculator result exceeds Brimlo limits";
  std::string s;
  for (int c = 3; c < 3 + static_cast<int>(text.size()); ++c)
    s += static_cast<char>(scr_getc(24, c) & 0xFF);
  return s == text ? s : "";
}

TEST(CalculatorMath, AppliesTheOperatorWithinTheLimits) {
  struct Case {
    int32_t start;
    char op;
    const char* entry;
    int32_t result;
    bool refused;
  };
  const Case cases[] = {
      {0, '+', "5         ", 500, false},
      {800, '*', "2", 1600, false},
      {1000, '-', "2.5", 750, false},
      {1000, '/', "4", 250, false},
      {1000, '/', "0", 1000, false},  // division by 0 changes nothing, silently
      {1000, '/', "          ", 1000, false},
      {1000, '?', "4", 1000, false},
      {0, '+', "  12.5", 1250, false},
      {0, '+', "1,234.56", 100, false},  // the number ends at the comma
      {0, '+', "-.99", -99, false},      // a recalled negative memory
      {0, '-', "5", -500, false},        // whole cents are never moved by the rounding
      {-500, '+', "          ", -500, false},
      {107, '*', "0.025", 3, false},     // 2.675 hundredths
      {-108, '*', "0.025", -2, false},   // -2.7 hundredths: half added, then towards zero
      {0, '+', "999999.99", 99'999'999, false},
      {99'999'999, '+', ".01", 99'999'999, true},
      {0, '+', "1000000", 0, true},
      {0, '-', "99999.99", -9'999'999, false},
      {0, '-', "100000", 0, true},
      {50'000'000, '*', "2", 99'999'999, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.op) + " \"" + k.entry + "\" on " + std::to_string(k.start));
    clear_status_line();
    char entry[16];
    std::snprintf(entry, sizeof entry, "%s", k.entry);
    int32_t result = k.start;
    EXPECT_EQ(math(k.op, entry, result), k.refused ? 0 : 1);
    EXPECT_EQ(result, k.refused ? k.start : k.result);
    EXPECT_STREQ(entry, "          ");
    EXPECT_EQ(status_text().empty(), !k.refused);
  }
  clear_status_line();
}

}  // namespace
}  // namespace de91
