// The shipped print formats of a main form, played by the interpreter on a return whose every
// field holds its widest value: the drawn pages, the data-only pages over them and the graphic
// pages. Each main form's file holds its layout and runs these tests on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/forms.h"
#include "form_print.h"
#include "print/print.h"
#include "printed_pages.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace de91 {
namespace {

using test::MainFormFormat;
using test::Page;
using test::Pages;
using test::Placed;
using test::Span;
using test::Special;
using test::changed_span;
using test::is_line_number;
using test::line_pages;
using test::overprinted_pages;
using test::trimmed;

// Line numbers and the title stand at column 5, inside the frame that starts at column 3.
constexpr size_t kNumberColumn = 4;
constexpr size_t kPageRows = 57;  // an HP page from the line where each page starts
constexpr size_t kPageColumns = 80;

// Both modes are printed once before any field is filled. Each value is then printed alone, and
// the cells that differ from that first print are taken as its place. Those places serve three
// checks: against the label, against the data-only print, and against the other values of the same
// line.
TEST_P(MainFormFormat, EveryValueStandsOnItsLineAtTheSameCellsInBothModes) {
  const Pages drawn = line_pages(print_form('1'));
  const Pages data = line_pages(print_form('2'));
  ASSERT_EQ(drawn.size(), layout_.pages) << "printed pages";
  ASSERT_EQ(data.size(), drawn.size());
  EXPECT_EQ(drawn[0][1].find(layout_.title), kNumberColumn)
      << "the title at column 5, the frame from column 3";

  std::set<int> placed;
  std::map<std::pair<size_t, size_t>, std::vector<std::pair<Span, std::string>>> rows;
  for (const bool negative : {false, true}) {
    for (const Placed& c : layout_.placed) {
      SCOPED_TRACE(std::string(c.name) + (c.value ? std::string(" = ") + c.value : "") +
                   (negative ? ", negative" : ""));
      int n = field_number(c.name);
      // Stops the test here, so that fill is not called with a negative field number.
      ASSERT_GE(n, 0);
      placed.insert(n);
      // Clears the value of the round before; otherwise two values would differ from the base
      // print and the change would not be a single span.
      fMA1 = empty_;
      fill(n, c.value, negative);
      Span at, at_data;
      bool blanked = false, unused = false;
      ASSERT_TRUE(changed_span(drawn, line_pages(print_form('1')), &at, &blanked))
          << "one value on one line of the drawn form";
      EXPECT_FALSE(blanked) << "the value covers the drawing on page " << at.page + 1 << " line "
                            << at.row + 1;
      ASSERT_TRUE(changed_span(data, line_pages(print_form('2')), &at_data, &unused));
      EXPECT_EQ(at_data, at) << "data only at the cells of the drawn form";
      // Guards the subtraction below: a label said to stand more lines up than there are would
      // index before the page's first line.
      ASSERT_GE(at.row, c.up);
      const std::string& row = drawn[at.page][at.row - c.up];
      if (c.box) {
        // A box's label begins three cells after the value's last one: a value ending at index 20
        // has its label at 23, with two cells between.
        EXPECT_EQ(row.find(c.label), at.last + 3) << row;
      } else if (is_line_number(c.label)) {
        // The number must head the row, and the space after it keeps 1 from matching 10 or 1a.
        EXPECT_EQ(row.find(std::string(c.label) + " ", kNumberColumn), kNumberColumn) << row;
      } else {
        EXPECT_NE(row.find(c.label), std::string::npos) << row;
      }
      rows[{at.page, at.row}].emplace_back(at, c.name);
    }
  }
  for (const auto& [where, spans] : rows) {
    for (size_t i = 0; i < spans.size(); ++i) {
      for (size_t j = i + 1; j < spans.size(); ++j) {
        const Span& x = spans[i].first;
        const Span& y = spans[j].first;
        // Each field is recorded for its positive and its negative value, and these overlap by
        // nature, so spans of the same name are not compared.
        if (spans[i].second == spans[j].second) continue;
        // last is the final cell a value uses, so at least one free cell must lie between two
        // values: after one ending at 20 the next may start at 22, not at 21.
        EXPECT_TRUE(y.first > x.last + 1 || x.first > y.last + 1)
            << spans[i].second << " touches " << spans[j].second << " on page "
            << where.first + 1 << " line " << where.second + 1;
      }
    }
  }
  const auto& by_name = layout_.by_name;
  for (int n = 0; n < binding_of(layout_.form).count; ++n) {
    // A field passes if it was placed above or is listed in by_name, so one added to the form
    // without either fails here.
    EXPECT_TRUE(placed.count(n) || std::find(by_name.begin(), by_name.end(), n) != by_name.end())
        << "field " << n << " is never printed";
  }
}

TEST_P(MainFormFormat, TheWidestReturnFitsItsPagesAndTheNamesTheirBoxes) {
  fill_all();
  const Pages drawn = line_pages(print_form('1'));
  const Pages data = line_pages(print_form('2'));
  ASSERT_EQ(drawn.size(), layout_.pages);
  ASSERT_EQ(data.size(), layout_.pages);
  for (size_t p = 0; p < drawn.size(); ++p) {
    SCOPED_TRACE(testing::Message() << "page " << p + 1);
    EXPECT_LE(drawn[p].size(), kPageRows);
    EXPECT_EQ(data[p].size(), drawn[p].size());
    for (const Page* pages : {&drawn[p], &data[p]}) {
      for (const std::string& l : *pages) EXPECT_LE(l.size(), kPageColumns) << l;
    }
  }
  for (const Special& s : layout_.specials) {
    SCOPED_TRACE(s.name);
    spec_pval(s.name);
    // spec_pval leaves its text in the shared taxval, so it is copied here, before the next name's
    // call.
    const std::string want = trimmed(taxval);
    // An empty text would be found at column 0 of any line, and the checks below would then prove
    // nothing.
    EXPECT_FALSE(want.empty());
    int boxes = 0;
    for (size_t p = 0; p < drawn.size(); ++p) {
      // The last line is not searched for labels, so that r + 1 is still a line of the page when
      // the value stands below its label.
      for (size_t r = 0; r + 1 < drawn[p].size(); ++r) {
        if (drawn[p][r].find(s.label) == std::string::npos) continue;
        const size_t v = s.above ? r + 1 : r;
        const size_t at = drawn[p][v].find(want);
        EXPECT_NE(at, std::string::npos) << "\"" << want << "\" whole on page " << p + 1
                                         << " line " << v + 1 << ": " << drawn[p][v];
        EXPECT_EQ(data[p][v].find(want), at) << "data only at the column of the drawn form";
        ++boxes;
      }
    }
    // Without this count, a label that is missing from every page would let the loop pass with
    // nothing checked.
    EXPECT_GT(boxes, 0) << "no label \"" << s.label << "\"";
  }
}

// Every line number the form's screen shows heads a row of the drawn form.
TEST_P(MainFormFormat, EveryLineNumberOfTheScreenIsDrawn) {
  const Pages drawn = line_pages(print_form('1'));
  std::ifstream screen(std::string(DE91_SOURCE_DIR) + "/data/screens/forms/" + layout_.screen);
  ASSERT_TRUE(screen) << layout_.screen;
  int numbers = 0;
  for (std::string text; std::getline(screen, text);) {
    const size_t bar = text.find("| ");
    // Keeps only lines with nothing but digits and blanks before the bar, since the first other
    // character must be the bar itself.
    if (bar == std::string::npos || text.find_first_not_of(" 0123456789") != bar) continue;
    // Takes the word after the bar: "  7| 12a Wages" has its bar at 3 and the next space at 8, so
    // 3 characters, "12a", are taken. With no further space the count becomes huge and substr
    // takes the rest of the line.
    const std::string number = text.substr(bar + 2, text.find(' ', bar + 2) - bar - 2);
    if (!is_line_number(number.c_str())) continue;
    SCOPED_TRACE("line " + number);
    ++numbers;
    bool found = false;
    for (const Page& page : drawn) {
      for (const std::string& row : page)
        found = found || row.find(number + " ", kNumberColumn) == kNumberColumn;
    }
    EXPECT_TRUE(found);
  }
  // A lower bound, so that a screen file from which too few numbers were read cannot pass
  // unnoticed.
  EXPECT_GE(numbers, layout_.screen_numbers);
}

TEST_P(MainFormFormat, GraphicAndLaserPagesFollowTheDrawnForm) {
  fill_all();
  const Pages drawn = line_pages(print_form('1'));
  const std::string out = print_form('4');
  const Pages graphic = overprinted_pages(out);
  ASSERT_EQ(graphic.size(), drawn.size());
  for (size_t p = 0; p < drawn.size(); ++p) {
    ASSERT_EQ(graphic[p].size(), drawn[p].size()) << "page " << p + 1;
    for (size_t r = 0; r < drawn[p].size(); ++r) {
      // Trimmed on both sides, so the two prints may differ in the blanks around a line but not in
      // its text.
      EXPECT_EQ(trimmed(graphic[p][r]), trimmed(drawn[p][r]))
          << "the graphic form prints the drawn form, page " << p + 1 << " line " << r + 1;
    }
  }
  EXPECT_NE(out.find(std::string("{E}") + layout_.title + "{F}"), std::string::npos)
      << "emphasized";
  auto count = [&out](const char* code) {
    size_t n = 0;
    for (size_t at = out.find(code); at != std::string::npos; at = out.find(code, at + 1)) ++n;
    return n;
  };
  // Each reset sequence holds one {F} that closes no emphasis, so the resets are taken off: two
  // pages with five emphasized texts have five {E} and seven {F}.
  EXPECT_EQ(count("{E}"), count("{F}") - count("{A}{M}{D}{F}{J}{K}")) << "every emphasis ends";
  EXPECT_EQ(count("{A}{M}{D}{F}{J}{K}"), drawn.size()) << "each page starts from the reset";

  ASSERT_EQ(layout_.images.size(), drawn.size()) << "an image for each page";
  std::strcpy(d_laser, "C:\\");
  for (const char* name : layout_.images) install((std::string("C:\\") + name).c_str(), name);
  const std::string laser = print_form('3');
  size_t page_start = 0;
  for (const char* name : layout_.images) {
    size_t at = laser.find(name, page_start);
    // The name must come before the page's first line end. A name that is not found gives npos,
    // which is not less than any position, so that fails too.
    EXPECT_LT(at, laser.find('\n', page_start)) << "each laser page begins with its image " << name;
    // Moves past the form feed, so the next image is looked for only from the start of its own
    // page.
    page_start = laser.find('\f', page_start) + 1;
  }
}

}  // namespace
}  // namespace de91
