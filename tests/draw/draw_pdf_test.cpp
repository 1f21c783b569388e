// draw_pdf on hand-built layouts, read back with poppler's pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "draw/hand_layout.h"
#include "emulator/drawing.h"
#include "support/poppler.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

using emulator::DrawOptions;
using emulator::Layout;

// Two sheets: a box of box-drawing characters with an amount in it, a bold heading, an
// underlined word and a shaded rule, then a sheet of one line.
Layout two_sheets() {
  Layout layout;
  emulator::Page first = letter_page();
  put_text(first, 0, 0, U"FORM 1", {.style = emulator::kBold});
  put_text(first, 2, 0, U"┌────────────────────┐");
  put_text(first, 3, 0, U"│ Tax due   1,234.00 │");
  put_text(first, 4, 0, U"└────────────────────┘");
  put_text(first, 6, 0, U"Signature", {.style = emulator::kUnderline});
  // The rule starts at x 10800 and top 10800 + 8 * 1800 = 25200, is 21600 wide (2 inches) and one
  // line high; the last number is its shade in percent.
  first.rules.push_back({grid_x(0, {}), grid_top(8, {}), 20 * kTenPitch, kSixLines, 20});
  layout.pages.push_back(first);
  emulator::Page second = letter_page();
  put_text(second, 0, 0, U"Schedule B continued");
  layout.pages.push_back(second);
  return layout;
}

// Cuts one page, counted from 0, out of pdftotext's output, where a form feed ends each page: page
// 1 starts just past the first one. The page must exist, because a failed find gives npos, and
// npos + 1 is 0, which starts over at the first page. Without a closing form feed substr stops at
// the end of the text.
std::string page_of(const std::string& text, int page) {
  size_t from = 0;
  for (int i = 0; i < page; ++i) from = text.find('\f', from) + 1;
  return text.substr(from, text.find('\f', from) - from);
}

TEST(DrawPdf, EverySheetIsAPageWithItsText) {
  TempDrive dir;
  const std::string pdf = dir.path("run.pdf");
  std::string error;
  DrawOptions options;
  options.title = "Jones 1991";
  // The checks below read the file, so the test stops here when drawing fails.
  ASSERT_TRUE(emulator::draw_pdf(two_sheets(), pdf, options, error)) << error;

  EXPECT_EQ(pdf_pages(pdf), 2);
  const std::string info = pdf_info(pdf);
  EXPECT_EQ(info_value(info, "Title"), "Jones 1991");
  EXPECT_EQ(info_value(info, "Creator"), "DE91");
  // 8.5 x 11 inches at 72 points to the inch.
  EXPECT_EQ(info_value(info, "Page size"), "612 x 792 pts (letter)");

  const std::string text = pdf_text(pdf);
  const std::string first = page_of(text, 0);
  // The frame is drawn as rules, so only the words and figures are text.
  for (const char* line : {"FORM 1", "Tax due   1,234.00", "Signature"})
    EXPECT_NE(first.find(line), std::string::npos) << line << " not in:\n" << first;
  for (const char* frame : {"┌", "─", "│", "└"})
    EXPECT_EQ(first.find(frame), std::string::npos) << frame << " in:\n" << first;
  EXPECT_NE(page_of(text, 1).find("Schedule B continued"), std::string::npos) << text;
}

TEST(DrawPdf, TheSameLayoutGivesTheSameBytes) {
  TempDrive dir;
  std::string error;
  DrawOptions options;
  options.title = "Jones 1991";
  ASSERT_TRUE(emulator::draw_pdf(two_sheets(), dir.path("a.pdf"), options, error)) << error;
  // The layout is built anew and the path differs, so equal bytes also show that the file's own
  // name does not get into it.
  ASSERT_TRUE(emulator::draw_pdf(two_sheets(), dir.path("b.pdf"), options, error)) << error;
  const std::string a = dir.read("a.pdf"), b = dir.read("b.pdf");
  EXPECT_EQ(a, b);
  // Runs a second apart would differ by a date; a document ID would differ on every run.
  EXPECT_EQ(a.find("/CreationDate"), std::string::npos);
  EXPECT_EQ(a.find("/ModDate"), std::string::npos);
  EXPECT_EQ(a.find("/ID"), std::string::npos);
}

TEST(DrawPdf, FailuresLeaveNoFile) {
  TempDrive dir;
  // A folder without faces and a face file of no bytes are font failures distinct from a missing
  // folder, each with its own message.
  dir.mkdir("fonts");
  dir.write("broken/DejaVuSansMono.ttf", "");
  const Layout sheets = two_sheets();
  Layout unsized = sheets;
  // Only the second sheet loses its height; the message counts sheets from 1, hence "page 2".
  unsized.pages[1].height = 0;
  struct Case {
    const char* what;
    Layout layout;
    std::string font_dir;
    std::string pdf;
    const char* error;
    // Only the last case sets its own: in UTF-8 the byte E9 must be followed by two more, and that
    // title ends with it.
    std::string title = "Jones";
  };
  const Case cases[] = {
      {"no font folder", sheets, dir.path("none"), dir.path("a.pdf"), "cannot load the font "},
      {"no faces in the folder", sheets, dir.path("fonts"), dir.path("a.pdf"),
       "fonts/DejaVuSansMono.ttf: it cannot be opened"},
      {"an empty face", sheets, dir.path("broken"), dir.path("a.pdf"),
       "DejaVuSansMono.ttf: FreeType does not read it as a font"},
      {"an output folder missing", sheets, "", dir.path("none/a.pdf"), "cannot write "},
      {"a full disk", sheets, "", "/dev/full", "cannot write /dev/full: No space left on device"},
      {"no sheet", Layout{}, "", dir.path("a.pdf"), "there is no page to draw"},
      {"a sheet without a size", unsized, "", dir.path("a.pdf"), "page 2 has no size"},
      {"a title in Latin-1", sheets, "", dir.path("a.pdf"), "the title is not UTF-8", "caf\xe9"},
  };
  for (const Case& c : cases) {
    std::string error;
    DrawOptions options;
    options.font_dir = c.font_dir;
    options.title = c.title;
    EXPECT_FALSE(emulator::draw_pdf(c.layout, c.pdf, options, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(dir.exists("a.pdf")) << c.what;
  }
  // /dev/full can be opened but refuses what is written for lack of space, so removing a failed
  // output by its path would hit the device itself.
  EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device that failed is not removed";
}

}  // namespace
}  // namespace de91::test
