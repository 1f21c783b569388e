/*
 * Tests how form types are tied to the records that hold their values and to the tables around
 * them. adr_form points the descriptors in dsupp at the fields of a record; set_addr selects a
 * type and swaps its values into the shared union u, with datainbuff naming the type held there.
 * The fixture saves and restores these tables because the tests write to them directly. The last
 * test runs the screen compiler as a separate program on generated sources and compares its exit
 * status and first error line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

using test::ResetDrivesAfter;
using test::ScopedEnv;
using test::ScopedValue;
using test::TempDrive;

// Puts back the descriptors of the form on screen and the form table when a test ends.
class ValueRecords : public ::testing::Test {
 protected:
  // The scoped values start each test with nothing held in u. set_fldsize runs in the body to give
  // the form table its record sizes before a test selects a type.
  ValueRecords() : datainbuff_(datainbuff, 0), ctr5_(ctr5, 0) {
    std::memcpy(saved_fields_, dsupp, sizeof saved_fields_);
    std::memcpy(saved_forms_, form, sizeof saved_forms_);
    std::memcpy(saved_instances_, actforms, sizeof saved_instances_);
    set_fldsize();
  }
  // The tables go back first and set_addr(0) then works on the restored ones. datainbuff and ctr5
  // regain their values after this body, when the members are destroyed.
  ~ValueRecords() override {
    std::memcpy(dsupp, saved_fields_, sizeof saved_fields_);
    std::memcpy(form, saved_forms_, sizeof saved_forms_);
    std::memcpy(actforms, saved_instances_, sizeof saved_instances_);
    set_addr(0);
  }

  ScopedValue<int> datainbuff_;
  ScopedValue<int> ctr5_;
  table1a saved_fields_[kMaxScreenItems];
  table4 saved_forms_[kFormTypes];
  table5 saved_instances_[kMaxInstances];
};

// Binds type t after giving dsupp the descriptors its screen has: each field of the type its
// record field needs.
void bind_as_screen(int t) {
  // Descriptors start as amounts of width 11 up to kMaxScreenItems, then those within the binding
  // are changed to suit a text or character field. They must be set before adr_form, which leaves
  // a field unbound when its type or width does not fit.
  BindingList list = binding_of(t);
  for (int k = 0; k < kMaxScreenItems; ++k) {
    table1a& d = dsupp[k];
    d.dcode = 5;
    d.len = 11;
    if (k >= list.count) continue;
    if (list.fields[k].kind == FieldKind::text) {
      d.dcode = 0;
      d.len = list.fields[k].chars;
    } else if (list.fields[k].kind == FieldKind::character) {
      d.dcode = 1;
      d.len = 1;
    }
  }
  adr_form(t);
}

TEST_F(ValueRecords, EachFormBindsItsFieldNumbersToItsRecordFields) {
  struct Case {
    int type;
    int fld;
    const char* name;  // as the screen's name= gives it
    const void* value;
  };
  // LIST repeats its three heading fields every 33 numbers while the items go on counting: field
  // 98 is number 32, from 0, of the third page, and (32 - 3) / 2 = 14 makes it lamt[30 + 14].
  const Case cases[] = {
      {1, 0, "yname", fMA1.yname},
      {1, 14, "filstat", &fMA1.filstat},
      {1, 15, "line2", &fMA1.line2},
      {1, 19, "line6", &fMA1.line6},
      {1, 61, "line18", &fMA1.line18},
      {1, 88, "line34", &fMA1.line34},
      {1, 89, "line35", &fMA1.line35},
      {1, 134, "line59d", &fMA1.line59d},
      {1, 136, "esttax", &fMA1.esttax},
      {2, 24, "line10", &fMA1.line10},
      {2, 25, "line11desc", fMA1.line11desc},
      {2, 84, "line34", &fMA1.line34},
      {2, 119, "esttax", &fMA1.esttax},
      {3, 37, "dummy1", &u.fMABD.dummy1},
      {10, 45, "wlinedlt", &u.fMABDNR.wlinedlt},
      {11, 3, "line2text2", u.fMARDNR.line2text2},
      {17, 0, "withheldevenly", &u.fMA2210.withheldevenly},
      {17, 65, "dummy1", &u.fMA2210.dummy1},
      {19, 0, "prime", &u.fMAES.prime},
      {19, 26, "dued", &u.fMAES.dued},
      {18, 0, "lsupp", u.fLIST.lsupp},
      {18, 1, "ltot", &u.fLIST.ltot},
      {18, 2, "ldesc", u.fLIST.ldesc},
      {18, 3, "lbuffer[0]", u.fLIST.lbuffer[0]},
      {18, 32, "lamt[14]", &u.fLIST.lamt[14]},
      {18, 33, "lsupp", u.fLIST.lsupp},
      {18, 34, "ltot", &u.fLIST.ltot},
      {18, 35, "ldesc", u.fLIST.ldesc},
      {18, 36, "lbuffer[15]", u.fLIST.lbuffer[15]},
      {18, 67, "ltot", &u.fLIST.ltot},
      {18, 98, "lamt[44]", &u.fLIST.lamt[44]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " field " + std::to_string(c.fld));
    bind_as_screen(c.type);
    EXPECT_EQ(dsupp[c.fld].uval, c.value);
    const FieldBinding& b = binding_of(c.type).fields[c.fld];
    std::string name = b.name;
    // An index below 0 marks a plain field; an array element gets its number added to match the
    // expected text, as in lamt[44].
    if (b.index >= 0) name += "[" + std::to_string(b.index) + "]";
    EXPECT_EQ(name, c.name);
  }
}

TEST_F(ValueRecords, EveryFormBindsAsManyFieldsAsItsScreenHolds) {
  const int fields[kFormTypes] = {0, 137, 120, 46, 7, 7, 7, 9, 11, 13, 46, 14, 5, 9, 11, 11, 11,
                                  66, 99, 27};
  for (int t = 0; t < kFormTypes; ++t) {
    SCOPED_TRACE(form_code[t]);
    EXPECT_EQ(binding_of(t).count, fields[t]);
    if (t == 0) continue;
    bind_as_screen(t);
    EXPECT_NE(dsupp[fields[t] - 1].uval, nullptr) << "the last field is bound";
    // bind_as_screen gives the field past the end an amount's descriptor too, so a null pointer
    // there comes from the end of the binding and not from a misfit.
    EXPECT_EQ(dsupp[fields[t]].uval, nullptr) << "a field past the binding is left unbound";
  }
}

TEST_F(ValueRecords, AFieldWhoseTypeDoesNotFitItsValueStaysUnbound) {
  bind_as_screen(1);
  ASSERT_NE(dsupp[0].uval, nullptr);
  // The first binding succeeded, so adr_form has to clear these pointers again and not just leave
  // out setting them.
  dsupp[0].len = static_cast<uint8_t>(dsupp[0].len + 5);  // a text field wider than its value
  dsupp[15].dcode = 0;                                     // an amount shown as text
  dsupp[14].dcode = 5;                                     // a one-character value as an amount
  adr_form(1);
  EXPECT_EQ(dsupp[0].uval, nullptr);
  EXPECT_EQ(dsupp[15].uval, nullptr);
  EXPECT_EQ(dsupp[14].uval, nullptr);
  EXPECT_NE(dsupp[16].uval, nullptr);
}

TEST_F(ValueRecords, AttachTableLinesAreTheLinesTheSchedulesFeed) {
  const char* lines[] = {"line6",   "line7",   "line8",  "line18", "line34", "line35",
                         "line40",  "line42",  "line43a", "line43b", "line59d", "esttax",
                         "line7",   "line8",   "line9",  "line19", "line21", "line34",
                         "line35",  "line40",  "line42", "line58d", "esttax"};
  size_t row = 0;
  for (; ref[row].supform != 255; ++row) {
    // Keeps a table longer than the list from reading past it; the count after the loop catches a
    // shorter one.
    ASSERT_LT(row, std::size(lines));
    const ref_row& r = ref[row];
    BindingList parent = binding_of(r.parent);
    ASSERT_LT(r.field_no, parent.count) << "row " << row + 1;
    EXPECT_STREQ(parent.fields[r.field_no].name, lines[row])
        << "row " << row + 1 << ": " << form_code[r.supform] << " on " << form_code[r.parent];
  }
  EXPECT_EQ(row, std::size(lines));
}

TEST_F(ValueRecords, FlagArraysHoldOneByteForEveryFieldWithoutOverlapping) {
  EXPECT_EQ(form_flags(1), pMA1);
  EXPECT_EQ(form_flags(2), pMA1) << "both main forms share one array";
  EXPECT_EQ(flag_count(2), 137);
  const uint8_t* arrays[kFormTypes] = {puser,   pMA1,    pMA1,   pMABD,     pMAF625,
                                       pMAF12,  pMAE1,   pMAE2,  pMAE3,     pMANTSL,
                                       pMABDNR, pMARDNR, pMAENR1, pMAENR2,  pMAENR3,
                                       pMANTSLNR, pMAEBED, pMA2210, pLIST,   pMAES};
  // Writes the type number over the full length of each array before reading them back. If two
  // arrays overlapped, the later type's number would turn up in the earlier one.
  for (int t = 1; t < kFormTypes; ++t) {
    EXPECT_EQ(form_flags(t), arrays[t]) << form_code[t];
    std::memset(form_flags(t), t, static_cast<size_t>(flag_count(t)));
  }
  for (int t = 1; t < kFormTypes; ++t) {
    int mark = t == 1 ? 2 : t;  // type 2 wrote the shared array last
    for (int k = 0; k < flag_count(t); ++k)
      ASSERT_EQ(form_flags(t)[k], mark) << form_code[t] << " flag " << k;
  }
  // The fixture does not keep the flag arrays, so they are zeroed for the tests that follow.
  for (int t = 1; t < kFormTypes; ++t) std::memset(form_flags(t), 0, flag_count(t));
}

TEST_F(ValueRecords, SwappingKeepsEachTypesValues) {
  // Selecting type 17 puts the type 3 values aside and brings its own into u; returning to type 3
  // has to bring 111 back.
  set_addr(3);
  u.fMABD.bline1 = 111;
  set_addr(17);
  std::strcpy(u.fMA2210.datefiled, "04-15-92");
  u.fMA2210.dummy1 = 'z';
  set_addr(3);
  EXPECT_EQ(u.fMABD.bline1, 111);
  u.fMABD.bline1 = 112;
  // A copy here would bring back the stored 111 and lose the 112 just put into u.
  set_addr(3);
  EXPECT_EQ(u.fMABD.bline1, 112) << "selecting the type already in u copies nothing";
  set_addr(17);
  EXPECT_STREQ(u.fMA2210.datefiled, "04-15-92");
  EXPECT_EQ(u.fMA2210.dummy1, 'z') << "the record's last byte travels too";
  set_addr(3);
  EXPECT_EQ(u.fMABD.bline1, 112);
  EXPECT_EQ(dataptr, &u);
  EXPECT_EQ(actp, pMABD);
  EXPECT_EQ(databytes, sizeof(xMABD));
}

TEST_F(ValueRecords, SystemAndMainFormsLeaveTheWorkingUnionAlone) {
  set_addr(19);
  u.fMAES.line1 = 55;
  taxvalues before = u;
  struct Case {
    int type;
    const table1a* fields;
    const uint8_t* flags;
  };
  // Type 0 comes between the main forms so that dataptr can be seen to stay on fMA1 while the
  // descriptors and flags move to the system form's.
  const Case cases[] = {{1, dsupp, pMA1}, {0, duser, puser}, {2, dsupp, pMA1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    set_addr(c.type);
    EXPECT_EQ(actd, c.fields);
    EXPECT_EQ(actp, c.flags);
    EXPECT_EQ(dataptr, &fMA1) << "type 0 leaves the main form's record selected";
    // Still 19: u keeps its owner, so selecting 19 again finds 55 in place.
    EXPECT_EQ(datainbuff, 19);
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
  }
  set_addr(19);
  EXPECT_EQ(u.fMAES.line1, 55);
}

TEST_F(ValueRecords, NothingInTheUnionYetTakesItsContentAsTheTypesValues) {
  set_addr(6);
  u.fMAE1.line1a = 77;  // the first field of both records
  // With no owner recorded, the next set_addr neither files the 77 under type 6 nor loads type 7
  // over it.
  datainbuff = 0;       // as after starting a new return
  set_addr(7);
  EXPECT_EQ(u.fMAE2.line1, 77);
  set_addr(6);
  EXPECT_NE(u.fMAE1.line1a, 77) << "type 6 gets its own area back, not what type 7 took over";
}

TEST_F(ValueRecords, TrackChainFollowsTheCopyChain) {
  // The copies run 2, 5, 7, and an instance that points to itself ends the chain. Copy 3 takes two
  // steps from firstcpy.
  form[18].firstcpy = 2;
  actforms[2].nextcpy = 5;
  actforms[5].nextcpy = 7;
  actforms[7].nextcpy = 7;
  struct Case {
    int type, copy, inst;
  };
  const Case cases[] = {{18, 1, 2}, {18, 2, 5}, {18, 3, 7}, {1, 3, 0}, {2, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(track_chain(c.type, c.copy), c.inst) << "type " << c.type << " copy " << c.copy;
  }
}

TEST_F(ValueRecords, InitFormsSetsTheRecordSizes) {
  // Declared first so that it is destroyed last, after env and the temporary drive.
  ResetDrivesAfter reset;
  TempDrive c;
  ScopedEnv env("DE91_DRIVE_C", c.root());
  // The drives are reset after the variable is set, so C: is looked up anew at the temporary
  // folder.
  platform::drives_reset();
  platform::dos_chdir("C:\\");
  for (const char* name : {"MAFORMS.S91", "DE91.S91"}) {
    std::string bytes;
    FILE* f = std::fopen((std::string(DE91_TEST_DATA) + "/forms/" + name).c_str(), "rb");
    ASSERT_NE(f, nullptr) << name;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    c.write(name, bytes);
  }
  // The fixture has already set the sizes; clearing the table shows that init_forms sets them
  // itself.
  for (table4& t : form) t = table4{};
  ASSERT_EQ(init_forms(), 1);
  EXPECT_EQ(form[0].fldsize, 0);
  EXPECT_EQ(form[1].fldsize, sizeof(xMA1));
  EXPECT_EQ(form[2].fldsize, sizeof(xMA1));
  EXPECT_EQ(form[18].fldsize, sizeof(xLIST));
  EXPECT_EQ(form[19].fldsize, sizeof(xMAES)) << "types beyond the list's lines get theirs too";
}

TEST_F(ValueRecords, ListHeaderAndFormid) {
  form[1].longdesc = "Form 1 Resident Return 1991";
  form[3].longdesc = "A description of thirty-four chars";
  form[18].maxcopy = 25;
  ctr5 = 3;
  actforms[2] = table5{};
  actforms[2].aform = 18;
  actforms[2].supf = 1;
  std::strcpy(actforms[2].suplabel, "17a");
  actforms[3] = actforms[2];
  actforms[3].supf = 3;
  std::strcpy(actforms[3].suplabel, "2");
  set_addr(18);
  struct Case {
    int inst;
    const char* lsupp;
  };
  // 27 characters, plus 6 for " Line ", plus 3 for 17a make 36, padded to 40 with blanks. The
  // second description has 34, and 34 + 6 fills the field, so its label 2 is cut off.
  const Case cases[] = {{2, "Form 1 Resident Return 1991 Line 17a"},
                        {3, "A description of thirty-four chars Line "}};  // cut at 40
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lsupp);
    // Filling the terminator's byte as well proves that init_form writes the text, the padding and
    // the closing zero.
    std::memset(u.fLIST.lsupp, 'x', sizeof u.fLIST.lsupp);
    init_form(18, c.inst);
    std::string expected = c.lsupp;
    expected.resize(40, ' ');
    EXPECT_STREQ(u.fLIST.lsupp, expected.c_str());
  }

  // 41 bytes are the 40 characters and the terminator. formid takes the first 20, which end after
  // "in".
  std::memcpy(u.fLIST.ldesc, "Rental properties in Springfield        ", 41);
  set_formid(18, 2);
  EXPECT_STREQ(actforms[2].formid, "Rental properties in");
  set_formid(3, 3);
  EXPECT_STREQ(actforms[3].formid, std::string(20, ' ').c_str()) << "not a LIST";
  form[18].maxcopy = 1;
  set_formid(18, 2);
  EXPECT_STREQ(actforms[2].formid, std::string(20, ' ').c_str()) << "a LIST of one copy";
}

TEST_F(ValueRecords, ZapValuesClearsTheReturnsBookkeeping) {
  ScopedValue<int> saved_flag(saved, 0);
  // A nonzero start in the four members makes a missed reset visible, and shows that type 0 is
  // passed over.
  for (table4& t : form) t.inuse = t.firstcpy = t.lastcpy = t.copyinmem = 4;
  std::strcpy(cfile, "SMITH   ");
  std::strcpy(cdesc, "SMITH 1991");
  zap_values();
  for (int t = 1; t < kFormTypes; ++t) {
    const table4& f = form[t];
    EXPECT_EQ(f.inuse + f.firstcpy + f.lastcpy + f.copyinmem, 0) << form_code[t];
  }
  EXPECT_EQ(form[0].inuse, 4) << "the system form's screen stays loaded";
  EXPECT_STREQ(cfile, "        ");
  EXPECT_STREQ(cdesc, std::string(25, ' ').c_str());
  EXPECT_EQ(saved, 1);
}

struct ScreencRun {
  int status = -1;
  std::string err;
};

// Runs in the temporary folder so that messages carry bare file names such as forms.lst. Standard
// error goes to a file that is read back; status -1 means the program did not exit normally.
ScreencRun screenc_forms(const TempDrive& dir) {
  std::string cmd = "cd '" + dir.root() + "' && '" SCREENC_BINARY
                    "' build --out out --forms forms.lst 2>.stderr >/dev/null";
  int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read(".stderr")};
}

// A screen source of one field per line after each "page" line; `attrs` are the attribute lists.
std::string screen_source(const std::vector<std::string>& attrs, int per_page) {
  std::string s;
  for (size_t k = 0; k < attrs.size(); ++k) {
    if (k % static_cast<size_t>(per_page) == 0)
      s += "page " + std::to_string(k / static_cast<size_t>(per_page) + 1) + "\n";
    s += "field 3,1 " + attrs[k] + "\n";
  }
  return s;
}

std::vector<std::string> maf625_fields() {
  std::vector<std::string> attrs;
  for (int i = 1; i <= 7; ++i) attrs.push_back("$ width=11 name=line" + std::to_string(i));
  return attrs;
}

// The fields a screen needs for form type t, taken from its binding.
std::vector<std::string> fields_of(int t) {
  std::vector<std::string> attrs;
  BindingList b = binding_of(t);
  for (int k = 0; k < b.count; ++k) {
    const FieldBinding& f = b.fields[k];
    std::string name = std::string(" name=") + f.name;
    if (f.kind == FieldKind::text) attrs.push_back("A width=" + std::to_string(f.chars) + name);
    else if (f.kind == FieldKind::character) attrs.push_back("B" + name);
    else attrs.push_back("$ width=11" + name);
  }
  return attrs;
}

// Items use both spellings the compiler accepts: lbuffer with its element number, which runs from
// 0 to 44 over the pages, and lamt by the array name.
std::vector<std::string> list_fields() {
  std::vector<std::string> attrs;
  for (int p = 0; p < 3; ++p) {
    attrs.push_back("A width=40 P name=lsupp");
    attrs.push_back("$ width=11 P name=ltot");
    attrs.push_back("A width=40 name=ldesc");
    for (int j = 0; j < 15; ++j) {
      attrs.push_back("A width=30 name=lbuffer[" + std::to_string(15 * p + j) + "]");
      attrs.push_back("$ width=11 name=lamt");
    }
  }
  return attrs;
}

TEST(ScreenBindingCheck, ScreensMustDefineTheFieldsOfTheirBinding) {
  struct Case {
    const char* what;
    const char* code;
    int type;
    std::vector<std::string> attrs;
    int per_page;
    const char* fault;  // the first line of standard error; null: compiles
  };
  // Replaces entry k, or appends when k is past the end: index 7 of the seven MAF625 fields adds
  // an eighth. The list is taken by value, so the caller's stays unchanged.
  auto with = [](std::vector<std::string> attrs, size_t k, const std::string& attr) {
    if (k < attrs.size()) attrs[k] = attr;
    else attrs.push_back(attr);
    return attrs;
  };
  auto without_last = [](std::vector<std::string> attrs) {
    attrs.pop_back();
    return attrs;
  };
  const Case cases[] = {
      {"the binding's fields", "MAF625", 4, maf625_fields(), 33, nullptr},
      {"one field too many", "MAF625", 4, with(maf625_fields(), 7, "$ width=11"), 33,
       "forms.lst:5: MAF625: the screen defines 8 fields, the form binds 7"},
      {"one field missing", "MAF625", 4, without_last(maf625_fields()), 33,
       "forms.lst:5: MAF625: the screen defines 6 fields, the form binds 7"},
      {"a wrong name", "MAF625", 4, with(maf625_fields(), 2, "$ width=11 name=line33"), 33,
       "F.scr:4: field 2 is bound to line3, not to line33"},
      {"no name is no fault", "MAF625", 4, with(maf625_fields(), 2, "$ width=11"), 33, nullptr},
      {"a text's width", "MAENR1", 12,
       {"$ width=11 name=line1", "A width=19 name=line2text1", "A width=50 name=line2text2",
        "$ width=11 name=line2", "$ width=11 P name=line3"},
       33, "F.scr:3: field 1 (A 19) is bound to line2text1, which needs an A field of width 20"},
      {"a number field on a character", "MAES", 19, with(fields_of(19), 0, "$ width=11 name=prime"),
       33, "F.scr:2: field 0 ($ 11) is bound to prime, which needs a B or Y field"},
      {"a character field on a number", "MA2210", 17, with(fields_of(17), 64, "Y name=line16"),
       33,
       "F.scr:67: field 64 (Y 1) is bound to line16, which needs a number field (I N $ % Z @ X)"},
      {"Form 1-NR's own list", "MA1NR", 2, fields_of(2), 40, nullptr},
      {"a LIST with element and array names", "LIST", 18, list_fields(), 33, nullptr},
      {"a LIST item under another element's name", "LIST", 18,
       with(list_fields(), 37, "$ width=11 name=lamt[16]"), 33,
       "F.scr:40: field 37 is bound to lamt[15], not to lamt[16]"},
      {"a code at another type number is not the system's form", "MAF12", 4,
       with(maf625_fields(), 7, "$ width=11"), 33, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive dir;
    dir.write("F.scr", screen_source(c.attrs, c.per_page));
    std::string list = "0 | SYSTEM | System | N | 1 |\n";
    for (int t = 1; t < c.type; ++t)
      list += std::to_string(t) + " | " + form_code[t] + " | Form | N | 1 |\n";
    list += std::to_string(c.type) + " | " + c.code + " | Form | N | 1 | F.scr\n";
    dir.write("forms.lst", list);
    ScreencRun r = screenc_forms(dir);
    if (!c.fault) {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.fault);
  }
}

}  // namespace
}  // namespace de91
