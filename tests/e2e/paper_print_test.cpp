// The sheets a print makes, as a preparer of today gets them: de91-tool print as a PDF, page images
// and text, and a printer port that writes each print run of the program as a PDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "platform/platform.h"
#include "support/script_run.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

namespace fs = std::filesystem;

// Prints sample returns with the command-line tool, and a typed one with the real program, then
// examines the sheets that come out. For the tool, saved turns a JSON sample into a return file,
// which the tests print as PDF, text, page images or raw printer data and compare with one
// another. PDFs are read back through pdfinfo and pdftotext, so both must be installed. The clock
// is fixed for the tool's tests so that the time of day cannot make two runs differ.
constexpr const char* kClock = "1992-04-10 09:30:00";

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces make a default iterator, which marks the end of the stream.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A command's standard output; the test fails when the command is missing.
std::string command_output(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // pclose returns the wait status, which is 0 only when the shell exited normally with 0; a
  // command that is not found makes the shell exit with another value.
  EXPECT_EQ(::pclose(p), 0) << command << " failed (pdfinfo and pdftotext: apt-get install "
                                          "poppler-utils)";
  return out;
}

int pdf_pages(const std::string& pdf) {
  const std::string info = command_output("pdfinfo '" + pdf + "'");
  const size_t at = info.find("Pages:");
  // The label is 6 characters long and stoi skips the blanks after it, so "Pages:   12" gives 12.
  // The -1 for a missing label can equal no sheet count.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

class PaperPrint : public ::testing::Test {
 protected:
  PaperPrint() : drive_("DE91_DRIVE_C", dir_.root()), clock_("DE91_CLOCK", kClock) {}

  ToolRun tool(const std::vector<std::string>& args) const {
    return run_tool(dir_, DE91_TOOL_BINARY, args);
  }

  // The sample return NAME computed and saved as NAME.MA1.
  std::string saved(const std::string& name) const {
    // Runs in three steps: calc prints the computed return as JSON, that output is stored in the
    // temporary folder, and import turns it into the .MA1 file whose path is returned.
    ToolRun calc =
        tool({"calc", std::string(DE91_SOURCE_DIR) + "/tests/data/returns/" + name + ".json"});
    // ASSERT is not possible in a function that returns a value, so after a failure the remaining
    // steps still run and the path is returned all the same.
    EXPECT_EQ(calc.status, 0) << calc.err;
    dir_.write(name + ".json", calc.out);
    const std::string ma1 = dir_.path(name + ".MA1");
    ToolRun imported = tool({"import", dir_.path(name + ".json"), ma1});
    EXPECT_EQ(imported.status, 0) << imported.err;
    return ma1;
  }

  // Has to stay ahead of drive_, whose constructor takes this folder's path: members are
  // initialised in the order they are declared.
  TempDrive dir_;
  ScopedEnv drive_, clock_;
};

TEST_F(PaperPrint, ASampleReturnIsAPdfOfItsSheetsWithItsTextTheSameOnEveryRun) {
  struct Case {
    const char* ret;
    const char* printer;
    const char* title;  // on the first sheet
  };
  const Case cases[] = {
      {"form1_full", "5", "Form 1 Massachusetts Resident Income Tax Return 1991"},
      {"form1nr_full", "1", "Form 1-NR Massachusetts Nonresident/Part-Year Resident Return 1991"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ret) + " on printer " + c.printer);
    const std::string ma1 = saved(c.ret);
    const std::string prn = dir_.path("out.prn"), pdf = dir_.path("a.pdf"),
                      again = dir_.path("b.pdf");
    // One run writes both the printer data and the PDF, so the two describe the same print.
    ToolRun r = tool({"print", ma1, "--printer", c.printer, "--out", prn, "--pdf", pdf});
    ASSERT_EQ(r.status, 0) << r.err;
    ToolRun r2 = tool({"print", ma1, "--printer", c.printer, "--pdf", again});
    ASSERT_EQ(r2.status, 0) << r2.err;
    // The sheets are counted by laying out the raw printer data, not by asking the PDF, which
    // gives the page count below something to be compared with. The first character of the printer
    // argument selects the emulated printer.
    const int sheets = static_cast<int>(
        emulator::lay_out(file_bytes(prn), emulator::printer_of_kind(c.printer[0])).pages.size());
    EXPECT_GT(sheets, 10);
    EXPECT_EQ(pdf_pages(pdf), sheets) << "a PDF page for each sheet";
    // A plain comparison inside EXPECT_TRUE keeps gtest from printing two whole PDFs when they
    // differ.
    EXPECT_TRUE(file_bytes(pdf) == file_bytes(again)) << "the same bytes on both runs";
    const std::string text = command_output("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find(c.title), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("Preparer's signature"), std::string::npos);
  }
}

TEST_F(PaperPrint, TextAndPageImagesShowTheSameSheets) {
  const std::string ma1 = saved("form1_full");
  ToolRun r = tool({"print", ma1, "--printer", "5", "--text", dir_.path("sheets.txt"), "--png",
                    dir_.path("pages")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = dir_.read("sheets.txt");
  EXPECT_NE(text.find("║ Form 1 Massachusetts Resident Income Tax Return 1991"), std::string::npos)
      << text.substr(0, 2000);
  // A form feed between sheets starts another one, while a form feed at the very end only closes
  // the last. Two sheets give 1 + 1 = 2 without a final form feed and 1 + 2 - 1 = 2 with one.
  size_t sheets = 1;
  for (char ch : text) sheets += ch == '\f';
  if (!text.empty() && text.back() == '\f') --sheets;
  size_t images = 0;
  for (const auto& e : fs::directory_iterator(dir_.path("pages"))) {
    EXPECT_EQ(e.path().extension(), ".png");
    EXPECT_GT(fs::file_size(e.path()), 1000u) << e.path();
    ++images;
  }
  EXPECT_EQ(images, sheets);
  EXPECT_TRUE(dir_.exists("pages/page-001.png"));

  ToolRun to_stdout = tool({"print", ma1, "--printer", "5", "--text", "-"});
  ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
  // The whole output is compared, so a progress message on standard output would fail here.
  EXPECT_EQ(to_stdout.out, text);
}

TEST_F(PaperPrint, APdfThatCannotBeWrittenFailsTheCommandAndNamesIt) {
  const std::string ma1 = saved("form1_full");
  // The parent folders do not exist, and the last check also fails if the command creates them and
  // writes the file.
  const std::string pdf = dir_.path("missing/folder/a.pdf");
  ToolRun r = tool({"print", ma1, "--pdf", pdf});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(pdf), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(pdf));
}

// The program printing to a port mapped to a PDF folder: a PDF for each run, never one over
// another.
TEST(PdfPort, EachPrintRunOfTheProgramIsAPdfNamedAfterTheReturn) {
  TempDrive c;
  c.mkdir("DE91");
  c.mkdir("RETURNS");
  c.mkdir("PDF");
  // All forms, draft, printing to the port (no print file), on an HP LaserJet; the preparer.
  c.write("DE91/DE91.OPT",
          "BC:\\RETURNS\r\nCC:\\DE91\r\nD11NN1YNYYNN1Y\r\nS51\r\nLPAT PREPARER\r\n"
          "UPREPARERS AND COMPANY\r\nR617-555-1234\r\n");
  RunOptions o;
  o.drive_c = c.root();
  o.env = {{"DE91_LPT1", "pdf:" + c.path("PDF")}};
  // Both runs share one drive, so the second finds TAX.pdf already there and has to choose another
  // name.
  for (int run = 1; run <= 2; ++run) {
    RunResult r = run_script("11JOHN<Enter><F7>3<dump>", o);
    // The script stops without leaving the program, so the expected status is the one for a script
    // that ran out, not 0.
    ASSERT_EQ(r.status, platform::kScriptEndStatus) << r.errors;
    EXPECT_FALSE(r.dump(1).contains("Printer not ready")) << r.dump(1).text();
  }
  ASSERT_TRUE(c.exists("PDF/TAX.pdf"));
  ASSERT_TRUE(c.exists("PDF/TAX-2.pdf"));
  EXPECT_GE(pdf_pages(c.path("PDF/TAX.pdf")), 3);
  const std::string text = command_output("pdftotext -layout '" + c.path("PDF/TAX.pdf") + "' -");
  EXPECT_NE(text.find("JOHN"), std::string::npos) << text.substr(0, 2000);
  // pdftotext keeps the columns only roughly: the words, each on its row.
  for (const std::vector<std::string>& row :
       {std::vector<std::string>{"Preparer's name", "PAT PREPARER"},
        {"Firm name", "PREPARERS AND COMPANY"}, {"Phone", "617-555-1234"}}) {
    const size_t label = text.find(row[0]);
    ASSERT_NE(label, std::string::npos) << row[0] << "\n" << text;
    // On a last row without a newline, end is npos; the length is then huge and substr simply
    // stops at the end of the text.
    const size_t end = text.find('\n', label);
    EXPECT_NE(text.substr(label, end - label).find(row[1]), std::string::npos)
        << row[1] << " beside " << row[0] << "\n" << text;
  }
}

}  // namespace
}  // namespace de91::test
