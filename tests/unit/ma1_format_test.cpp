// The shipped print formats of Form 1, played by the interpreter on a return whose every field
// holds its widest value: the drawn pages, the data-only pages over them and the graphic pages.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "form_print.h"
#include "print/print.h"
#include "printed_pages.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace de91 {
namespace {

using test::Page;
using test::Pages;
using test::Span;
using test::changed_span;
using test::is_line_number;
using test::line_pages;
using test::overprinted_pages;
using test::trimmed;

constexpr int kForm = 1;
constexpr const char* kTitle = "Form 1 Massachusetts Resident Income Tax Return 1991";
// Line numbers stand at column 5, inside the frame that starts at column 3.
constexpr size_t kNumberColumn = 4;

// A field, the value typed for it (null: the widest the field prints) and the text its row
// holds: a line number at the line-number column, or any other text in the row, or in the row
// `up` rows above.
struct Placed {
  const char* name;
  const char* value;
  const char* label;
  size_t up = 0;
};

// Every field the form places by field number; the names, numbers and address go by special
// names instead. `up` counts the rows between the value and the row holding its label.
constexpr Placed kPlaced[] = {
    {"yocc", nullptr, "Your occupation", 1},
    {"socc", nullptr, "Spouse's occupation", 1},
    {"nonresident", nullptr, "Nonresident/part-year resident"},
    {"addrchg", nullptr, "Address changed since 1990 return"},
    {"filstat", "1", "1 Single"},
    {"filstat", "2", "2 Married filing jointly"},
    {"filstat", "3", "3 Married filing separately"},
    {"line2", nullptr, "2"}, {"line3", nullptr, "3"}, {"line4", nullptr, "4"},
    {"line5", nullptr, "5"}, {"line6", nullptr, "6"}, {"line7", nullptr, "7"},
    {"line8", nullptr, "8"}, {"line9", nullptr, "9"},
    {"line10desc", nullptr, "10", 1}, {"line10", nullptr, "amount of other income"},
    {"bank1", nullptr, "Bank 1"}, {"int1", nullptr, "Bank 1"},
    {"bank2", nullptr, "Bank 2"}, {"int2", nullptr, "Bank 2"},
    {"bank3", nullptr, "Bank 3"}, {"int3", nullptr, "Bank 3"},
    {"bank4", nullptr, "Bank 4"}, {"int4", nullptr, "Bank 4"},
    {"line11stmt", nullptr, "Other Mass. banks"},
    {"excessint", nullptr, "Other Mass. banks"},
    {"line11a", nullptr, "11a"}, {"line11b", nullptr, "11b"}, {"line11", nullptr, "11"},
    {"line12", nullptr, "12"},
    {"line13", nullptr, "13"}, {"line14", nullptr, "14"}, {"line15", nullptr, "15"},
    {"line16childsname", nullptr, "16"}, {"line16", nullptr, "16"},
    {"youraddr11", nullptr, "Residence 1: your address", 1},
    {"lladdr11", nullptr, "Landlord's name and address", 1},
    {"youraddr12", nullptr, "Residence 1: your address", 2},
    {"lladdr12", nullptr, "Landlord's name and address", 2},
    {"date11", nullptr, "From"}, {"date12", nullptr, "From"},
    {"amt1", nullptr, "rent paid"},
    {"youraddr21", nullptr, "Residence 2: your address", 1},
    {"lladdr21", nullptr, "Landlord's name and address", 1},
    {"youraddr22", nullptr, "Residence 2: your address", 2},
    {"lladdr22", nullptr, "Landlord's name and address", 2},
    {"date21", nullptr, "From"}, {"date22", nullptr, "From"},
    {"amt2", nullptr, "rent paid"},
    {"line17a", nullptr, "17a"}, {"line17b", nullptr, "17b"}, {"line17", nullptr, "17"},
    {"line18", nullptr, "18"}, {"line19", nullptr, "19"}, {"line20", nullptr, "20"},
    {"line21name", nullptr, "21"}, {"line21ssn", nullptr, "21"},
    {"line22", nullptr, "22"}, {"line23", nullptr, "23"},
    {"line24", nullptr, "24"}, {"line25", nullptr, "25"},
    {"line26dep", nullptr, "26"}, {"line26", nullptr, "26"},
    {"line27you", nullptr, "27"}, {"line27spouse", nullptr, "27"},
    {"line27number", nullptr, "27"}, {"line27", nullptr, "27"}, {"line28", nullptr, "28"},
    {"line29you", nullptr, "29"}, {"line29spouse", nullptr, "29"},
    {"line29number", nullptr, "29"}, {"line29", nullptr, "29"}, {"line30", nullptr, "30"},
    {"line31a", nullptr, "31a"}, {"line31daysres", nullptr, "Part-year resident"},
    {"line31part", nullptr, "Part-year resident"}, {"line31", nullptr, "31"},
    {"line32", nullptr, "32"}, {"line33", nullptr, "33"}, {"line34", nullptr, "34"},
    {"line35", nullptr, "35"}, {"line36", nullptr, "36"}, {"line37", nullptr, "37"},
    {"line38", nullptr, "38"}, {"line39", nullptr, "39"}, {"line40", nullptr, "40"},
    {"line41box", nullptr, "41"}, {"line41", nullptr, "41"}, {"line42", nullptr, "42"},
    {"line43a", nullptr, "43a"}, {"line43b", nullptr, "43b"},
    {"line43abbox", nullptr, "credit claimed"}, {"schftot", nullptr, "total of lines 43a and 43b"},
    {"line43cbox", nullptr, "43c"}, {"line43c", nullptr, "43c"},
    {"line43dbox", nullptr, "43d"}, {"line43d", nullptr, "43d"},
    {"line43ebox", nullptr, "43e"}, {"line43e", nullptr, "43e"},
    {"line43", nullptr, "43"}, {"line44", nullptr, "44"}, {"line45", nullptr, "45"},
    {"line46youbox", nullptr, "46"}, {"line46spousebox", nullptr, "46"}, {"line46", nullptr, "46"},
    {"line47", nullptr, "47"}, {"line48", nullptr, "48"}, {"line49", nullptr, "49"},
    {"line50", nullptr, "50"}, {"line51", nullptr, "51"}, {"refundapplied", nullptr, "52"},
    {"estpay1", nullptr, "1st payment"}, {"estpay2", nullptr, "2nd payment"},
    {"estpay3", nullptr, "3rd payment"}, {"estpay4", nullptr, "4th payment"},
    {"line53", nullptr, "53"}, {"line54", nullptr, "54"}, {"line55", nullptr, "55"},
    {"line56", nullptr, "56"}, {"line57", nullptr, "57"}, {"line58", nullptr, "58"},
    {"line59a", nullptr, "59a"}, {"line59b", nullptr, "59b"}, {"line59c", nullptr, "59c"},
    {"line59dbox", nullptr, "exception applies or Form M-2210 attached"},
    {"line59d", nullptr, "59d"}, {"line59", nullptr, "59"},
    {"esttax", nullptr, "1992 estimated tax worksheet"},
};

// The special names the form places, with a label of the row each stands in (or of the row
// above it); NAME and SSN head every later page.
struct Special {
  const char* name;
  const char* label;
  bool above;
};
constexpr Special kSpecials[] = {
    {"YNAME", "Your first name and initial, last name", true},
    {"SSN", "Your social security no.", true},
    {"SNAME", "Spouse's first name and initial, last name", true},
    {"SSSN", "Spouse's soc. sec. no.", true},
    {"ADR1", "Present home address", true},
    {"CITY", "City or town, state and ZIP code", true},
    {"NAME", "Name", false},
    {"SSN", "Name", false},
    {"P2", "Preparer's SSN", false},
    {"P7", "Employer ID no.", false},
    {"P10", "Phone", false},
};

class Ma1Format : public test::FormPrint {
 protected:
  Ma1Format() : FormPrint(kForm, "MA1") {}
};

TEST_F(Ma1Format, EveryValueStandsOnItsLineAtTheSameCellsInBothModes) {
  const Pages drawn = line_pages(print_form('1'));
  const Pages data = line_pages(print_form('2'));
  ASSERT_EQ(drawn.size(), 3u) << "three printed pages";
  ASSERT_EQ(data.size(), drawn.size());
  EXPECT_EQ(drawn[0][1].find(kTitle), 4u) << "the title at column 5";

  std::set<int> placed;
  std::map<std::pair<size_t, size_t>, std::vector<std::pair<Span, std::string>>> rows;
  for (const bool negative : {false, true}) {
    for (const Placed& c : kPlaced) {
      SCOPED_TRACE(std::string(c.name) + (c.value ? std::string(" = ") + c.value : "") +
                   (negative ? ", negative" : ""));
      int n = field_number(c.name);
      ASSERT_GE(n, 0);
      placed.insert(n);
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
      ASSERT_GE(at.row, c.up);
      const std::string& row = drawn[at.page][at.row - c.up];
      if (is_line_number(c.label)) {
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
        if (spans[i].second == spans[j].second) continue;
        EXPECT_TRUE(y.first > x.last + 1 || x.first > y.last + 1)
            << spans[i].second << " touches " << spans[j].second << " on page "
            << where.first + 1 << " line " << where.second + 1;
      }
    }
  }
  const std::set<int> by_name = {0, 1, 2, 4, 5, 6, 8, 9, 10, 11};
  for (int n = 0; n < binding_of(kForm).count; ++n) {
    EXPECT_TRUE(placed.count(n) || by_name.count(n)) << "field " << n << " is never printed";
  }
}

TEST_F(Ma1Format, TheWidestReturnFitsItsPagesAndTheNamesTheirBoxes) {
  fill_all();
  const Pages drawn = line_pages(print_form('1'));
  const Pages data = line_pages(print_form('2'));
  ASSERT_EQ(drawn.size(), 3u);
  ASSERT_EQ(data.size(), 3u);
  for (size_t p = 0; p < drawn.size(); ++p) {
    SCOPED_TRACE(testing::Message() << "page " << p + 1);
    EXPECT_LE(drawn[p].size(), 60u);
    EXPECT_EQ(data[p].size(), drawn[p].size());
    for (const Page* pages : {&drawn[p], &data[p]}) {
      for (const std::string& l : *pages) EXPECT_LE(l.size(), 80u) << l;
    }
  }
  for (const Special& s : kSpecials) {
    SCOPED_TRACE(s.name);
    spec_pval(s.name);
    const std::string want = trimmed(taxval);
    EXPECT_FALSE(want.empty());
    int boxes = 0;
    for (size_t p = 0; p < drawn.size(); ++p) {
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
    EXPECT_GT(boxes, 0) << "no label \"" << s.label << "\"";
  }
}

// Every line number the form's screen shows heads a row of the drawn form.
TEST_F(Ma1Format, EveryLineNumberOfTheScreenIsDrawn) {
  const Pages drawn = line_pages(print_form('1'));
  std::ifstream screen(std::string(DE91_SOURCE_DIR) + "/data/screens/forms/MA1.scr");
  ASSERT_TRUE(screen);
  int numbers = 0;
  for (std::string text; std::getline(screen, text);) {
    const size_t bar = text.find("| ");
    if (bar == std::string::npos || text.find_first_not_of(" 0123456789") != bar) continue;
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
  EXPECT_GT(numbers, 60);
}

TEST_F(Ma1Format, GraphicAndLaserPagesFollowTheDrawnForm) {
  fill_all();
  const Pages drawn = line_pages(print_form('1'));
  const std::string out = print_form('4');
  const Pages graphic = overprinted_pages(out);
  ASSERT_EQ(graphic.size(), drawn.size());
  for (size_t p = 0; p < drawn.size(); ++p) {
    ASSERT_EQ(graphic[p].size(), drawn[p].size()) << "page " << p + 1;
    for (size_t r = 0; r < drawn[p].size(); ++r) {
      EXPECT_EQ(trimmed(graphic[p][r]), trimmed(drawn[p][r]))
          << "the graphic form prints the drawn form, page " << p + 1 << " line " << r + 1;
    }
  }
  EXPECT_NE(out.find(std::string("{E}") + kTitle + "{F}"), std::string::npos) << "emphasized";
  auto count = [&out](const char* code) {
    size_t n = 0;
    for (size_t at = out.find(code); at != std::string::npos; at = out.find(code, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("{E}"), count("{F}")) << "every emphasis ends";

  std::strcpy(d_laser, "C:\\");
  const char* images[] = {"MA1.HP", "MA1P2.HP", "MA1P3.HP"};
  for (const char* name : images) install((std::string("C:\\") + name).c_str(), name);
  const std::string laser = print_form('3');
  size_t page_start = 0;
  for (const char* name : images) {
    size_t at = laser.find(name, page_start);
    EXPECT_LT(at, laser.find('\n', page_start)) << "each laser page begins with its image " << name;
    page_start = laser.find('\f', page_start) + 1;
  }
}

}  // namespace
}  // namespace de91
