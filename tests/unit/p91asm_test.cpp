/*
 * Runs the p91asm tool as a separate program and checks both of its directions: build turns a
 * source listing into a P91 format file, and dump turns such a file back into a listing. Each case
 * works in a temporary directory, writes its input there, and compares exit status, error text or
 * output bytes. The tests go from single constructs to the end mark, then to faults, and finally
 * to dumping and rebuilding, where the bytes must come back unchanged even if they are odd.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/end_marks.h"
#include "support/temp_drive.h"
#include "support/tool_run.h"

namespace de91 {
namespace {

namespace fs = std::filesystem;
using test::TempDrive;

using AsmRun = test::ToolRun;

// Runs p91asm with `args` in `dir`; standard output and error are read back.
AsmRun p91asm(const TempDrive& dir, const std::vector<std::string>& args) {
  return test::run_tool(dir, P91ASM_BINARY, args);
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  // Appended one at a time, so a 0 becomes part of the string instead of ending it.
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// Whether `err` has a line that begins with `where` and holds `message`.
bool reported(const std::string& err, const std::string& where, const std::string& message) {
  for (size_t at = 0; at < err.size();) {
    size_t end = err.find('\n', at);
    // The last line may lack a line feed; it then runs to the end of the text, and at = end + 1
    // finishes the loop.
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(at, end - at);
    if (line.rfind(where, 0) == 0 && line.find(message) != std::string::npos) return true;
    at = end + 1;
  }
  return false;
}

// Dumps `file` of `dir` and assembles the listing again; the bytes it gives.
std::string round_trip(const TempDrive& dir, const std::string& file,
                       const std::vector<std::string>& dump_options, std::string& listing) {
  std::vector<std::string> args = {"dump", file};
  args.insert(args.end(), dump_options.begin(), dump_options.end());
  AsmRun d = p91asm(dir, args);
  // EXPECT and not ASSERT, since ASSERT can be used only in functions that return void. The
  // listing goes back through the reference so that callers can print it when a comparison fails.
  EXPECT_EQ(d.status, 0) << d.err;
  listing = d.out;
  dir.write("again.p91s", listing);
  AsmRun b = p91asm(dir, {"build", "--out", "again", "again.p91s"});
  EXPECT_EQ(b.status, 0) << b.err << listing;
  // Build names its output after the source, in capitals. The text "(none)" makes a missing file
  // show up as a failed comparison in the caller.
  return dir.exists("again/AGAIN.P91") ? dir.read("again/AGAIN.P91") : std::string("(none)");
}

TEST(P91asm, EachConstructAssemblesToItsBytes) {
  struct Case {
    const char* form;
    std::string body;      // the lines after the form line and "section 2"
    std::string expected;  // the bytes after the section marker
  };
  // Some encodings to know. A line starting with | gets 221 at its end. Quoted text is packed with
  // dictionary words, so "the tax" is 130, blank, 131, while raw leaves it spelled out. Two
  // slashes would read as a section marker, so 255 is put between them, even when the first is an
  // operand: col 47 before "/x" gives 223, 47, 255, '/', 'x'. repeat stores its count less one, 40
  // as 39. check stores its optional extra character, or a blank, before the mark. Names end with
  // '*', and 89 characters plus that make the longest, 90.
  const Case cases[] = {
      {"MA1", "|AB\n", bytes({'A', 'B', 221})},
      {"MA1", "|\n", bytes({221})},
      {"MA1", "\"the tax\"\n", bytes({130, ' ', 131})},
      {"MA1", "raw \"the\"\n", "the"},
      {"MA1", "raw \"{the}x\" \"{in}\"\n", bytes({130, 'x', 140})},
      {"MA1", "\"\\{\\\\\\\"\" # escapes\n", "{\\\""},
      {"MA1", "|\"Q\" # X\n", "\"Q\" # X\xDD"},
      {"MA1", "\"╔═╗\"\n", bytes({201, 205, 187})},
      {"MA1", "\"1/2\"\n", "1/2"},
      {"MA1", "\"a//b\"\n", bytes({'a', '/', 255, '/', 'b'})},
      {"MA1", "col 47 \"/x\"\n", bytes({223, 47, 255, '/', 'x'})},
      {"MA1", "\"a/\"\nsection 1\n", bytes({'a', '/', 255, '/', '/', '1'})},
      {"MA1", "chr 12 chr 47\n", bytes({12, '/'})},
      {"MA1", "page 1 page 'A'\n", bytes({228, '1', 228, 'A'})},
      {"MA1", "endpage eol cr nop reset\n", bytes({240, 221, 220, 255, 241})},
      {"MA1", "col 0 col 1 col 199\n", bytes({223, 0, 223, 1, 223, 199})},
      {"MA1", "field yname field filstat value line2 value 15\n",
       bytes({225, 0, 225, 14, 243, 15, 243, 15})},
      {"MA1", "check filstat '1' check 14 '1' 'x' check 14 49\n",
       bytes({226, 14, ' ', '1', 226, 14, 'x', '1', 226, 14, ' ', '1'})},
      {"MA1", "special SSN special \"FOO\"\n", bytes({227, 'S', 'S', 'N', '*', 227, 'F', 'O', 'O', '*'})},
      {"MA1", "special \"" + std::string(89, 'N') + "\"\n",
       bytes({227}) + std::string(89, 'N') + "*"},
      {"MABDF", "field bline1 special MAE2 field line7\n",
       bytes({225, 0, 227, 'M', 'A', 'E', '2', '*', 225, 8})},
      {"MAENTSL", "field line2text1\n", bytes({225, 3})},
      {"LIST", "field lamt[3] field lamt[15] field lsupp\n", bytes({225, 10, 225, 37, 225, 0})},
      {"MA1", "code A code B code E code F code G code I code J code L code m\n",
       bytes({236, 237, 233, 234, 235, 231, 232, 229, 230})},
      {"MA1", "code ten-cpi code condensed code emphasized-on code emphasized-off\n",
       bytes({236, 237, 233, 234})},
      {"MA1", "code double-strike-on code double-width-on code double-width-off\n",
       bytes({235, 231, 232})},
      {"MA1", "code italic-on code italic-off code a\n", bytes({229, 230, 236})},
      {"MA1", "underline on underline off\n", bytes({238, 239})},
      {"MA1", "repeat '-' 40 repeat 32 1 repeat '═' 158\n",
       bytes({242, '-', 39, 242, ' ', 0, 242, 205, 157})},
      {"MA1", "laser MA1 laser \"A B\"\n", bytes({244, 'M', 'A', '1', '*', 244, 'A', ' ', 'B', '*'})},
      {"MA1", "send 222 send 224 send 245 send 254\n", bytes({222, 224, 245, 254})},
      {"MA1", "bytes 47 47 57 0\n", bytes({'/', '/', '9', 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A new directory for each case, so the output read below can only come from this build.
    TempDrive dir;
    dir.write("t.p91s", std::string("form ") + c.form + "\nsection 2\n" + c.body);
    AsmRun r = p91asm(dir, {"build", "--out", "out", "t.p91s"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The source opens with section 2, hence the marker "//2" in front; whole_format completes the
    // bytes to a whole file, end mark included.
    EXPECT_EQ(dir.read("out/T.P91"), test::whole_format("//2" + c.expected));
  }
}

TEST(P91asm, AFormatEndsWithItsMarkAndAListingSaysWhenTheMarkIsMissing) {
  TempDrive dir;
  dir.write("t.p91s", "section 2\n|AB\n");
  ASSERT_EQ(p91asm(dir, {"build", "--out", "out", "t.p91s"}).status, 0);
  const std::string built = dir.read("out/T.P91");
  // Six bytes of its own, then 26 and "P91", then the length 6 as four bytes with the lowest
  // first, then four checksum bytes at 6 + 8 = 14. Those four are taken from the file itself, so
  // the comparison fixes their place and number, not their value.
  EXPECT_EQ(built.substr(0, 6), "//2AB" + bytes({221}));
  EXPECT_EQ(built.substr(6), bytes({26, 'P', '9', '1', 6, 0, 0, 0}) + built.substr(14, 4))
      << "the tag, the length of the bytes before the mark, their checksum";
  const char* kNote = "# no end mark: the file is cut short or damaged";
  struct Case {
    const char* what;
    std::string file;
    bool note;
  };
  // In the third case B becomes C but the length stays 6, so only the checksum can give the change
  // away.
  const Case cases[] = {
      {"whole", built, false},
      {"cut in its mark", built.substr(0, built.size() - 1), true},
      {"a byte of its own changed", "//2AC" + built.substr(5), true},
      {"without a mark", built.substr(0, 6), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("X.P91", c.file);
    AsmRun d = p91asm(dir, {"dump", "X.P91"});
    // A missing mark is no failure for dump: it still lists the file and exits with 0. The note
    // starts with #, as comments in a source do, so the listing can still be assembled.
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.out.find(kNote) != std::string::npos, c.note) << d.out;
  }
}

TEST(P91asm, FaultsNameFileAndLineAndWriteNothing) {
  struct Case {
    std::string source;
    int line;
    const char* message;
  };
  const std::string head = "form MA1\nsection 1\n";
  // Several limits follow from the encoding. A repeat count of 257 would be stored as 256, too
  // much for a byte. 90 characters and the closing '*' take 91 bytes. In the DOS character set é
  // is 130, the code of "the", and ▄ is 220, a command. 51 characters from column 150 fill 150 to
  // 200. repeat '/' 48 stores '/' and then 47, itself a slash, and check 47 with '/' as extra
  // character puts two slashes side by side; 255 cannot be slipped in between there, so these are
  // refused.
  const Case cases[] = {
      {"col 5\n", 1, "a format begins with a section line"},
      {"section 1\nform MA1\n", 2, "the form line comes once"},
      {"form XYZ\n", 1, "unknown form XYZ"},
      {head + "section 5\n", 3, "section 5 is outside 1 to 4"},
      {head + "col 0\n", 3, "col 0 is outside 1 to 199"},
      {head + "col 200\n", 3, "col 200 is outside 1 to 199"},
      {head + "field nosuch\n", 3, "form MA1 has no field nosuch"},
      {head + "field 137\n", 3, "field 137 is outside 0 to 136 of form MA1"},
      {"section 1\nfield yname\n", 2, "field names need a form line"},
      {"section 1\nfield 256\n", 2, "field 256 is outside 0 to 255"},
      {head + "check filstat\n", 3, "check mark needs a character"},
      {head + "check filstat 'ab'\n", 3, "check mark needs one character"},
      {head + "repeat '-' 0\n", 3, "repeat count 0 is outside 1 to 256"},
      {head + "repeat '-' 257\n", 3, "repeat count 257 is outside 1 to 256"},
      {head + "send 223\n", 3, "only 222, 224 and 245 to 254"},
      {head + "code C\n", 3, "code C is sent by underline on and off"},
      {head + "code K\n", 3, "code K is sent only by reset"},
      {head + "code H\n", 3, "code H is sent by no command"},
      {head + "code underline-off\n", 3, "code D is sent by underline on and off"},
      {head + "code double-strike-off\n", 3, "code K is sent only by reset"},
      {head + "code bold\n", 3, "code bold is neither a slot letter nor a slot name"},
      {head + "special FOO\n", 3, "unknown special name FOO"},
      {head + "special \"A*B\"\n", 3, "cannot hold \"*\""},
      {head + "special \"" + std::string(90, 'N') + "\"\n", 3, "takes 91 bytes, more than 90"},
      {head + "laser \"\"\n", 3, "laser needs a name"},
      {head + "\"é\"\n", 3, "reads as the dictionary word \"the\""},
      {head + "\"▄\"\n", 3, "reads as a command"},
      {head + "chr 130\n", 3, "chr 130 is a dictionary word"},
      {head + "chr 221\n", 3, "chr 221 is a command"},
      {head + "underline maybe\n", 3, "underline needs on or off"},
      {head + "page 12\n", 3, "page needs its page character"},
      {head + "\"{nope}\"\n", 3, "{nope} is not a dictionary word"},
      {head + "\"a{the\"\n", 3, "'{' without its '}'"},
      {head + "\"\\n\"\n", 3, "may be written with a backslash"},
      {head + "\"abc\n", 3, "missing closing \""},
      {head + "bogus\n", 3, "unknown word bogus"},
      {head + "col 150 \"" + std::string(51, 'x') + "\"\n", 3, "the line runs past column 199"},
      {head + "col 190 field yname\n", 3, "the line runs past column 199"},
      {head + "repeat '/' 48\n", 3, "the bytes \"//\" here read as a section marker"},
      {head + "check 47 '1' '/'\n", 3, "the bytes \"//\" here read as a section marker"},
      {head + "special \"A//B\"\n", 3, "the bytes \"//\" here read as a section marker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TempDrive dir;
    dir.write("ok.p91s", "section 1\n|fine\n");
    dir.write("t.p91s", c.source);
    // The good source comes first, so a tool that wrote each file as soon as it was assembled
    // would leave an output directory behind.
    AsmRun r = p91asm(dir, {"build", "--out", "out", "ok.p91s", "t.p91s"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(reported(r.err, "t.p91s:" + std::to_string(c.line) + ": ", c.message)) << r.err;
    EXPECT_FALSE(fs::exists(dir.path("out"))) << "files written despite the fault";
  }
}

TEST(P91asm, TestFormatsListAndAssembleBackToTheirBytes) {
  struct Case {
    const char* file;
    const char* shows;  // a line the listing names its fields with
  };
  const Case cases[] = {
      {"MA1.P91", "col 5 check filstat '1' col 20 value line2 eol"},
      {"DOTMA1.P91", "col 10 field yname eol"},
      {"MABDF.P91", "col 5 field line1 col 40 field line7 eol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDrive dir;
    std::string path = std::string(DE91_TEST_FORMATS) + "/" + c.file;
    ASSERT_TRUE(fs::exists(path));
    // Works on a copy, so the stored test formats are not written to.
    fs::copy_file(path, dir.path(c.file));
    std::string listing;
    // No --form option is passed here, yet the listing must show field names and not just numbers.
    std::string again = round_trip(dir, c.file, {}, listing);
    EXPECT_EQ(again, dir.read(c.file));
    EXPECT_NE(listing.find(c.shows), std::string::npos) << listing;
  }
}

TEST(P91asm, ListingOfUnusualBytesAssemblesBackToThem) {
  struct Case {
    const char* what;
    std::string file;
    std::string form;  // --form for the listing
  };
  // Files that build would not write itself, so the listing has to find a spelling that gives
  // exactly these bytes. "the" left unpacked must not come back as 130. A name of 90 characters
  // and its '*' is over the limit for special. Column 0 is accepted under section 2 but refused
  // under section 1, so the same two bytes need different treatment. A command may lack its
  // operand, and a name its '*'.
  const Case cases[] = {
      {"items before the first section", "AB//2x", ""},
      {"operand 47 before a lone slash", "//2" + bytes({223, 47}) + "/x", ""},
      {"operand 47 before a section marker", "//2" + bytes({223, 47}) + "//1a", ""},
      {"section marks outside 1 to 4", "//5ab//2c", ""},
      {"a slash before a section marker", "//2a///1", ""},
      {"a slash at the end", "//2ab/", ""},
      {"a command cut off by the end", "//2" + bytes({223}), ""},
      {"a name without its end", "//2" + bytes({227}) + "ABC", ""},
      {"a name too long", "//2" + bytes({227}) + std::string(90, 'A') + "*", ""},
      {"an empty name", "//2" + bytes({244, '*'}), ""},
      {"columns the assembler refuses", "//1" + bytes({223, 0, 223, 250}) + "//2" + bytes({223, 0}), ""},
      {"a page character without a glyph", "//2" + bytes({228, 5, 228, '#', 228, 200}), ""},
      {"a field beyond the form", "//2" + bytes({225, 200, 225, 3}), "MA1"},
      {"a LIST header field of a later page", "//2" + bytes({225, 33, 225, 0}), "LIST"},
      {"text spelled out where a word would pack", "//2the" + bytes({130, 't', 'h'}), ""},
      {"text ending in a blank before the line end", "//2ab " + bytes({221}), ""},
      {"escaped characters", "//2\\{\"}" + bytes({221, '"', '{', 221}), ""},
      {"control bytes in a text", "//2a" + bytes({12, 0}) + "b", ""},
      {"check with its spare byte set", "//2" + bytes({226, 14, 'z', 47, 226, 14, ' ', '\''}), ""},
      {"repeat of the largest count", "//4" + bytes({242, '\\', 255}), ""},
      {"a line longer than the buffer", "//1" + bytes({242, 'x', 150, 223, 100}) + "a" +
                                             bytes({242, 'x', 99, 'b', 221}),
       ""},
      {"a name holding \"//\"", "//2" + bytes({227}) + "A//B*", ""},
      {"a form switch in one section only", "//2" + bytes({227}) + "MAE2*" +
                                                bytes({225, 8}) + "//1" + bytes({225, 3}),
       "MABDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive dir;
    // The end mark is added to the odd bytes so that the rebuilt file, which has one as well, can
    // be compared whole.
    dir.write("X.P91", test::whole_format(c.file));
    std::string listing;
    EXPECT_EQ(round_trip(dir, "X.P91", {"--form", c.form}, listing), test::whole_format(c.file))
        << listing;
  }
}

}  // namespace
}  // namespace de91
