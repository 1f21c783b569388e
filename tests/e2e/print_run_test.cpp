// The print run: de91-tool print on returns imported from JSON with the test print formats, and
// the real program printing from the main menu and from a form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStatementHeading = "(1991) Attaching Statements";

// The line each test format prints first, and what it stands for in a print order.
const std::map<std::string, std::string> kMarkers = {{"DRAFT Form 1", "MA1"},
                                                     {"SCHEDULES E", "E"},
                                                     {"FORM M-2210", "M2210"},
                                                     {kStatementHeading, "STMT"},
                                                     {"EMPLOYEE BUSINESS EXPENSES", "BED"},
                                                     {"ESTIMATED TAX WORKSHEET", "ES"}};

// A data file as a printing may meet it: missing, empty, its last byte cut, cut at `cut` (what
// `cut_what` says), and with the byte at `flipped` changed.
struct FileCase {
  const char* what;
  bool present;
  std::string file;
};
std::vector<FileCase> damaged_versions(const std::string& whole, const char* cut_what, size_t cut,
                                       size_t flipped) {
  std::string changed = whole;
  changed[flipped] ^= 1;
  return {{"missing", false, ""},
          {"empty", true, ""},
          {"its last byte cut", true, whole.substr(0, whole.size() - 1)},
          {cut_what, true, whole.substr(0, cut)},
          {"a byte changed", true, changed}};
}

std::string form1(const std::string& name) {
  return R"({"form":"MA1","copy":1,"fields":{"yname":")" + name +
         R"(","lname":"SMITH","yssn":"123-45-6789","filstat":"1","line2":"45000.00"}})";
}

// LIST copy `copy` on line `line` of Form 1 with the items given as description and amount.
std::string list(int copy, const std::string& line, const std::string& desc,
                 const std::vector<std::pair<std::string, std::string>>& items) {
  std::string f = R"({"ldesc":")" + desc + "\"";
  long cents = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    std::string n = std::to_string(i);
    f += R"(,"lbuffer[)" + n + R"(]":")" + items[i].first + R"(","lamt[)" + n + R"(]":")" +
         items[i].second + "\"";
    cents += std::lround(std::stod(items[i].second) * 100);
  }
  char total[32];
  std::snprintf(total, sizeof total, "%ld.%02ld", cents / 100, cents % 100);
  f += R"(,"ltot":")" + std::string(total) + "\"";
  return R"({"form":"LIST","copy":)" + std::to_string(copy) +
         R"(,"parent":{"form":"MA1","copy":1,"line":")" + line + R"("},"fields":)" + f + "}}";
}

std::string form(const std::string& code, const std::string& fields = "") {
  return R"({"form":")" + code + R"(","copy":1,"fields":{)" + fields + "}}";
}

std::string json_return(const std::vector<std::string>& forms) {
  std::string s = R"({"description":"PRINT TEST","forms":[)";
  for (size_t i = 0; i < forms.size(); ++i) s += (i ? "," : "") + forms[i];
  return s + "]}";
}

// Occurrences of `what` in `text`.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == sep)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The first line of `text` that begins with `start`, empty when none does.
std::string line_with(const std::string& text, const std::string& start) {
  for (const std::string& l : split(text, '\n'))
    if (l.rfind(start, 0) == 0) return l;
  return "";
}

// Where `what` begins in `l`, -1 when it is not there.
int column(const std::string& l, const std::string& what) {
  size_t p = l.find(what);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

// The forms of a print file in the order they were printed, by their first lines.
std::string order_of(const std::string& printed) {
  std::string order;
  for (std::string l : split(printed, '\n')) {
    if (!l.empty() && l.front() == '\f') l.erase(0, 1);
    for (const auto& [text, name] : kMarkers)
      if (l.rfind(text, 0) == 0) order += (order.empty() ? "" : " ") + name;
  }
  return order;
}

// A drive for de91-tool: returns are imported and printed there, the forms, screens and drivers
// shipped with the program and the test print formats in its DATA folder.
class ToolPrint : public ::testing::Test {
 protected:
  ToolPrint() {
    c_.mkdir("DATA");
    for (const char* f : {"MAFORMS.S91", "DE91.S91", "EPSON9.DRV", "HP.DRV"})
      fs::copy_file(std::string(DE91_DATA_DIR) + "/" + f, c_.path("DATA/") + f);
    for (const auto& e : fs::directory_iterator(DE91_TEST_FORMATS))
      fs::copy_file(e.path(), c_.path("DATA/") + e.path().filename().string());
  }

  int tool(const std::string& args) {
    std::string cmd = "DE91_DRIVE_C='" + c_.root() + "' DE91_CLOCK='1992-04-10 09:30' '" +
                      DE91_TOOL_BINARY + "' " + args + " >'" + c_.path("tool.out") + "' 2>'" +
                      c_.path("tool.err") + "'";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  std::string errors() const { return c_.read("tool.err"); }

  // Imports the return and prints it with `options`; the print file, empty on failure.
  std::string print(const std::vector<std::string>& forms, const std::string& options = "") {
    c_.write("R.json", json_return(forms));
    if (tool("import '" + c_.path("R.json") + "' '" + c_.path("R.MA1") + "'") != 0) {
      ADD_FAILURE() << "import: " << errors();
      return "";
    }
    int rc = tool("print '" + c_.path("R.MA1") + "' --out '" + c_.path("OUT.TXT") + "' --data '" +
                  c_.path("DATA") + "' " + options);
    if (rc != 0) return "";
    return c_.read("OUT.TXT");
  }

  TempDrive c_;
};

TEST_F(ToolPrint, FormsPrintInTheirOrderWithCopiesTogetherOrAsWholeSets) {
  const std::vector<std::string> forms = {form1("JOHN"),
                                          form("MAE2", R"("line2text1":"SECOND")"),
                                          form("MAE1", R"("line2text1":"FIRST")"),
                                          form("MAES"),
                                          form("MAEBED", R"("linea":"5.00")"),
                                          list(1, "line10", "Other income", {{"Prize", "100.00"}}),
                                          form("MA2210")};
  struct Case {
    const char* options;
    const char* order;
  };
  const Case cases[] = {
      {"", "MA1 E M2210 STMT BED ES"},
      {"--copies 3", "MA1 MA1 MA1 E E E M2210 M2210 M2210 STMT STMT STMT BED BED BED ES ES ES"},
      {"--copies 3 --collate N",
       "MA1 E M2210 STMT BED ES MA1 E M2210 STMT BED ES MA1 E M2210 STMT BED ES"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options);
    std::string printed = print(forms, k.options);
    ASSERT_FALSE(printed.empty()) << errors();
    EXPECT_EQ(order_of(printed), k.order);
    // The shared format of the E schedules prints once, with the values of both.
    EXPECT_EQ(count(printed, "E-1:   FIRST"), count(printed, "SCHEDULES E"));
    EXPECT_EQ(count(printed, "E-2:   SECOND"), count(printed, "SCHEDULES E"));
    EXPECT_EQ(count(printed, "Other income"), count(printed, kStatementHeading));
  }
}

TEST_F(ToolPrint, ASharedFormatFindsAFormOfItsGroupNotInTheReturnEmpty) {
  std::string printed = print({form1("JOHN"), form("MAE2", R"("line2text1":"SECOND")")});
  ASSERT_FALSE(printed.empty()) << errors();
  EXPECT_EQ(count(printed, "SCHEDULES E"), 1);
  EXPECT_NE(printed.find("\n    E-1:" + std::string(72, ' ') + "\r\n"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("E-2:   SECOND"), std::string::npos);
}

TEST_F(ToolPrint, StatementsShareAPageAndALongListGoesOnWithItsHeadings) {
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 1; i <= 45; ++i)
    many.emplace_back("ITEM " + std::to_string(i), std::to_string(i) + ".00");
  std::vector<std::pair<std::string, std::string>> few = {
      {"Prize", "1234.50"}, {"", "0.00"}, {"Described only", "0.00"}};
  std::string printed = print(
      {form1("JOHN"), list(1, "line10", "Short list", few), list(2, "line2", "Long list", many)});
  ASSERT_FALSE(printed.empty()) << errors();
  std::vector<std::string> pages;
  for (const std::string& p : split(printed, '\f'))
    if (p.find(kStatementHeading) != std::string::npos) pages.push_back(p);
  ASSERT_EQ(pages.size(), 2u) << printed;
  // First page: the heading, the short list whole (its blank pair left out), then the long one up
  // to line 58 of the page.
  const std::string& first = pages[0];
  EXPECT_EQ(count(first, "\n"), 58) << first;
  EXPECT_NE(first.find("     JOHN SMITH" + std::string(49, ' ') + "123-45-6789"),
            std::string::npos);
  // Descriptions stand at column 5, amounts from column 46; a pair with a blank description and
  // no amount leaves no line, a description without an amount prints alone.
  EXPECT_GE(column(line_with(first, "     Prize"), "1,234.50"), 46) << first;
  EXPECT_EQ(line_with(first, "     Described only"),
            "     Described only" + std::string(61, ' ') + "\r");
  EXPECT_GE(column(line_with(first, "     TOTAL"), "1,234.50"), 46);
  EXPECT_EQ(count(first, "Short list"), 1);
  EXPECT_EQ(count(first, "Long list"), 1);
  EXPECT_EQ(count(first, std::string(80, '=')), 2);
  EXPECT_NE(first.find("ITEM 38 "), std::string::npos);
  EXPECT_EQ(first.find("ITEM 39 "), std::string::npos);
  // Second page: the heading again, the long list's headings, its last items and its total.
  const std::string& second = pages[1];
  EXPECT_EQ(count(second, "\n"), 20) << second;
  EXPECT_EQ(count(second, "Long list"), 1);
  EXPECT_EQ(second.find("ITEM 38 "), std::string::npos);
  EXPECT_NE(second.find("ITEM 39 "), std::string::npos);
  EXPECT_NE(second.find("ITEM 45 "), std::string::npos);
  EXPECT_GE(column(line_with(second, "     TOTAL"), "1,035.00"), 46) << second;
}

TEST_F(ToolPrint, AMissingCutOrDamagedPrintFormatStopsTheRun) {
  const std::string whole = c_.read("DATA/MA2210.P91");
  for (const FileCase& k :
       damaged_versions(whole, "cut in half", whole.size() / 2, whole.size() / 2)) {
    SCOPED_TRACE(k.what);
    fs::remove(c_.path("DATA/MA2210.P91"));
    if (k.present) c_.write("DATA/MA2210.P91", k.file);
    std::string printed = print({form1("JOHN"), form("MA2210"), form("MAES")});
    EXPECT_TRUE(printed.empty());
    EXPECT_NE(errors().find("Print file for form not found"), std::string::npos) << errors();
    EXPECT_FALSE(c_.exists("OUT.TXT"));
  }
}

TEST_F(ToolPrint, AMissingCutOrDamagedDriverPrintsNothing) {
  const std::string whole = c_.read("DATA/EPSON9.DRV");
  for (const FileCase& k :
       damaged_versions(whole, "cut after its first code", whole.find('\n') + 1, 3)) {
    SCOPED_TRACE(k.what);
    fs::remove(c_.path("DATA/EPSON9.DRV"));
    if (k.present) c_.write("DATA/EPSON9.DRV", k.file);
    EXPECT_TRUE(print({form1("JOHN")}).empty());
    EXPECT_NE(errors().find("Can't find print driver (.DRV)"), std::string::npos) << errors();
    EXPECT_FALSE(c_.exists("OUT.TXT"));
  }
  c_.write("DATA/EPSON9.DRV", whole);
  EXPECT_FALSE(print({form1("JOHN")}).empty()) << errors();
}

// The real program on a C: drive with its returns in C:\RETURNS and the test print formats in
// its program directory (where the shipped ones of the same name take their place).
class ProgramPrint : public ::testing::Test {
 protected:
  ProgramPrint() {
    c_.mkdir("DE91");
    c_.mkdir("RETURNS");
    for (const auto& e : fs::directory_iterator(DE91_TEST_FORMATS))
      fs::copy_file(e.path(), c_.path("DE91/") + e.path().filename().string());
    options("1NN1YNYYYN1Y");
  }

  // Print options 2 to 13 after the "1" of all forms.
  void options(const std::string& print_options) {
    c_.write("DE91/DE91.OPT", "BC:\\RETURNS\r\nCC:\\DE91\r\nD1" + print_options + "\r\n");
  }

  void save(const std::string& name, const std::vector<std::string>& forms) {
    c_.write(name + ".json", json_return(forms));
    std::string cmd = "DE91_DRIVE_C='" + c_.root() + "' '" + DE91_TOOL_BINARY + "' import '" +
                      c_.path(name + ".json") + "' '" + c_.path("RETURNS/" + name + ".MA1") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  RunResult run(const std::string& script, const std::vector<std::string>& args = {},
                const std::map<std::string, std::string>& env = {}) {
    RunOptions o;
    o.drive_c = c_.root();
    o.args = args;
    o.env = env;
    return run_script(script, o);
  }

  TempDrive c_;
};

TEST_F(ProgramPrint, TheMainMenuPrintsEachMarkedReturnIntoItsOwnFile) {
  save("ADAMS", {form1("ADA"), list(1, "line10", "Adams list", {{"Prize", "10.00"}})});
  save("BAKER", {form1("BOB")});
  save("CLARK", {form1("CLIVE")});
  RunResult r = run("++<Enter>3<dump>", {"2"});
  ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
  ASSERT_TRUE(c_.exists("RETURNS/ADAMS.LDT"));
  ASSERT_TRUE(c_.exists("RETURNS/BAKER.LDT"));
  EXPECT_FALSE(c_.exists("RETURNS/CLARK.LDT"));
  EXPECT_NE(c_.read("RETURNS/ADAMS.LDT").find("Adams list"), std::string::npos);
  EXPECT_NE(c_.read("RETURNS/BAKER.LDT").find("BOB"), std::string::npos);
  EXPECT_EQ(c_.read("RETURNS/BAKER.LDT").find(kStatementHeading), std::string::npos);
}

TEST_F(ProgramPrint, EachMarkedReturnPrintedToAPdfPortIsItsOwnPdf) {
  options("1NN1YNYYNN1Y");  // to the port
  c_.mkdir("PDF");
  save("ADAMS", {form1("ADA")});
  save("BAKER", {form1("BOB")});
  RunResult r = run("++<Enter>3<dump>", {"2"}, {{"DE91_LPT1", "pdf:" + c_.path("PDF")}});
  ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
  EXPECT_FALSE(r.dump(1).contains("Printer not ready")) << r.dump(1).text();
  EXPECT_TRUE(c_.exists("PDF/ADAMS.pdf"));
  EXPECT_TRUE(c_.exists("PDF/BAKER.pdf"));
  EXPECT_FALSE(c_.exists("PDF/ADAMS-2.pdf"));
}

TEST_F(ProgramPrint, PrintingANeverSavedReturnFromAFormWritesTax) {
  RunResult r = run("11JOHN<Enter><F7>3<dump>");
  ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
  ASSERT_TRUE(c_.exists("RETURNS/TAX.LDT"));
  EXPECT_NE(c_.read("RETURNS/TAX.LDT").find("JOHN"), std::string::npos);
  EXPECT_TRUE(r.dump(1).contains("PG  1 of")) << r.dump(1).text();
}

TEST_F(ProgramPrint, OnlyTheFormsMarkedInTheListPrint) {
  save("SMITH", {form1("JOHN"), list(1, "line10", "First list", {{"Prize", "10.00"}}),
                 list(2, "line2", "Second list", {{"Wages", "20.00"}})});
  // The list shows Form 1, the no-tax-status worksheet (the lists leave $30 of income) and then
  // the two lists; only the second list is marked.
  RunResult r = run("12<Enter><F5>44<Down><Down><Down>+<Enter><dump>");
  ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
  std::string printed = c_.read("RETURNS/SMITH.LDT");
  EXPECT_NE(printed.find("Second list"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("First list"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("45,000.00"), std::string::npos) << printed;
}

TEST_F(ProgramPrint, ExportModeWritesThePrintFileWithTheStatementsAfterOneFormFeed) {
  // Export on, printing to the port: export prints into the file all the same.
  options("1NN1YNYYNY1Y");
  save("SMITH", {form1("JOHN"), list(1, "line10", "First list", {{"Prize", "10.00"}})});
  RunResult r = run("12<Enter><F7>3<dump>");
  ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
  std::string printed = c_.read("RETURNS/SMITH.LDT");
  EXPECT_EQ(count(printed, "\f"), 1) << printed;
  EXPECT_NE(printed.find(std::string("\f\r\n") + kStatementHeading), std::string::npos) << printed;
  EXPECT_NE(printed.find("JOHN"), std::string::npos) << printed;
  EXPECT_NE(printed.back(), '\f');
}

TEST_F(ProgramPrint, APrintFileThatCannotBeCreatedIsReported) {
  c_.write("DE91/DE91.OPT", "BC:\\MISSING\r\nCC:\\DE91\r\nD11NN1YNYYYN1Y\r\n");
  RunResult r = run("11JOHN<Enter><F7>3<dump>x<dump>");
  ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("Can't create print file. Press any key.")) << r.dump(1).text();
  EXPECT_TRUE(r.dump(2).contains("PG  1 of")) << r.dump(2).text();
  EXPECT_FALSE(c_.exists("MISSING"));
}

TEST_F(ProgramPrint, LaserModeOnADotMatrixPrinterIsPrintedOnlyWhenTheUserAccepts) {
  options("3NN1YNYYYN1Y");  // laser mode for Form 1, the printer the default Epson 9-pin
  struct Case {
    const char* answer;
    bool prints;
  };
  for (const Case k : {Case{"n", false}, Case{"y", true}}) {
    SCOPED_TRACE(k.answer);
    fs::remove(c_.path("RETURNS/TAX.LDT"));
    RunResult r = run(std::string("11JOHN<Enter><F7>3<dump>") + k.answer + "<dump>");
    ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
    EXPECT_TRUE(r.dump(1).contains("Print mode does not suit this printer")) << r.dump(1).text();
    EXPECT_TRUE(r.dump(1).contains("Laser mode is for HP printers. Print anyway?"))
        << r.dump(1).text();
    EXPECT_EQ(c_.exists("RETURNS/TAX.LDT"), k.prints);
    if (!k.prints) {
      EXPECT_FALSE(r.dump(2).contains("Print anyway?")) << r.dump(2).text();
      EXPECT_FALSE(r.dump(2).contains("Print mode does not suit")) << r.dump(2).text();
    }
  }
}

TEST_F(ProgramPrint, APrinterThatIsNotReadyAsksAndEscCancels) {
  // Printing to the port, with a pause before each page that shows the printing has begun.
  options("1YN1YNYYNN1Y");
  const std::map<std::string, std::string> env = {{"DE91_LPT1", c_.path("MISSING/LPT1.OUT")}};
  struct Case {
    const char* answer;
    bool prints;
  };
  for (const Case k : {Case{"<Esc>", false}, Case{"x", true}}) {
    SCOPED_TRACE(k.answer);
    RunResult r = run(std::string("11JOHN<Enter><F7>3<dump>") + k.answer + "<dump>", {}, env);
    ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
    EXPECT_TRUE(r.dump(1).contains("Printer not ready. Correct and press any key."))
        << r.dump(1).text();
    EXPECT_EQ(r.dump(2).contains("Ready to print PAGE 1"), k.prints) << r.dump(2).text();
  }
}

// On a write-protected program drive nothing puts a damaged format right at start-up: the
// program's own data with Form 1's format cut in half, the returns and the work file on D:.
class DamagedFormat : public ::testing::Test {
 protected:
  DamagedFormat() {
    RunOptions install;
    install.drive_c = c_.root();
    run_script("q", install);
    const std::string whole = c_.read("DE91/MA1.P91");
    c_.write("DE91/MA1.P91", whole.substr(0, whole.size() / 2));
    c_.write("DE91/DE91.OPT", "BD:\\\r\nCD:\\\r\nD11NN1YNYYYN1Y\r\n");
  }

  RunResult run(const std::string& script) {
    RunOptions o;
    o.drive_c = c_.root();
    o.env["DE91_DRIVE_C"] = "ro:" + c_.root();
    o.env["DE91_DRIVE_D"] = d_.root();
    return run_script(script, o);
  }

  TempDrive c_, d_;
};

TEST_F(DamagedFormat, PrintingFromAFormReportsItAndPrintsNothing) {
  RunResult r = run("11JOHN<Enter><F7>3<dump>");
  ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("Print file for form not found")) << r.dump(1).text();
  EXPECT_TRUE(r.dump(1).contains("PG  1 of")) << "the form comes back with the message";
  EXPECT_TRUE(!d_.exists("TAX.LDT") || d_.read("TAX.LDT").empty()) << d_.read("TAX.LDT");
}

TEST_F(DamagedFormat, PrintingSavedReturnsReportsItAndPrintsNothing) {
  d_.write("SMITH.json", json_return({form1("JOHN")}));
  const std::string cmd = "DE91_DRIVE_C='" + c_.root() + "' '" + DE91_TOOL_BINARY + "' import '" +
                          d_.path("SMITH.json") + "' '" + d_.path("SMITH.MA1") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  RunResult r = run("2+<Enter>3<dump>");
  ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("Print file for form not found")) << r.dump(1).text();
  EXPECT_TRUE(r.dump(1).contains("Main Menu")) << "the main menu comes back with the message";
  EXPECT_TRUE(!d_.exists("SMITH.LDT") || d_.read("SMITH.LDT").empty()) << d_.read("SMITH.LDT");
}

}  // namespace
}  // namespace de91::test
