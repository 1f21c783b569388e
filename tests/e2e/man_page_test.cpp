// The manual pages in docs/man: each renders without a warning, and names every option and
// command its program's --help text lists.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

// Checks the manual pages against the programs themselves: groff has to render each page silently,
// and every long option in a program's help output has to occur in its page. A Page ties a page
// file to its program, the help calls to make and extra command words. The help text goes through
// options_of and the page source through page_words, and names then looks for each wanted word.
// The last test tries the two matching helpers on fixed text, since a matcher that is too lax
// would hide gaps in the pages.
struct Page {
  const char* file;                            // under docs/man
  std::string program;                         // the built program
  std::vector<std::vector<std::string>> helps;  // the arguments of each help text it gives
  std::vector<std::string> words;              // commands the page must name besides the options
};

std::vector<Page> pages() {
  std::vector<Page> all = {
      {"de91.1", DE91_BINARY, {{"--help"}}, {}},
      {"de91-tool.1", DE91_TOOL_BINARY, {{"--help"}, {"fedfile", "--help"}},
       {"export", "import", "calc", "fedfile", "print", "description", "block"}},
  };
#ifdef DE91_PAPER_PROGRAM
  all.push_back({"de91-paper.1", DE91_PAPER_PROGRAM, {{"--help"}}, {}});
#endif
  return all;
}

std::string page_path(const Page& p) {
  return std::string(DE91_SOURCE_DIR) + "/docs/man/" + p.file;
}

// The page's source as the words it shows: escaped hyphens as hyphens, font changes and thin
// spaces dropped.
std::string page_words(const std::string& path) {
  std::ifstream in(path);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // For example, \fB\-\-help\fR becomes \fB--help\fR here and --help after the next step.
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP]|\\\|)"), "");
  return text;
}

// The long options a help text names.
std::set<std::string> options_of(const std::string& help) {
  std::set<std::string> found;
  // The character before the dashes must not be a letter, digit or hyphen, and only the second
  // group, the option itself, is kept.
  static const std::regex option(R"((^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*))");
  for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it)
    found.insert((*it)[2].str());
  return found;
}

// Finds the word only as a whole, with hyphens counted as part of words: --pdf is not found in
// --pdf-dir because a hyphen follows it. Only hyphens are escaped, so the word must hold no other
// regex characters.
bool names(const std::string& text, const std::string& word) {
  const std::regex whole("(^|[^A-Za-z0-9-])" + std::regex_replace(word, std::regex("-"), "\\-") +
                         "($|[^A-Za-z0-9-])");
  return std::regex_search(text, whole);
}

TEST(ManPages, RenderWithoutWarnings) {
  TempDrive dir;
  for (const Page& p : pages()) {
    SCOPED_TRACE(p.file);
    ToolRun r = run_tool(dir, "groff", {"-man", "-ww", "-z", page_path(p)});
    EXPECT_EQ(r.status, 0) << r.err;
    // Warnings alone need not change groff's exit status, so its error output has to be empty too.
    EXPECT_EQ(r.err, "");
    // The -P options reach the terminal driver and turn off overstruck bold and underlining,
    // leaving the headings as plain text that can be searched.
    ToolRun shown = run_tool(dir, "groff", {"-man", "-Tutf8", "-ww", "-P-cbou", page_path(p)});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("NAME"), std::string::npos);
    EXPECT_NE(shown.out.find("SYNOPSIS"), std::string::npos);
  }
}

TEST(ManPages, NameEveryOptionAndCommandOfTheHelpText) {
  TempDrive dir;
  for (const Page& p : pages()) {
    SCOPED_TRACE(p.file);
    const std::string text = page_words(page_path(p));
    ASSERT_FALSE(text.empty());
    std::set<std::string> wanted(p.words.begin(), p.words.end());
    for (const std::vector<std::string>& args : p.helps) {
      ToolRun r = run_tool(dir, p.program.c_str(), args);
      ASSERT_EQ(r.status, 0) << r.err;
      std::set<std::string> options = options_of(r.out);
      wanted.insert(options.begin(), options.end());
    }
    // If no option were recognised in the help text, the loop below would have little or nothing
    // to check and would pass.
    EXPECT_TRUE(wanted.count("--help")) << "the help text names its options";
    for (const std::string& w : wanted) EXPECT_TRUE(names(text, w)) << w << " is not on the page";
  }
}

TEST(ManPages, AnOptionMissingFromAPageIsFound) {
  const std::string text = "the option --data DIR and --pdf-dir\n";
  EXPECT_TRUE(names(text, "--data"));
  EXPECT_TRUE(names(text, "--pdf-dir"));
  EXPECT_FALSE(names(text, "--pdf")) << "--pdf-dir does not name --pdf";
  EXPECT_FALSE(names(text, "--passes"));
  // The hyphens in 1-NR, page-001 and the quoted dash yield nothing, as an option needs two dashes
  // and then a small letter.
  EXPECT_EQ(options_of("  --mode 1|2   Form 1-NR, page-001 (\"-\")\n  --help, --version\n"),
            (std::set<std::string>{"--help", "--mode", "--version"}));
}

}  // namespace
}  // namespace de91::test
