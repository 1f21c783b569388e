// `cmake --install` into a temporary prefix, and the installed programs run from there: they take
// their shipped data files from the prefix's share folder, not from the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/script_run.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

namespace fs = std::filesystem;

// Installs the build under a temporary prefix with cmake and judges the result from the outside:
// which files arrive, which data folder the programs report, what they compute and what they copy
// to a drive. The Installed fixture repeats the install for each test, so one test can add a file
// to its prefix without another seeing it. What is expected comes from the build's data folder,
// the manual page sources and the built tool, so a finished build has to exist first.
std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The shipped data files the build wrote, by name.
std::set<std::string> shipped_names(const fs::path& dir) {
  // Extensions are matched with their dot and in this case only, so a name such as INSTALL.TXT is
  // left out.
  static const std::set<std::string> kinds = {".S91", ".DRV", ".P91", ".HP"};
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && kinds.count(e.path().extension().string()))
      names.insert(e.path().filename().string());
  return names;
}

class Installed : public ::testing::Test {
 protected:
  // A fatal failure in here makes gtest skip the test body, so no test runs against a half-made
  // prefix.
  void SetUp() override {
    ToolRun r = run_tool(prefix_, DE91_CMAKE_COMMAND,
                         {"--install", DE91_BUILD_DIR, "--prefix", prefix_.root()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // canonical throws when the folder is absent and resolves links, which matters because share_
    // is later compared as text with what the programs print.
    share_ = fs::canonical(prefix_.path("share/de91"));
  }

  std::string bin(const std::string& program) const { return prefix_.path("bin/" + program); }

  TempDrive prefix_;
  fs::path share_;
};

TEST_F(Installed, PutsTheProgramsDataAndManualPagesUnderThePrefix) {
  for (const char* program : {"de91", "de91-tool"})
    EXPECT_TRUE(fs::is_regular_file(bin(program))) << program;
#ifdef DE91_PAPER_PROGRAM
  EXPECT_TRUE(fs::is_regular_file(bin("de91-paper")));
#endif
  std::set<std::string> built = shipped_names(DE91_DATA_DIR);
  // Without this, an empty build folder and an empty installed one would count as equal.
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(shipped_names(share_), built);
  for (const std::string& name : built)
    EXPECT_EQ(file_bytes(share_ / name), file_bytes(fs::path(DE91_DATA_DIR) / name)) << name;
  std::vector<std::string> man_pages = {"de91.1", "de91-tool.1"};
#ifdef DE91_PAPER_PROGRAM
  man_pages.push_back("de91-paper.1");
#endif
  for (const std::string& page : man_pages) {
    const fs::path installed = prefix_.path("share/man/man1/" + page);
    ASSERT_TRUE(fs::is_regular_file(installed)) << page;
    EXPECT_EQ(file_bytes(installed),
              file_bytes(fs::path(DE91_SOURCE_DIR) / "docs" / "man" / page)) << page;
  }
}

TEST_F(Installed, ProgramsNameTheInstalledDataFolderAndTheBuiltOnesTheBuildFolder) {
  // The closing newline ends the match at the end of the path, so a longer path that merely starts
  // this way does not pass.
  const std::string installed_line = "Shipped data files: " + share_.string() + "\n";
  const std::string built_line = "Shipped data files: " + std::string(DE91_DATA_DIR) + "\n";
  for (const char* program : {"de91", "de91-tool"}) {
    SCOPED_TRACE(program);
    // The temporary string from bin lasts until this whole statement ends, so its c_str is valid
    // throughout the call.
    ToolRun r = run_tool(prefix_, bin(program).c_str(), {"--version"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(installed_line), std::string::npos) << r.out;
  }
  ToolRun built = run_tool(prefix_, DE91_TOOL_BINARY, {"--version"});
  EXPECT_NE(built.out.find(built_line), std::string::npos) << built.out;
}

TEST_F(Installed, ToolComputesASampleReturnAsTheBuiltOneDoes) {
  TempDrive c;
  const std::string sample = std::string(DE91_SOURCE_DIR) + "/tests/data/returns/form1_full.json";
  ScopedEnv drive("DE91_DRIVE_C", c.root());
  ToolRun installed = run_tool(prefix_, bin("de91-tool").c_str(), {"calc", sample});
  ASSERT_EQ(installed.status, 0) << installed.err;
  ToolRun built = run_tool(prefix_, DE91_TOOL_BINARY, {"calc", sample});
  ASSERT_EQ(built.status, 0) << built.err;
  // Equal outputs alone would also pass if both were empty.
  EXPECT_NE(installed.out.find("\"results\""), std::string::npos) << installed.out;
  EXPECT_EQ(installed.out, built.out);
}

TEST_F(Installed, ProgramCopiesTheInstalledDataFilesToAFreshDriveAndShowsTheMainMenu) {
  // A file only the installed folder holds: it reaches the drive only from there.
  const std::string marker = "INSTALL.TXT";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // program starts.
  std::ofstream(share_ / marker) << "installed data folder\n";
  TempDrive c;
  RunOptions o;
  o.drive_c = c.root();
  o.program = bin("de91");
  RunResult r = run_script("<dump>q", o);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("1 Work on a tax return")) << r.dump(1).text();
  EXPECT_TRUE(c.exists("DE91/" + marker));
  for (const std::string& name : shipped_names(share_))
    EXPECT_TRUE(c.exists("DE91/" + name)) << name;
}

}  // namespace
}  // namespace de91::test
