// Two whole returns printed by the real de91-tool into print files, in every mode on every
// printer driver, byte for byte against the reviewed files under tests/data/golden; the sheets
// those files print, laid out by the printer emulator, checked for what a sheet must not show;
// and the draft read back as text. DE91_GOLDEN_WRITE=1 writes the files instead
// (tests/data/golden/regenerate.sh); DE91_PAGE_TABLE=FILE writes the page check's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

using json = nlohmann::ordered_json;

// The clock the program reads while computing and printing, so the dates in the files stay put.
constexpr const char* kClock = "1992-04-10 09:30:00";

struct Mode {
  const char* mode;   // Form 1 and Form 1-NR
  const char* other;  // the other forms: substitute, data only, laser; substitute beside graphic
  const char* name;
};
constexpr Mode kModes[] = {
    {"1", "1", "draft"}, {"2", "2", "data"}, {"3", "3", "laser"}, {"4", "1", "graphic"}};

struct Printer {
  const char* number;
  const char* name;
};
// One of each driver: the two HP kinds share theirs, so the DeskJet prints the LaserJet's bytes.
constexpr Printer kPrinters[] = {
    {"1", "epson9"}, {"2", "epson24"}, {"3", "ibm9"}, {"4", "ibm24"}, {"5", "laserjet"}};

constexpr const char* kReturns[] = {"form1_full", "form1nr_full"};

std::string test_data(const std::string& rel) {
  return std::string(DE91_SOURCE_DIR) + "/tests/data/" + rel;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A work directory standing in for drive C: with the clock fixed for the tool runs in it.
class Work {
 public:
  Work() : drive_("DE91_DRIVE_C", dir_.root()), clock_("DE91_CLOCK", kClock) {}

  ToolRun tool(const std::vector<std::string>& args) const {
    return run_tool(dir_, DE91_TOOL_BINARY, args);
  }
  const TempDrive& dir() const { return dir_; }

  // The return of tests/data/returns/NAME.json as the program computes it: recomputed, then
  // saved as RETURN.MA1; the computed JSON.
  json computed_return(const std::string& name) const {
    ToolRun calc = tool({"calc", test_data("returns/" + name + ".json")});
    EXPECT_EQ(calc.status, 0) << calc.err;
    dir_.write("computed.json", calc.out);
    ToolRun saved = tool({"import", dir_.path("computed.json"), dir_.path("RETURN.MA1")});
    EXPECT_EQ(saved.status, 0) << saved.err;
    return json::parse(calc.out, nullptr, false);
  }

  std::string print(const Mode& m, const Printer& p) const {
    ToolRun r = tool({"print", dir_.path("RETURN.MA1"), "--out", dir_.path("printed"), "--mode",
                      m.mode, "--other", m.other, "--printer", p.number});
    EXPECT_EQ(r.status, 0) << r.err;
    return dir_.read("printed");
  }

 private:
  TempDrive dir_;
  ScopedEnv drive_, clock_;
};

// A byte as a reader would see it in a message.
std::string shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// Where two print files first differ: the byte, its page, line and column, and both lines.
std::string first_difference(const std::string& want, const std::string& got) {
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  size_t page = 1, line = 1, line_start = 0;
  for (size_t i = 0; i < at; ++i) {
    if (want[i] == '\f') ++page, line = 1, line_start = i + 1;
    if (want[i] == '\n') ++line, line_start = i + 1;
  }
  auto line_of = [line_start](const std::string& s) {
    size_t end = s.find_first_of("\r\n\f", line_start);
    return shown(s.substr(line_start, end == std::string::npos ? std::string::npos
                                                               : end - line_start));
  };
  return "first difference at byte " + std::to_string(at) + " (page " + std::to_string(page) +
         ", line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1) +
         "); sizes " + std::to_string(want.size()) + " and " + std::to_string(got.size()) +
         "\n  golden:  " + line_of(want) + "\n  printed: " + line_of(got);
}

struct GoldenCase {
  const char* ret;
  Mode mode;
  Printer printer;
};

std::vector<GoldenCase> golden_cases() {
  std::vector<GoldenCase> cases;
  for (const char* r : kReturns)
    for (const Mode& m : kModes)
      for (const Printer& p : kPrinters) cases.push_back({r, m, p});
  return cases;
}

std::string golden_name(const GoldenCase& c) {
  return std::string(c.ret) + "." + c.mode.name + "." + c.printer.name + ".prn";
}

// How a case is named in the test output.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << golden_name(c); }

class GoldenPrint : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPrint, MatchesTheReviewedFileByteForByte) {
  const GoldenCase& c = GetParam();
  Work work;
  work.computed_return(c.ret);
  const std::string printed = work.print(c.mode, c.printer);
  ASSERT_FALSE(printed.empty());
  const std::string path = test_data("golden/" + golden_name(c));
  if (const char* w = std::getenv("DE91_GOLDEN_WRITE"); w && std::string(w) == "1") {
    std::ofstream(path, std::ios::binary) << printed;
    GTEST_SKIP() << "wrote " << path;
  }
  const std::string golden = read_file(path);
  ASSERT_FALSE(golden.empty()) << "no golden file " << path
                               << " (tests/data/golden/regenerate.sh writes it)";
  EXPECT_TRUE(golden == printed) << golden_name(c) << ": " << first_difference(golden, printed);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndPrinter, GoldenPrint, testing::ValuesIn(golden_cases()),
                         [](const testing::TestParamInfo<GoldenCase>& param) {
                           return std::string(param.param.ret) + "_" + param.param.mode.name +
                                  "_" + param.param.printer.name;
                         });

// The sheets of every golden print as its printer lays them out: no two glyphs on one spot, no
// character the printer's table does not hold, nothing beyond the paper or across a perforation,
// no code the printer does not know, and data-only values on the very cells of the draft.
TEST(GoldenPrintPages, EveryPrintFitsItsSheetsInItsPrintersCharacters) {
  std::string table =
      "| printer | mode | return | sheets | wrong glyphs | collisions | overflows | unknown codes | "
      "misplaced values |\n|---|---|---|---:|---:|---:|---:|---:|---:|\n";
  for (const Printer& p : kPrinters) {
    const emulator::Printer printer = emulator::printer_of_kind(p.number[0]);
    for (const char* ret : kReturns) {
      std::map<std::string, emulator::Layout> laid;
      for (const Mode& m : kModes) {
        const GoldenCase c{ret, m, p};
        SCOPED_TRACE(golden_name(c));
        const std::string bytes = read_file(test_data("golden/" + golden_name(c)));
        ASSERT_FALSE(bytes.empty()) << "no golden file " << golden_name(c);
        laid[m.name] = emulator::lay_out(bytes, printer);
      }
      for (const Mode& m : kModes) {
        SCOPED_TRACE(golden_name({ret, m, p}));
        // Laser mode sends PCL form images, which a dot-matrix printer prints as stray
        // characters; the print menu warns before it.
        if (std::string(m.name) == "laser" && printer != emulator::Printer::hp) {
          table += std::string("| ") + p.name + " | " + m.name + " | " + ret +
                   " | the print menu warns: not for this printer | | | | | |\n";
          continue;
        }
        const emulator::Layout& layout = laid[m.name];
        const emulator::PageCheck check = emulator::check_pages(layout);
        const int misplaced =
            std::string(m.name) == "data" ? emulator::misplaced_cells(layout, laid["draft"]) : 0;
        EXPECT_EQ(check.sheets, emulator::check_pages(laid["draft"]).sheets) << "sheets";
        EXPECT_EQ(check.wrong_glyphs, 0);
        EXPECT_EQ(check.collisions, 0);
        EXPECT_EQ(check.overflows, 0);
        EXPECT_EQ(check.unknown_codes, 0);
        for (const emulator::UnknownCode& u : layout.unknown)
          ADD_FAILURE() << "unknown code at byte " << u.offset << ": " << shown(u.bytes);
        EXPECT_EQ(misplaced, 0) << "data-only values beside the draft's";
        table += std::string("| ") + p.name + " | " + m.name + " | " + ret + " | " +
                 std::to_string(check.sheets) + " | " + std::to_string(check.wrong_glyphs) +
                 " | " + std::to_string(check.collisions) + " | " +
                 std::to_string(check.overflows) + " | " + std::to_string(check.unknown_codes) +
                 " | " + (std::string(m.name) == "data" ? std::to_string(misplaced) : "") + " |\n";
      }
    }
  }
  if (const char* out = std::getenv("DE91_PAGE_TABLE"); out && *out)
    std::ofstream(out, std::ios::binary) << table;
}

// The rows of a draft print with the control bytes gone: line ends, form feeds, the rest below
// a blank.
std::vector<std::string> text_rows(const std::string& printed) {
  std::vector<std::string> rows(1);
  for (char c : printed) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\f') {
      rows.emplace_back();
    } else if (u >= 32) {
      rows.back() += c;
    }
  }
  return rows;
}

// CP437 frame bytes: the double and single verticals.
bool is_frame(char c) { return c == '\xBA' || c == '\xB3'; }

// A row without its frame and the blanks around its text.
std::string row_text(const std::string& row) {
  size_t b = 0, e = row.size();
  while (b < e && (row[b] == ' ' || is_frame(row[b]))) ++b;
  while (e > b && (row[e - 1] == ' ' || is_frame(row[e - 1]))) --e;
  return row.substr(b, e - b);
}

// A stored amount ("59750.00", "-1250.00") as printed, with thousands commas.
std::string printed_amount(const std::string& v) {
  static const std::regex amount("-?[0-9]+\\.[0-9]{2}");
  if (!std::regex_match(v, amount)) return v;
  const bool negative = v[0] == '-';
  std::string digits = v.substr(negative ? 1 : 0, v.size() - (negative ? 4 : 3));
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return (negative ? "-" : "") + grouped + v.substr(v.size() - 3);
}

bool is_amount(const std::string& v) {
  static const std::regex amount("-?[0-9]+\\.[0-9]{2}");
  return std::regex_match(v, amount);
}

// The line number a field stands at, from its name: "line13f1" is on line 13f, "bline4" on 4,
// "wlineast" on a, "lineg1" on g1; empty when the name tells none. On M-2210 a letter after the
// number is its column.
std::string line_label(const std::string& form, const std::string& name) {
  static const std::map<std::string, std::string> kNoLabel = {{"line13basis", ""}};
  if (kNoLabel.count(name)) return "";
  for (const char* prefix : {"wline", "bline", "dline", "line"}) {
    const std::string p = prefix;
    if (name.rfind(p, 0) != 0) continue;
    const std::string rest = name.substr(p.size());
    if (rest.empty()) return "";
    if (p == "wline") return rest.substr(0, 1);
    size_t n = 0;
    while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n]))) ++n;
    if (n == 0) {
      size_t d = 1;
      while (d < rest.size() && std::isdigit(static_cast<unsigned char>(rest[d]))) ++d;
      return rest.substr(0, d);
    }
    const bool column_letters = form == "MA2210" || p != "line";
    if (!column_letters && n < rest.size() && std::islower(static_cast<unsigned char>(rest[n])) &&
        (n + 1 == rest.size() || std::isdigit(static_cast<unsigned char>(rest[n + 1]))))
      ++n;
    return rest.substr(0, n);
  }
  return "";
}

// Where each form's part of the print begins: the heading of its first page or first box.
const std::map<std::string, std::string> kHeadings = {
    {"MA1", "Form 1 Massachusetts Resident Income Tax Return 1991"},
    {"MA1NR", "Form 1-NR Massachusetts Nonresident/Part-Year Resident Return 1991"},
    {"MABD", "Schedules B and D: 12% Income and Capital Gains (Form 1)"},
    {"MABDNR", "Schedules B and D: 12% Income and Capital Gains (Form 1-NR)"},
    {"MAF625", "Credit for Income Tax Paid to Other Jurisdictions: 6.25% Income"},
    {"MARDNR", "Rental Deduction Worksheet (Form 1-NR)"},
    {"MAE1", "Schedule E-1 Rent, Royalty and Other Schedule E Income"},
    {"MAE2", "Schedule E-2 Partnership Income"},
    {"MAE3", "Schedule E-3 Estate and Trust Income"},
    {"MAENR1", "Schedule E-1 Rents and Royalties from Massachusetts Sources (Form 1-NR)"},
    {"MAENR2", "Schedule E-2 Partnership Income from Massachusetts Sources (Form 1-NR)"},
    {"MAENR3", "Schedule E-3 Estate and Trust Income from Massachusetts Sources (Form 1-NR)"},
    {"MAEBED", "Employee Business Expense Worksheet"},
    {"MA2210", "Form M-2210 Underpayment of 1991 Massachusetts Estimated Income Tax"},
    {"MAES", "1992 Massachusetts Estimated Income Tax Worksheet"},
};

struct Readable {
  const char* ret;
  std::vector<std::string> titles;  // the page titles the draft holds
};

const Readable kReadable[] = {
    {"form1_full",
     {"Form 1 Massachusetts Resident Income Tax Return 1991", "Form 1 1991",
      "Massachusetts 1991  Schedules B and D, Form 1 ",
      "Massachusetts 1991  Schedules E-1, E-2, E-3, Form 1 ",
      "Massachusetts 1991  Form M-2210 Underpayment Penalty", "(1991) Attaching Statements",
      "Massachusetts 1991  Employee Business Expenses",
      "Massachusetts 1992  Estimated Income Tax Worksheet"}},
    {"form1nr_full",
     {"Form 1-NR Massachusetts Nonresident/Part-Year Resident Return 1991", "Form 1-NR 1991",
      "Massachusetts 1991  Schedules B and D, Form 1-NR",
      "Massachusetts 1991  Schedules E-1, E-2, E-3, Form 1-NR",
      "Massachusetts 1991  Form M-2210 Underpayment Penalty", "(1991) Attaching Statements",
      "Massachusetts 1991  Employee Business Expenses",
      "Massachusetts 1992  Estimated Income Tax Worksheet"}},
};

struct FormRows {
  std::string form;
  const json* fields;
  size_t first = 0, end = 0;  // its rows
};

TEST(GoldenPrintDraft, ShowsEveryTitleLineNumberAndValueOnItsLineInAlignedColumns) {
  for (const Readable& r : kReadable) {
    SCOPED_TRACE(r.ret);
    Work work;
    const json doc = work.computed_return(r.ret);
    ASSERT_TRUE(doc.is_object());
    const std::vector<std::string> rows = text_rows(work.print(kModes[0], kPrinters[0]));
    auto find_row = [&rows](const std::string& text, size_t from) {
      for (size_t i = from; i < rows.size(); ++i)
        if (rows[i].find(text) != std::string::npos) return i;
      return rows.size();
    };
    for (const std::string& t : r.titles) EXPECT_LT(find_row(t, 0), rows.size()) << t;

    std::vector<FormRows> stretches;
    const size_t statements = find_row("Attaching Statements", 0);
    for (const json& f : doc["forms"]) {
      const std::string form = f["form"];
      const bool list = form == "LIST";
      ASSERT_TRUE(list || kHeadings.count(form)) << form;
      const std::string heading = list ? f["fields"]["ldesc"].get<std::string>() : kHeadings.at(form);
      const size_t at = find_row(heading, list ? statements : 0);
      ASSERT_LT(at, rows.size()) << "the heading of " << form << ": " << heading;
      stretches.push_back({form, &f["fields"], at, rows.size()});
    }
    for (FormRows& p : stretches)
      for (const FormRows& q : stretches)
        if (q.first > p.first) p.end = std::min(p.end, q.first);

    for (const FormRows& p : stretches) {
      SCOPED_TRACE(p.form + " from row " + std::to_string(p.first + 1));
      auto label_rows = [&](const std::string& label) {
        std::vector<size_t> at;
        for (size_t i = p.first; i < p.end; ++i)
          if (row_text(rows[i]).rfind(label + " ", 0) == 0) at.push_back(i);
        return at;
      };
      for (const auto& [name, value] : p.fields->items()) {
        SCOPED_TRACE(name);
        const std::string label = p.form == "LIST" ? "" : line_label(p.form, name);
        const std::vector<size_t> labelled = label.empty() ? std::vector<size_t>{} : label_rows(label);
        if (!label.empty()) {
          EXPECT_FALSE(labelled.empty()) << "no line " << label;
        }
        std::string shown_value = value.is_number() ? std::to_string(value.get<long>())
                                                    : printed_amount(value.get<std::string>());
        if (shown_value.size() <= 1 || shown_value == "0" || shown_value == "0.00") continue;
        bool found = false;
        if (label.empty()) {
          for (size_t i = p.first; i < p.end && !found; ++i)
            found = rows[i].find(shown_value) != std::string::npos;
        } else {
          const size_t below = is_amount(value.is_string() ? value.get<std::string>() : "") ? 0 : 2;
          for (size_t at : labelled)
            for (size_t i = at; i <= at + below && i < p.end && !found; ++i)
              found = rows[i].find(shown_value) != std::string::npos;
        }
        EXPECT_TRUE(found) << "\"" << shown_value << "\" not on "
                           << (label.empty() ? "its form" : "line " + label);
      }

      // Amounts that end their rows stand in one column.
      static const std::regex last_amount("(-?[0-9][0-9,]*\\.[0-9]{2})$");
      std::map<size_t, size_t> ends;  // the column an amount ends at, and its first row
      for (size_t i = p.first; i < p.end; ++i) {
        std::smatch m;
        std::string row = rows[i];
        while (!row.empty() && (row.back() == ' ' || row.back() == '\xBA')) row.pop_back();
        if (!std::regex_search(row, m, last_amount)) continue;
        ends.emplace(static_cast<size_t>(m.position(1) + m.length(1)), i);
      }
      if (ends.size() > 1) {
        std::string where;
        for (const auto& [column, row] : ends)
          where += "\n  column " + std::to_string(column) + ": " + shown(rows[row]);
        ADD_FAILURE() << "amounts end in " << ends.size() << " columns" << where;
      }
    }
  }
}

}  // namespace
}  // namespace de91::test
