// Priming a return from federal return files written by de91-tool's writer into a real
// directory: where the values land, how runs of rows add up, the totals, the schedules created,
// and the files that stop priming part way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "federal/federal.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "tool/fedfile_command.h"
#include "support/end_marks.h"
#include "util/util.h"
#include "whole_return.h"

namespace de91 {
namespace {

// Form types, used to index form[] and form_code[]. value_of relies on the two main forms being 1
// and 2 and on the schedules lying above them.
constexpr int kMA1 = 1, kMA1NR = 2, kMABD = 3, kMAE1 = 6, kMAE2 = 7, kMAEBED = 16;

// A field's expected value (a number, or a text without trailing blanks); a null name checks
// how many copies of the type the return holds.
struct Want {
  int type;
  const char* name;
  int32_t amount;
  const char* text = nullptr;
};

// Points the program's federal directory, the global d_federal, at C:\FED for the length of a test
// and puts the old path back afterwards. A test writes a file there with write_federal or
// write_file, calls prime, then reads the return back with expect or value_of.
class Priming : public test::WholeReturn {
 protected:
  Priming() {
    std::memcpy(old_federal_, d_federal, sizeof d_federal);
    std::strcpy(d_federal, "C:\\FED");
    platform::dos_mkdir("C:\\FED");
  }
  ~Priming() override { std::memcpy(d_federal, old_federal_, sizeof d_federal); }

  // Writes C:\FED\<name>.R91 from the writer's text.
  static void write_federal(const char* name, const std::string& text) {
    write_file(name, federal_bytes(text));
  }

  // A text the writer rejects is recorded as a failure with its message, but the test goes on with
  // whatever bytes came back.
  static std::string federal_bytes(const std::string& text) {
    std::string bytes, error;
    EXPECT_TRUE(tool::fedfile_bytes(text, bytes, error)) << error;
    return bytes;
  }

  // Writes C:\FED\<name>.R91 holding `bytes`.
  static void write_file(const char* name, const std::string& bytes) {
    std::string path = std::string("C:\\FED\\") + name + ".R91";
    int h = platform::dos_create(path.c_str());
    // ASSERT leaves this function only, so when the file cannot be created the test is marked
    // failed while the caller still carries on to prime.
    ASSERT_GE(h, 0) << path;
    EXPECT_EQ(platform::dos_write(h, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    platform::dos_close(h);
  }

  static int prime(const char* name) {
    // Blanks fill the name to eight characters, so "NR" leaves nothing of an earlier "SMITH"
    // behind. The name must not be longer than eight, and the terminator after it is not written
    // here.
    std::memset(cfile, ' ', 8);
    std::memcpy(cfile, name, std::strlen(name));
    return prime_MA();
  }

  // The value of field `name` of copy 1 of type t, as text.
  static std::string value_of(int t, const char* name) {
    BindingList b = binding_of(t);
    const char* base = reinterpret_cast<const char*>(&fMA1);
    // Both main forms are read straight from fMA1. A schedule has to be brought into u first, so
    // asking for one replaces whatever u held.
    if (t > 2) {
      int inst = find_instance(t, 1);
      if (inst < 0) return "<no form>";
      load_data(t, inst);
      swap_data(t);
      base = reinterpret_cast<const char*>(&u);
    }
    for (int i = 0; i < b.count; ++i) {
      const FieldBinding& f = b.fields[i];
      if (f.name == nullptr || std::strcmp(f.name, name) != 0 || f.index > 0) continue;
      if (f.kind == FieldKind::number) {
        int32_t v;
        std::memcpy(&v, base + f.offset, sizeof v);
        return std::to_string(v);
      }
      const char* at = base + f.offset;
      // A character field is a single byte with no terminator to look for; other texts run to
      // their zero byte.
      std::string s(at, f.kind == FieldKind::character ? 1 : std::strlen(at));
      // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // result is empty.
      return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    return "<no field>";
  }

  static void expect(const std::vector<Want>& wants) {
    for (const Want& w : wants) {
      if (w.name == nullptr) {
        EXPECT_EQ(form[w.type].inuse, w.amount) << "copies of " << form_code[w.type];
        continue;
      }
      std::string got = value_of(w.type, w.name);
      // Numbers are compared as decimal text too, so a missing form or field shows in the failure
      // as "<no form>" or "<no field>" and not as some number.
      std::string want = w.text ? w.text : std::to_string(w.amount);
      EXPECT_EQ(got, want) << form_code[w.type] << " " << w.name;
    }
  }

  static std::string status_line() {
    std::string s;
    for (int col = 1; col <= 53; ++col) s += static_cast<char>(scr_getc(24, col) & 0xFF);
    size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') + 1 - a);
  }

 private:
  char old_federal_[sizeof d_federal];
};

TEST_F(Priming, ValuesLandByTheForm1Table) {
  struct Case {
    const char* what;
    test::Lines before;  // on Form 1 before priming
    const char* federal;
    std::vector<Want> wants;
  };
  // Amounts are expected in cents: 5000 and 300.25 make 530025, and the 99999 typed before is gone
  // because the run's first row sets the line. For withholding, NY's 100 and CT's 9 are left out,
  // so 20 + 3 gives 2300. For retirement tax, the 500 comes before any 43 0 row and lands nowhere.
  // The dependents are 1 + 2 + 1 = 4.
  const Case cases[] = {
      {"a run sets with its first row and adds with the next", {{"line2", 99999}},
       "43 13 5000\n43 16 300.25\n", {{kMA1, "line2", 530025}}},
      {"two rows that each start a run: the later replaces", {{"line3", 777}},
       "1 96 100\n37 77 250\n", {{kMA1, "line3", 25000}}},
      {"withholding counts only while the state is MA or XX", {},
       "43 12 NY\n43 14 100\n43 15 MA\n43 17 20\n45 16 XX\n45 18 3\n45 16 CT\n45 18 9\n",
       {{kMA1, "line51", 2300}}},
      {"retirement tax goes by whose form, nowhere while unknown", {},
       "43 7 500\n43 0 2\n43 11 40\n43 0 1\n43 7 7\n",
       {{kMA1, "line13", 700}, {kMA1, "line14", 4000}}},
      {"texts are cut at the field's width, flags and dependents", {},
       "1 0 JOHN Q\n1 10 MASSACHUSETTS\n1 16 2\n1 62 1\n1 63 2\n37 60 1\n",
       {{kMA1, "yname", 0, "JOHN Q"}, {kMA1, "state", 0, "MA"}, {kMA1, "filstat", 0, "2"},
        {kMA1, "line26dep", 4}}},
      {"other income is totalled and described", {},
       "1 94 10\n1 106 20\n1 108 5\n",
       {{kMA1, "line10", 3500}, {kMA1, "line10desc", 0, " IRA, Oth Inc, Child's,"}}},
      {"a capital gain only on line 14 creates no schedule B-D", {}, "1 90 1000\n",
       {{kMABD, nullptr, 0}}},
      {"schedule B dividends win over the 1040's", {},
       "1 83 10\n1 84 5\n1 85 100\n37 73 250\n1 90 30\n",
       {{kMABD, nullptr, 1}, {kMABD, "bline1", 1500}, {kMABD, "bline2", 25000},
        {kMABD, "dline1b", 3000}}},
      {"the 1040's dividends when schedule B has none", {}, "1 85 100\n",
       {{kMABD, "bline2", 10000}}},
      {"a record naming a schedule creates it even with 0", {}, "10 8 0\n",
       {{kMAE2, nullptr, 1}, {kMAE2, "line1", 0}}},
      {"rent and business expenses reach their schedules", {},
       "9 116 100\n10 52 20\n15 16 300\n15 46 7\n15 55 3\n",
       {{kMAE1, "line1a", 12000}, {kMAEBED, "linea", 30000}, {kMAEBED, "linee", 1000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(kMA1);
    // These values go in before priming, to show whether it replaces what was entered or adds to
    // it.
    if (!c.before.empty()) enter(kMA1, 1, c.before);
    write_federal("SMITH", std::string("description SMITH 1991\n") + c.federal);
    ASSERT_EQ(prime("SMITH"), 1) << status_line();
    expect(c.wants);
  }
}

TEST_F(Priming, AmountsBeyondTheLimitAreHeldThereAndMarkedToBeTold) {
  struct Case {
    const char* what;
    const char* federal;
    Want want;
  };
  // One amount of 20000000 is 2,000,000,000 cents and still fits 32 bits; two make 4,000,000,000,
  // past the largest int32_t of 2,147,483,647. The single amount of -21474836.48 is exactly the
  // smallest int32_t and is held at -kAmountLimit.
  const Case cases[] = {
      {"a run that adds up beyond it", "43 13 20000000\n43 16 20000000\n",
       {kMA1, "line2", kAmountLimit}},
      {"one federal amount below it", "43 13 -21474836.48\n", {kMA1, "line2", -kAmountLimit}},
      {"a total", "1 94 20000000\n1 94 20000000\n", {kMA1, "line10", kAmountLimit}},
      {"totals placed on one line", "1 106 20000000\n1 108 20000000\n",
       {kMA1, "line10", kAmountLimit}},
      {"the withholding", "43 12 MA\n43 14 20000000\n43 17 20000000\n",
       {kMA1, "line51", kAmountLimit}},
  };
  test::ScopedValue<bool> held(amount_held, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(kMA1);
    write_federal("BIG", c.federal);
    // Cleared just before priming, so a flag left set by the case before cannot satisfy the check
    // below.
    amount_held = false;
    ASSERT_EQ(prime("BIG"), 1) << status_line();
    expect({c.want});
    EXPECT_TRUE(amount_held);
  }
}

TEST_F(Priming, TheReturnTakesTheFederalNameAndDescription) {
  start(kMA1);
  write_federal("JONES", "description JONES AND JONES FEDERAL 1991XY\n");
  ASSERT_EQ(prime("JONES"), 1);
  EXPECT_EQ(std::string(cfile), "JONES   ");
  // The description is cut to 25 characters, which drops "991XY" from the end of the text.
  EXPECT_EQ(std::string(cdesc), "JONES AND JONES FEDERAL 1");
}

TEST_F(Priming, PrimingTwiceFromOneFileGivesTheSameValues) {
  start(kMA1);
  write_federal("SMITH",
                "1 0 JOHN\n1 16 1\n1 83 120\n37 73 40\n43 0 1\n43 7 50\n43 12 MA\n"
                "43 13 30000\n43 14 1200\n43 16 500\n15 16 100\n");
  ASSERT_EQ(prime("SMITH"), 1);
  // The whole record is compared, so a line that adds to its own earlier value would show wherever
  // it is. bline2 is kept apart because it lies in a schedule, outside fMA1.
  const xMA1 first = fMA1;
  const std::string bline2 = value_of(kMABD, "bline2");
  ASSERT_EQ(prime("SMITH"), 1);
  EXPECT_EQ(std::memcmp(&first, &fMA1, sizeof fMA1), 0);
  EXPECT_EQ(value_of(kMABD, "bline2"), bline2);
  // 30000 + 500 in cents: the second priming starts the sum again instead of doubling it.
  EXPECT_EQ(fMA1.line2, 3050000);
}

// A return as the user left it: what priming from a file that is not whole must leave alone.
struct Untouched {
  // The copy is taken when the object is built, so build it after the test has put its values in
  // and before it calls prime. Schedules are compared by their number of copies.
  Untouched() : main(fMA1), description(cdesc) {
    for (int t = 0; t < kFormTypes; ++t) copies[t] = form[t].inuse;
  }
  void expect_same() const {
    EXPECT_EQ(std::memcmp(&main, &fMA1, sizeof fMA1), 0) << "Form 1 changed";
    EXPECT_EQ(std::string(cdesc), description);
    for (int t = 0; t < kFormTypes; ++t) EXPECT_EQ(form[t].inuse, copies[t]) << form_code[t];
  }
  xMA1 main;
  std::string description;
  int copies[kFormTypes];
};

TEST_F(Priming, AFileCutShortOrDamagedPrimesNothing) {
  const std::string whole =
      federal_bytes("description DAMAGED 1991\n43 13 5000\n1 83 120\n1 87 12\n");
  const std::string records = whole.substr(0, whole.size() - 11);  // all but the end record
  std::string changed = whole;
  // Flips one bit near the end of the records. The file's length and its end record stay as they
  // were, so it has to be refused for its content.
  changed[records.size() - 2] ^= 1;
  struct Case {
    const char* what;
    std::string file;
  };
  // A record opens with its length, low byte first and counting its own two bytes: \x2c\x01 is
  // 300, followed by 298 more. The explicit sizes are needed because the strings hold zero bytes,
  // and "\x00" "D" is split so that D is not read as a hex digit. The end record is 11 bytes; the
  // case of another file keeps its first 7 and zeroes the last 4.
  const Case cases[] = {
      {"an empty file", ""},
      {"no end record", records},
      {"the end record cut", whole.substr(0, whole.size() - 1)},
      {"a value changed", changed},
      {"bytes after the end record", whole + "x"},
      {"an end record of another file", records + whole.substr(whole.size() - 11, 7) +
                                            std::string(4, '\0')},
      {"a length of 300", test::whole_federal(records + std::string("\x2c\x01", 2) +
                                              std::string(298, 'x'))},
      {"a record cut short", test::whole_federal(records + std::string("\x20\x00" "D", 3))},
      {"an S record without its whole block",
       test::whole_federal(records + std::string("\x03\x00S", 3) + std::string(100, '\0'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(kMA1);
    // Values unlike those in the file, set before the snapshot, so that both a partial priming and
    // a cleared return would be noticed.
    fMA1.line2 = 99999;
    std::strcpy(cdesc, "MY OWN RETURN            ");
    const Untouched before;
    write_file("BAD", c.file);
    EXPECT_EQ(prime("BAD"), 0);
    EXPECT_EQ(status_line(), "Error loading tax return");
    before.expect_same();
  }
  // No NONE.R91 was written: a file that is not there gives another message than one refused for
  // its content.
  start(kMA1);
  EXPECT_EQ(prime("NONE"), 0);
  EXPECT_EQ(status_line(), "Disk drive error");
}

// A file of the writer cut at every length: not one primes a value, each says why.
TEST_F(Priming, TheWritersFileCutAnywherePrimesNothing) {
  const std::string whole = federal_bytes(
      "description CUT 1991\n1 0 JOHN\n1 16 1\n1 83 120\n43 0 1\n43 12 MA\n43 13 30000\n"
      "43 14 1200\n15 16 100\n");
  // Started once for all the cuts, since each refused file has to leave the return fit for the
  // next.
  start(kMA1);
  const Untouched before;
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE("cut after " + std::to_string(n) + " bytes");
    write_file("CUT", whole.substr(0, n));
    // Without this the message of the cut before could still be on the line and satisfy the check.
    clear_status_line();
    ASSERT_EQ(prime("CUT"), 0);
    ASSERT_EQ(status_line(), "Error loading tax return");
    before.expect_same();
    // expect_same records failures without stopping, so this ends the test at the first bad length
    // instead of repeating the report for the rest.
    if (HasFailure()) return;
  }
  // The uncut file has to prime, which shows that the refusals above came from the cutting.
  write_file("CUT", whole);
  ASSERT_EQ(prime("CUT"), 1);
  EXPECT_EQ(fMA1.line2, 3000000);
  EXPECT_EQ(std::string(cdesc), "CUT 1991                 ");
}

TEST_F(Priming, SkippedBlocksAndOtherRecordsAreReadOver) {
  start(kMA1);
  // The row that counts comes last, so line4 gets its 1200 cents only if the reader finds its
  // place again after the blocks and the 99 record.
  write_federal("SMITH", "block S\nblock I\n99 1 junk\nblock B\n1 87 12\n");
  ASSERT_EQ(prime("SMITH"), 1);
  EXPECT_EQ(fMA1.line4, 1200);
}

TEST_F(Priming, AForm1NRReturnPrimesThroughItsOwnTable) {
  start(kMA1NR);
  // On this form line2 comes from the 1 110 row, 40000 giving 4000000, and not from 43 13 as on
  // Form 1. The 99 at 1 87 would fill line4 there but must leave it 0 here.
  write_federal("NR",
                "1 110 40000\n1 87 99\n18 27 55\n1 62 1\n43 12 MA\n43 13 30000\n"
                "43 14 1500\n45 16 MA\n45 5 80\n");
  ASSERT_EQ(prime("NR"), 1);
  expect({{kMA1NR, "line2", 4000000},
          {kMA1NR, "line4", 0},  // the Form 1 table's pension line has no row here
          {kMA1NR, "line17a", 5500},
          {kMA1NR, "line27dep", 1},
          {kMA1NR, "line50", 150000},
          {kMA1NR, "line10", 8000},
          {kMA1NR, "line10desc", 0, " Winnings,"}});
}

}  // namespace
}  // namespace de91
