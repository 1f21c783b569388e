// de91-paper run as a child process on printer bytes in a temporary directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/poppler.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

// Two lines of plain text and a form feed: the same on every printer's first sheet.
constexpr const char* kPrinted = "FORM 1\r\nTax due   1,234.00\r\n\f";

// Runs de91-paper in `dir` with `args`, standard input from the file `input` of `dir` (none:
// an empty input).
ToolRun run_paper(const TempDrive& dir, const std::vector<std::string>& args,
                  const std::string& input = "") {
  // /dev/null reads as end of file at once, so a run without an input file gets no bytes instead
  // of waiting on the standard input of the test program.
  const std::string in = input.empty() ? "/dev/null" : dir.path(input);
  pid_t pid = fork();
  if (pid == 0) {
    // chdir has to come first: .stdout and .stderr are relative names and must land in `dir`,
    // where finished_program reads them. Exit status 126 marks a failed set-up, 127 below a failed
    // execv.
    if (chdir(dir.root().c_str()) != 0 || !std::freopen(in.c_str(), "r", stdin) ||
        !std::freopen(".stdout", "w", stdout) || !std::freopen(".stderr", "w", stderr))
      _exit(126);
    std::vector<std::string> argv_s = {DE91_PAPER_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv_s, so argv_s must not change between here and
    // execv.
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(DE91_PAPER_BINARY, argv.data());
    _exit(127);
  }
  return finished_program(pid, dir.path(".stdout"), dir.path(".stderr"));
}

std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code given, a missing directory yields no entries instead of throwing, so it
  // lists the same as an empty one.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    names.push_back(e.path().filename().string());
  // The order of directory entries is unspecified. Sorted by bytes, '-' (2D) comes before '.'
  // (2E), so JONES-2.pdf stands before JONES.pdf.
  std::sort(names.begin(), names.end());
  return names;
}

// The width and height of a PNG file, from its header.
std::pair<int, int> png_size(const std::string& png) {
  // Reads four bytes, highest first: 00 00 01 A9 gives 1 * 256 + 169 = 425. Bytes past the end are
  // skipped, so an empty file gives 0 and fails the comparison instead of reading out of bounds.
  auto word = [&](size_t at) {
    int n = 0;
    for (size_t i = at; i < at + 4 && i < png.size(); ++i)
      n = n * 256 + static_cast<uint8_t>(png[i]);
    return n;
  };
  // A PNG starts with an 8-byte signature, then the length and type of the IHDR chunk, 4 bytes
  // each; the width follows at 16 and the height at 20.
  return {word(16), word(20)};
}

TEST(Paper, PdfDirKeepsThePdfOfEveryRun) {
  TempDrive dir;
  dir.write("run.prn", kPrinted);
  const std::vector<std::string> args = {"--printer", "epson9", "--pdf-dir", "pdf",
                                         "--name",    "JONES",  "run.prn"};
  ToolRun first = run_paper(dir, args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "pdf/JONES.pdf\n");
  // The bytes of the first run, held to show that no later run writes over them.
  const std::string kept = dir.read("pdf/JONES.pdf");
  EXPECT_EQ(pdf_pages(dir.path("pdf/JONES.pdf")), 1);
  EXPECT_EQ(info_value(pdf_info(dir.path("pdf/JONES.pdf")), "Title"), "JONES");
  EXPECT_NE(pdf_text(dir.path("pdf/JONES.pdf")).find("Tax due   1,234.00"), std::string::npos);

  // The arguments stay the same, so the number in the name can only come from what the folder
  // already holds: the second run gets -2, the third -3.
  for (const char* next : {"pdf/JONES-2.pdf\n", "pdf/JONES-3.pdf\n"}) {
    ToolRun again = run_paper(dir, args);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, next);
  }
  EXPECT_EQ(dir.read("pdf/JONES.pdf"), kept);
  // FC is u with two dots in Latin-1 but no valid UTF-8, so it cannot become a title; the run must
  // still succeed and keep the byte in the file name.
  ToolRun latin =
      run_paper(dir, {"--printer", "epson9", "--pdf-dir", "pdf", "--name", "M\xfcller", "run.prn"});
  EXPECT_EQ(latin.status, 0) << "a name that is no UTF-8 is no title: " << latin.err;
  // The second PDF equals the first byte for byte, so neither the time of the run nor the number
  // in the file name may get into it.
  EXPECT_EQ(dir.read("pdf/JONES-2.pdf"), kept);
  EXPECT_EQ(listing(dir.path("pdf")),
            (std::vector<std::string>{"JONES-2.pdf", "JONES-3.pdf", "JONES.pdf", "M\xfcller.pdf"}));
}

TEST(Paper, PdfDirRefusesNamesOutsideItsFolder) {
  // In turn: a way up, the parent itself, a hidden file, a subfolder, an absolute path and no name
  // at all.
  for (const char* name : {"../x", "..", ".hidden", "a/b", "/tmp/x", ""}) {
    TempDrive dir;
    dir.write("run.prn", kPrinted);
    ToolRun r = run_paper(dir, {"--printer", "hp", "--pdf-dir", "pdf", "--name", name, "run.prn"});
    EXPECT_EQ(r.status, 2) << name;
    EXPECT_EQ(r.err.rfind("de91-paper: ", 0), 0u) << name << ": " << r.err;
    // The name has to be refused before the output folder is made.
    EXPECT_FALSE(dir.exists("pdf")) << name;
    EXPECT_FALSE(dir.exists("x")) << name;
  }
}

TEST(Paper, MissingFontsAreAFailureWithoutOutput) {
  const std::vector<std::vector<std::string>> outputs = {
      {"--pdf", "out.pdf"}, {"--pdf-dir", "pdf", "--name", "JONES"}, {"--png", "png"}};
  for (const auto& output : outputs) {
    TempDrive dir;
    dir.write("run.prn", kPrinted);
    // No folder "fonts" is made in the temporary directory, so the load fails at its first file.
    // The output options are added after run.prn, which also shows that options may follow the
    // input.
    std::vector<std::string> args = {"--printer", "epson24", "--font-dir", "fonts", "run.prn"};
    args.insert(args.end(), output.begin(), output.end());
    ToolRun r = run_paper(dir, args);
    EXPECT_EQ(r.status, 1) << output[0];
    EXPECT_EQ(r.err.rfind("de91-paper: cannot load the font fonts/DejaVuSansMono.ttf", 0), 0u)
        << output[0] << ": " << r.err;
    EXPECT_FALSE(dir.exists("out.pdf")) << output[0];
    // listing is empty for a missing folder too, so this allows a pdf folder that was made but
    // holds no file.
    EXPECT_TRUE(listing(dir.path("pdf")).empty()) << output[0];
    EXPECT_FALSE(dir.exists("png")) << output[0];
  }
}

TEST(Paper, BadArgumentsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Each error is only the start of the expected message, which may go on after it. The --dpi rows
  // try a number below the range and one with a letter behind it.
  const Case cases[] = {
      {{"--pdf", "a.pdf"}, "--printer is needed"},
      {{"--printer", "laser", "--pdf", "a.pdf"}, "--printer needs one of"},
      {{"--printer", "hp"}, "an output is needed"},
      {{"--printer", "hp", "--pdf", "a.pdf", "--png", "p"}, "one output only"},
      {{"--printer", "hp", "--pdf", "a.pdf", "--dpi", "100"}, "--dpi belongs to --png"},
      {{"--printer", "hp", "--png", "p", "--dpi", "5"}, "--dpi needs a number from 10 to 600"},
      {{"--printer", "hp", "--png", "p", "--dpi", "100x"}, "--dpi needs a number"},
      {{"--printer", "hp", "--png", "p", "--title", "T"}, "--title belongs to"},
      {{"--printer", "hp", "--pdf", "a.pdf", "--title", "caf\xe9"}, "--title needs UTF-8 text"},
      {{"--printer", "hp", "--text", "-", "--font-dir", "f"}, "--font-dir is not for --text"},
      {{"--printer", "hp", "--pdf", "a.pdf", "--name", "N"}, "--name belongs to --pdf-dir"},
      {{"--printer", "hp", "--pdf-dir", "pdf"}, "--pdf-dir needs --name NAME"},
      {{"--printer", "hp", "--pdf"}, "--pdf needs a value"},
      {{"--printer", "hp", "--pdf", "a.pdf", "--color"}, "unknown option --color"},
      {{"--printer", "hp", "--pdf", "a.pdf", "one", "two"}, "one input only"},
  };
  for (const Case& c : cases) {
    TempDrive dir;
    // No input file is written and standard input is empty, so status 2 has to come from the
    // arguments alone.
    ToolRun r = run_paper(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.error;
    EXPECT_EQ(r.err.rfind(std::string("de91-paper: ") + c.error, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Try 'de91-paper --help'."), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("a.pdf")) << c.error;
  }
}

TEST(Paper, HelpTellsTheUsage) {
  TempDrive dir;
  ToolRun r = run_paper(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: de91-paper --printer PRINTER OUTPUT", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("--pdf-dir DIR --name NAME"), std::string::npos) << r.out;
}

TEST(Paper, EveryOutputFromStandardInput) {
  TempDrive dir;
  dir.write("run.prn", kPrinted);
  // "-" names standard input outright; the empty string stands for giving no input argument, which
  // must do the same.
  for (const char* input : {"-", ""}) {
    std::vector<std::string> text_args = {"--printer", "ibm9", "--text", "-"};
    if (*input) text_args.push_back(input);
    ToolRun text = run_paper(dir, text_args, "run.prn");
    ASSERT_EQ(text.status, 0) << text.err;
    // The CR LF pairs of the printer bytes come out as single line feeds in the text.
    EXPECT_NE(text.out.find("FORM 1\nTax due   1,234.00\n"), std::string::npos) << text.out;
  }
  ToolRun pdf = run_paper(dir, {"--printer", "ibm24", "--pdf", "out.pdf"}, "run.prn");
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(pdf_pages(dir.path("out.pdf")), 1);
  ToolRun png = run_paper(dir, {"--printer", "hp", "--png", "png", "--dpi", "50", "-"}, "run.prn");
  ASSERT_EQ(png.status, 0) << png.err;
  // A sheet of 8.5 by 11 inches at 50 dots per inch: 8.5 * 50 = 425 and 11 * 50 = 550.
  EXPECT_EQ(png_size(dir.read("png/page-001.png")), std::make_pair(425, 550));
  // Standard input is empty in this run, so the text can only come from the named file.
  ToolRun file = run_paper(dir, {"--printer", "hp", "--text", "out.txt", "run.prn"});
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_NE(dir.read("out.txt").find("Tax due   1,234.00"), std::string::npos);
}

TEST(Paper, CodesThePrinterDoesNotKnowAreReportedAndTheSheetsStillDrawn) {
  TempDrive dir;
  dir.write("pcl.prn", "\x1b(s3BA\r\n\f");  // PCL sent to an Epson: ESC ( is no Epson code
  ToolRun epson = run_paper(dir, {"--printer", "epson9", "--text", "-", "pcl.prn"});
  EXPECT_EQ(epson.status, 0) << epson.err;
  // Only the two bytes 1B 28 count as the unknown code; the "s3BA" after them is printed as text.
  EXPECT_EQ(epson.err,
            "de91-paper: 1 printer code unknown to the epson9 printer, left out; the first at "
            "byte 0: 1B 28\n");
  EXPECT_NE(epson.out.find("s3BA"), std::string::npos) << epson.out;
  ToolRun hp = run_paper(dir, {"--printer", "hp", "--text", "-", "pcl.prn"});
  EXPECT_EQ(hp.status, 0) << hp.err;
  EXPECT_EQ(hp.err, "") << "bold is a code the HP printer knows";
}

TEST(Paper, AnUnreadableInputFails) {
  TempDrive dir;
  // Status 1 is for a run that fails at its work, as with missing fonts; refused arguments give 2.
  ToolRun r = run_paper(dir, {"--printer", "hp", "--pdf", "out.pdf", "missing.prn"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("de91-paper: cannot read missing.prn: ", 0), 0u) << r.err;
  EXPECT_FALSE(dir.exists("out.pdf"));
}

}  // namespace
}  // namespace de91::test
