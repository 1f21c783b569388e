// de91-tool on a folder of saved returns and on several returns in one run: the register of a
// folder, and calc, export and print of many returns against runs of one return each.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91::test {
namespace {

using json = nlohmann::ordered_json;

// Import stamps this time into the saved returns, so the tables below expect 1992-04-10 09:30,
// without the seconds.
constexpr const char* kClock = "1992-04-10 09:30:00";
constexpr const char* kDamaged = "not a return the program can read: record 1, at byte 0";

std::string sample(const std::string& name) {
  return std::string(DE91_SOURCE_DIR) + "/tests/data/returns/" + name + ".json";
}

// A folder `returns` of saved returns made from the sample returns, with the clock fixed: Form 1
// (SULLIVAN) as SMITH.MA1 and adams.ma1, Form 1-NR (MORIN) as Jones.Ma1, a damaged BAD.MA1, and
// beside them a file and a folder that are no saved returns.
class Returns {
 public:
  // The environment is set before the first import runs, so the imports see the drive and the
  // fixed clock.
  Returns() : drive_("DE91_DRIVE_C", dir_.root()), clock_("DE91_CLOCK", kClock) {
    dir_.mkdir("returns");
    make("form1_full", "returns/SMITH.MA1");
    make("form1nr_full", "returns/Jones.Ma1");
    make("form1_full", "returns/adams.ma1");
    dir_.write("returns/BAD.MA1", "this is no saved return");
    dir_.write("returns/NOTES.TXT", "SMITH.MA1 filed");
    // Its name ends like a saved return's, but it is a folder and must be left out of the list; it
    // also serves as an empty folder to run calc on.
    dir_.mkdir("returns/OLD.MA1");
  }

  ToolRun tool(const std::vector<std::string>& args) const {
    return run_tool(dir_, DE91_TOOL_BINARY, args);
  }
  const TempDrive& drive() const { return dir_; }
  std::string path(const std::string& rel) const { return dir_.path(rel); }
  std::string read(const std::string& rel) const { return dir_.read(rel); }
  void write(const std::string& rel, const std::string& text) const { dir_.write(rel, text); }

 private:
  void make(const std::string& name, const std::string& to) const {
    ToolRun r = tool({"import", sample(name), dir_.path(to)});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  // dir_ has to be declared first: members are built in this order, and drive_ takes its root. On
  // destruction the two variables go first, while dir_ still exists.
  TempDrive dir_;
  ScopedEnv drive_, clock_;
};

// A closing newline adds no empty line: two lines that each end in a newline give two entries, and
// an empty text gives none, so the count can be compared with the number of returns.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where two texts first differ, with a little of each from there.
std::string first_difference(const std::string& want, const std::string& got) {
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  // Starts up to 40 bytes earlier for context: a difference at byte 100 shows bytes 60 to 139. The
  // test for 40 keeps the unsigned subtraction from wrapping round.
  const size_t from = at < 40 ? 0 : at - 40;
  return "at byte " + std::to_string(at) + ": expected ..." + want.substr(from, 80) +
         "... got ..." + got.substr(from, 80) + "...";
}

// Name order ignores the case of letters: by bytes alone adams.ma1 would come last, after
// SMITH.MA1. NOTES.TXT and the folder OLD.MA1 stay out, and a damaged return leaves the status at
// 0.
TEST(ToolList, ShowsEveryReturnOfTheFolderInNameOrderAndADamagedOneAmongThem) {
  Returns r;
  struct Case {
    const char* format;
    std::string expected;
  };
  // The JSON text is parsed into ordered_json and written again, which keeps the keys as they
  // stand here, so their order is checked as well as their values. In the CSV the damaged row
  // still has ten columns: nine commas lead to the message, which is quoted for the comma inside
  // it.
  const Case cases[] = {
      {"",
       "FILE       DESCRIPTION      FORM  FILING STATUS      TAX  REFUND  BALANCE DUE  SAVED\n"
       "adams.ma1  SULLIVAN 1991    1     2 joint        3856.96  391.54         0.00  "
       "1992-04-10 09:30\n"
       "BAD.MA1    damaged\n"
       "Jones.Ma1  MORIN 1991 1-NR  1-NR  1 single       3625.00    0.00       366.00  "
       "1992-04-10 09:30\n"
       "SMITH.MA1  SULLIVAN 1991    1     2 joint        3856.96  391.54         0.00  "
       "1992-04-10 09:30\n"},
      {"--csv",
       "file,description,form,filing_status,filing_status_name,tax,refund,balance_due,saved,"
       "damaged\r\n"
       "adams.ma1,SULLIVAN 1991,1,2,joint,3856.96,391.54,0.00,1992-04-10 09:30,\r\n"
       "BAD.MA1,,,,,,,,,\"" + std::string(kDamaged) + ": Error loading tax return\"\r\n"
       "Jones.Ma1,MORIN 1991 1-NR,1-NR,1,single,3625.00,0.00,366.00,1992-04-10 09:30,\r\n"
       "SMITH.MA1,SULLIVAN 1991,1,2,joint,3856.96,391.54,0.00,1992-04-10 09:30,\r\n"},
      {"--json",
       json::parse(R"([
         {"file": "adams.ma1", "description": "SULLIVAN 1991", "form": "1",
          "filing_status": "2", "filing_status_name": "joint", "tax": "3856.96",
          "refund": "391.54", "balance_due": "0.00", "saved": "1992-04-10 09:30"},
         {"file": "BAD.MA1", "damaged":
          "not a return the program can read: record 1, at byte 0: Error loading tax return"},
         {"file": "Jones.Ma1", "description": "MORIN 1991 1-NR", "form": "1-NR",
          "filing_status": "1", "filing_status_name": "single", "tax": "3625.00",
          "refund": "0.00", "balance_due": "366.00", "saved": "1992-04-10 09:30"},
         {"file": "SMITH.MA1", "description": "SULLIVAN 1991", "form": "1",
          "filing_status": "2", "filing_status_name": "joint", "tax": "3856.96",
          "refund": "391.54", "balance_due": "0.00", "saved": "1992-04-10 09:30"}
       ])").dump(2) + "\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(*k.format ? k.format : "table");
    std::vector<std::string> args = {"list", r.path("returns")};
    if (*k.format) args.push_back(k.format);
    ToolRun listed = r.tool(args);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, k.expected);
    EXPECT_EQ(listed.err, "de91-tool: " + r.path("returns/BAD.MA1") + ": " + kDamaged +
                              ": Error loading tax return\n");
  }
}

TEST(ToolList, TheSavedDateIsTheOneTheHeaderHoldsInItsCentury) {
  struct Case {
    const char* clock;
    const char* saved;
  };
  // Years on both sides of 2000 have to come back with their own century, 99 as 1999 and 26 as
  // 2026.
  const Case cases[] = {
      {"1980-01-01 00:00:00", "1980-01-01 00:00"},
      {"1992-04-10 09:30:00", "1992-04-10 09:30"},
      {"1999-12-31 23:59:00", "1999-12-31 23:59"},
      {"2026-07-04 12:05:00", "2026-07-04 12:05"},
  };
  for (const Case& k : cases) {
    TempDrive d;
    // Returns is not used here because it fixes one clock for all its imports; each case needs its
    // own year, saved and listed under the same clock.
    ScopedEnv drive("DE91_DRIVE_C", d.root()), clock("DE91_CLOCK", k.clock);
    d.mkdir("returns");
    ToolRun saved = run_tool(d, DE91_TOOL_BINARY,
                             {"import", sample("form1_full"), d.path("returns/SMITH.MA1")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    ToolRun listed = run_tool(d, DE91_TOOL_BINARY, {"list", d.path("returns"), "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(json::parse(listed.out)[0]["saved"], k.saved) << k.clock;
  }
}

TEST(ToolList, AHeaderWithoutADateGivesTheFilesTime) {
  Returns r;
  std::string bytes = r.read("returns/SMITH.MA1");
  // Blanks the date in the header with as many spaces as it takes out, so the bytes after it keep
  // their places.
  bytes.replace(3, 13, std::string(13, ' '));
  TempDrive d;
  d.mkdir("returns");
  d.write("returns/UNDATED.MA1", bytes);
  constexpr time_t kWhen = 700000000;
  const utimbuf times{kWhen, kWhen};
  ASSERT_EQ(::utime(d.path("returns/UNDATED.MA1").c_str(), &times), 0);
  std::tm tm{};
  // The expected text is worked out in the local time zone, which the tool's run shares, so no
  // zone is written into the test.
  localtime_r(&kWhen, &tm);
  char expected[32];
  std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M", &tm);
  ToolRun listed = run_tool(d, DE91_TOOL_BINARY, {"list", d.path("returns"), "--json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const json row = json::parse(listed.out)[0];
  EXPECT_EQ(row["description"], "SULLIVAN 1991") << listed.out;
  EXPECT_EQ(row["saved"], expected);
}

TEST(ToolList, FiguresAreTheResultsCalcComputes) {
  Returns r;
  ToolRun listed = r.tool({"list", r.path("returns"), "--json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  for (const json& row : json::parse(listed.out)) {
    if (row.contains("damaged")) continue;
    SCOPED_TRACE(row["file"].get<std::string>());
    ToolRun calc = r.tool({"calc", r.path("returns/" + row["file"].get<std::string>())});
    ASSERT_EQ(calc.status, 0) << calc.err;
    const json results = json::parse(calc.out)["results"];
    // The list holds amounts as text, so calc must give the very same text; no rounding is allowed
    // for.
    EXPECT_EQ(row["tax"], results["tottax"]);
    EXPECT_EQ(row["refund"], results["refund"]);
    EXPECT_EQ(row["balance_due"], results["balancedue"]);
  }
}

// Unlike a damaged return inside a folder, which leaves the status at 0, a folder argument that is
// missing or is a plain file fails the whole run, with nothing on standard output.
TEST(ToolList, AFolderThatCannotBeReadFailsNamingIt) {
  Returns r;
  struct Case {
    std::string folder;
    std::string message;
  };
  const Case cases[] = {
      {r.path("missing"), "de91-tool: " + r.path("missing") + ": not a folder\n"},
      {r.path("returns/NOTES.TXT"),
       "de91-tool: " + r.path("returns/NOTES.TXT") + ": not a folder\n"},
  };
  for (const Case& k : cases) {
    ToolRun listed = r.tool({"list", k.folder});
    EXPECT_EQ(listed.status, 1) << k.folder;
    EXPECT_EQ(listed.out, "") << k.folder;
    EXPECT_EQ(listed.err, k.message) << k.folder;
  }
}

// calc and export of several returns: one compact line for each return that could be read, the
// same document its own run writes, whatever came before it (Form 1-NR before Form 1 and after
// it, the same return twice in a row, and JSON returns read by the library, with escapes, or
// damaged before and after each other), and the messages of those that could not be read.
TEST(ToolMany, CalcAndExportWriteALineForEachReturnAsItsOwnRunDoes) {
  Returns r;
  std::ifstream in_nr(sample("form1nr_full")), in_form1(sample("form1_full"));
  const std::string nr_text((std::istreambuf_iterator<char>(in_nr)), {});
  std::string form1_text((std::istreambuf_iterator<char>(in_form1)), {});
  r.write("bom.json", "\xEF\xBB\xBF" + nr_text);
  // Half a document can never be valid JSON, as its outer object is not closed. It is written
  // before the insert below, which changes form1_text itself.
  r.write("cut.json", form1_text.substr(0, form1_text.size() / 2));
  const size_t name = form1_text.find("\"description\": \"");
  ASSERT_NE(name, std::string::npos);
  // The text searched for is 16 characters long, so name + 16 is the first character of the value;
  // there the inserted escapes read as A, a quotation mark and B.
  r.write("escaped.json", form1_text.insert(name + 16, "\\u0041\\\"B"));
  const std::vector<std::string> returns = {
      r.path("returns/Jones.Ma1"), r.path("returns/BAD.MA1"),  r.path("returns/SMITH.MA1"),
      r.path("bom.json"),          r.path("escaped.json"),     r.path("cut.json"),
      sample("form1_full"),        r.path("returns/adams.ma1"), r.path("bom.json"),
      sample("form1_full"),        r.path("returns/Jones.Ma1")};
  for (const char* command : {"calc", "export"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> read, expected;
    std::string errors;
    // The runs of one return each are the yardstick: their messages are joined in argument order
    // and their documents kept in compact form, to be matched with the one run over all of them.
    for (const std::string& in : returns) {
      ToolRun one = r.tool({command, in});
      errors += one.err;
      if (one.status != 0) continue;
      // One return is written indented by two, while several are written one to a line.
      EXPECT_EQ(one.out, json::parse(one.out).dump(2) + "\n") << "one return as before: " << in;
      read.push_back(in);
      expected.push_back(json::parse(one.out).dump());
    }
    std::vector<std::string> args = {command};
    args.insert(args.end(), returns.begin(), returns.end());
    ToolRun many = r.tool(args);
    EXPECT_EQ(many.status, 1);
    const std::vector<std::string> got = lines_of(many.out);
    ASSERT_EQ(got.size(), expected.size()) << many.out;
    // Compared as a truth value so that a failure shows up to 80 bytes round the difference and
    // not two whole documents.
    for (size_t k = 0; k < got.size(); ++k)
      EXPECT_TRUE(got[k] == expected[k]) << "line " << k + 1 << ", of " << read[k] << ": "
                                         << first_difference(expected[k], got[k]);
    EXPECT_EQ(many.err, errors);
    // Without these two checks the comparison above would also pass if no run had reported
    // anything.
    EXPECT_NE(errors.find(r.path("returns/BAD.MA1") + ": " + kDamaged), std::string::npos);
    EXPECT_NE(errors.find(r.path("cut.json") + ": not valid JSON"), std::string::npos);
  }
}

// A return too large for the memory the tool may take (its address space held to 300 MB here)
// is that return's failure alone: calc, import and list report it and go on with the others.
TEST(ToolMany, AReturnBeyondTheMemoryFailsAloneWithAMessage) {
  Returns r;
  std::string numbers = "{\"forms\": [";
  // The text comes to about 20 MB, far below the limit; it is the array of ten million and one
  // numbers, once read, that has to exceed it.
  for (int k = 0; k < 10'000'000; ++k) numbers += "1,";
  numbers += "1]}";
  r.write("big.json", numbers);
  // A saved return's name on 400 MB of zero bytes, which take no room on the disk.
  r.write("returns/BIG.MA1", "");
  std::filesystem::resize_file(r.path("returns/BIG.MA1"), 400'000'000);
  // The shell sets the limit, in units of 1024 bytes, and then exec puts the tool in its place, so
  // the status is the tool's own. The word after the -c script becomes $0, the binary, and the
  // rest become $@. Only this child is held to the limit, not the test.
  auto limited = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"-c", "ulimit -v 300000 && exec \"$0\" \"$@\"", DE91_TOOL_BINARY});
    return run_tool(r.drive(), "/bin/sh", args);
  };
  const std::string form1 = sample("form1_full");
  const std::string message = ": not enough memory for this return\n";
  ToolRun alone = r.tool({"calc", form1});
  ASSERT_EQ(alone.status, 0) << alone.err;
  // The same good return stands before and after the two large ones, so the second line shows that
  // the tool can still work after running out of memory twice.
  ToolRun calc = limited({"calc", form1, r.path("big.json"), r.path("returns/BIG.MA1"), form1});
  EXPECT_EQ(calc.status, 1);
  EXPECT_EQ(calc.err, "de91-tool: " + r.path("big.json") + message + "de91-tool: " +
                          r.path("returns/BIG.MA1") + message);
  const std::string line = json::parse(alone.out).dump() + "\n";
  EXPECT_EQ(calc.out, line + line);
  ToolRun import = limited({"import", r.path("big.json"), r.path("big.MA1")});
  EXPECT_EQ(import.status, 1);
  EXPECT_EQ(import.err, "de91-tool: " + r.path("big.json") + message);
  EXPECT_FALSE(std::filesystem::exists(r.path("big.MA1")));
  ToolRun listed = limited({"list", r.path("returns"), "--json"});
  EXPECT_NE(listed.err.find("de91-tool: " + r.path("returns/BIG.MA1") + message),
            std::string::npos)
      << listed.err;
  const json rows = json::parse(listed.out);
  // Five names count as returns here: adams.ma1, BAD.MA1, BIG.MA1, Jones.Ma1 and SMITH.MA1.
  ASSERT_EQ(rows.size(), 5u) << listed.out;
  for (const json& row : rows) {
    SCOPED_TRACE(row.dump());
    EXPECT_EQ(row.contains("damaged"), row["file"] == "BIG.MA1" || row["file"] == "BAD.MA1");
  }
}

TEST(ToolMany, AFolderStandsForItsReturnsInListOrder) {
  Returns r;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> descriptions;
  };
  // The folder gives adams.ma1, Jones.Ma1 and SMITH.MA1 in that order, so SULLIVAN comes before
  // and after MORIN; BAD.MA1 gives no line but makes the status 1. A file named after the folder
  // follows its returns.
  const Case cases[] = {
      {{"calc", r.path("returns")}, 1, {"SULLIVAN 1991", "MORIN 1991 1-NR", "SULLIVAN 1991"}},
      {{"export", r.path("returns"), sample("form1nr_full")}, 1,
       {"SULLIVAN 1991", "MORIN 1991 1-NR", "SULLIVAN 1991", "MORIN 1991 1-NR"}},
      {{"calc", sample("form1nr_full"), sample("form1_full")}, 0,
       {"MORIN 1991 1-NR", "SULLIVAN 1991"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args[0] + " " + k.args[1]);
    ToolRun many = r.tool(k.args);
    EXPECT_EQ(many.status, k.status) << many.err;
    std::vector<std::string> got;
    for (const std::string& line : lines_of(many.out))
      got.push_back(json::parse(line)["description"]);
    EXPECT_EQ(got, k.descriptions);
  }
  // OLD.MA1 is treated as the folder it is despite its name, and having nothing to do is no
  // failure.
  ToolRun empty = r.tool({"calc", r.path("returns/OLD.MA1")});
  EXPECT_EQ(empty.status, 0) << "a folder without returns: " << empty.err;
  EXPECT_EQ(empty.out, "");
}

// print of several returns: a file for each return in each output folder, the same bytes its own
// run writes, whatever came before it.
TEST(ToolMany, PrintWritesAFileForEachReturnAsItsOwnRunDoes) {
  Returns r;
  const std::vector<std::string> names = {"Jones", "BAD", "SMITH"};
  for (const std::string& n : names) {
    if (n == "BAD") continue;
    const std::string in = r.path("returns/" + n + (n == "Jones" ? ".Ma1" : ".MA1"));
    // For one return, --out, --text and --pdf name files; for several, further down, the same
    // options name folders and the tool makes the file names from those of the returns.
    ToolRun one = r.tool({"print", in, "--out", r.path(n + ".prn"), "--text", r.path(n + ".txt"),
                          "--pdf", r.path(n + ".pdf"), "--png", r.path(n + "-pages"), "--mode",
                          "2"});
    ASSERT_EQ(one.status, 0) << one.err;
  }
  ToolRun many = r.tool({"print", r.path("returns/Jones.Ma1"), r.path("returns/BAD.MA1"),
                         r.path("returns/SMITH.MA1"), "--out", r.path("prn"), "--text",
                         r.path("txt"), "--pdf", r.path("pdf"), "--png", r.path("png"), "--mode",
                         "2"});
  EXPECT_EQ(many.status, 1);
  EXPECT_EQ(many.err, "de91-tool: " + r.path("returns/BAD.MA1") + ": " + kDamaged +
                          ": Error loading tax return\n");
  struct Output {
    std::string many, one;
  };
  for (const char* n : {"Jones", "SMITH"}) {
    const std::string name = n;
    // The name loses its ending in either case of letters, .Ma1 or .MA1. Pages go into a folder
    // for each return, and the first page is compared.
    const Output outputs[] = {
        {"prn/" + name + ".prn", name + ".prn"},
        {"txt/" + name + ".txt", name + ".txt"},
        {"pdf/" + name + ".pdf", name + ".pdf"},
        {"png/" + name + "/page-001.png", name + "-pages/page-001.png"},
    };
    for (const Output& o : outputs) {
      ASSERT_TRUE(std::filesystem::exists(r.path(o.many))) << o.many;
      EXPECT_TRUE(r.read(o.many) == r.read(o.one)) << o.many << " differs from " << o.one;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(r.path("prn/BAD.prn")));

  // The second SMITH would overwrite the first one's file, so it is refused and makes the status
  // 1, while the first SMITH and Jones are printed whole.
  ToolRun twice = r.tool({"print", r.path("returns/SMITH.MA1"), r.path("returns/Jones.Ma1"),
                          r.path("returns/SMITH.MA1"), "--out", r.path("twice"), "--mode", "2"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err, "de91-tool: " + r.path("returns/SMITH.MA1") +
                           ": a return of the same name is printed into the same folders\n");
  EXPECT_TRUE(r.read("twice/SMITH.prn") == r.read("SMITH.prn"));
  EXPECT_TRUE(r.read("twice/Jones.prn") == r.read("Jones.prn"));
}

TEST(ToolMany, ArgumentsThatDoNotFitSeveralReturnsAreRefused) {
  Returns r;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each case breaks one rule: a single output for several returns, two folders, two formats, a
  // format outside list, and no file at all.
  const Case cases[] = {
      {{"print", r.path("returns"), "--text", "-"},
       "--text - takes one return; give a folder for several"},
      {{"list", r.path("returns"), r.path("returns")}, "list takes one folder"},
      {{"list", r.path("returns"), "--csv", "--json"}, "--csv and --json go one at a time"},
      {{"calc", r.path("returns/SMITH.MA1"), "--json"}, "--csv and --json belong to list"},
      {{"calc"}, "calc takes one file or more"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    ToolRun refused = r.tool(k.args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "de91-tool: " + k.message + "\nTry 'de91-tool --help'.\n");
  }
}

}  // namespace
}  // namespace de91::test
