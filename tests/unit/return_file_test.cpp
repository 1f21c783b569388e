// Saved return files: writing, reading back, the hand-laid record layout, malformed files, the
// save's failure paths and a save killed at any moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/shipped_forms.h"
#include "support/temp_drive.h"
#include "util/util.h"
#include "storage/storage.h"

namespace de91 {
namespace {

using test::ScopedEnv;
using test::ScopedValue;

constexpr int kMA1 = 1, kMA1NR = 2, kMABD = 3, kMAE1 = 6, kMABDNR = 10, kMAENR1 = 12;

// A field's place in its form's binding table is the number used in the file's D records and in
// supl. An element of -1 asks for a plain field, another value for that element of an array. An
// unknown name fails the test but returns 0, so the caller goes on with field 0.
int field_no(int t, const char* name, int element = -1) {
  BindingList b = binding_of(t);
  for (int i = 0; i < b.count; ++i) {
    if (std::strcmp(b.fields[i].name, name) == 0 && b.fields[i].index == element) return i;
  }
  ADD_FAILURE() << "no field " << name;
  return 0;
}

// Fields are blank-padded and zero-terminated, so dst needs width + 1 bytes. "ANNA" in a field of
// 25 becomes the name, 21 blanks and a zero. The text must not be longer than width, as nothing
// checks it.
void put(char* dst, int width, const char* text) {
  std::memset(dst, ' ', static_cast<size_t>(width));
  std::memcpy(dst, text, std::strlen(text));
  dst[width] = '\0';
}

// Unlike put, this cuts a text that is longer than width.
std::string padded(const char* text, size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

// Makes instance inst current with its type selected.
void current(int inst) {
  // The order matters: the type's form is loaded first, then the instance's data, then set_addr
  // selects that type for u and dsupp. The ASSERTs return from this helper only.
  int t = actforms[inst].aform;
  ASSERT_EQ(load_forms(t), 1);
  ASSERT_EQ(load_data(t, inst), 1);
  set_addr(t);
}

// Trailing blanks are kept, so callers search for a message instead of comparing the row.
std::string status_line() {
  std::string s;
  for (int c = 1; c <= 53; ++c) s += static_cast<char>(scr_getc(24, c) & 0xFF);
  return s;
}

// Every type's copies run 1 ... inuse from firstcpy to lastcpy, each instance's parent comes
// before it, and nothing points past ctr5.
void expect_consistent() {
  ASSERT_GE(ctr5, 0);
  ASSERT_LT(ctr5, kMaxInstances);
  int counted[kFormTypes] = {};
  // With no main form nothing may be left attached.
  if (actforms[0].aform == 0) {
    EXPECT_EQ(ctr5, 0);
    for (int t = 3; t < kFormTypes; ++t) EXPECT_EQ(form[t].inuse, 0) << "type " << t;
    return;
  }
  EXPECT_TRUE(actforms[0].aform == kMA1 || actforms[0].aform == kMA1NR);
  for (int i = 1; i <= ctr5; ++i) {
    const table5& a = actforms[i];
    ASSERT_TRUE(a.aform >= 3 && a.aform < kFormTypes) << "instance " << i;
    ++counted[a.aform];
    bool parent = false;
    // Only entries before i are searched, so a parent that stands later in the table fails the
    // check as a missing one does.
    for (int j = 0; j < i; ++j) parent |= actforms[j].aform == a.supf && actforms[j].copy == a.supc;
    EXPECT_TRUE(parent) << "instance " << i;
    EXPECT_LE(a.lvl, 9);
  }
  for (int t = 3; t < kFormTypes; ++t) {
    const table4& f = form[t];
    EXPECT_EQ(f.inuse, counted[t]) << "type " << t;
    if (f.inuse == 0) continue;
    int c = f.firstcpy;
    for (int k = 1; k <= f.inuse; ++k) {
      // Checked before c is used as an index.
      ASSERT_LE(c, ctr5) << "type " << t;
      EXPECT_EQ(actforms[c].aform, t);
      EXPECT_EQ(actforms[c].copy, k);
      if (k < f.inuse) {
        // Each link must point forward, which also keeps this walk from going round in a loop.
        ASSERT_GT(actforms[c].nextcpy, c) << "type " << t;
        c = actforms[c].nextcpy;
      }
    }
    EXPECT_EQ(c, f.lastcpy);
    EXPECT_EQ(actforms[c].nextcpy, c);
    EXPECT_LE(f.copyinmem, ctr5);
    // A type in use must have one of its own copies in memory. A leftover 0 fails here, since
    // entry 0 is the main form.
    EXPECT_EQ(actforms[f.copyinmem].aform, t);
  }
}

// Records laid out by hand.
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Low byte first: 10000 is 0x2710 and becomes 10 27 00 00. The shifts work on the unsigned value,
// so negative amounts come out in two's complement.
std::string le32(int32_t v) {
  uint32_t x = static_cast<uint32_t>(v);
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((x >> (8 * i)) & 0xFF);
  return s;
}
// The length counts its own two bytes and the tag: 2 + 1 + 8 + 5 + 25 = 41.
std::string rec_H(const char* date, const char* desc) {
  return le16(41) + "H" + padded(date, 8) + "09:30" + padded(desc, 25);
}
// The zero defaults fit a main form, which has no parent, no next copy and level 0.
struct Inst {
  uint8_t type, copy, supf = 0, supc = 0, supl = 0, nextcpy = 0, lvl = 0;
};
// Also 41 bytes: 3 of length and tag, 6 of numbers, 4 of label, 2 of chain and level, 22 of text
// and zeros, and 4 at the end. The parent's field number is written twice, as attaching sets both
// supl and supl2.
std::string rec_F(const Inst& i) {
  std::string s = le16(41) + "F";
  for (uint8_t b : {i.type, i.copy, i.supf, i.supc, i.supl, i.supl}) s += static_cast<char>(b);
  s += std::string(i.type == kMA1 ? "   " : "10 ") + '\0';
  s += static_cast<char>(i.nextcpy);
  s += static_cast<char>(i.lvl);
  s += padded("", 20) + '\0' + '\0' + le32(1234);
  return s;
}
// The 7 bytes before the value are the length (2), the tag (1), the field number (2), the type
// code (1) and the flag (1). A text of 25 with its zero therefore gives 7 + 26 = 33.
std::string rec_D(unsigned fld, uint8_t code, uint8_t flag, const std::string& value) {
  return le16(static_cast<unsigned>(7 + value.size())) + "D" + le16(fld) +
         static_cast<char>(code) + static_cast<char>(flag) + value;
}
std::string text_value(const char* text, size_t width) { return padded(text, width) + '\0'; }
constexpr uint8_t kA = 0, kB = 1, kDollar = 5;
// The length says 3 although four more bytes follow the tag, so the trailer takes 7 bytes in the
// file.
const std::string kTrailer = le16(3) + "S" + std::string("\1\2\3\4", 4);

// Form 1 for John, with a list of one prize behind line 10.
struct Golden {
  std::string head = rec_H("04/10/92", "SMITH 1991");
  std::string main_form = rec_F({kMA1, 1});
  std::string main_fields = rec_D(0, kA, 0, text_value("JOHN", 25)) +
                            rec_D(14, kB, 0, "2") + rec_D(15, kDollar, 0, le32(4500000)) +
                            rec_D(23, kA, 0x80, "") + rec_D(24, kDollar, 1, le32(10000));
  std::string list = rec_F({18, 1, kMA1, 1, 24, 1, 1});
  std::string list_fields = rec_D(2, kA, 0, text_value("Prizes", 40)) +
                            rec_D(3, kA, 0, text_value("Raffle", 30)) +
                            rec_D(4, kDollar, 0, le32(10000));
  std::string all() const { return head + main_form + main_fields + list + list_fields + kTrailer; }
};

class ReturnFile : public ::testing::Test {
 protected:
  // The menu screen has to be on the drive and named in screen before load_forms(0) can load it.
  ReturnFile() {
    std::filesystem::copy_file(std::string(DE91_DATA_DIR) + "/" + menuscr,
                               shipped_.drive().path(menuscr));
    std::snprintf(screen, sizeof screen, "%s", menuscr);
    form[0].inuse = 0;
    EXPECT_EQ(load_forms(0), 1);
    std::strcpy(d_returns, "C:\\");
    std::strcpy(save_dir, "C:\\");
  }

  std::string dos(const char* name) { return std::string("C:\\") + name; }
  std::string bytes(const char* name) { return shipped_.drive().read(name); }

  // Creating the file anew drops the instance data that an earlier return wrote to it.
  void fresh_work_file() {
    platform::dos_close(tempfl);
    tempfl = platform::dos_create(tempname);
  }

  // Clears the tables, the loaded-form markers, the field values and the trailer before loading
  // the form, so that nothing of an earlier return in the same test reaches the next file. Entry 0
  // is then filled in by hand as the main form.
  void start_return(int type) {
    fresh_work_file();
    zap_values();
    for (table5& a : actforms) a = table5{};
    ctr5 = 0;
    frminmem = 0;
    datainbuff = 0;
    fMA1 = xMA1{};
    std::memset(&u, 0, sizeof u);
    std::memset(save_trailer, 0, sizeof save_trailer);
    ASSERT_EQ(load_forms(type), 1);
    init_input(type);
    table5& m = actforms[0];
    m.aform = static_cast<uint8_t>(type);
    m.copy = 1;
    std::memcpy(m.suplabel, "   ", 4);
    put(m.formid, 20, "");
  }

  // Recalls into an emptied return, as the work menu does before it.
  int recall_into_fresh(const std::string& path) {
    fresh_work_file();
    zap_values();
    return recall_file(path.c_str());
  }

  // Fills the first item and item 20, so the list has entries on two pages. For 300000 the second
  // amount is -100000 and the total 200000. Integer division drops the fraction in both places, so
  // 5000 gives -1666 and 3334, and the stored total still equals the sum.
  void add_list(int parent, const char* fld_name, const char* desc, int32_t amount) {
    int t = actforms[parent].aform;
    int n = newentry(kListForm, parent, field_no(t, fld_name));
    ASSERT_GT(n, 0);
    current(n);
    put(u.fLIST.ldesc, 40, desc);
    put(u.fLIST.lbuffer[0], 30, "first item");
    u.fLIST.lamt[0] = amount;
    put(u.fLIST.lbuffer[20], 30, "on page two");
    u.fLIST.lamt[20] = -amount / 3;
    u.fLIST.ltot = amount - amount / 3;
    std::snprintf(actforms[n].formid, sizeof actforms[n].formid, "%-20.20s", desc);
  }

  void form1_return() {
    start_return(kMA1);
    put(cdesc, 25, "SMITH 1991");
    put(fMA1.yname, 25, "JOHN Q");
    put(fMA1.yssn, 11, "012-34-5678");
    fMA1.filstat = '2';
    fMA1.line2 = 4500000;
    fMA1.line4 = 120050;
    fMA1.line17 = 125000;
    pMA1[field_no(kMA1, "line17")] = 0x80;
    pMA1[field_no(kMA1, "line10desc")] = 0x80;  // an override mark on an empty text
    add_form(kMABD);
    current(form[kMABD].lastcpy);
    u.fMABD.bline1 = 30000;
    u.fMABD.dline1a = -2500;
    add_form(kMAE1);
    int e1 = form[kMAE1].lastcpy;
    current(e1);
    put(u.fMAE1.line2text1, 20, "ADJUSTMENT");
    u.fMAE1.line2 = 777;
    add_list(0, "line2", "W-2 forms", 300000);
    add_list(0, "line10", "Other income", 5000);
    add_list(e1, "line1a", "Rental properties", 99999);
    current(0);
  }

  // Makes four attached instances: two schedules and two lists, the second list hanging on a
  // schedule.
  void form1nr_return() {
    start_return(kMA1NR);
    put(cdesc, 25, "NONRES");
    put(fMA1.yname, 25, "ANNA");
    fMA1.filstat = '1';
    fMA1.line2 = 2000000;
    add_form(kMABDNR);
    add_form(kMAENR1);
    add_list(0, "line4", "Pensions", 120000);
    add_list(form[kMAENR1].lastcpy, "line1", "Rents", 4400);
    current(0);
  }

  test::ShippedForms shipped_;
  // A fixed clock makes the header's date and time predictable: 04/10/92 and 09:30.
  ScopedEnv clock_{"DE91_CLOCK", "1992-04-10 09:30"};
  ScopedValue<int> method_{tempmethod, 2};
  ScopedValue<char> cents_{whole_dol, 'N'};
};

TEST_F(ReturnFile, WritingWhatWasReadGivesTheSameBytes) {
  for (bool nonresident : {false, true}) {
    SCOPED_TRACE(nonresident ? "Form 1-NR" : "Form 1");
    if (nonresident) form1nr_return();
    else form1_return();
    // The return is emptied between the two saves, so the second file can only hold what
    // recall_file brought back.
    ASSERT_EQ(todisk(dos("FIRST.MA1").c_str()), 1);
    ASSERT_EQ(recall_into_fresh(dos("FIRST.MA1")), 1);
    expect_consistent();
    ASSERT_EQ(todisk(dos("SECOND.MA1").c_str()), 1);
    EXPECT_EQ(bytes("SECOND.MA1"), bytes("FIRST.MA1"));
    EXPECT_EQ(ctr5, nonresident ? 4 : 5);
  }
}

TEST_F(ReturnFile, RecordsAreLaidOutFieldByField) {
  form1_return();
  ASSERT_EQ(todisk(dos("SMITH.MA1").c_str()), 1);
  const std::string b = bytes("SMITH.MA1");
  // Saving goes through the attached instances, so the main form is selected again before its
  // dsupp entries are used below.
  current(0);
  EXPECT_EQ(b.substr(0, 41), rec_H("04/10/92", "SMITH 1991"));
  const std::string main_rec = b.substr(41, 41);
  EXPECT_EQ(main_rec.substr(0, 15), le16(41) + "F" + std::string("\1\1\0\0\0\0   \0\0\0", 12));
  // start_return zeroed the trailer bytes, so they are written as zeros.
  EXPECT_EQ(b.substr(b.size() - 7), le16(3) + "S" + std::string(4, '\0'));
  struct Case {
    const char* what;
    std::string record;
  };
  const int line10desc = field_no(kMA1, "line10desc");
  const uint8_t desc_code = dsupp[line10desc].dcode;
  const int line17 = field_no(kMA1, "line17");
  const Case cases[] = {
      {"a text with its terminator", rec_D(0, dsupp[0].dcode, 0, text_value("JOHN Q", 25))},
      {"a character", rec_D(14, dsupp[14].dcode, 0, "2")},
      {"an amount", rec_D(field_no(kMA1, "line4"), dsupp[field_no(kMA1, "line4")].dcode, 0,
                          le32(120050))},
      {"an overridden amount", rec_D(line17, dsupp[line17].dcode, 0x80, le32(125000))},
      {"an empty text with a mark, no value", rec_D(line10desc, desc_code, 0x80, "")},
      {"the link to the first list", rec_D(15, dsupp[15].dcode, 3, le32(4500000))},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Searching starts at 82, past the header and the main form's record of 41 bytes each.
    EXPECT_NE(b.find(k.record, 82), std::string::npos);
  }
  EXPECT_EQ(b.find(rec_D(1, dsupp[1].dcode, 0, text_value("", 20))), std::string::npos)
      << "empty fields are left out";
}

TEST_F(ReturnFile, AListWritesItsHeaderOnEachPage) {
  form1_return();
  ASSERT_EQ(todisk(dos("SMITH.MA1").c_str()), 1);
  const std::string b = bytes("SMITH.MA1");
  current(3);
  const std::string desc = text_value("W-2 forms", 40);
  // The same description sits in three fields 33 apart, one for each page.
  for (int fld : {2, 35, 68}) {
    SCOPED_TRACE(fld);
    EXPECT_NE(b.find(rec_D(static_cast<unsigned>(fld), dsupp[fld].dcode, 0, desc)),
              std::string::npos);
  }
}

TEST_F(ReturnFile, AHandLaidFileRecallsToItsValues) {
  shipped_.drive().write("JOHN.MA1", Golden().all());
  ASSERT_EQ(recall_into_fresh(dos("JOHN.MA1")), 1);
  expect_consistent();
  EXPECT_EQ(ctr5, 1);
  EXPECT_STREQ(cdesc, padded("SMITH 1991", 25).c_str());
  // The trailer's bytes must be kept in memory, for the save at the end of this test to write them
  // out again.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(save_trailer), 4), "\1\2\3\4");
  current(0);
  EXPECT_STREQ(fMA1.yname, padded("JOHN", 25).c_str());
  EXPECT_EQ(fMA1.filstat, '2');
  EXPECT_EQ(fMA1.line2, 4500000);
  EXPECT_EQ(fMA1.line10, 10000);
  // The record of field 23 carried a mark but no value, so the text is blank and padded to its
  // full width.
  EXPECT_STREQ(fMA1.line10desc, padded("", 49).c_str());
  EXPECT_EQ(pMA1[23], 0x80);
  EXPECT_EQ(pMA1[24], 1);
  EXPECT_EQ(fMA1.line12, 0) << "no recomputation without the marker";
  const table5& l = actforms[1];
  EXPECT_EQ(l.aform, kListForm);
  EXPECT_EQ(l.supf, kMA1);
  EXPECT_EQ(l.supl, 24);
  EXPECT_STREQ(l.suplabel, "10 ");
  // No place in the work file may be taken over from the return file, since it would belong to
  // another session's work file.
  EXPECT_EQ(l.diskadr, -1);
  current(1);
  EXPECT_STREQ(u.fLIST.ldesc, padded("Prizes", 40).c_str());
  EXPECT_STREQ(u.fLIST.lbuffer[0], padded("Raffle", 30).c_str());
  EXPECT_EQ(u.fLIST.lamt[0], 10000);
  ASSERT_EQ(todisk(dos("AGAIN.MA1").c_str()), 1);
  EXPECT_EQ(bytes("AGAIN.MA1").substr(bytes("AGAIN.MA1").size() - 4), "\1\2\3\4")
      << "the trailer's bytes are written back";
}

TEST_F(ReturnFile, ATaxMarkerRecomputesAndBlocksAreSkipped) {
  Golden g;
  // As in the trailer, the stored length of 3 covers only the length and tag. The 3960 bytes after
  // it have to be skipped because of the tag.
  const std::string block = le16(3) + "I" + std::string(3960, '\xEE');
  const std::string b_block = le16(3) + "B" + std::string(3960, 'B');
  struct Case {
    const char* what;
    std::string file;
    bool recomputed;
  };
  // The marker takes the place of the date in the header, and substr(41) drops the original
  // header. The blocks are put once after the header and once between two instances.
  const Case cases[] = {
      {"marker in mixed case", rec_H("tAx10/92", "X") + g.all().substr(41), true},
      {"blocks between records",
       g.head + block + g.main_form + g.main_fields + b_block + g.list + g.list_fields + kTrailer,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    shipped_.drive().write("JOHN.MA1", k.file);
    ASSERT_EQ(recall_into_fresh(dos("JOHN.MA1")), 1);
    expect_consistent();
    ASSERT_GE(ctr5, 1) << "a computation may add worksheets";
    current(0);
    EXPECT_EQ(fMA1.line2, 4500000);
    if (k.recomputed) {
      EXPECT_NE(fMA1.line12, 0);
      EXPECT_EQ(fMA1.line12, fMA1.line2 + fMA1.line10);
    } else {
      EXPECT_EQ(fMA1.line12, 0);
    }
  }
}

TEST_F(ReturnFile, AMalformedFileLeavesNoReturnInMemory) {
  Golden g;
  const std::string main = g.head + g.main_form + g.main_fields;
  // Puts a chosen instance record after a good main form, so the list's links are the only fault.
  auto list_with = [&](const Inst& i) { return main + rec_F(i) + g.list_fields + kTrailer; };
  struct Case {
    const char* what;
    std::string file;
    int instances;  // read before the fault
  };
  // Most cases change one thing in a good file. In the two lying-length cases the record really is
  // 40 bytes long, so its length agrees with its data and only the fixed size of 41 gives it away.
  // The text case has 27 bytes for a field that takes 26 with its zero. The last cases end cleanly
  // between records and must fail for want of a trailer.
  const Case cases[] = {
      {"truncated inside a record", g.all().substr(0, g.all().size() - 10), 2},
      {"truncated inside the length", main + "\x29", 1},
      {"length below a tag", main + le16(2) + "D", 1},
      {"length beyond a record", main + le16(300) + "D" + std::string(297, '\0'), 1},
      {"header with a lying length", le16(40) + "H" + g.head.substr(3, 37) + g.main_form, 0},
      {"instance with a lying length", g.head + le16(40) + g.main_form.substr(2, 38), 0},
      {"field before any instance", g.head + rec_D(0, kA, 0, "X"), 0},
      {"field record without its head", main + le16(5) + "D" + le16(0), 1},
      {"B letter for a text field", main + rec_D(0, kB, 0, "J"), 1},
      {"A letter for an amount field", main + rec_D(15, kA, 0, "J"), 1},
      {"text longer than its field", main + rec_D(0, kA, 0, text_value("JOHN", 26)), 1},
      {"two bytes for a character", main + rec_D(14, kB, 0, "22"), 1},
      {"five bytes for an amount", main + rec_D(15, kDollar, 0, le32(1) + "x"), 1},
      {"field beyond the form", main + rec_D(250, kDollar, 0, le32(1)), 1},
      {"form type 20", g.head + rec_F({20, 1}), 0},
      {"form type 0", g.head + rec_F({0, 1}), 0},
      {"a list first", g.head + rec_F({18, 1, kMA1, 1, 24, 0, 1}), 0},
      {"a second main form", main + rec_F({kMA1NR, 1}), 1},
      {"a main form of copy 2", g.head + rec_F({kMA1, 2}), 0},
      {"parent not read yet", list_with({18, 1, kMABD, 1, 0, 1, 1}), 1},
      {"parent copy not read yet", list_with({18, 1, kMA1, 2, 24, 1, 1}), 1},
      {"depth 10", list_with({18, 1, kMA1, 1, 24, 1, 10}), 1},
      {"attached beyond the parent's fields", list_with({18, 1, kMA1, 1, 200, 1, 1}), 1},
      {"copy 2 before copy 1", list_with({18, 2, kMA1, 1, 24, 1, 1}), 1},
      {"next copy pointing back", list_with({18, 1, kMA1, 1, 24, 0, 1}), 1},
      {"chain that skips a copy",
       main + rec_F({18, 1, kMA1, 1, 24, 1, 1}) + rec_F({18, 2, kMA1, 1, 24, 2, 1}), 2},
      {"last copy pointing past itself", list_with({18, 1, kMA1, 1, 24, 5, 1}), 2},
      {"block cut short", main + le16(3) + "I" + std::string(100, 'x'), 1},
      {"trailer cut short", g.all().substr(0, g.all().size() - 2), 2},
      {"no instance at all", g.head + kTrailer, 0},
      {"cut after a whole record, before the trailer", g.all().substr(0, g.all().size() - 7), 2},
      {"cut after the main form's fields", main, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    shipped_.drive().write("BAD.MA1", k.file);
    EXPECT_EQ(recall_into_fresh(dos("BAD.MA1")), 0);
    // The test checks the message as well as the result, so the user is told why nothing was
    // loaded.
    EXPECT_NE(status_line().find("Error loading tax return"), std::string::npos) << status_line();
    expect_consistent();
    // What was read of it (k.instances forms) is no return: nothing stays to be saved over it.
    EXPECT_EQ(actforms[0].aform, 0) << k.instances << " forms read";
    EXPECT_EQ(ctr5, 0);
    // The file name is blanked too, so a later save does not go to the damaged file's name by
    // default.
    EXPECT_STREQ(cfile, "        ");
  }
}

TEST_F(ReturnFile, MoreThanAHundredInstancesStopAtTheHundredth) {
  // Raises the limit on copies of a list, so that the size of the instance table is what stops the
  // recall.
  ScopedValue<uint8_t> copies(form[kListForm].maxcopy, 200);
  Golden g;
  std::string file = g.head + g.main_form;
  for (int i = 1; i < kMaxInstances; ++i) {
    // Each list points to the next and the last to itself. The chain is therefore correct, and
    // with the main form it fills the table exactly.
    uint8_t next = static_cast<uint8_t>(i + 1 < kMaxInstances ? i + 1 : i);
    file += rec_F({18, static_cast<uint8_t>(i), kMA1, 1, 24, next, 1});
  }
  // The one instance too many. It is of another type, so it does not disturb the chain of lists.
  file += rec_F({kMABD, 1, kMA1, 1, 0, kMaxInstances, 1});
  shipped_.drive().write("MANY.MA1", file);
  EXPECT_EQ(recall_into_fresh(dos("MANY.MA1")), 0);
  expect_consistent();
  EXPECT_EQ(actforms[0].aform, 0) << "no part of the return stays";
}

TEST_F(ReturnFile, AMissingFileIsADriveError) {
  // A file that cannot be opened gives a different message from one whose contents are wrong.
  EXPECT_EQ(recall_into_fresh(dos("NOSUCH.MA1")), 0);
  EXPECT_NE(status_line().find("Disk drive error"), std::string::npos) << status_line();
}

TEST_F(ReturnFile, OnlyNamesDosAcceptsAreSaved) {
  struct Case {
    const char* name;
    bool ok;
  };
  // Blanks around and inside a name are accepted, nine characters are not. Device names are
  // refused in either case, as DOS would open the device instead of a file.
  const Case cases[] = {{"SMITH", true},     {"a_b-1$", true},   {" JO  E ", true},
                        {"ABCDEFGH", true},  {"ABCDEFGHI", false}, {"PRN", false},
                        {"con", false},      {"COM4", false},    {"LPT1", false},
                        {"NUL", false},      {"A.B", false},     {"A\\B", false},
                        {"A/B", false},      {"A:B", false},     {"A*", false},
                        {"        ", false}, {"", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(valid_return_name(k.name), k.ok);
  }
  start_return(kMA1);
  for (const char* name : {"PRN", "A.B", "A\\B"}) {
    SCOPED_TRACE(name);
    put(cfile, 8, name);
    EXPECT_EQ(save_cont(), 0);
    EXPECT_NE(status_line().find("Invalid filename"), std::string::npos) << status_line();
  }
  // A refused name must leave neither a return nor a temporary file behind.
  for (const auto& e : std::filesystem::directory_iterator(shipped_.drive().root())) {
    std::string ext = e.path().extension().string();
    EXPECT_TRUE(ext != ".MA1" && ext != ".$$$") << e.path();
  }
}

TEST_F(ReturnFile, ANewNameMarksTheDirectoryListOutOfDate) {
  struct Case {
    const char* keys;  // on the save screen, the directory first
    bool renamed;
  };
  const Case cases[] = {{"<Tab>JONES<Ctrl-End><Enter><Enter>", true},
                        {"<Tab><Enter><Enter>", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    form1_return();
    put(cfile, 8, "SMITH");
    // Cleared for each case, so a 1 afterwards can only come from this save.
    sort_dir = 0;
    FILE* sink = std::tmpfile();
    ASSERT_TRUE(platform::console_open_script(k.keys, sink));
    EXPECT_EQ(save_return(), 1);
    platform::console_close();
    std::fclose(sink);
    EXPECT_EQ(sort_dir, k.renamed ? 1 : 0);
    EXPECT_TRUE(shipped_.drive().exists(k.renamed ? "JONES.MA1" : "SMITH.MA1"));
    EXPECT_EQ(frminmem, kMA1) << "the form on display is current again";
  }
}

// Runs save_cont in a child with the given answers to the file-exists menu; its exit status.
int save_in_child(const std::string& answers, rlim_t file_limit) {
  // The child gets a copy of the return in memory, so whatever the save changes there does not
  // reach the test. Only the files on the drive are shared.
  pid_t pid = fork();
  if (pid == 0) {
    // By default, writing past the file size limit kills the process. With the signal ignored the
    // write fails with an error instead, which is the failure the save has to handle.
    signal(SIGXFSZ, SIG_IGN);
    if (file_limit > 0) {
      rlimit lim{file_limit, file_limit};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    FILE* sink = std::tmpfile();
    platform::console_open_script(answers, sink);
    int r = save_cont();
    bool full = status_line().find("Diskette error (probably full)") != std::string::npos;
    // _exit skips exit handlers and destructors, so the child does not clean up what the parent
    // still uses. The status is 0 for a save, 5 for a failure with the disk-full message and 1 for
    // any other failure.
    _exit(r == 1 ? 0 : full ? 5 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives 128 plus its number, which cannot be mistaken for the statuses
  // above.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(ReturnFile, AWriteThatFailsHalfwayLeavesTheOldReturn) {
  start_return(kMA1);
  // Empty fields are not written, so every text field gets a value to push the file well past the
  // limit. The two leading records alone take 82 of the 300 bytes.
  for (int f = 0; f <= form[kMA1].dsize; ++f) {
    if (decode_type(dsupp[f].dcode) == 'A' && dsupp[f].uval) put(dsupp[f].sval(), dsupp[f].len, "X");
  }
  put(cfile, 8, "SMITH");
  const std::string old = "OLD RETURN";
  for (const char* answer : {"1", "2"}) {
    SCOPED_TRACE(answer);
    shipped_.drive().write("SMITH.MA1", old);
    EXPECT_EQ(save_in_child(answer, 300), 5);
    EXPECT_EQ(bytes("SMITH.MA1"), old);
    // Neither the half-written new file nor a backup may be left over.
    EXPECT_FALSE(shipped_.drive().exists("SMITH.$$$"));
    EXPECT_FALSE(shipped_.drive().exists("SMITH.BKI"));
  }
  // Shows that the size limit, and not the return or the answer, made the saves above fail.
  EXPECT_EQ(save_in_child("2", 0), 0) << "the same save without the limit";
  EXPECT_NE(bytes("SMITH.MA1"), old);
}

TEST_F(ReturnFile, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewReturn) {
  // The old file holds a nonresident return and the new one a resident return, so the two contents
  // differ and a mixture would equal neither.
  form1nr_return();
  ASSERT_EQ(todisk(dos("SMITH.MA1").c_str()), 1);
  const std::string old = bytes("SMITH.MA1");
  form1_return();
  put(cfile, 8, "SMITH");
  ASSERT_EQ(todisk(dos("NEW.MA1").c_str()), 1);
  const std::string fresh = bytes("NEW.MA1");
  ASSERT_NE(old, fresh);

  const std::string answers(4, '2');
  // Times one complete save in a child, fork included, to spread the kills over its whole length.
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(save_in_child(answers, 0), 0);
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - start).count();
  std::mt19937 rng(1991);
  // In microseconds. The extra 200 lets some kills arrive after the save has finished.
  std::uniform_int_distribution<long> delay(0, whole + 200);
  int olds = 0, news = 0;
  for (int i = 0; i < 300; ++i) {
    // An earlier round may have put the new return in place, so each round starts from the old
    // one.
    shipped_.drive().write("SMITH.MA1", old);
    pid_t pid = fork();
    if (pid == 0) {
      FILE* sink = std::tmpfile();
      platform::console_open_script(answers, sink);
      _exit(save_cont() == 1 ? 0 : 1);
    }
    usleep(static_cast<useconds_t>(delay(rng)));
    // A child that has already finished keeps its process number until waitpid collects it, so the
    // signal cannot hit another process. The wait also makes sure the child is gone before the
    // file is read.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string now = bytes("SMITH.MA1");
    ASSERT_TRUE(now == old || now == fresh) << "after kill " << i << ": " << now.size() << " bytes";
    (now == old ? olds : news)++;
  }
  // The counts are only recorded, not checked, because how the kills fall depends on the machine's
  // timing.
  RecordProperty("old", olds);
  RecordProperty("new", news);
}

}  // namespace
}  // namespace de91
