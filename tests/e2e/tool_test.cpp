// de91-tool on files in a temporary directory, next to returns the real program saved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/script_run.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

// Runs the de91-tool binary as a child process and checks its exit status, standard output,
// standard error and the files it writes. Several tests drive the program with keystrokes through
// run_script on a temporary C: directory and give the same directory to run_tool, so that the tool
// works on what the program saved, or the program prints what the tool imported. Others start from
// JSON returns written in the test. Comparing saved returns byte for byte shows what a trip
// through JSON keeps.
extern char** environ;

namespace de91::test {
namespace {

using json = nlohmann::ordered_json;

// Runs de91-tool with C: on `drive_c` and the clock fixed as run_script fixes it; its standard
// output goes to `stdout_path` when one is given.
ToolRun run_tool(const std::vector<std::string>& args, const std::string& drive_c,
                 const std::string& stdout_path = "") {
  // The scratch directory holds the captured output and must live until finished_program has
  // returned, since that call is given both paths.
  TempDrive scratch;
  std::string out = scratch.path("out"), err = scratch.path("err");
  pid_t pid = start_program(DE91_TOOL_BINARY, args, {"DE91_"},
                            {"DE91_DRIVE_C=" + drive_c, "DE91_CLOCK=1992-04-10 09:30:00"},
                            stdout_path.empty() ? out : stdout_path, err);
  return finished_program(pid, out, err);
}

// Puts the scripted program on the same C: directory that run_tool is given, so each finds the
// files the other leaves there.
RunOptions drive_c_only(const TempDrive& c) {
  RunOptions o;
  o.drive_c = c.root();
  return o;
}

// The names in a directory.
std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // directory_iterator gives names in no fixed order, so they are sorted to compare equal to a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives the first form with this code, or null, which callers assert against before use. The
// pointer leads into doc, so it holds only while doc lives and is not changed. On a const document
// operator[] cannot add a missing key, so "forms" and the "form" of the entries searched must be
// there.
const json* find_form(const json& doc, const std::string& code) {
  for (const json& f : doc["forms"])
    if (f["form"] == code) return &f;
  return nullptr;
}

// Form 1 with $100 of wages itemised in a list on line 2 and $500 of rents on Schedule E-1
// opened from line 6, saved by the program as JONES.
constexpr const char* kSaveWithList =
    "11<PgDn><F6>Prizes<Enter>Lottery<Enter>100<Enter><F10><Enter><Enter><Enter><Enter>"
    "<F6>500<Enter><F10><F2><Enter>JONES<Enter>JONES 1991<Enter><dump>";

// Takes one return round the full circle: program file, JSON, file, JSON. The exact bytes and the
// exact JSON text must both come back, so a value that either direction drops or reshapes shows up
// even where no field check names it.
TEST(Tool, ExportOfTheProgramsReturnImportsBackToTheSameFile) {
  TempDrive c, work;
  RunResult saved = run_script(kSaveWithList, drive_c_only(c));
  ASSERT_TRUE(c.exists("DE91/JONES.MA1")) << saved.errors;

  ToolRun exported = run_tool({"export", c.path("DE91/JONES.MA1")}, c.root());
  ASSERT_EQ(exported.status, 0) << exported.err;
  json doc = json::parse(exported.out);
  EXPECT_EQ(doc["description"], "JONES 1991");
  EXPECT_FALSE(doc.contains("results")) << "a saved return holds no results";
  const json* list = find_form(doc, "LIST");
  ASSERT_NE(list, nullptr) << exported.out;
  // ordered_json compares members in order, so this also fixes the order of the parent's keys:
  // form, copy, line.
  EXPECT_EQ((*list)["parent"], json::parse(R"({"form": "MA1", "copy": 1, "line": "line2"})"));
  EXPECT_EQ((*list)["fields"]["ldesc"], "Prizes");
  EXPECT_EQ((*list)["fields"]["lbuffer[0]"], "Lottery");
  EXPECT_EQ((*list)["fields"]["lamt[0]"], "100.00");
  const json* e1 = find_form(doc, "MAE1");
  ASSERT_NE(e1, nullptr) << exported.out;
  EXPECT_EQ((*e1)["parent"]["line"], "line6");
  EXPECT_EQ((*e1)["fields"]["line1a"], "500.00");
  EXPECT_EQ(doc["forms"][0]["fields"]["line2"], "100.00");
  EXPECT_EQ(doc["forms"][0]["fields"]["line6"], "500.00");

  work.write("jones.json", exported.out);
  ToolRun imported =
      run_tool({"import", work.path("jones.json"), work.path("again.ma1")}, c.root());
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(work.read("again.ma1"), c.read("DE91/JONES.MA1")) << "the program's own bytes";
  ToolRun again = run_tool({"export", work.path("again.ma1")}, c.root());
  EXPECT_EQ(again.out, exported.out);
}

// The line of a printed draft that holds `caption`, or "<no caption>".
std::string printed_line(const std::string& printed, const std::string& caption) {
  size_t at = printed.find(caption);
  if (at == std::string::npos) return "<no " + caption + ">";
  // Searches back from the caption for the newline before it; none means the first line, which
  // begins at 0. In "ab\ncd\n" the caption "d" is at 4, the newline before it at 2, so the line
  // begins at 3 and the result is "cd".
  size_t begin = printed.rfind('\n', at);
  begin = begin == std::string::npos ? 0 : begin + 1;
  // On a last line without a newline, find gives npos and the count becomes huge, which substr
  // cuts to the end of the text.
  return printed.substr(begin, printed.find('\n', at) - begin);
}

// Wages are changed in the JSON while the lines computed from them keep their old values. A plain
// import must bring those lines up to date, and --as-is must leave them stale. Both the tool's
// printout and the program's own printout of the imported file are checked, so the difference has
// to be in the file and not just in how the tool prints.
TEST(Tool, ImportComputesTheReturnAsSavingDoesUnlessAskedToKeepItAsIs) {
  TempDrive c;
  run_script("11<PgDn>90000<Enter><F2><Enter>SMITH<Enter>SMITH 1991<Enter>", drive_c_only(c));
  ToolRun exported = run_tool({"export", c.path("DE91/SMITH.MA1")}, c.root());
  ASSERT_EQ(exported.status, 0) << exported.err;
  json doc = json::parse(exported.out);
  ASSERT_EQ(doc["forms"][0]["fields"]["line32"], "87800.00");
  doc["forms"][0]["fields"]["line2"] = "70000.00";
  struct Case {
    std::vector<std::string> options;
    const char* line32;
    const char* line33;
  };
  const Case cases[] = {
      {{}, "67,800.00", "4,239.00"},
      {{"--as-is"}, "87,800.00", "5,487.50"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options.empty() ? "computed" : "as is");
    // A fresh drive for each case, so that neither the return nor the printouts of the first can
    // satisfy the checks of the second.
    TempDrive d;
    d.mkdir("DE91");
    d.write("smith.json", doc.dump());
    std::vector<std::string> args = {"import", d.path("smith.json"), d.path("DE91/SMITH.MA1")};
    args.insert(args.end(), k.options.begin(), k.options.end());
    ToolRun imported = run_tool(args, d.root());
    ASSERT_EQ(imported.status, 0) << imported.err;
    ToolRun printed = run_tool({"print", d.path("DE91/SMITH.MA1"), "--out", d.path("tool.prn")},
                               d.root());
    ASSERT_EQ(printed.status, 0) << printed.err;
    // The main menu's print run: the return picked, all its forms printed into LPT1.PRN.
    RunOptions o = drive_c_only(d);
    o.args = {"2"};
    run_script("+<Enter>3<dump>", o);
    for (const char* file : {"tool.prn", "DE91/LPT1.PRN"}) {
      SCOPED_TRACE(file);
      const std::string text = d.read(file);
      EXPECT_NE(printed_line(text, "Wages, salaries").find("70,000.00"), std::string::npos);
      // The spaces around the number keep the search from stopping at a 32 inside an amount.
      // printed_line takes the first match, and the whole line is shown on failure.
      EXPECT_NE(printed_line(text, " 32 ").find(k.line32), std::string::npos)
          << printed_line(text, " 32 ");
      EXPECT_NE(printed_line(text, " 33 ").find(k.line33), std::string::npos)
          << printed_line(text, " 33 ");
    }
  }
}

// Covers two things a text format could easily lose: a string with a zero byte in it, and the last
// four bytes of the file. The return is made by the tool, then patched, so the patched file is
// what both kinds of import must reproduce.
TEST(Tool, ExportThenImportKeepsTheTrailerAndATextTheComputationEmptied) {
  TempDrive c, work;
  // With line 15 filled the computation empties line 16's name by a zero byte in its first place.
  work.write("in.json", R"({"forms": [{"form": "MA1", "fields": {"filstat": "1",
      "line2": "30000.00", "line15": "500.00", "line16childsname": "SAM JONES"}}]})");
  ASSERT_EQ(run_tool({"import", work.path("in.json"), work.path("first.MA1")}, c.root()).status, 0);
  std::string saved = work.read("first.MA1");
  // The length of 9 is given because a string built from the bare literal would end at its leading
  // zero byte and be empty, and an empty string is found everywhere.
  ASSERT_NE(saved.find(std::string("\0AM JONES", 9)), std::string::npos);
  // The trailer's four bytes, which the program keeps from the last return it recalled.
  saved.replace(saved.size() - 4, 4, std::string("\x12\x34\xAB\x00", 4));
  work.write("first.MA1", saved);

  ToolRun exported = run_tool({"export", work.path("first.MA1")}, c.root());
  ASSERT_EQ(exported.status, 0) << exported.err;
  json doc = json::parse(exported.out);
  // The trailer is exported as lowercase hex in file order, two digits a byte: 12 34 AB 00 becomes
  // "1234ab00", final zero included.
  EXPECT_EQ(doc["trailer"], "1234ab00");
  EXPECT_EQ(doc["forms"][0]["fields"]["line16childsname"], std::string("\0AM JONES", 9));
  work.write("exported.json", exported.out);
  // Both ways must give the same bytes: the values are already computed, so computing them again
  // may not change anything, the emptied name included. An empty string here stands for no option
  // and is not passed on.
  for (const char* as_is : {"", "--as-is"}) {
    SCOPED_TRACE(as_is);
    std::vector<std::string> args = {"import", work.path("exported.json"), work.path("again.MA1")};
    if (*as_is) args.push_back(as_is);
    ToolRun imported = run_tool(args, c.root());
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(work.read("again.MA1"), saved);
  }
}

// The same return reaches the tool in two forms, the file the program saved and a JSON text with
// the same entries. Both must give the tax the program itself showed on its screen. The dump is
// taken before the save, and the session must have produced it before dump(1) is read.
TEST(Tool, CalcGivesTheResultTheProgramShows) {
  TempDrive c, work;
  RunResult shown =
      run_script("11<PgDn>30000<Enter><F4><dump><F2><Enter>SMITH<Enter><Enter>", drive_c_only(c));
  ASSERT_FALSE(shown.dumps.empty()) << shown.errors;
  EXPECT_NE(shown.dump(1).row(24).find("TAX =         1739.00"), std::string::npos);
  work.write("smith.json",
             R"({"forms": [{"form": "MA1", "fields": {"filstat": "1", "line2": "30000.00"}}]})");
  struct Case {
    std::vector<std::string> args;
    int passes;
  };
  const Case cases[] = {
      // The file holds no results: the first pass settles them, the second changes nothing.
      {{"calc", c.path("DE91/SMITH.MA1")}, 2},
      {{"calc", work.path("smith.json")}, 2},
      {{"calc", work.path("smith.json"), "--passes", "3"}, 3},
      {{"calc", work.path("smith.json"), "--whole-dollars"}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args.back());
    ToolRun r = run_tool(k.args, c.root());
    ASSERT_EQ(r.status, 0) << r.err;
    json doc = json::parse(r.out);
    // A number given with --passes is carried out in full: three are reported although the second
    // already changes nothing.
    EXPECT_EQ(doc["passes"], k.passes);
    EXPECT_EQ(doc["results"]["tottax"], "1739.00");
    EXPECT_EQ(doc["results"]["balancedue"], "1739.00");
    EXPECT_EQ(doc["results"]["overpaid"], "0.00");
    EXPECT_EQ(doc["forms"][0]["fields"]["line33"], "1739.00") << "every field is printed";
  }
}

TEST(Tool, CalcNamesThePenaltyTheBalanceDueHolds) {
  TempDrive c, work;
  // $30,000 of wages, no payments, and an M-2210 whose required payment goes unpaid until the
  // return is filed; line 45 is given so that the first pass sees the tax.
  work.write("late.json", R"({"forms": [
      {"form": "MA1", "fields": {"filstat": "1", "line2": "30000.00", "line45": "1739.00"}},
      {"form": "MA2210", "fields": {"line5": "1739.00"}}]})");
  ToolRun r = run_tool({"calc", work.path("late.json")}, c.root());
  ASSERT_EQ(r.status, 0) << r.err;
  json doc = json::parse(r.out);
  const json& main = doc["forms"][0]["fields"];
  EXPECT_EQ(main["line59a"], "1739.00");
  EXPECT_EQ(main["line59d"], "167.21");
  EXPECT_EQ(main["line59"], "1906.21");
  EXPECT_EQ(doc["results"]["owe"], "1739.00");
  EXPECT_EQ(doc["results"]["balancedue"], "1906.21");
  EXPECT_EQ(doc["results"]["penalty"], "167.21");
}

TEST(Tool, ALineBeyondTheLimitIsHeldThereAndSaidSo) {
  TempDrive c, work;
  work.write("big.json", R"({"forms": [{"form": "MA1", "fields": {"filstat": "1",
      "line2": "20000000.00", "line4": "20000000.00"}}]})");
  const std::string told = work.path("big.json") + ": Amount beyond 21,474,836.47: held at that limit";
  ToolRun calc = run_tool({"calc", work.path("big.json")}, c.root());
  ASSERT_EQ(calc.status, 0) << calc.err;
  EXPECT_NE(calc.err.find(told), std::string::npos) << calc.err;
  json doc = json::parse(calc.out);
  EXPECT_EQ(doc["forms"][0]["fields"]["line12"], "21474836.47");
  // Later lines go on from the held value: 21,474,836.47 - 2,200.00 = 21,472,636.47.
  EXPECT_EQ(doc["forms"][0]["fields"]["line32"], "21472636.47");
  EXPECT_EQ(doc["results"]["tottax"], "1342039.76");

  // Import computes too, so it gives the same notice. The file then holds the limited amount, and
  // exporting it has nothing left to report.
  ToolRun imported = run_tool({"import", work.path("big.json"), work.path("BIG.MA1")}, c.root());
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.err.find(told), std::string::npos) << imported.err;
  ToolRun exported = run_tool({"export", work.path("BIG.MA1")}, c.root());
  EXPECT_EQ(json::parse(exported.out)["forms"][0]["fields"]["line12"], "21474836.47");
  EXPECT_TRUE(exported.err.empty()) << exported.err;
}

TEST(Tool, CalcTakesTheWholeDollarSettingAndTheOverrideMarks) {
  TempDrive c, work;
  // Line 17b is half of line 17a, which is the sum of the rents paid unless overridden.
  struct Case {
    const char* return_text;
    std::vector<std::string> options;
    const char* line17a;
    const char* line17b;
  };
  const Case cases[] = {
      {R"({"forms": [{"form": "MA1", "fields": {"amt1": "101.01"}}]})", {}, "101.01", "50.50"},
      {R"({"whole_dol": "Y", "forms": [{"form": "MA1", "fields": {"amt1": "101.01"}}]})",
       {},
       "101.01",
       "51.00"},
      {R"({"forms": [{"form": "MA1", "fields": {"amt1": "101.01"}}]})",
       {"--whole-dollars"},
       "101.01",
       "51.00"},
      {R"({"forms": [{"form": "MA1", "fields": {"line17a": "300.00"}, "overrides": ["line17a"]}]})",
       {},
       "300.00",
       "150.00"},
      {R"({"forms": [{"form": "MA1", "fields": {"line17a": "300.00"}}]})", {}, "0.00", "0.00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.return_text);
    work.write("in.json", k.return_text);
    std::vector<std::string> args = {"calc", work.path("in.json")};
    args.insert(args.end(), k.options.begin(), k.options.end());
    ToolRun r = run_tool(args, c.root());
    ASSERT_EQ(r.status, 0) << r.err;
    json doc = json::parse(r.out);
    EXPECT_EQ(doc["forms"][0]["fields"]["line17a"], k.line17a);
    EXPECT_EQ(doc["forms"][0]["fields"]["line17b"], k.line17b);
  }
}

// Each bad return goes through import twice and calc once. The message must lead from the input
// file to the form, by its index from 0, and on to the field where there is one. A refused import
// may not create, replace or leave behind a file.
TEST(Tool, RefusesBadInputNamingTheFileAndRecordAndWritesNothing) {
  TempDrive c;
  struct Case {
    const char* json_text;
    const char* message;
  };
  // The numeric cases sit just past an edge: 21474836.48 is one cent over the limit on either
  // side, 1.005 has a third decimal, and -2147483648 is refused because the range is symmetric,
  // though 32 bits could hold it. A parent must come earlier in the list than the form that names
  // it, and a repeated key is an error instead of the last one winning.
  const Case cases[] = {
      {R"({"forms": [{"form": "MA1",)", "not valid JSON"},
      {R"({"forms": [{"form": "MA1"}, {"form": "XYZ"}]})", "forms[1]: unknown form code \"XYZ\""},
      {R"({"forms": [{"form": "MA1", "fields": {"wages": "1.00"}}]})",
       "forms[0] (MA1 copy 1): unknown field \"wages\""},
      {R"({"forms": [{"form": "MA1"}, {"form": "LIST", "parent": {"form": "LIST", "copy": 2,
          "line": "lamt[0]"}}, {"form": "LIST", "parent": {"form": "MA1", "line": "line2"}}]})",
       "forms[1] (LIST): key \"parent\": LIST copy 2 is not among the forms before it"},
      {R"({"forms": [{"form": "MA1"},
                     {"form": "MAE1", "parent": {"form": "MA1", "line": "line7"}}]})",
       "forms[1] (MAE1): key \"parent\": MAE1 hangs on MA1 line6"},
      {R"({"forms": [{"form": "MA1", "fields": {"line2": "Smith"}}]})",
       "forms[0] (MA1 copy 1): field \"line2\": must be an amount"},
      {R"({"forms": [{"form": "MA1", "fields": {"line2": "1.005"}}]})",
       "forms[0] (MA1 copy 1): field \"line2\": must be an amount"},
      {R"({"forms": [{"form": "MA1", "fields": {"city": "Łódź"}}]})",
       "forms[0] (MA1 copy 1): field \"city\": holds the character U+0141"},
      {R"({"forms": [{"form": "MA1", "fields": {"line2": "21474836.48"}}]})",
       "forms[0] (MA1 copy 1): field \"line2\": is beyond what an amount holds, "
       "-21474836.47 to 21474836.47"},
      {R"({"forms": [{"form": "MA1", "fields": {"line4": "-21474836.48"}}]})",
       "forms[0] (MA1 copy 1): field \"line4\": is beyond what an amount holds"},
      {R"({"forms": [{"form": "MA1", "fields": {"line2": "1.00", "line2": "2.00"}}]})",
       "key \"line2\" appears twice in forms[0].fields"},
      {R"({"forms": [{"form": "MA1", "fields": {"line26dep": -2147483648}}]})",
       "forms[0] (MA1 copy 1): field \"line26dep\": must be a whole number from -2147483647 to "
       "2147483647"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json_text);
    TempDrive work;
    work.write("in.json", k.json_text);
    work.write("old.MA1", "the old file");
    // The first name tests that no output appears, the second that an existing file survives the
    // failed import.
    for (const char* out : {"new.MA1", "old.MA1"}) {
      ToolRun r = run_tool({"import", work.path("in.json"), work.path(out)}, c.root());
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("de91-tool: " + work.path("in.json") + ": " + k.message),
                std::string::npos)
          << r.err;
      // The full listing is compared, so a scratch file left beside the output fails the test as
      // well.
      EXPECT_EQ(listing(work.root()), (std::vector<std::string>{"in.json", "old.MA1"}));
      EXPECT_EQ(work.read("old.MA1"), "the old file");
    }
    ToolRun calc = run_tool({"calc", work.path("in.json")}, c.root());
    EXPECT_EQ(calc.status, 1);
    EXPECT_TRUE(calc.out.empty()) << calc.out;
    EXPECT_NE(calc.err.find(k.message), std::string::npos) << calc.err;
  }
}

// Walks the records of a file the program saved to learn where each begins, then damages copies at
// known places. The error must give the record's number, counted from 1, and the offset of its
// first byte, not the point where reading broke off.
TEST(Tool, ADamagedReturnIsNamedByTheRecordAtFaultAndWhereItBegins) {
  TempDrive c, work;
  RunResult saved = run_script(kSaveWithList, drive_c_only(c));
  const std::string file = c.read("DE91/JONES.MA1");
  ASSERT_FALSE(file.empty()) << saved.errors;
  // Where each record begins, by the lengths ("S" has four bytes its length does not count).
  std::vector<size_t> starts;
  for (size_t at = 0; at + 3 <= file.size();) {
    starts.push_back(at);
    // The length is 16 bits, low byte first, and counts its own two bytes and the type letter
    // after them. The casts keep bytes from 0x80 up from turning negative.
    size_t len = static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8;
    at += len + (file[at + 2] == 'S' ? 4 : 0);
  }
  // The cases below index starts up to 3, so a short file has to stop the test here.
  ASSERT_GT(starts.size(), 5u);
  std::string long_length = file;
  // 0x2C 0x01 reads as 0x012C, or 300. Two bytes replace two, so the offsets in starts stay right.
  long_length.replace(starts[3], 2, std::string("\x2c\x01", 2));
  // Two skipped blocks after the header put the fault past the bytes read at once.
  const std::string block = std::string("\x03\x00I", 3) + std::string(3960, '\xEE');
  std::string after_blocks = long_length;
  // Inserted after the first record, the two blocks count as records themselves: the damaged
  // fourth becomes the sixth and moves on by 2 * 3963 = 7926 bytes.
  after_blocks.insert(starts[1], block + block);
  struct Case {
    const char* what;
    std::string bytes;
    size_t record;  // 1 for the first
    size_t offset;
  };
  // The first case keeps just the length and type of the third record. The last one expects the
  // bytes after the end to be reported as one more record, starting at the old file size.
  const Case cases[] = {
      {"cut inside its third record", file.substr(0, starts[2] + 3), 3, starts[2]},
      {"a length of 300 in its fourth", long_length, 4, starts[3]},
      {"a length of 300 in its sixth, after two blocks", after_blocks, 6,
       starts[3] + 2 * block.size()},
      {"something after its trailer", file + "junk", starts.size() + 1, file.size()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    work.write("bad.MA1", k.bytes);
    ToolRun r = run_tool({"export", work.path("bad.MA1")}, c.root());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(work.path("bad.MA1") + ": not a return the program can read: record " +
                         std::to_string(k.record) + ", at byte " + std::to_string(k.offset) +
                         ": Error loading tax return"),
              std::string::npos)
        << r.err;
  }
}

// The inputs here are good, so the error has to name the output. Writing to /dev/full opens
// normally and then fails for lack of space, which a tool that ignores the result of its writes
// would miss and end with status 0.
TEST(Tool, AnOutputThatCannotBeWrittenIsNamedInsteadOfTheInput) {
  TempDrive c, work;
  work.write("in.json", R"({"forms": [{"form": "MA1", "fields": {"line2": "100.00"}}]})");
  ASSERT_EQ(run_tool({"import", work.path("in.json"), work.path("R.MA1")}, c.root()).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string stdout_path;
    std::string message;
  };
  // The directory "none" is never made, so files below it cannot be created.
  const Case cases[] = {
      {{"print", work.path("R.MA1"), "--out", work.path("none/p.txt")}, "",
       work.path("none/p.txt") + ": cannot write the file"},
      {{"export", work.path("R.MA1")}, "/dev/full", "standard output: cannot write"},
      {{"calc", work.path("in.json")}, "/dev/full", "standard output: cannot write"},
      {{"--help"}, "/dev/full", "standard output: cannot write"},
      {{"--version"}, "/dev/full", "standard output: cannot write"},
      {{"import", work.path("in.json"), work.path("none/R.MA1")}, "",
       work.path("none/R.MA1") + ": cannot write beside it"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args.front());
    ToolRun r = run_tool(k.args, c.root(), k.stdout_path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("de91-tool: " + k.message), std::string::npos) << r.err;
    // --help and --version have no input path; for the others the second argument is the input,
    // which may not be named as the culprit.
    if (k.args.size() > 1) {
      EXPECT_EQ(r.err.find(k.args[1] + ":"), std::string::npos) << r.err;
    }
  }
}

TEST(Tool, AnswersWhatItCannotDoWithAClearError) {
  TempDrive c, work;
  work.write("junk.MA1", "not a return");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The cases with --data and --passes also name the unreadable junk.MA1, yet the complaint
  // expected is about the option, which therefore comes before any about the return.
  const Case cases[] = {
      {{"print", work.path("junk.MA1"), "--out", work.path("p.txt")},
       work.path("junk.MA1") + ": not a return the program can read"},
      {{"fedfile", work.path("t.txt"), work.path("o.R91")},
       work.path("t.txt") + ": cannot read the file"},
      {{"export", work.path("junk.MA1")},
       work.path("junk.MA1") + ": not a return the program can read: record 1, at byte 0"},
      {{"export", work.path("none.MA1")}, work.path("none.MA1") + ": cannot read the file"},
      {{"export", work.path("junk.MA1"), "--data", work.root()},
       "were not found in " + work.root()},
      {{"calc", work.path("junk.MA1"), "--passes", "0"}, "--passes needs a number"},
      {{"frobnicate"}, "unknown command frobnicate"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args.front());
    ToolRun r = run_tool(k.args, c.root());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
  }
  // Checked once after all cases: p.txt and o.R91, named as outputs above, must not have been
  // created by the commands that failed.
  EXPECT_EQ(listing(work.root()), (std::vector<std::string>{"junk.MA1"}));
}

}  // namespace
}  // namespace de91::test
