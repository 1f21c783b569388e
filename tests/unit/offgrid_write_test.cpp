// Screen writes that fall outside the 80 x 25 grid are dropped, counted by the in-memory console
// and named on standard error.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "screen/screen.h"

namespace de91 {
namespace {

TEST(OffgridWrites, AreCountedAndNamedOnStandardError) {
  // Four cells, each a character and its attribute, fill the 2 x 2 rectangles that two of the
  // cases restore.
  uint8_t cells[4 * 2] = {'a', 7, 'b', 7, 'c', 7, 'd', 7};
  struct Case {
    const char* what;
    std::function<void()> write;
    int dropped;
    const char* named;  // the first report on standard error, empty when none
  };
  // Rows and columns count from 1. A repeat of 4 from column 79 covers 79 to 82, so two cells are
  // dropped; the rectangle from column 0 loses one cell in each of its two rows. The cleared
  // rectangle counts once, however many cells lie below the grid.
  const Case cases[] = {
      {"inside the grid", [] { scr_putcm(25, 78, 'x', 3); }, 0, ""},
      {"a repeat running past the last column", [] { scr_putcm(25, 79, 'x', 4); }, 2,
       "de91: screen write outside the 80 x 25 grid at row 25, column 81\n"},
      {"a row below the grid", [] { scr_puts(26, 1, "ab"); }, 2,
       "de91: screen write outside the 80 x 25 grid at row 26, column 1\n"},
      {"column 0", [] { scr_putc(3, 0, 'x'); }, 1, ""},
      {"a restored rectangle across the right edge",
       [&cells] { restorescreen(1, 79, 2, 80, cells); }, 0, ""},
      {"a restored rectangle across the left edge", [&cells] { restorescreen(1, 0, 2, 1, cells); },
       2, ""},
      {"a cleared rectangle past the bottom", [] { scr_scrup(0, 20, 1, 26, 80); }, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A console opened for each case makes the count checked below belong to that one write.
    platform::console_open_generated([] { return key::ESC; });
    testing::internal::CaptureStderr();
    c.write();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform::console_offgrid_writes(), c.dropped);
    if (*c.named) {
      // Only the start is compared, because a write that drops several cells may report more than
      // once.
      EXPECT_EQ(err.substr(0, std::strlen(c.named)), c.named);
    }
    if (c.dropped == 0) {
      EXPECT_EQ(err, "");
    }
  }
  platform::console_open_script("");
}

}  // namespace
}  // namespace de91
