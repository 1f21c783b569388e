// The shipped print formats of the schedules and worksheets, printed from a return whose fields
// all hold their widest values: the drawn form carries every title, line text and value of the
// form's screens, and the data-only pages put each value at the same place with room around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "print/print.h"
#include "shell/shell.h"
#include "whole_return.h"

namespace de91 {
namespace {

namespace fs = std::filesystem;
using test::ScopedValue;

// One input field of a screen row. `type` is the first character of its spec and picks the test
// value in widest(); `width` is the length of the underscore run drawn for it, unless the spec
// states its own.
struct ScreenField {
  std::string name;
  char type = ' ';
  int width = 0;
};

// One row of a form's screen source: its texts and the fields it holds, left to right.
struct ScreenRow {
  // The number before the '|' in the source. The test uses the distance between two of these to
  // place a row that has no text to search for.
  int row = 0;
  std::vector<std::string> texts;
  std::vector<ScreenField> fields;
};

// The -1 asks the iterator for the stretches between separators. A separator at the start gives an
// empty first stretch, which is dropped: " 12  3" split at spaces gives "12" and "3".
std::vector<std::string> split(const std::string& s, const std::regex& sep) {
  std::vector<std::string> out;
  for (std::sregex_token_iterator it(s.begin(), s.end(), sep, -1), end; it != end; ++it) {
    if (!it->str().empty()) out.push_back(*it);
  }
  return out;
}

// The rows of every page of the shipped screen source of form `code`, in order.
std::vector<ScreenRow> screen_rows(const std::string& code) {
  std::ifstream in(std::string(DE91_SOURCE_DIR) + "/data/screens/forms/" + code + ".scr");
  EXPECT_TRUE(in) << code;
  const std::regex row_line(R"(^\s*(\d+)\|(.*)$)");
  // Underscore runs and two or more spaces part the texts of a row. A single space stays inside
  // its text, so "Total tax  ____ Refund" gives "Total tax" and, after trimming, "Refund".
  const std::regex gap(R"(_+| {2,})");
  const std::regex semicolon(R"(\s*;\s*)");
  const std::regex underscores("_+");
  std::vector<ScreenRow> rows;
  std::string text;
  while (std::getline(in, text)) {
    std::smatch m;
    // Source lines that are not a number, a '|' and a body describe no row and are passed over.
    if (!std::regex_match(text, m, row_line)) continue;
    const std::string body = m[2];
    ScreenRow r;
    r.row = std::stoi(m[1]);
    // The first 80 characters of the body are the drawn row; the field specs start at index 81,
    // after one separating character.
    for (const std::string& t : split(body.substr(0, 80), gap)) {
      std::string trimmed = std::regex_replace(t, std::regex("^ +| +$"), "");
      // A lone "C" is not kept as a text, so the print is not searched for it.
      if (!trimmed.empty() && trimmed != "C") r.texts.push_back(trimmed);
    }
    // Lengths of the underscore runs, left to right. The k-th spec belongs to the k-th run, so
    // both lists must keep their order.
    std::vector<int> runs;
    const std::string drawn = body.substr(0, 80);
    for (std::sregex_iterator it(drawn.begin(), drawn.end(), underscores), end; it != end; ++it)
      runs.push_back(static_cast<int>(it->length()));
    std::vector<std::string> specs;
    // The size test keeps substr from starting past the end of a short body. Because split drops
    // empty pieces, specs[k][0] below exists for each spec.
    if (body.size() > 81) specs = split(body.substr(81), semicolon);
    for (size_t k = 0; k < specs.size(); ++k) {
      std::smatch w, n;
      ScreenField f;
      f.type = specs[k][0];
      f.width = k < runs.size() ? runs[k] : 0;
      // A width in the spec wins over the drawn run. A field with neither keeps width 0 and is
      // left out, so it gets no test value.
      if (std::regex_search(specs[k], w, std::regex(R"(width=(\d+))"))) f.width = std::stoi(w[1]);
      if (std::regex_search(specs[k], n, std::regex(R"(name=(\S+))"))) f.name = n[1];
      if (f.width > 0) r.fields.push_back(f);
    }
    if (!r.texts.empty() || !r.fields.empty()) rows.push_back(r);
  }
  return rows;
}

// An amount of hundredths as printed with its separators.
std::string separated(int32_t v) {
  // Commas go in from the right while digits remain to their left: 2147483647 has the whole part
  // 21474836, which becomes 21474,836 and then 21,474,836, giving 21,474,836.47. Cents below ten
  // get a leading zero. Expects amounts of zero or more.
  std::string whole = std::to_string(v / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
  std::string cents = std::to_string(v % 100);
  return whole + "." + (cents.size() < 2 ? "0" : "") + cents;
}

// The widest value field k of a form can hold, distinct from its neighbours', as typed and as
// printed.
struct Widest {
  // Left empty for numeric fields; the test takes that as the sign to enter `amount` instead of a
  // text.
  std::string typed;
  int32_t amount = 0;
  std::string printed;
};

// `k` is the running field number. It makes amounts, percentages and most texts differ, so a value
// printed in a neighbour's place is noticed; 'Y' and 'B' fields have one widest value and repeat
// it.
Widest widest(const ScreenField& f, int k) {
  Widest w;
  switch (f.type) {
    case '$':
      // The largest int32_t, stepped down by 1,000.00 a field: k = 0 prints 21,474,836.47 and k =
      // 1 prints 21,473,836.47. The number of digits stays the same.
      w.amount = 2147483647 - k * 100000;
      w.printed = separated(w.amount);
      break;
    case '%':
      w.amount = 99999 - k;
      w.printed = separated(w.amount);
      break;
    case 'N': {
      // Ten to the power of the width, so width 3 with k = 12 gives 1000 - 1 - 2 = 997. Values
      // repeat after ten fields. Widths up to 9 fit an int32_t.
      int32_t top = 1;
      for (int i = 0; i < f.width; ++i) top *= 10;
      w.amount = top - 1 - k % 10;
      w.printed = std::to_string(w.amount);
      break;
    }
    case 'Y':
      w.typed = "Y";
      w.printed = "YES";
      break;
    case 'B':
      w.typed = "X";
      w.printed = "X";
      break;
    default:
      w.typed = "t" + std::to_string(k);
      // Fills or cuts to exactly the field's width: k = 5 at width 6 gives "t5ffff". It has no
      // spaces, so words() counts the value as one word.
      w.typed.resize(static_cast<size_t>(f.width), static_cast<char>('a' + k % 26));
      w.printed = w.typed;
      break;
  }
  return w;
}

// Printed pages as lines of text, the line ends taken off.
using Pages = std::vector<std::vector<std::string>>;

// Each page must end in a form feed and each line in "\r\n". Characters between a page's last line
// end and its form feed are not kept, while output after the last form feed fails the check below.
Pages pages_of(const std::string& out) {
  Pages pages;
  std::string rest = out;
  for (size_t ff; (ff = rest.find('\f')) != std::string::npos; rest.erase(0, ff + 1)) {
    std::vector<std::string> lines;
    std::string page = rest.substr(0, ff);
    for (size_t nl; (nl = page.find("\r\n")) != std::string::npos; page.erase(0, nl + 2)) {
      std::string l = page.substr(0, nl);
      // Control bytes take up no print column, so they must go before columns are compared. The
      // cast keeps characters of 128 and above, which a signed char would hold as negative
      // numbers.
      std::erase_if(l, [](char c) { return static_cast<unsigned char>(c) < 32; });
      lines.push_back(l);
    }
    pages.push_back(lines);
  }
  EXPECT_EQ(rest, "") << "output after the last page end";
  return pages;
}

std::vector<std::string> words(const std::string& s) { return split(s, std::regex(" +")); }

// A form of the printed group with its screen rows; `type` is the index that form_type_of gives
// for its code.
struct Member {
  int type;
  std::vector<ScreenRow> rows;
};

struct Case {
  int main_type;  // 1 Form 1, 2 Form 1-NR
  const char* format;
  std::vector<const char*> members;  // the group's forms in the return; the first prints it
  // The length of this list is also the number of pages the drawn and the data-only print must
  // have.
  std::vector<const char*> images;   // the laser image of each printed page
};

// Screen rows that tell which key does what mean nothing on paper: the print leaves the note out,
// keeping the row's other words (`paper`) or, when empty, the whole row.
struct ScreenOnly {
  // `screen` must equal the row's single text exactly, and `paper` must be its beginning: the test
  // cuts off that many characters to get the note that may not be printed.
  const char* form;
  const char* screen;
  const char* paper;
};
constexpr ScreenOnly kScreenOnly[] = {
    {"MA2210", "or line 7 minus line 10, when above 0. F9 on 7a keeps typed 7a to 7c.",
     "or line 7 minus line 10, when above 0."},
    {"MA2210", "installment (04-15-92 if never). F9 on 13a keeps typed dates in all four.",
     "installment (04-15-92 if never)."},
    {"MAES", "F9 on line 11 keeps a typed estimate; without the mark it is recomputed.", ""},
};

// Returns null for an ordinary row. Only rows with a single text can match; the listed notes
// follow their sentence after one space, so screen_rows leaves both in one text.
const ScreenOnly* screen_only(const std::string& code, const ScreenRow& r) {
  for (const ScreenOnly& s : kScreenOnly) {
    if (code == s.form && r.texts.size() == 1 && r.texts[0] == s.screen) return &s;
  }
  return nullptr;
}

// The name and both numbers hold no spaces, so each counts as one word in the tally of values per
// page. The name fills 25 columns.
const std::string kYname = "JOHNATHANQUINCEYARCHIBALD";
const std::string kYssn = "012-34-5678";
const std::string kSssn = "987-65-4321";

// Puts the shipped print formats and laser images on the test's drive C and points the laser
// directory there, so print() works from the real files while its output goes to a file the test
// can read.
class ScheduleFormats : public test::WholeReturn {
 protected:
  ScheduleFormats() {
    // The variable has to be set by the time this constructor body runs, after the base class is
    // built; a null here cannot become a string.
    const std::string root = std::getenv("DE91_DRIVE_C");
    for (const fs::directory_entry& e : fs::directory_iterator(DE91_DATA_DIR)) {
      std::string ext = e.path().extension().string();
      if (ext == ".P91" || ext == ".HP")
        fs::copy_file(e.path(), root + "/" + e.path().filename().string(),
                      fs::copy_options::overwrite_existing);
    }
    out_ = root + "/OUT.LDT";
    for (auto& s : printer_command) s = nullptr;
    pcb_ptr = 0;
    prstring[0] = '\0';
    underline = 0;
    // Saved before it is overwritten; the destructor copies it back so that later tests see the
    // former directory.
    std::strcpy(laser_dir_, d_laser);
    std::strcpy(d_laser, "C:\\");
  }
  ~ScheduleFormats() override {
    printer_port_close();
    std::strcpy(d_laser, laser_dir_);
  }

  // Prints the instance and returns the raw bytes. The test passes '1' for the drawn form, '2' for
  // the values alone and '3' for the laser print. Opening with "wb" empties the file, so no
  // earlier print is left in the result.
  std::string print_in(int instance, char mode) {
    pr_opt5 = mode;
    printer = platform::dos_fopen("C:\\OUT.LDT", "wb");
    EXPECT_EQ(print(instance), 1);
    // Closing comes before reading back, so that buffered output has reached the file; the global
    // pointer is then cleared because its file is gone.
    platform::dos_fclose(printer);
    printer = nullptr;
    std::ifstream in(out_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string out_;
  char laser_dir_[sizeof d_laser] = {};
  ScopedValue<char> opt2_{pr_opt2, '1'}, opt3_{pr_opt3, 'N'}, opt5_{pr_opt5, '1'},
      opt7_{pr_opt7, 'N'}, opt10_{pr_opt10, 'Y'}, opt11_{pr_opt11, 'N'}, kind_{pr_type1, '1'},
      port_{pr_connect1, '1'};
  ScopedValue<int> horiz_{horiz_adj, 0}, vert_{vert_adj, 0};
};

// Each case fills the group's fields with their widest values and prints it three ways. The drawn
// and data-only pages are first compared column by column, then each screen row is looked up in
// both, and last the laser output is searched for the images.
TEST_F(ScheduleFormats, EveryFormIsDrawnWholeAndItsValuesLineUp) {
  const Case cases[] = {
      {1, "MAF12", {"MAF12"}, {"MAF12"}},
      {1, "MAEBED", {"MAEBED"}, {"MAEBED"}},
      {2, "MAES", {"MAES"}, {"MAES"}},
      {1, "MA2210", {"MA2210"}, {"MA2210", "MA22102"}},
      {1, "MABDF", {"MABD", "MAF625"}, {"MABDF", "MABDF2"}},
      {2, "MABDRDNR", {"MABDNR", "MARDNR"}, {"MABDRDNR", "MABDRDN2"}},
      {1, "MAENTSL", {"MAE1", "MAE2", "MAE3", "MANTSL"}, {"MAENTSL", "MAENTSL2"}},
      {2, "MAENTSLN", {"MAENR1", "MAENR2", "MAENR3", "MANTSLNR"}, {"MAENTSLN", "MAENTLN2"}},
      // A later member alone prints the whole group with its own values in its own part.
      {1, "MABDF", {"MAF625"}, {"MABDF", "MABDF2"}},
      {1, "MAENTSL", {"MAE3"}, {"MAENTSL", "MAENTSL2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    start(c.main_type);
    enter(c.main_type, 1, {{"yname", kYname.c_str()}, {"lname", ""}, {"sname", ""},
                           {"yssn", kYssn.c_str()}, {"sssn", kSssn.c_str()}});
    std::vector<Member> members;
    // `lines` keeps bare pointers to these strings. A deque does not move its elements when it
    // grows, so the pointers stay good until enter() has read them; a vector could move them.
    std::deque<std::string> texts;
    std::vector<std::vector<std::string>> printed;  // per member, per field in screen order
    int k = 0;  // counts on over the members, so no two forms of a group print the same values
    for (const char* code : c.members) {
      Member m{form_type_of(code), screen_rows(code)};
      ASSERT_EQ(add(m.type), 1) << code;
      test::Lines lines;
      std::vector<std::string> shown;
      for (const ScreenRow& r : m.rows) {
        for (const ScreenField& f : r.fields) {
          Widest w = widest(f, k++);
          if (w.typed.empty()) {
            lines.emplace_back(f.name.c_str(), w.amount);
          } else {
            lines.emplace_back(f.name.c_str(), texts.emplace_back(w.typed).c_str());
          }
          shown.push_back(w.printed);
        }
      }
      enter(m.type, 1, lines);
      members.push_back(m);
      printed.push_back(shown);
    }
    const int instance = find_instance(members[0].type, 1);
    set_pvalues();
    const Pages drawn = pages_of(print_in(instance, '1'));
    const Pages data = pages_of(print_in(instance, '2'));
    ASSERT_EQ(drawn.size(), c.images.size());
    ASSERT_EQ(data.size(), drawn.size());

    size_t values = 0, fields = 0;
    for (const std::vector<std::string>& shown : printed) fields += shown.size();
    for (size_t p = 0; p < drawn.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      ASSERT_EQ(data[p].size(), drawn[p].size());
      ASSERT_GT(data[p].size(), 5u);
      EXPECT_LE(drawn[p].size(), 57u) << "lines of an HP sheet from its first line";
      for (const std::string& line : data[p]) values += words(line).size();
      // The fifth line carries the heading: the name from column 3, the numbers from columns 56
      // and 69. The size check above makes sure that this line exists.
      EXPECT_EQ(data[p][4].substr(2, kYname.size()), kYname);
      EXPECT_EQ(data[p][4].substr(55, 11), kYssn);
      EXPECT_EQ(data[p][4].substr(68, 11), kSssn);
      for (size_t l = 0; l < drawn[p].size(); ++l) {
        EXPECT_LE(drawn[p][l].size(), 80u) << "line " << l + 1;
        EXPECT_EQ(drawn[p][l].substr(0, 2).find_first_not_of(' '), std::string::npos)
            << "line " << l + 1 << " draws in columns 1 and 2, off a laser page";
        // Each printed character of the data-only line is replaced by the drawn character in that
        // column. Equality then means every value stands at the same place in both: "  12" against
        // "| 12" stays "  12", against "| 13" it becomes "  13" and fails.
        std::string under = data[p][l];
        for (size_t col = 0; col < under.size(); ++col) {
          if (under[col] != ' ') under[col] = col < drawn[p][l].size() ? drawn[p][l][col] : ' ';
        }
        EXPECT_EQ(under, data[p][l]) << "the drawn line " << l + 1 << " under the data-only one";
      }
    }

    // Three words a page are the name and the two numbers. A stray title would raise the count,
    // and two values run together would lower it.
    EXPECT_EQ(values, fields + 3 * data.size()) << "the data-only pages hold only the values";

    // Every screen row is a printed line holding its texts in order, and the values of its
    // fields alone on the data-only line, each standing apart.
    size_t p = 0, l = 0, next = 0;
    // The page and line positions carry on from member to member, so the forms of a group must be
    // printed in the order listed.
    for (size_t m = 0; m < members.size(); ++m) {
      size_t shown = 0;
      int last_row = 0;
      for (ScreenRow r : members[m].rows) {
        SCOPED_TRACE(std::string(c.members[m]) + " row " + std::to_string(r.row));
        if (const ScreenOnly* s = screen_only(c.members[m], r)) {
          const std::string note = std::string(s->screen).substr(std::strlen(s->paper));
          for (const std::vector<std::string>& page : drawn) {
            for (const std::string& line : page) {
              EXPECT_EQ(line.find(note), std::string::npos) << "\"" << line << "\"";
            }
          }
          // A row dropped whole leaves the line position, the last row number and the value index
          // as they are. This works for rows without fields, as a field here would put `shown` out
          // of step.
          if (*s->paper == '\0') continue;
          r.texts = {s->paper};
        }
        if (r.texts.empty()) {
          // Without a text to find, the row is placed by its distance from the last one: if row 7
          // was found at line index 20, row 9 is expected at 22, on the same page.
          l += static_cast<size_t>(r.row - last_row);
        } else {
          // Looks for the first text from the line after the last match, then from the top of each
          // following page. It never goes back, so rows printed out of order are not found.
          for (l = next; p < drawn.size(); ++p, l = 0) {
            while (l < drawn[p].size() && drawn[p][l].find(r.texts[0]) == std::string::npos) ++l;
            if (l < drawn[p].size()) break;
          }
          ASSERT_LT(p, drawn.size()) << "no line with \"" << r.texts[0] << "\"";
        }
        ASSERT_LT(l, drawn[p].size());
        next = l + 1;
        last_row = r.row;
        size_t at = 0;
        for (const std::string& t : r.texts) {
          at = drawn[p][l].find(t, at);
          EXPECT_NE(at, std::string::npos) << "\"" << t << "\" in \"" << drawn[p][l] << "\"";
          if (at == std::string::npos) break;
        }
        std::vector<std::string> expected;
        // Takes the values in the order in which they were entered. A row without fields expects
        // an empty list, which means a blank data-only line.
        for (size_t f = 0; f < r.fields.size(); ++f) expected.push_back(printed[m][shown++]);
        EXPECT_EQ(words(data[p][l]), expected) << "\"" << data[p][l] << "\"";
      }
    }

    // Laser mode sends each page's image first.
    const std::string laser = print_in(instance, '3');
    size_t from = 0;
    for (const char* image : c.images) {
      std::ifstream in(std::string(DE91_DATA_DIR) + "/" + image + ".HP", std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      // An empty image would be found at once in any output and prove nothing.
      ASSERT_FALSE(s.str().empty()) << image;
      // Searching on from the previous match checks that the images come in page order.
      from = laser.find(s.str(), from);
      EXPECT_NE(from, std::string::npos) << image << ".HP";
      if (from == std::string::npos) break;
    }
  }
}

}  // namespace
}  // namespace de91
