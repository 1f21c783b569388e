/*
 * Runs the screenc tool on small sources in a temporary directory and checks its exit status,
 * messages and output files. Build turns drawing lines, item lines and field lines into the record
 * bytes the screen loader reads, writes the forms list and offset table, and generates the system
 * label reserve; dump lists a record as text. The fault tests expect a file and line in the
 * message and no output at all. The last fixture closes the loop by passing shipped screen files
 * to the real loader.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91 {
namespace {

namespace fs = std::filesystem;
using test::ResetDrivesAfter;
using test::ScopedEnv;
using test::ScopedValue;
using test::TempDrive;

using ScreencRun = test::ToolRun;

// Runs screenc with `args` in `dir`; standard output and error are read back.
ScreencRun screenc(const TempDrive& dir, const std::vector<std::string>& args) {
  return test::run_tool(dir, SCREENC_BINARY, args);
}

// A drawing line of `row`: the text padded to 80 columns, then the attribute lists.
std::string drawn(int row, const std::string& text, const std::string& attrs) {
  // The text may have at most 80 bytes; a longer one would make the unsigned padding length wrap
  // round. The case with 81 columns therefore writes its line out by hand.
  return std::to_string(row) + "|" + text + std::string(80 - text.size(), ' ') + "|" + attrs + "\n";
}

// The record bytes of one page 1 holding `items`.
std::string page1(const std::string& items) { return std::string("-\x01") + items + "~"; }

// Takes integers so that 0 and 0xFF can stand among characters.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// The output directory itself may exist; only files in it count.
bool no_files_in(const std::string& path) { return !fs::exists(path) || fs::is_empty(path); }

// Each case gives the source lines of one page and the item bytes expected between the page mark
// and the closing "~".
TEST(Screenc, RecordBytesOfEachKindOfItem) {
  struct Case {
    const char* what;
    std::string body;  // the lines after "page 1"
    std::string items;
  };
  // P adds 0x80 to the width, so 12 becomes 0x8C, and W adds 0x10 to the type. A '<' starts a run
  // of count and character: five dashes become '<', 5, '-', and a real '<' becomes a run of one.
  // Bytes such as 130 and 165 stand for the words "the" and "re". The window command is stored as
  // "@(" at the front of the first text, which is why a plain '@' is escaped there and nowhere
  // else.
  const Case cases[] = {
      {"field without supporting form or label", "field 3,5 $ width=11\n",
       bytes({3, 5, 0x05, 11, 0xFF})},
      {"supporting form, no label", "field 3,5 N width=5 sup=5\n", bytes({3, 5, 0x04, 5, 5, 0xFF})},
      {"supporting form and label", "field 3,5 $ width=11 sup=18 label=17a\n",
       bytes({3, 5, 0x05, 11, 18, '1', '7', 'a', 0xFF})},
      {"label alone, after a zero form byte", "field 3,5 B label=X\n",
       bytes({3, 5, 0x01, 1, 0, 'X', 0xFF})},
      {"protected width 12 in the window colours", "field 3,5 A width=12 P W\n",
       bytes({3, 5, 0x10, 0x8C, 0xFF})},
      {"drawn field after its caption", drawn(4, "Name: ____________", "A P"),
       bytes({4, 1, 0x0A, 'N', 'a', 'm', 'e', ':', 0xFF, 4, 7, 0x00, 0x8C, 0xFF})},
      {"width 0 drawn as one underscore", drawn(6, "_", "B width=0 P"),
       bytes({6, 1, 0x01, 0x80, 0xFF})},
      {"class 1 text from a style line", "1|   Title\n1:   11111\n",
       bytes({1, 4, 0x1A, 'T', 'i', 't', 'l', 'e', 0xFF})},
      {"styled choice keeps its blanks", "5| Yes \n5:hhhhh\n",
       bytes({5, 1, 0x1B, ' ', 'Y', 'e', 's', ' ', 0xFF})},
      {"one blank joins, two split", "7|A B  C\n",
       bytes({7, 1, 0x0A, 'A', ' ', 'B', 0xFF, 7, 6, 0x0A, 'C', 0xFF})},
      {"literal '<'", "item 3,1 text \"a<b\"\n", bytes({3, 1, 0x0A, 'a', '<', 1, '<', 'b', 0xFF})},
      {"repeat run", "item 3,1 text \"x-----y\"\n",
       bytes({3, 1, 0x0A, 'x', '<', 5, '-', 'y', 0xFF})},
      {"words packed, longest first, inside words too", "item 3,1 text \"return the\"\n",
       bytes({3, 1, 0x0A, 165, 't', 'u', 'r', 'n', ' ', 130, 0xFF})},
      {"choice never packed", "item 3,1 choice \"the end\"\n",
       bytes({3, 1, 0x0B, 't', 'h', 'e', ' ', 'e', 'n', 'd', 0xFF})},
      {"a choice's hot key stays out of a repeat", "item 3,1 choice \"-----x\"\n",
       bytes({3, 1, 0x0B, '-', '<', 4, '-', 'x', 0xFF})},
      {"raw text neither packed nor repeated", "item 3,1 text raw \"the ----\"\n",
       bytes({3, 1, 0x0A, 't', 'h', 'e', ' ', '-', '-', '-', '-', 0xFF})},
      {"'@' escaped only in the first text item", "item 3,1 text \"a@b\"\nitem 4,1 text \"c@d\"\n",
       bytes({3, 1, 0x0A, 'a', '<', 1, '@', 'b', 0xFF, 4, 1, 0x0A, 'c', '@', 'd', 0xFF})},
      {"window command, then the title", "window 2,3,10,40 title 2,10 \"Hi\"\n",
       std::string("\x02\x0A\x0A@(02,03,10,40Hi\xFF")},
      {"box characters become CP437", "item 3,1 text class=2 \"╔═╗\"\n",
       bytes({3, 1, 0x2A, 0xC9, 0xCD, 0xBB, 0xFF})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory per case, so no output of an earlier case can be read by mistake.
    TempDrive dir;
    dir.write("T.scr", "# one page\npage 1\n" + c.body);
    ScreencRun r = screenc(dir, {"build", "--out", "out", "--system", "T.scr"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("out/T.S91"), page1(c.items));
  }
}

TEST(Screenc, FaultsNameTheLineAndWriteNothing) {
  auto many = [](int n, const std::string& line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
  };
  std::string big_texts;
  for (int i = 0; i < 76; ++i) big_texts += "item 3,1 text raw \"" + std::string(79, 'x') + "\"\n";
  struct Case {
    std::string source;
    int line;
    const char* message;
  };
  // Some characters have a CP437 code that already means something in a record: é is 130, the code
  // of "the", ½ is 171, the code of "ate", and the no-break space is 255, which ends an item. In
  // the last case two labels of 1,401 bytes with their NULs make 2,802, over the 2,600 of the
  // pool.
  const Case cases[] = {
      {"page 1\n3|Café\n", 2, "dictionary word \"the\""},
      {"page 1\nitem 3,1 text \"½ off\"\n", 2, "dictionary word"},
      {"page 1\nitem 3,1 text \"a\u00A0b\"\n", 2, "byte 255"},
      {"page 1\n3|price €\n", 2, "no CP437 code"},
      {"page 1\n3|a\tb\n", 2, "tab"},
      {"page 1\npage 3\n", 2, "out of order"},
      {"page 2\n", 1, "page 0 or page 1"},
      {"page 26\n", 1, "above 25"},
      {"page 1\n26|x\n", 2, "outside 1-25"},
      {"page 1\nitem 3,78 text \"abcd\"\n", 2, "past column 80"},
      {"page 1\nfield 3,79 A width=5\n", 2, "past column 80"},
      {"page 1\nfield 3,1 A width=128\n", 2, "0 to 127"},
      {"page 1\n" + drawn(3, "__________", "$ sup=18 label=17ab"), 2, "longer than 3"},
      {"page 1\n" + drawn(3, "___ ___", "$"), 2, "2 fields but has 1 attribute lists"},
      {"page 1\n3|___\n", 2, "1 fields but has 0"},
      {"page 1\n" + drawn(3, "___", "A Q"), 2, "unknown token 'Q'"},
      {"page 1\n" + drawn(3, "___", "Q"), 2, "unknown field type"},
      {"page 1\n" + drawn(3, "___", "A sup=20"), 2, "1 to 19"},
      {"page 1\n" + drawn(3, "___", "A label=a;b"), 2, "2 attribute lists"},
      {"page 1\n3|" + std::string(81, 'x') + "\n", 2, "longer than 80 columns"},
      {"page 1\n3|x\nwindow 2,2,10,10\n", 3, "before the other items"},
      {"page 1\nwindow 10,2,5,10\n", 2, "above its bottom"},
      {"page 1\nwindow 2,2,5,81\n", 2, "columns 1-80"},
      {"page 1\n3|abc\n4:111\n", 3, "does not follow"},
      {"page 1\n3|abc\n3:1x1\n", 3, "unknown style"},
      {"page 1\nitem 3,1 text \"abc\n", 2, "closing quote"},
      {"page 1\nitem 3,1 label \"abc\"\n", 2, "'text' or 'choice'"},
      {"page 1\nfield 3,1 A\n", 2, "needs width="},
      {"pgae 1\n", 1, "unknown line"},
      {"3|x\n", 1, "before the first page"},
      {"# nothing but a comment\n", 1, "no page"},
      {"page 1\n" + many(256, "field 3,1 B\n"), 257, "more than 255 fields"},
      {"page 1\n" + many(256, "item 3,1 text \"x\"\n"), 257, "more than 255 text items"},
      {"page 1\n" + big_texts, 77, "6000 bytes"},
      {"page 1\nfield 3,1 B label=" + std::string(1400, 'L') +
           "\nfield 4,1 B label=" + std::string(1400, 'L') + "\n",
       3, "label pool holds 2600"},
  };
  for (const Case& c : cases) {
    // Only the start is shown, since some sources run to thousands of characters.
    SCOPED_TRACE(c.source.substr(0, 120));
    TempDrive dir;
    dir.write("BAD.scr", c.source);
    dir.write("GOOD.scr", "page 1\n3|fine\n");
    // The good file comes first on the command line, yet it must not be written either, so every
    // source has to pass before the first output.
    ScreencRun r = screenc(dir, {"build", "--out", "out", "--cpp", "out/labels.cpp", "--system",
                                 "GOOD.scr", "--system", "BAD.scr"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("BAD.scr:" + std::to_string(c.line) + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(no_files_in(dir.path("out"))) << "nothing is written";
  }
}

TEST(Screenc, FormsListFaultsNameTheLine) {
  std::string twelve_long;
  for (int t = 0; t < 12; ++t)
    twelve_long += std::to_string(t) + "|" + std::string(30, 'N') + "|D|N|1|\n";
  std::string twenty_one;
  for (int t = 0; t < 21; ++t) twenty_one += std::to_string(t) + "|F|D|N|1|\n";
  struct Case {
    std::string list;
    // Found anywhere in the message, so a directory in front of the file name does not matter. A
    // fault inside a screen names that screen file, not the list.
    std::string where;
    const char* message;
  };
  const Case cases[] = {
      {"0|SYSTEM|System|N|1|\n2|X|Y|N|1|\n", "forms.lst:2: ", "out of order"},
      {"0|SYSTEM|System|N|1|\n# comment\n1|A,B|Y|N|1|\n", "forms.lst:3: ", "comma"},
      {"0|SYSTEM|System|N|1\n", "forms.lst:1: ", "expected"},
      {"0|SYSTEM|System|N|0|\n", "forms.lst:1: ", "1 to 255"},
      {"0|SYSTEM|System|N|300|\n", "forms.lst:1: ", "1 to 255"},
      {"0|SYSTEM|System|NO|1|\n", "forms.lst:1: ", "one printable"},
      {"0|SYSTEM|System|N|1|main.scr\n", "forms.lst:1: ", "system form"},
      {"0|SYSTEM|System|N|1|\n1|MAIN|Main|N|1|missing.scr\n", "forms.lst:2: ", "cannot read"},
      {twelve_long, "forms.lst:12: ", "350 bytes"},
      {twenty_one, "forms.lst:21: ", "more than 20"},
      {"0|SYSTEM|System|N|1|\n1|MAIN|Main|N|1|main.scr\n", "main.scr:2: ", "outside 1-25"},
      {"0|SYSTEM|System|N|1|\n1|MAIN|Main|N|1|labels.scr\n",
       "forms.lst:2: ", "label pool holds 2600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.substr(0, 120));
    TempDrive dir;
    // Screen names in the list are looked up from the directory of the list, not from where the
    // tool runs.
    dir.write("lists/forms.lst", c.list);
    dir.write("lists/main.scr", "page 1\n0|row zero\n");
    dir.write("lists/labels.scr", "page 1\nfield 3,1 B label=" + std::string(1000, 'L') + "\n");
    // The system label takes 1,601 bytes and the form label 1,001. Each fits alone, but together
    // they make 2,602, two more than the pool holds.
    dir.write("SYS.scr", "page 0\nfield 3,1 B label=" + std::string(1600, 'S') + "\n");
    ScreencRun r = screenc(
        dir, {"build", "--out", "out", "--system", "SYS.scr", "--forms", "lists/forms.lst"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(no_files_in(dir.path("out")));
  }
}

// Blanks around the bars, comments and empty lines are dropped from the list. The form without a
// screen still gets its line in MAFORMS.S91 and a zero entry in the offset table.
TEST(Screenc, FormsListWritesTheListFileAndTheOffsetTable) {
  TempDrive dir;
  dir.write("src/forms.lst",
            "# type | name | description | worksheet | maxcopy | screen\n"
            "0 | SYSTEM | System screens | N | 1 |\n"
            "1 | MAIN | Main form | N | 1 | screens/main.scr\n"
            "\n"
            "2 | NONE | No screen | Y | 1 |\n"
            "3 | LIST | Supporting list | N | 25 | screens/list.scr\n");
  const std::string main_src = "page 1\nfield 3,1 $ width=11 sup=3 label=17a\npage 2\n";
  const std::string list_src = "page 1\nfield 3,1 B label=X\n";
  dir.write("src/screens/main.scr", main_src);
  dir.write("src/screens/list.scr", list_src);
  // The same sources lie in the top directory too, to be built later as system files.
  dir.write("MAIN.scr", main_src);
  dir.write("LIST.scr", list_src);
  dir.write("SYS1.scr", "page 0\nfield 3,1 A width=5 label=DIR\n");
  dir.write("SYS2.scr", "page 0\nfield 3,1 A width=5 label=DIR\nfield 4,1 A width=5 label=UP\n");
  ScreencRun r = screenc(dir, {"build", "--out", "out", "--cpp", "gen/labels.cpp", "--system",
                               "SYS1.scr", "--system", "SYS2.scr", "--forms", "src/forms.lst"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("out/MAFORMS.S91"),
            "SYSTEM,System screens,N,1,\nMAIN,Main form,N,1,\nNONE,No screen,Y,1,\n"
            "LIST,Supporting list,N,25,\n");
  // System files share one label place, so the largest counts and not the sum: "DIR" takes 4 bytes
  // and "UP" 3, which gives 7 for SYS2 against 4 for SYS1.
  EXPECT_EQ(dir.read("gen/labels.cpp"),
            "#include \"screen/screen.h\"\nnamespace de91 { uint16_t syslabel_size = 7; }\n")
      << "the larger system file's labels with their NULs";
  // A screen built as a system file is the bare record, so these two give the bytes to expect
  // behind the offset table.
  ASSERT_EQ(
      screenc(dir, {"build", "--out", "alone", "--system", "MAIN.scr", "--system", "LIST.scr"})
          .status,
      0);
  std::string main_rec = dir.read("alone/MAIN.S91"), list_rec = dir.read("alone/LIST.S91");
  std::string head(80, '\0');
  // Type t has its entry at byte 4 * (t - 1), so type 3 starts at byte 8 and type 2 stays zero.
  // The main record has 14 bytes, which puts the next one at 94; one byte of the entry is enough
  // for that.
  head[0] = 80;                                       // type 1
  head[8] = static_cast<char>(80 + main_rec.size());  // type 3
  EXPECT_EQ(dir.read("out/DE91.S91"), head + main_rec + list_rec);

  ASSERT_EQ(screenc(dir, {"build", "--out", "none", "--cpp", "none/labels.cpp"}).status, 0);
  EXPECT_NE(dir.read("none/labels.cpp").find("syslabel_size = 0;"), std::string::npos)
      << "no system files, no reserve";
}

// The listing shows dictionary words in braces and runs as count and character. Sizes are those of
// the packed form: the texts take 19 + 5 + 6 = 30 bytes with their NULs, and the end offset 50 is
// that of the "~".
TEST(Screenc, DumpShowsItemsWordsAndRepeats) {
  TempDrive dir;
  dir.write("D.scr",
            "page 1\n"
            "window 2,3,10,40 title 2,10 \"The total\"\n"
            "item 4,5 choice class=2 \"1 Go\"\n" +
                drawn(6, "Amount -----  ___________", "$ W P sup=18 label=17a name=line17a"));
  ASSERT_EQ(screenc(dir, {"build", "--out", ".", "--system", "D.scr"}).status, 0);
  // The one %s is the place of the field name, so the text may hold no other percent sign.
  const std::string listing =
      "record at offset 0\n"
      "page 1\n"
      "  text   t0   row  2 col 10 class 0  \"[window 02,03,10,40]The {total}\"\n"
      "  choice t1   row  4 col  5 class 2  \"1 Go\"\n"
      "  text   t2   row  6 col  1 class 0  \"{Amount} <5 x ->\"\n"
      "  field  f0   row  6 col 15  $ width 11 window protected sup 18 label \"17a\"%s\n"
      "end of record at offset 50\n"
      "fields 1, text items 3, text bytes 30, label bytes 4\n";
  char expected[1024];
  std::snprintf(expected, sizeof expected, listing.c_str(), "");
  ScreencRun r = screenc(dir, {"dump", "D.S91"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
  // Names exist only in the source and are not stored in the record, so only this dump can show
  // one.
  std::snprintf(expected, sizeof expected, listing.c_str(), " name line17a");
  r = screenc(dir, {"dump", "D.scr"});
  EXPECT_EQ(r.out, expected) << "a source is listed with its field names";
}

// The shipped test sets load through the screen loader.
class ScreencTestSets : public ::testing::Test {
 protected:
  // The tables are reset as for any loader test, then the files are copied side by side into the
  // root of drive C, without their sys and forms directories.
  ScreencTestSets() : env_c_("DE91_DRIVE_C", c_.root()) {
    platform::drives_reset();
    platform::dos_chdir("C:\\");
    for (table4& t : form) t = table4{};
    lblptr = dlabel;
    frminmem = 0;
    for (const char* f :
         {"sys/TESTSCR.S91", "sys/MASCRN3.S91", "forms/DE91.S91", "forms/MAFORMS.S91"})
      fs::copy_file(std::string(DE91_TEST_DATA) + "/" + f,
                    c_.path(fs::path(f).filename().string()));
  }
  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_;
  ScopedValue<uint16_t> reserve_{syslabel_size, 8};
};

// Differences between page entries give the counts: text entries 9 and 18 mean nine texts on page
// 3, and field entries 0 and 9 mean that page 4 holds the first nine fields.
TEST_F(ScreencTestSets, SystemFilesLoad) {
  ASSERT_EQ(load_screen(0, "C:\\TESTSCR.S91"), 1);
  const table4& t = form[0];
  EXPECT_EQ(t.lpg, 6);
  EXPECT_EQ(t.dsize, 10);
  EXPECT_EQ(t.tsize, 40);
  EXPECT_EQ(t.tpg[3], 9);
  EXPECT_EQ(t.tpg[4], 18);
  EXPECT_EQ(t.dpg[4], 0);
  EXPECT_EQ(t.dpg[5], 9);
  EXPECT_STREQ(duser[8].label, "DIR");
  // 0xC5 is 0x80 for protected, 0x40 for the window colours and kind 5.
  EXPECT_EQ(duser[7].dcode, 0xC5) << "protected money field in the window colours";
  EXPECT_STREQ(tuser[5].text, "1 Start a new return");
  EXPECT_EQ(item_class(tuser[11]), 2);
  // The table keeps the packed bytes as they are in the file; the loader does not expand them.
  EXPECT_STREQ(tuser[30].text, "Placehold\x9F qu\xA7\x8B?") << "the prompt's question";

  ASSERT_EQ(load_screen(0, "C:\\MASCRN3.S91"), 1);
  // t refers to form[0], so it now shows the second file, whose counts have replaced those of the
  // first.
  EXPECT_EQ(t.dpg[4] - t.dpg[3], 7);
  EXPECT_EQ(t.dpg[5] - t.dpg[4], 10);
  // Page 3 has seven fields, so this is its last.
  EXPECT_EQ(duser[t.dpg[3] + 6].len, 1);
}

// The list fills names and copy counts and the offset table fills scroffset, which load_screen
// needs for a form. Form fields land in dsupp, not duser, and loading form 3 puts its own there.
TEST_F(ScreencTestSets, FormsLoad) {
  ASSERT_EQ(read_forms_list("C:\\MAFORMS.S91"), 1);
  ASSERT_EQ(read_screen_offsets("C:\\DE91.S91"), 1);
  EXPECT_STREQ(form[1].name, "TESTMAIN");
  EXPECT_EQ(form[3].maxcopy, 5);
  EXPECT_EQ(form[2].scroffset, 0);
  ASSERT_EQ(load_screen(1, "C:\\DE91.S91"), 1);
  EXPECT_EQ(form[1].lpg, 2);
  EXPECT_EQ(form[1].dsize, 6);
  EXPECT_EQ(dsupp[1].supform, 18);
  EXPECT_STREQ(dsupp[1].label, "17a");
  // 0x87 is a protected field of kind 7 without the window bit. Index 6 is the last field, as
  // dsize says.
  EXPECT_EQ(dsupp[6].dcode, 0x87);
  ASSERT_EQ(load_screen(3, "C:\\DE91.S91"), 1);
  EXPECT_EQ(form[3].dsize, 2);
}

}  // namespace
}  // namespace de91
