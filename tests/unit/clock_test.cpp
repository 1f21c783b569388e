/*
 * Sets DE91_CLOCK to one text after another and checks how the platform reads it. clock_fixed()
 * tells whether the text was accepted as a date, and for an accepted one clock_now() must return
 * the parts read from it, with zero for the time parts left out.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/temp_drive.h"

namespace de91::platform {
namespace {

TEST(FixedClock, TheSettingGivesTheDateAndTimeOrLeavesTheClockRunning) {
  struct Case {
    const char* setting;
    bool fixed;
    DateTime when;
  };
  // In "1992-04-1012:30" the day takes two digits, the next character passes as the separator
  // whatever it is, here the 1, and the hour is read as 2. In "09-30" no colon follows the hour,
  // so the hour is dropped as well.
  const Case cases[] = {
      {"1992-04-10", true, {1992, 4, 10, 0, 0, 0}},
      {"1992-04-10 09:30", true, {1992, 4, 10, 9, 30, 0}},
      {"1992-04-10T09:30:15", true, {1992, 4, 10, 9, 30, 15}},
      {"1991-12-31 23:59:59", true, {1991, 12, 31, 23, 59, 59}},
      // Fewer digits, blanks and text after the setting read as a scan of numbers reads them.
      {"1992-4-1 9:5", true, {1992, 4, 1, 9, 5, 0}},
      {" 1992-04-10", true, {1992, 4, 10, 0, 0, 0}},
      {"1992-04-10 09:30 and more", true, {1992, 4, 10, 9, 30, 0}},
      {"1992-04-10 09:30:5", true, {1992, 4, 10, 9, 30, 5}},
      {"1992-04-10 09-30", true, {1992, 4, 10, 0, 0, 0}},
      {"1992-04-10x", true, {1992, 4, 10, 0, 0, 0}},
      {"1992-04-1012:30", true, {1992, 4, 10, 2, 30, 0}},
      // Out of range or not a date: the clock runs.
      {"1992-13-01", false, {}},
      {"1992-04-32", false, {}},
      {"1992-04-10 24:00", false, {}},
      {"1992-04-10 09:60", false, {}},
      {"1992-04-10 09:30:60", false, {}},
      {"April 10", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    test::ScopedEnv clock("DE91_CLOCK", c.setting);
    ASSERT_EQ(clock_fixed(), c.fixed);
    // A running clock has no fixed value to compare.
    if (!c.fixed) continue;
    DateTime t = clock_now();
    EXPECT_EQ(t.year, c.when.year);
    EXPECT_EQ(t.month, c.when.month);
    EXPECT_EQ(t.day, c.when.day);
    EXPECT_EQ(t.hour, c.when.hour);
    EXPECT_EQ(t.minute, c.when.minute);
    EXPECT_EQ(t.second, c.when.second);
  }
}

}  // namespace
}  // namespace de91::platform
