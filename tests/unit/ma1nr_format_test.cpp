// The shipped print formats of Form 1-NR, played by the interpreter on a return whose every field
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

constexpr int kForm = 2;
constexpr const char* kTitle = "Form 1-NR Massachusetts Nonresident/Part-Year Resident Return 1991";

// Where a value's label stands: in its row (a line number at the line-number column, any other
// text anywhere), in the row above, or right after the box the value marks ("X] 1 Single").
enum class At { row, above, box };

// A field, the value typed for it (null: the widest the field prints) and its label.
struct Placed {
  const char* name;
  const char* value;
  const char* label;
  At at = At::row;
};

// Every field the form places by field number; the names, numbers and address go by special
// names instead.
constexpr Placed kPlaced[] = {
    {"yocc", nullptr, "Your occupation", At::above},
    {"socc", nullptr, "Spouse's occupation", At::above},
    {"nonresident", nullptr, "Nonresident/part-year resident", At::box},
    {"addrchg", nullptr, "Address changed since 1990 return", At::box},
    {"filstat", "1", "1 Single", At::box},
    {"filstat", "2", "2 Married filing jointly", At::box},
    {"filstat", "3", "3 Married filing separately", At::box},
    {"line2", nullptr, "2"}, {"line3", nullptr, "3"}, {"line4", nullptr, "4"},
    {"line5", nullptr, "5"}, {"line6", nullptr, "6"}, {"line7", nullptr, "7"},
    {"line8", nullptr, "8"}, {"line9", nullptr, "9"},
    {"line10desc", nullptr, "10", At::above},
    {"line10", nullptr, "amount of other Massachusetts income"},
    {"line11desc", nullptr, "11"}, {"line11a", nullptr, "11a"}, {"line11b", nullptr, "11b"},
    {"line11", nullptr, "11"}, {"line12", nullptr, "12"},
    {"line13a", nullptr, "13a"}, {"line13b", nullptr, "13b"}, {"line13c", nullptr, "13c"},
    {"line13d", nullptr, "13d"}, {"line13e", nullptr, "13e"},
    {"line13f1", nullptr, "13f"}, {"line13f2", nullptr, "13f"}, {"line13f", nullptr, "13f"},
    {"line13g1", nullptr, "13g"}, {"line13g2", nullptr, "13g"}, {"line13g", nullptr, "13g"},
    {"line13basis", nullptr, "Basis of apportionment", At::above},
    {"line14a", nullptr, "14a"}, {"line14b", nullptr, "14b"}, {"line14c", nullptr, "14c"},
    {"line14d", nullptr, "14d"}, {"line14e", nullptr, "14e"}, {"line14f", nullptr, "14f"},
    {"line14g", nullptr, "14g"},
    {"line15", nullptr, "15"}, {"line16", nullptr, "16"}, {"line17a", nullptr, "17a"},
    {"line17", nullptr, "17"}, {"line18childsname", nullptr, "18"}, {"line18", nullptr, "18"},
    {"line19", nullptr, "19"}, {"line20a", nullptr, "20a"},
    {"line20ssn", nullptr, "recipient's social security number"}, {"line20", nullptr, "20"},
    {"line21", nullptr, "21"}, {"line22", nullptr, "22"}, {"line23", nullptr, "23"},
    {"line24", nullptr, "24"}, {"line25", nullptr, "25"}, {"line26", nullptr, "26"},
    {"line27dep", nullptr, "27"}, {"line27", nullptr, "27"},
    {"line28you", nullptr, "28"}, {"line28spouse", nullptr, "28"},
    {"line28number", nullptr, "28"}, {"line28", nullptr, "28"}, {"line29", nullptr, "29"},
    {"line30ablindbox", nullptr, "30a"}, {"line30ayou", nullptr, "30a"},
    {"line30aspouse", nullptr, "30a"}, {"line30anumber", nullptr, "30a"},
    {"line30a", nullptr, "30a"}, {"line30badoptbox", nullptr, "30b"}, {"line30b", nullptr, "30b"},
    {"line30", nullptr, "30"}, {"line31a", nullptr, "31a"}, {"line31", nullptr, "31"},
    {"line32", nullptr, "32"}, {"line33", nullptr, "33"}, {"line34", nullptr, "34"},
    {"line35", nullptr, "35"}, {"line36", nullptr, "36"}, {"line37", nullptr, "37"},
    {"line38", nullptr, "38"}, {"line39", nullptr, "39"}, {"line40", nullptr, "40"},
    {"line41box", nullptr, "41"}, {"line41", nullptr, "41"}, {"line42", nullptr, "42"},
    {"line43", nullptr, "43"}, {"line44", nullptr, "44"}, {"line45", nullptr, "45"},
    {"line46", nullptr, "46"}, {"line47", nullptr, "47"}, {"line48", nullptr, "48"},
    {"line49", nullptr, "49"}, {"line50", nullptr, "50"}, {"refundapplied", nullptr, "51"},
    {"estpay1", nullptr, "1st payment"}, {"estpay2", nullptr, "2nd payment"},
    {"estpay3", nullptr, "3rd payment"}, {"estpay4", nullptr, "4th payment"},
    {"line52", nullptr, "52"}, {"line53", nullptr, "53"}, {"line54", nullptr, "54"},
    {"line55", nullptr, "55"}, {"line56", nullptr, "56"}, {"line57", nullptr, "57"},
    {"line58a", nullptr, "58a"}, {"line58b", nullptr, "58b"}, {"line58c", nullptr, "58c"},
    {"line58dbox", nullptr, "exception applies or Form M-2210 attached"},
    {"line58d", nullptr, "58d"}, {"line58", nullptr, "58"},
    {"esttax", nullptr, "1992 estimated tax worksheet"},
};

// The special names the form places, with a label of the row each stands in (or of the row
// above it); NAME and SSN head every later page.
struct Special {
  const char* name;
  const char* label;
  At at;
};
constexpr Special kSpecials[] = {
    {"YNAME", "Your first name and initial, last name", At::above},
    {"SSN", "Your social security no.", At::above},
    {"SNAME", "Spouse's first name and initial, last name", At::above},
    {"SSSN", "Spouse's soc. sec. no.", At::above},
    {"ADR1", "Present home address", At::above},
    {"CITY", "City or town, state and ZIP code", At::above},
    {"NAME", "Name", At::row},
    {"SSN", "Name", At::row},
    {"P2", "Preparer's SSN", At::row},
    {"P7", "Employer ID no.", At::row},
    {"P10", "Phone", At::row},
};

class Ma1nrFormat : public test::FormPrint {
 protected:
  Ma1nrFormat() : FormPrint(kForm, "MA1NR") {}
};

TEST_F(Ma1nrFormat, EveryValueStandsOnItsLineAtTheSameCellsInBothModes) {
  const Pages drawn = line_pages(print_form('1'));
  const Pages data = line_pages(print_form('2'));
  ASSERT_EQ(drawn.size(), 3u) << "three printed pages";
  ASSERT_EQ(data.size(), drawn.size());
  EXPECT_EQ(drawn[0][1].find(kTitle), 4u) << "the title at column 5, the frame from column 3";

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
      ASSERT_TRUE(c.at != At::above || at.row > 0);
      const std::string& row = drawn[at.page][c.at == At::above ? at.row - 1 : at.row];
      if (c.at == At::box) {
        EXPECT_EQ(row.find(c.label), at.last + 3) << row;
      } else if (is_line_number(c.label)) {
        EXPECT_EQ(row.substr(4, std::strlen(c.label) + 1), std::string(c.label) + " ") << row;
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

TEST_F(Ma1nrFormat, TheWidestReturnFitsItsPagesAndTheNamesTheirBoxes) {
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
        const size_t v = s.at == At::above ? r + 1 : r;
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

TEST_F(Ma1nrFormat, GraphicAndLaserPagesFollowTheDrawnForm) {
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
  const char* images[] = {"MA1NR.HP", "MA1NR2.HP", "MA1NR3.HP"};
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
