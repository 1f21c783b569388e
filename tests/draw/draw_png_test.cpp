// draw_png on hand-built layouts, the images read back pixel by pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "draw/hand_layout.h"
#include "draw/png_pixels.h"
#include "emulator/drawing.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

using emulator::DrawOptions;
using emulator::Layout;
using emulator::Page;

constexpr int32_t kInch = emulator::kUnitsPerInch;

// Darker than this is ink.
constexpr uint8_t kInk = 128;

Layout one_sheet(const Page& page) {
  Layout layout;
  layout.pages.push_back(page);
  return layout;
}

// A small sheet, enough for a few lines from the grid's start one inch in.
Page small_page() {
  // Four inches leave room for the widest line drawn on it: ten double-width cells at ten pitch
  // take 2 inches and end 3 inches from the left edge.
  Page page = letter_page();
  page.width = page.height = 4 * kInch;
  return page;
}

// Draws one page and reads its image into memory before the temporary folder goes. An ASSERT
// cannot be used in a function that returns a value, so callers check the width, which stays 0
// when no image could be read.
GrayImage drawn(const Page& page, int dpi) {
  TempDrive dir;
  std::string error;
  EXPECT_TRUE(emulator::draw_png(one_sheet(page), dir.path("png"), dpi, {}, error)) << error;
  return read_png(dir.path("png/page-001.png"), dpi);
}

TEST(DrawPng, EverySheetIsAnImageAtItsResolution) {
  Layout layout;
  layout.pages.push_back(letter_page());
  put_text(layout.pages[0], 0, 0, U"┌──────┐ Form 1");
  layout.pages.push_back(letter_page());
  put_text(layout.pages[1], 0, 0, U"Schedule B");
  // The expected sizes are 8.5 and 11 times the resolution: 150 dots per inch give 1275 x 1650.
  struct Case {
    int dpi, width, height;
  };
  for (const Case& c : {Case{100, 850, 1100}, Case{150, 1275, 1650}, Case{72, 612, 792}}) {
    TempDrive dir;
    std::string error;
    // The folder is new in each round, so draw_png has to make both out and png.
    ASSERT_TRUE(emulator::draw_png(layout, dir.path("out/png"), c.dpi, {}, error)) << error;
    for (const char* name : {"out/png/page-001.png", "out/png/page-002.png"}) {
      const GrayImage image = read_png(dir.path(name), c.dpi);
      EXPECT_EQ(image.width, c.width) << name << " at " << c.dpi;
      EXPECT_EQ(image.height, c.height) << name << " at " << c.dpi;
      // The text's line, and the white paper around it.
      EXPECT_GT(image.ink(kInch, kInch, 3 * kInch, kInch + kSixLines), 255L * 20) << name;
      // Exactly 0 means pure white: a single pixel one gray level darker would already count.
      EXPECT_EQ(image.ink(0, 0, kInch, kInch), 0) << name;
    }
    EXPECT_FALSE(dir.exists("out/png/page-003.png"));
  }
}

// Box-drawing characters of one line meet across their cells, and those of adjacent lines meet
// down the page, at every pitch.
TEST(DrawPng, BoxLinesMeetAcrossCellsAndLines) {
  struct Case {
    const char* what;
    Grid grid;
  };
  // Pitches are in 10800ths of an inch: 12 cpi is 900, 15 cpi is 720 and the condensed one 10800 *
  // 7 / 120 = 630. The last case has a line spacing of 1350, an eighth of an inch.
  const Case cases[] = {
      {"10 cpi, 6 lpi", {}},
      {"12 cpi", {.pitch = kInch / 12}},
      {"15 cpi", {.pitch = kInch / 15}},
      {"17 cpi condensed", {.pitch = kInch * 7 / 120}},
      {"double width", {.style = emulator::kDoubleWidth}},
      {"16.67 pitch, a font of 8 lpi", {.pitch = 648, .line = 1350, .height = 1350}},
  };
  constexpr int kDpi = 300;
  for (const Case& c : cases) {
    Page page = small_page();
    for (int row = 0; row < 4; ++row) put_text(page, row, 2, U"│", c.grid);
    // Copied, not referenced: the next put_text appends to the same vector and may move its cells.
    const emulator::Cell stem = page.cells.back();
    put_text(page, 5, 0, U"──────────", c.grid);
    const emulator::Cell last = page.cells.back();
    const GrayImage image = drawn(page, kDpi);
    ASSERT_GT(image.width, 0) << c.what;

    // The bar is looked for at the middle of its cell. At ten pitch that is 12960 + 540 = 13500
    // units, pixel 375; the rows checked are then 301 to 499, and each needs ink within two pixels
    // of that column.
    const int x = image.pixel(stem.x + stem.width / 2);
    for (int y = image.pixel(grid_top(0, c.grid)) + 1; y < image.pixel(stem.top + c.grid.line); ++y)
      ASSERT_LT(image.darkest(x - 2, y, x + 2, y), kInk) << c.what << ": a gap at pixel row " << y;

    // The right end comes from the last cell, not from a column number, because double-width cells
    // take two columns each.
    const int left = image.pixel(grid_x(0, c.grid)), right = image.pixel(last.x + last.width);
    // Finds the pixel row of the horizontal line as the one with the most dark pixels in the
    // cell's height; the first wins a tie.
    int line = 0, most = -1;
    for (int y = image.pixel(last.top); y < image.pixel(last.top + last.height); ++y) {
      int dark = 0;
      for (int xx = left; xx < right; ++xx) dark += image.at(xx, y) < kInk;
      if (dark > most) most = dark, line = y;
    }
    // One pixel row either way is allowed for rounding, and the outermost pixel column at each end
    // is left out.
    for (int xx = left + 1; xx < right - 1; ++xx)
      ASSERT_LT(image.darkest(xx, line - 1, xx, line + 1), kInk)
          << c.what << ": a gap at pixel column " << xx;
  }
}

TEST(DrawPng, StylesShowOnThePaper) {
  Page page = letter_page();
  put_text(page, 0, 0, U"HHHH");
  put_text(page, 1, 0, U"HHHH", {.style = emulator::kBold});
  put_text(page, 2, 0, U"HHHH", {.style = emulator::kItalic});
  put_text(page, 3, 0, U"    ", {.style = emulator::kUnderline});
  put_text(page, 4, 0, U"    ");
  put_text(page, 5, 0, U"H");
  put_text(page, 6, 0, U"H", {.style = emulator::kDoubleWidth});
  // Shades 100, 50 and 0 land on rows 9, 8 and 7, each rule an inch wide and half a line high.
  for (int shade : {100, 50, 0})
    page.rules.push_back(
        {kInch, grid_top(7 + shade / 50, {}), kInch, kSixLines / 2, static_cast<uint8_t>(shade)});
  constexpr int kDpi = 150;
  const GrayImage image = drawn(page, kDpi);
  ASSERT_GT(image.width, 0);

  const int32_t four = grid_x(4, {});
  auto row_ink = [&](int row) {
    return image.ink(kInch, grid_top(row, {}), four, grid_top(row + 1, {}));
  };
  // Bold must carry over a fifth more ink. The product is taken before the division, so 6 / 5 is
  // not cut to 1.
  EXPECT_GT(row_ink(1), row_ink(0) * 6 / 5) << "bold prints heavier";
  EXPECT_GT(row_ink(3), 0) << "an underlined space prints its line";
  EXPECT_EQ(row_ink(4), 0) << "a space prints nothing";

  // The oblique face leans right: the ink of the italic line's top half lies further right.
  auto centre = [&](int row, bool top) {
    const int32_t y0 = grid_top(row, {}) + (top ? 0 : kSixLines / 2);
    long weight = 0, moment = 0;
    // A step is 10800 / 150 = 72 units, one pixel column. Weighting each column's position by its
    // ink gives the mean position of the ink in that half line.
    for (int32_t x = kInch; x < four; x += kInch / kDpi) {
      const long ink = image.ink(x, y0, x + kInch / kDpi, y0 + kSixLines / 2);
      weight += ink;
      moment += ink * x;
    }
    return weight ? moment / weight : 0;
  };
  // The limit of 108 units is one and a half pixels at this resolution; the upright line must stay
  // below the same limit that the italic one exceeds.
  EXPECT_GT(centre(2, true) - centre(2, false), kInch / 100) << "italic leans";
  EXPECT_LT(std::abs(centre(0, true) - centre(0, false)), kInch / 100) << "upright stands";

  // A double-width H is the single H stretched across two columns.
  auto ink_width = [&](int row) {
    int first = -1, last = -1;
    // The first inked column is kept and the last moves along. One is taken off the lower edge
    // because darkest includes its end rows, and the next line's top row must stay out.
    for (int x = image.pixel(kInch); x < image.pixel(four); ++x)
      if (image.darkest(x, image.pixel(grid_top(row, {})), x,
                        image.pixel(grid_top(row + 1, {})) - 1) < kInk)
        last = x, first = first < 0 ? x : first;
    return last - first + 1;
  };
  EXPECT_NEAR(ink_width(6), 2.0 * ink_width(5), 3) << "single " << ink_width(5);

  // Rules of 100, 50 and 0 percent.
  const int x = image.pixel(kInch + kInch / 2);
  // A quarter of a line down is the middle of a rule half a line high, away from its edges.
  auto rule_gray = [&](int row) {
    return image.at(x, image.pixel(grid_top(row, {}) + kSixLines / 4));
  };
  EXPECT_EQ(rule_gray(9), 0);
  EXPECT_NEAR(rule_gray(8), 127, 2);
  EXPECT_EQ(rule_gray(7), 255);
}

TEST(DrawPng, FailuresAreReported) {
  TempDrive dir;
  dir.write("file", "in the way");
  dir.mkdir("full");
  // draw_png chooses the file name itself, so a link under the name of the first page leads its
  // output to a device that is always full.
  std::filesystem::create_symlink("/dev/full", dir.path("full/page-001.png"));
  Page page = letter_page();
  put_text(page, 0, 0, U"Form 1");
  struct Case {
    const char* what;
    std::string font_dir, png_dir;
    int dpi;
    const char* error;
  };
  // At 4000 dots per inch a letter sheet would need 34000 x 44000 pixels.
  const Case cases[] = {
      {"no font folder", dir.path("none"), dir.path("png"), 100, "cannot load the font "},
      {"a file where the folder goes", "", dir.path("file/png"), 100, "cannot make the folder "},
      {"no resolution", "", dir.path("png"), 0, "at least one dot per inch"},
      {"too fine a resolution", "", dir.path("png"), 4000, "page 1 does not fit an image"},
      {"a full disk", "", dir.path("full"), 100, "page-001.png: No space left on device"},
  };
  for (const Case& c : cases) {
    std::string error;
    DrawOptions options;
    options.font_dir = c.font_dir;
    EXPECT_FALSE(emulator::draw_png(one_sheet(page), c.png_dir, c.dpi, options, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // No case may leave this folder behind, so a bad font folder or resolution has to be found
    // before the folder is made.
    EXPECT_FALSE(dir.exists("png")) << c.what;
  }
}

}  // namespace
}  // namespace de91::test
