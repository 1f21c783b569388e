/*
 * Runs the p91asm tool's laser command on print format sources in a temporary folder and checks
 * the .HP images it writes. Since the images are PCL streams, read_pcl() turns them back into
 * lists of rectangles and texts, which are compared with positions worked out from the column and
 * line grid. expect_framed() checks the start and end of a stream separately. Later tests cover
 * how pages and image names are paired, and compare the images of the shipped formats byte for
 * byte with the built ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91 {
namespace {

namespace fs = std::filesystem;
using test::TempDrive;

using test::ToolRun;

ToolRun p91asm(const TempDrive& dir, const std::vector<std::string>& args) {
  return test::run_tool(dir, P91ASM_BINARY, args);
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  // A folder that doesn't exist counts as empty instead of throwing, so a run that wrote nothing
  // can be checked the same way.
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a laser image draws, read back from its PCL: filled rectangles and positioned texts, in
// 300-dpi dots from the left edge and the top margin.
struct Rule {
  int x, y, w, h, shade;  // shade 0 is solid black
  // The defaulted comparison goes member by member, x first, and brings equality with it; sorting
  // and comparing the lists depend on both.
  auto operator<=>(const Rule&) const = default;
};
struct Text {
  int x, y;  // the baseline's left end
  std::string text;
  bool bold;
  auto operator<=>(const Text&) const = default;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// Rule and Text.
void PrintTo(const Rule& r, std::ostream* os) {
  *os << "rule at " << r.x << "," << r.y << " size " << r.w << "x" << r.h << " shade " << r.shade;
}
void PrintTo(const Text& t, std::ostream* os) {
  *os << "\"" << t.text << "\" at " << t.x << "," << t.y << (t.bold ? " bold" : "");
}
struct Drawing {
  std::vector<Rule> rules;
  std::vector<Text> texts;
};

// Walks the stream once, keeping the cursor, rectangle size, shade and weight as they were last
// set. A lowercase letter after a value continues the same escape group and an uppercase one ends
// it: ESC *p15x115Y sets x to 15 and then y to 115. Bytes outside escapes become a text at the
// current cursor. The cursor isn't advanced by a text, so a following run without its own move
// would be recorded at the same place.
Drawing read_pcl(const std::string& pcl) {
  Drawing d;
  int x = 0, y = 0, w = 0, h = 0, shade = 0;
  bool bold = false;
  for (size_t i = 0; i < pcl.size();) {
    if (pcl[i] != '\x1b') {
      size_t end = pcl.find('\x1b', i);
      if (end == std::string::npos) end = pcl.size();
      d.texts.push_back(Text{x, y, pcl.substr(i, end - i), bold});
      i = end;
      continue;
    }
    std::string group(1, i + 1 < pcl.size() ? pcl[i + 1] : '\0');
    i += 2;
    if (i < pcl.size() && pcl[i] >= '`' && pcl[i] <= '~') group += pcl[i++];
    for (bool more = true; more && i < pcl.size();) {
      size_t digits = i;
      while (i < pcl.size() &&
             (std::isdigit(static_cast<unsigned char>(pcl[i])) || pcl[i] == '-' || pcl[i] == '.'))
        ++i;
      // A missing value counts as 0, and atoi drops a fraction, so 12.5 reads as 12.
      int n = digits < i ? std::atoi(pcl.substr(digits, i - digits).c_str()) : 0;
      char p =
          i < pcl.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(pcl[i]))) : 0;
      // Tests the raw character, since p has already been raised to uppercase and no longer tells
      // whether the group goes on.
      more = i < pcl.size() && pcl[i] >= '`';
      ++i;
      if (group == "*p" && p == 'X') x = n;
      if (group == "*p" && p == 'Y') y = n;
      if (group == "*c" && p == 'A') w = n;
      if (group == "*c" && p == 'B') h = n;
      if (group == "*c" && p == 'G') shade = n;
      // Fill 0 is solid black whatever shade was set earlier; other fills take the last shade. ESC
      // *c30a50b25g2P thus gives a 30 by 50 rectangle of shade 25.
      if (group == "*c" && p == 'P') d.rules.push_back(Rule{x, y, w, h, n == 0 ? 0 : shade});
      if (group == "(s" && p == 'B') bold = n > 0;
    }
  }
  // Sorted because the order of drawing is not part of what the tests compare.
  std::sort(d.rules.begin(), d.rules.end());
  std::sort(d.texts.begin(), d.texts.end());
  return d;
}

// The cursor comes back where the image found it and no page ends: the values follow.
void expect_framed(const std::string& pcl) {
  EXPECT_TRUE(pcl.starts_with("\x1b&f0S")) << "cursor not kept first";
  EXPECT_TRUE(pcl.ends_with("\x1b&f1S")) << "cursor not given back last";
  EXPECT_EQ(pcl.find_first_of("\f\r\n"), std::string::npos) << "a page or line ends";
}

// Laser mode's grid: 30 dots a column, drawn column 3 at the page's left edge; 50 dots a line,
// the first baseline 125 dots (300 decipoints) below the top margin; rules run through the
// middle of a cell, 10 dots above its baseline, 3 dots thick, double ones 4 dots either side.
constexpr int middle_x(int col) { return (col - 3) * 30 + 15; }
// Columns 1 and 2 give negative positions, text_x(1) being -60, which is off the page.
constexpr int text_x(int col) { return (col - 3) * 30; }
constexpr int baseline(int line) { return 125 + (line - 1) * 50; }
constexpr int middle_y(int line) { return baseline(line) - 10; }

TEST(LaserImage, DrawsBoxesAndTextsOnTheLaserGridWithoutValues) {
  struct Case {
    const char* file;
    std::vector<Rule> rules;
    std::vector<Text> texts;
  };
  // The box of page 1 runs from column 3 to 20 and from line 1 to 6, its double rule on line 4
  // meeting the single sides; the ends stop at the middles of the corner cells.
  const int left = middle_x(3) - 1, right = middle_x(20) + 2;
  const Case cases[] = {
      {"LASERBOX.HP",
       {{left, middle_y(1) - 1, right - left, 3, 0},
        {left, middle_y(4) - 5, right - left, 3, 0},
        {left, middle_y(4) + 3, right - left, 3, 0},
        {left, middle_y(6) - 1, right - left, 3, 0},
        {middle_x(3) - 1, middle_y(1) - 1, 3, middle_y(6) - middle_y(1) + 3, 0},
        {middle_x(20) - 1, middle_y(1) - 1, 3, middle_y(6) - middle_y(1) + 3, 0}},
       {{text_x(5), baseline(2), "Name", false},
        {text_x(5), baseline(3), "Tax", false},
        {text_x(7), baseline(5), "single", false},
        {text_x(3), baseline(7), "t at the edge", false}}},
      {"LASERBX2.HP",
       {{text_x(4), middle_y(1) - 5, 90, 3, 0}, {text_x(4), middle_y(1) + 3, 90, 3, 0}},
       {{text_x(8), baseline(1), "Page two", false},
        {text_x(40), baseline(2), "Page 2", false},
        {text_x(50), baseline(2), "Bold", true}}},
  };
  TempDrive dir;
  fs::copy_file(DE91_SOURCE_DIR "/tests/data/formats/laserbox.p91s", dir.path("laserbox.p91s"));
  ToolRun r = p91asm(dir, {"laser", "--out", "out", "laserbox.p91s"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The exact list also shows that each of the two pages got an image and nothing else was
  // written.
  EXPECT_EQ(files_in(dir.path("out")), (std::vector<std::string>{"LASERBOX.HP", "LASERBX2.HP"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string pcl = dir.read(std::string("out/") + c.file);
    expect_framed(pcl);
    Drawing d = read_pcl(pcl);
    std::vector<Rule> rules = c.rules;
    std::vector<Text> texts = c.texts;
    std::sort(rules.begin(), rules.end());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(d.rules, rules);
    EXPECT_EQ(d.texts, texts);
  }
}

TEST(LaserImage, CornersTeesAndShadesMeetTheirLines) {
  struct Case {
    const char* line;  // a drawn line
    std::vector<Rule> rules;
  };
  // The top of the first line's cell, 90: cells are 50 high, so the middle at 115 lies halfway
  // down and the next cell starts at 140.
  const int top = baseline(1) - 35;
  // In the first case the left corner's middle is 15,115 and the right one's is at x 75. The outer
  // line starts at 10 and is 71 wide, ending at 81 with the far stroke; the inner one runs from 18
  // to 73, the end of the near stroke. The tee's single line starts at 18, on the stroke facing
  // it. The last case covers columns 1 to 5, dots -60 to 90, of which 0 to 90 remain.
  const Case cases[] = {
      // Outer lines of a double corner reach the far line across, inner ones stop at the near.
      {"  ╔═╗",
       {{middle_x(3) - 5, middle_y(1) - 5, middle_x(5) - middle_x(3) + 11, 3, 0},
        {middle_x(3) + 3, middle_y(1) + 3, middle_x(5) - middle_x(3) - 5, 3, 0},
        {middle_x(3) - 5, middle_y(1) - 5, 3, top + 50 - (middle_y(1) - 5), 0},
        {middle_x(3) + 3, middle_y(1) + 3, 3, top + 50 - (middle_y(1) + 3), 0},
        {middle_x(5) - 5, middle_y(1) + 3, 3, top + 50 - (middle_y(1) + 3), 0},
        {middle_x(5) + 3, middle_y(1) - 5, 3, top + 50 - (middle_y(1) - 5), 0}}},
      // A single line into a double tee stops at the tee's near line.
      {"  ╟─",
       {{middle_x(3) + 3, middle_y(1) - 1, text_x(5) - (middle_x(3) + 3), 3, 0},
        {middle_x(3) - 5, top, 3, 50, 0},
        {middle_x(3) + 3, top, 3, 50, 0}}},
      {"  ░▒▓█",
       {{0, top, 30, 50, 25}, {30, top, 30, 50, 50}, {60, top, 30, 50, 75}, {90, top, 30, 50, 0}}},
      // Columns 1 and 2 fall off the page's edge, and what is left of a rule is cut there.
      {"─────", {{0, middle_y(1) - 1, text_x(6), 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDrive dir;
    // Column 1 is the character right after the bar, so two leading spaces put a figure on column
    // 3, at the page's left edge.
    dir.write("t.p91s", std::string("section 1\npage 1\n|") + c.line + "\nendpage\n");
    ToolRun r = p91asm(dir, {"laser", "--out", "out", "t.p91s"});
    ASSERT_EQ(r.status, 0) << r.err;
    Drawing d = read_pcl(dir.read("out/T.HP"));
    std::vector<Rule> rules = c.rules;
    std::sort(rules.begin(), rules.end());
    EXPECT_EQ(d.rules, rules);
    // Box and shade characters must be drawn as rectangles, not sent as text.
    EXPECT_TRUE(d.texts.empty());
  }
}

TEST(LaserImage, EachDataOnlyPageNamesItsImage) {
  struct Case {
    const char* what;
    std::string source;
    int status;
    std::vector<std::string> files;
    const char* err;  // a part of the standard error
  };
  const std::string two_pages = "section 1\npage 1\n|  ─\nendpage\npage 2\n|  ═\nendpage\n";
  // Section 1 draws pages and section 2 names the images for them. Pairing goes by order, not by
  // page number: pages 9, 8 and 7 meet two drawn pages, so 9 and 8 get them and 7 is left over.
  // Such mismatches are reported but the status stays 0 and the other images are written, while a
  // fault in the source gives status 1 and no image, even for a page begun before it.
  const Case cases[] = {
      {"no image named: the format's own name",
       "section 1\npage 1\n|  ─\nendpage\n",
       0,
       {"T.HP"},
       ""},
      {"one image a page",
       two_pages + "section 2\npage 1 laser P1 endpage\npage 2 laser \"P 2\" endpage\n",
       0,
       {"P 2.HP", "P1.HP"},
       ""},
      {"one image for two pages",
       two_pages + "section 2\npage 1 laser P1 endpage\npage 2 laser P1 endpage\n",
       0,
       {"P1.HP"},
       "t.p91s: page 2 names image P1, which holds an earlier page"},
      {"a page no drawing is for",
       two_pages +
           "section 2\npage 9 laser P1 endpage\npage 8 laser P2 endpage\npage 7 laser P3 endpage\n",
       0,
       {"P1.HP", "P2.HP"},
       "t.p91s: page 7 names image P3 but no page is drawn for it"},
      {"a drawn page no page names",
       two_pages + "section 2\npage 1 laser P1 endpage\n",
       0,
       {"P1.HP"},
       "t.p91s: drawn page 2 gets no image"},
      {"no drawn page", "section 2\npage 1\nlaser P1\nendpage\n", 0, {}, ""},
      {"a fault in the source",
       "section 1\npage 1\n|  ─\nbogus\n",
       1,
       {},
       "t.p91s:4: unknown word bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive dir;
    dir.write("t.p91s", c.source);
    ToolRun r = p91asm(dir, {"laser", "--out", "out", "t.p91s"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(files_in(dir.path("out")), c.files);
    for (const std::string& f : c.files) expect_framed(dir.read("out/" + f));
  }
  TempDrive dir;
  // Status 2 sets a wrong command line apart from a fault in the source, which gives 1.
  EXPECT_EQ(p91asm(dir, {"laser", "t.p91s"}).status, 2) << "an image folder is needed";
}

TEST(LaserImage, ShippedFormatsHaveTheirImagesBuilt) {
  const std::string sources = DE91_SOURCE_DIR "/data/formats";
  std::vector<std::string> names = files_in(sources);
  std::erase_if(names, [](const std::string& n) { return !n.ends_with(".p91s"); });
  if (names.empty()) GTEST_SKIP() << "no print formats in " << sources;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A fresh folder for each format keeps the images of one from being listed under the next.
    TempDrive dir;
    ToolRun r = p91asm(dir, {"laser", "--out", "out", sources + "/" + name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const std::string& image : files_in(dir.path("out"))) {
      SCOPED_TRACE(image);
      std::string pcl = dir.read("out/" + image);
      expect_framed(pcl);
      EXPECT_FALSE(read_pcl(pcl).rules.empty() && read_pcl(pcl).texts.empty()) << "draws nothing";
      std::string built = std::string(DE91_DATA_DIR) + "/" + image;
      // Must stop the test here, as copying a file that isn't there would throw.
      ASSERT_TRUE(fs::exists(built)) << "not built";
      TempDrive shipped;
      fs::copy_file(built, shipped.path(image));
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing both PCL streams. The match is
      // byte for byte, so the tool's output must be the same from run to run.
      EXPECT_TRUE(shipped.read(image) == pcl) << "the built image is out of date";
    }
  }
}

}  // namespace
}  // namespace de91
