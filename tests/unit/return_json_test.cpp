// The return in memory to JSON and back, on the shipped form screens.
#include "tool/return_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/calc.h"
#include "forms/forms.h"
#include "shell/shell.h"
#include "support/shipped_forms.h"
#include "tool/tool_session.h"

namespace de91 {
namespace {

using tool::json;

// The field number of a Form 1 field.
int ma1_field(const char* name) {
  // The result is the field's place in the form's binding, used below both as a line number in
  // actforms and as an index into the flag bytes at pMA1. A name the form does not have gives -1,
  // so callers must pass names that Form 1 holds.
  BindingList b = binding_of(1);
  for (int k = 0; k < b.count; ++k)
    if (std::string(b.fields[k].name) == name) return k;
  return -1;
}

// The return exported after importing the text as the library parses it, and the same after
// importing it as de91-tool reads it, which must agree.
json import_export(const std::string& text) {
  // The imported return lives in global state, so the second import replaces the first, and each
  // export has to be taken before the next import. The return of the second import is the one left
  // in memory for the caller to look at. The checks are EXPECT because ASSERT can only leave a
  // function returning void.
  std::string error;
  EXPECT_TRUE(tool::return_from_json(json::parse(text), error)) << error;
  json out;
  EXPECT_TRUE(tool::return_to_json(out, error)) << error;
  tool::JsonDocument doc;
  EXPECT_TRUE(tool::parse_json(text, doc, error)) << error;
  // A null library() means the document carries no value of the JSON library, so the import after
  // it reads by another way than the first one did, and comparing the two exports tells something.
  EXPECT_EQ(doc.library(), nullptr);
  EXPECT_TRUE(tool::return_from_json(doc, error)) << error;
  json read;
  EXPECT_TRUE(tool::return_to_json(read, error)) << error;
  EXPECT_EQ(read, out);
  return out;
}

TEST(ReturnJson, ImportThenExportGivesBackEveryValueAndIsStable) {
  test::ShippedForms shipped;
  const char* cases[] = {
      // A Form 1 with texts outside ASCII, a box, a count, an override and a list on a line.
      R"({"description": "Zoë ½ ░ 1991",
          "forms": [
            {"form": "MA1", "copy": 1,
             "fields": {"yname": "Zoë", "filstat": "1", "line2": "45000.00", "line26dep": 2,
                        "line27you": "X", "line17": "-12.05"},
             "overrides": ["line17"]},
            {"form": "LIST", "copy": 1, "parent": {"form": "MA1", "copy": 1, "line": "line10"},
             "fields": {"ldesc": "Other income", "lbuffer[0]": "Prize", "lamt[0]": "100.00",
                        "lbuffer[44]": "Last", "lamt[44]": "-0.05"}}]})",
      // A schedule on its two lines with a list on one of its own lines, then a second list.
      R"({"forms": [
            {"form": "MA1", "fields": {"line2": "30000.00"}},
            {"form": "MABD", "parent": {"form": "MA1", "line": "line34", "line2": "line35"},
             "fields": {"bline1": "1500.00"}},
            {"form": "LIST", "parent": {"form": "MABD", "line": "bline1"},
             "fields": {"lamt[0]": "1500.00"}},
            {"form": "LIST", "copy": 2, "parent": {"form": "MA1", "line": "line3"}}]})",
      // Form 1-NR with its own schedule, the parent left to the attach table.
      R"({"forms": [
            {"form": "MA1NR", "fields": {"yname": "ANNE", "line2": "12000.00"}},
            {"form": "MAENR1", "fields": {"line2text1": "Rental", "line1": "800.00"}}]})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    json in = json::parse(text);
    // Passes the text and not the parsed value, because import_export parses it itself in both
    // ways.
    json out = import_export(text);
    // The loop below indexes the exported list by the input's positions, so the two lengths have
    // to agree before it starts.
    ASSERT_EQ(out["forms"].size(), in["forms"].size());
    if (in.contains("description")) {
      EXPECT_EQ(out["description"], in["description"]);
    }
    for (size_t i = 0; i < in["forms"].size(); ++i) {
      const json& rec = in["forms"][i];
      EXPECT_EQ(out["forms"][i]["form"], rec["form"]);
      // A named copy is needed: items() refers to the object it is called on, and a temporary from
      // value() would be gone before the loop body ran. A record without fields gives an empty
      // object and no comparisons.
      const json fields = rec.value("fields", json::object());
      for (const auto& [name, value] : fields.items()) {
        // Goes through the input's names only, since the export may write fields the input left
        // out. A name missing from the export reads as null through operator[] and fails the
        // comparison with the value given.
        EXPECT_EQ(out["forms"][i]["fields"][name], value) << "forms[" << i << "] " << name;
      }
      if (rec.contains("overrides")) {
        EXPECT_EQ(out["forms"][i]["overrides"], rec["overrides"]);
      }
    }
    // Here the whole documents are compared, with whatever the export added to the input: what was
    // written must import to a return that writes the same document again.
    EXPECT_EQ(import_export(out.dump()), out) << "a second round changes nothing";
  }
}

TEST(ReturnJson, ImportLinksParentsAsAddingTheFormsDoes) {
  test::ShippedForms shipped;
  import_export(R"({"forms": [
      {"form": "MA1", "overrides": ["line17", "line10"]},
      {"form": "MABD"},
      {"form": "LIST", "parent": {"form": "MA1", "line": "line10"}},
      {"form": "LIST", "parent": {"form": "MA1", "line": "line2"}}]})");
  const int line2 = ma1_field("line2"), line10 = ma1_field("line10"), line17 = ma1_field("line17"),
            line34 = ma1_field("line34"), line35 = ma1_field("line35");
  // ctr5 is the number of the last instance and not the count of forms: four records give 3, with
  // the main form as instance 0. Record forms[i] of the text therefore stands in actforms[i]
  // below.
  ASSERT_EQ(ctr5, 3);
  EXPECT_EQ(actforms[1].supl, line34);
  EXPECT_EQ(actforms[1].supl2, line35);
  EXPECT_EQ(actforms[1].lvl, 1);
  EXPECT_EQ(actforms[3].copy, 2);
  EXPECT_STREQ(actforms[3].suplabel, "2  ");
  // The copies of one form type are chained by instance number: the first list is instance 2 and
  // points to instance 3, and the type's entry in form holds both ends, 2 and 3.
  EXPECT_EQ(actforms[2].nextcpy, 3);
  EXPECT_EQ(form[kListForm].firstcpy, 2);
  EXPECT_EQ(form[kListForm].lastcpy, 3);
  // The form's screen, then the values of its instance, then the addresses have to be in place
  // before pMA1 is read. The second argument of load_data is the instance, 0 for the main form.
  load_forms(1);
  load_data(1, 0);
  set_addr(1);
  EXPECT_EQ(pMA1[line34], 1);
  EXPECT_EQ(pMA1[line35], 1);
  EXPECT_EQ(pMA1[line10], 0x80 | 2) << "the override mark stays beside the link";
  EXPECT_EQ(pMA1[line2], 3);
  EXPECT_EQ(pMA1[line17], 0x80);
  load_forms(kListForm);
  load_data(kListForm, 2);
  set_addr(kListForm);
  EXPECT_EQ(std::string(u.fLIST.lsupp), "Form 1 Resident Return 1991 Line 10     ");
}

// The instance table an import builds is the one the program builds adding the same forms on
// the same lines in the same order, forms added while another form's screen is in front included.
TEST(ReturnJson, ImportBuildsTheInstanceTableTheProgramsAddingBuilds) {
  test::ShippedForms shipped;
  // The screens left kept in the cache as de91-tool keeps them, so that a schedule is added while
  // the main form's screen is there and a list's is in front.
  alloc_space();
  // The second list of MAE1 comes after two further schedules, so its parent is not the form added
  // last, and the import has to go back to an earlier instance. With the main form as instance 0,
  // the last record becomes instance 7.
  import_export(R"({"forms": [
      {"form": "MA1"},
      {"form": "LIST", "parent": {"form": "MA1", "line": "line10"}},
      {"form": "MAE1"},
      {"form": "LIST", "parent": {"form": "MAE1", "line": "line1a"}},
      {"form": "MAEBED"},
      {"form": "MABD"},
      {"form": "LIST", "parent": {"form": "MAE1", "line": "line1b"}},
      {"form": "MA2210"}]})");
  // The tables are copied out because the import and the additions below overwrite the same
  // globals.
  const int imported_count = ctr5;
  table5 imported[kMaxInstances];
  std::copy(std::begin(actforms), std::end(actforms), std::begin(imported));
  table4 imported_types[kFormTypes];
  std::copy(std::begin(form), std::end(form), std::begin(imported_types));
  load_forms(1);
  // The length is passed because flag bytes can be zero, and a string built from the pointer alone
  // would end at the first of them.
  const std::string imported_flags(reinterpret_cast<const char*>(form_flags(1)),
                                   static_cast<size_t>(flag_count(1)));

  // The same forms added as the program adds them to the main form alone: each schedule on its
  // line of the main form, each list on the line it supports.
  std::string error;
  // Importing the main form alone starts the tables afresh, so the numbering of the additions
  // below begins at 1 as it did for the import.
  ASSERT_TRUE(tool::return_from_json(json::parse(R"({"forms": [{"form": "MA1"}]})"), error));
  // Does for any form type what ma1_field does for Form 1. Entries without a name are stepped
  // over, since a string cannot be built from a null pointer.
  auto line_of = [](int t, const char* name) {
    BindingList b = binding_of(t);
    for (int k = 0; k < b.count; ++k)
      if (b.fields[k].name != nullptr && std::string(b.fields[k].name) == name) return k;
    return -1;
  };
  // The attach table gives the parent and up to two lines for the form type. Only the first line
  // is handed to newentry, with instance 0, the main form, as the parent. MABD hangs on two lines,
  // so the comparison of supl2 below also covers how its second line gets filled.
  auto schedule = [](int t) {
    int p = 0, f1 = 0, f2 = 0;
    get_xref_ptr(t, &p, &f1, &f2);
    return newentry(t, 0, f1);
  };
  // These calls must keep the order of the records imported above, since each new form takes the
  // next instance number. A result above 0 is the new instance, and that of MAE1 is kept because
  // its two lists need it as their parent.
  ASSERT_GT(newentry(kListForm, 0, line_of(1, "line10")), 0);
  const int mae1 = schedule(form_type_of("MAE1"));
  ASSERT_GT(mae1, 0);
  ASSERT_GT(newentry(kListForm, mae1, line_of(form_type_of("MAE1"), "line1a")), 0);
  ASSERT_GT(schedule(form_type_of("MAEBED")), 0);
  ASSERT_GT(schedule(form_type_of("MABD")), 0);
  ASSERT_GT(newentry(kListForm, mae1, line_of(form_type_of("MAE1"), "line1b")), 0);
  ASSERT_GT(schedule(form_type_of("MA2210")), 0);

  // The loop runs to the count of the forms added here, so the two counts must be equal for both
  // tables to hold that many entries.
  ASSERT_EQ(ctr5, imported_count);
  for (int i = 1; i <= ctr5; ++i) {
    SCOPED_TRACE(i);
    const table5 &a = actforms[i], &b = imported[i];
    EXPECT_EQ(a.aform, b.aform);
    EXPECT_EQ(a.copy, b.copy);
    EXPECT_EQ(a.supf, b.supf);
    EXPECT_EQ(a.supc, b.supc);
    EXPECT_EQ(a.supl, b.supl);
    EXPECT_EQ(a.supl2, b.supl2);
    EXPECT_STREQ(a.suplabel, b.suplabel);
    EXPECT_EQ(a.nextcpy, b.nextcpy);
    EXPECT_EQ(a.lvl, b.lvl);
    EXPECT_STREQ(a.formid, b.formid);
  }
  // Form types count from 1. The first and last copy are instance numbers, so a chain built in
  // another order shows here even when the instances themselves agree.
  for (int t = 1; t < kFormTypes; ++t) {
    SCOPED_TRACE(form_code[t]);
    EXPECT_EQ(form[t].inuse, imported_types[t].inuse);
    EXPECT_EQ(form[t].firstcpy, imported_types[t].firstcpy);
    EXPECT_EQ(form[t].lastcpy, imported_types[t].lastcpy);
  }
  // Form 1 is brought back before its flags are read, as was done before the first copy of them.
  // The flags carry instance numbers and override marks, so a form linked to the wrong line shows
  // up here.
  load_forms(1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(form_flags(1)),
                        static_cast<size_t>(flag_count(1))),
            imported_flags);
}

// Each case is valid JSON whose content the return cannot take. The message is a part of the
// expected one, so a case may give its beginning, with the record, or only the piece about the
// key.
TEST(ReturnJson, RefusesWhatTheProgramCouldNotHoldNamingTheRecordAndKey) {
  test::ShippedForms shipped;
  struct Case {
    const char* text;
    const char* message;
  };
  // 18446744073709551615 is 2^64 - 1, which would turn into -1 in a signed 64-bit number, so the
  // message has to show it as written. 1.0 is refused where a whole number is due although it
  // equals 1, and an amount given as a JSON number is refused too. The 26 letters for yname are
  // one more than its 25 characters.
  const Case cases[] = {
      {R"([1, 2])", "must be a JSON object"},
      {R"({"forms": [{"form": "MA1"}], "colour": 1})", "unknown key \"colour\""},
      {R"({"forms": []})", "key \"forms\""},
      {R"({"forms": [{"form": "MABD"}]})", "forms[0] (MABD): the first form must be the main form"},
      {R"({"forms": [{"form": "MA1"}, {"form": "MA9"}]})", "forms[1]: unknown form code \"MA9\""},
      {R"({"forms": [{"form": "MA1"}, {"form": "MA1NR"}]})",
       "forms[1] (MA1NR): a return has one main form"},
      {R"({"forms": [{"form": "MA1", "fields": {"line99": "1.00"}}]})",
       "forms[0] (MA1 copy 1): unknown field \"line99\""},
      {R"({"forms": [{"form": "MA1", "fields": {"line2": 45000}}]})",
       "forms[0] (MA1 copy 1): field \"line2\": must be an amount text with exactly two decimals"},
      {R"({"forms": [{"form": "MA1", "fields": {"line2": "45000.001"}}]})",
       "field \"line2\": must be an amount"},
      {R"({"forms": [{"form": "MA1", "fields": {"line2": "JOHN"}}]})",
       "field \"line2\": must be an amount"},
      {R"({"forms": [{"form": "MA1", "fields": {"yname": "Jo€"}}]})",
       "field \"yname\": holds the character U+20AC \"€\", which has no CP437 form"},
      {R"({"forms": [{"form": "MA1", "fields": {"yname": 7}}]})",
       "field \"yname\": must be a text"},
      {R"({"forms": [{"form": "MA1", "fields": {"yname": "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}}]})",
       "field \"yname\": is longer than the field's 25 characters"},
      {R"({"forms": [{"form": "MA1", "fields": {"filstat": "12"}}]})",
       "field \"filstat\": must be a one-character text"},
      {R"({"forms": [{"form": "MA1", "fields": {"line26dep": "2"}}]})",
       "field \"line26dep\": must be a whole number"},
      {R"({"forms": [{"form": "MA1", "overrides": ["line0"]}]})",
       "key \"overrides\": unknown field"},
      {R"({"forms": [{"form": "MA1"},
                     {"form": "LIST", "parent": {"form": "MAE1", "line": "line1a"}},
                     {"form": "MAE1"}]})",
       "forms[1] (LIST): key \"parent\": MAE1 copy 1 is not among the forms before it"},
      {R"({"forms": [{"form": "MA1"},
                     {"form": "MABD", "parent": {"form": "MA1", "line": "line2"}}]})",
       "forms[1] (MABD): key \"parent\": MABD hangs on MA1 line34 and line35, not on MA1 copy 1 "
       "line2"},
      {R"({"forms": [{"form": "MA1"},
                     {"form": "MAE1", "parent": {"form": "LIST", "line": "line6"}}]})",
       "MAE1 hangs on MA1 line6"},
      {R"({"forms": [{"form": "MA1"},
                     {"form": "LIST", "parent": {"form": "MA1", "line": "line4"}}]})",
       "forms[1] (LIST): key \"parent.line\": MA1 line4 takes no supporting list"},
      {R"({"forms": [{"form": "MA1"}, {"form": "LIST", "parent": {"form": "MA1", "line": "line2"}},
                     {"form": "LIST", "parent": {"form": "MA1", "line": "line2"}}]})",
       "forms[2] (LIST): key \"parent.line\": MA1 line2 already has its supporting list"},
      {R"({"forms": [{"form": "MA1"}, {"form": "LIST"}]})", "a LIST needs the form and line"},
      {R"({"forms": [{"form": "MA1"}, {"form": "MABDNR"}]})",
       "forms[1] (MABDNR): MABDNR does not attach to MA1"},
      {R"({"forms": [{"form": "MA1"}, {"form": "MABD"}, {"form": "MABD"}]})",
       "forms[2] (MABD): a return holds at most 1 of MABD"},
      {R"({"forms": [{"form": "MA1"}, {"form": "MABD", "copy": 2}]})",
       "key \"copy\": is 2 where the next copy of MABD is 1"},
      {R"({"forms": [{"form": "MA1"}, {"form": "MABD", "copy": 18446744073709551615}]})",
       "key \"copy\": is 18446744073709551615 where the next copy of MABD is 1"},
      {R"({"forms": [{"form": "MA1"}, {"form": "MABD", "copy": -3}]})",
       "key \"copy\": is -3 where the next copy of MABD is 1"},
      {R"({"forms": [{"form": "MA1", "copy": 1.0}]})", "key \"copy\": must be a whole number"},
      {R"({"forms": [{"form": "MA1", "copy": 2}]})", "key \"copy\": the main form is copy 1"},
      {R"({"forms": [{"form": "MA1", "overrides": ["no\u0001pe\"\\é"]}]})",
       "key \"overrides\": unknown field \"no\\u0001pe\\\"\\\\é\""},
      {R"({"forms": [{"form": "MA1", "overrides": [3]}]})",
       "key \"overrides\": must be a list of field names"},
      {R"({"forms": [{"form": "MA1"}, {"form": "LIST", "parent": null}]})",
       "a LIST needs the form and line"},
      {R"({"forms": [{"form": "MA1"}, {"form": "LIST", "parent": {"form": "MA1", "copy": "1",
                                                                  "line": "line10"}}]})",
       "key \"parent.copy\": must be a whole number"},
      {R"({"forms": [{"form": "MA1"}, {"form": "LIST", "parent": {"form": "MA1", "shade": 1}}]})",
       "key \"parent\": unknown key \"shade\""},
      {R"({"forms": [{"form": "MA1", "fields": {"line26dep": 1.0}}]})",
       "field \"line26dep\": must be a whole number from"},
      {R"({"forms": [{"form": "MA1", "fields": {"line26dep": 18446744073709551615}}]})",
       "field \"line26dep\": must be a whole number from"},
      {R"({"forms": [{"form": "MA1", "fields": {"line2": 12}}]})",
       "field \"line2\": must be an amount text"},
      {R"({"forms": [{"form": "MA1", "fields": {"yname": null}}]})",
       "field \"yname\": must be a text"},
      {R"({"forms": [{"form": "MA1", "fields": {"lamt[0]": "1.00"}}]})",
       "unknown field \"lamt[0]\""},
      {R"({"description": 5, "forms": [{"form": "MA1"}]})", "key \"description\": must be a text"},
      {R"({"trailer": "0000000g", "forms": [{"form": "MA1"}]})", "key \"trailer\": must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(tool::return_from_json(json::parse(c.text), error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // As de91-tool reads the text, with the same message.
    tool::JsonDocument doc;
    std::string read_error;
    // Reading the text must succeed, as the fault lies in the return and not in the JSON. The
    // refusal has to come from the import that follows.
    ASSERT_TRUE(tool::parse_json(c.text, doc, read_error)) << read_error;
    EXPECT_EQ(doc.library(), nullptr);
    EXPECT_FALSE(tool::return_from_json(doc, read_error));
    // The two messages are compared whole, so a difference outside the part in c.message is caught
    // as well.
    EXPECT_EQ(read_error, error);
  }
}

// A form that may have several copies is added only while the work drive has room for one more
// written out, and a form of one copy whatever its room; the same for each copy of the return.
TEST(ReturnJson, CopiesAreAddedOnlyWithRoomOnTheWorkDrive) {
  test::ShippedForms shipped;
  const std::string two_lists = R"({"forms": [
      {"form": "MA1"},
      {"form": "LIST", "parent": {"form": "MA1", "line": "line10"}},
      {"form": "MAE1"},
      {"form": "LIST", "parent": {"form": "MAE1", "line": "line1a"}}]})";
  const std::string one_copy_forms = R"({"forms": [{"form": "MA1"}, {"form": "MAE1"}]})";
  struct Case {
    const char* free_bytes;
    const std::string& text;
    const char* message;  // null: taken
  };
  const char* const kShort = "forms[1] (LIST): not enough temporary work space for another copy";
  // The limit lies between 19999 and 20000 bytes. At 20000 both lists are taken, so the room asked
  // for is that of one more copy and not the sum of the copies. When there is too little, the
  // refusal names forms[1], the first list met.
  const Case cases[] = {
      {"0", two_lists, kShort},
      {"19999", two_lists, kShort},
      {"20000", two_lists, nullptr},
      {"500000", two_lists, nullptr},
      {"0", one_copy_forms, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.free_bytes) + " free: " + c.text);
    // The setting lasts for one turn of the loop, so both imports in it see the same room and the
    // next case starts with its own.
    test::ScopedEnv room("DE91_FREE_C", c.free_bytes);
    std::string error;
    tool::JsonDocument doc;
    ASSERT_TRUE(tool::parse_json(c.text, doc, error)) << error;
    EXPECT_EQ(tool::return_from_json(doc, error), c.message == nullptr) << error;
    if (c.message != nullptr) {
      EXPECT_EQ(error, c.message);
    }
    // Again as the library reads the text, right after the return before, as de91-tool reads
    // one return after another.
    EXPECT_EQ(tool::return_from_json(json::parse(c.text), error), c.message == nullptr) << error;
    if (c.message != nullptr) {
      EXPECT_EQ(error, c.message);
    }
  }
}

TEST(ReturnJson, TheWholeDollarSettingIsYOrN) {
  struct Case {
    const char* text;
    char setting;  // 0: refused
  };
  // A missing key gives N, and so does a document that is not an object, as the last case shows. A
  // key that is there must hold exactly one of the two capital letters: a small letter, a longer
  // text, true and null are refused.
  const Case cases[] = {
      {R"({"forms": []})", 'N'},
      {R"({"whole_dol": "Y"})", 'Y'},
      {R"({"whole_dol": "N"})", 'N'},
      {R"({"whole_dol": "y"})", 0},
      {R"({"whole_dol": "YN"})", 0},
      {R"({"whole_dol": true})", 0},
      {R"({"whole_dol": null})", 0},
      {R"([{"whole_dol": "Y"}])", 'N'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The question mark is neither setting, so a call that reports success without storing one
    // fails the comparison below.
    char library = '?', read = '?';
    std::string error, read_error;
    EXPECT_EQ(tool::whole_dollars_of(json::parse(c.text), library, error), c.setting != 0);
    tool::JsonDocument doc;
    ASSERT_TRUE(tool::parse_json(c.text, doc, read_error)) << read_error;
    EXPECT_EQ(tool::whole_dollars_of(doc, read, read_error), c.setting != 0);
    // The errors are compared for accepted texts as well as refused ones, so neither way of
    // reading may leave a message that the other does not.
    EXPECT_EQ(read_error, error);
    if (c.setting != 0) {
      EXPECT_EQ(library, c.setting);
      EXPECT_EQ(read, c.setting);
    }
  }
}

// The caller hands in the layouts so that walks over one return share what an earlier walk learnt
// of its forms, as passes of the calculation do. The result is a string of bytes meant for
// comparing, and it may hold zeros.
std::string packing(tool::FormLayouts& layouts) {
  std::string out, error;
  EXPECT_TRUE(tool::return_values(out, layouts, error)) << error;
  return out;
}

tool::ReturnState state(tool::FormLayouts& layouts) {
  tool::ReturnState s;
  std::string error;
  EXPECT_TRUE(s.take(layouts, error)) << error;
  return s;
}

// The change check between passes compares states, and must find a change exactly where the
// packing of the values does, so that the number of passes stays what the packing gives.
TEST(ReturnJson, StatesDifferExactlyWhenThePackingsDo) {
  test::ShippedForms shipped;
  struct Case {
    const char* change;
    void (*apply)();
    bool packing_changes;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"a blank after a text made its terminator", [] { fMA1.yname[4] = '\0'; }, false},
      {"bytes after a terminator", [] { std::memcpy(fMA1.yname + 4, "\0XY", 3); }, false},
      {"a one-character field's blank made NUL", [] { fMA1.line27you = '\0'; }, false},
      {"a link bit of a flag byte", [] { pMA1[ma1_field("line2")] ^= 0x01; }, false},
      {"an amount", [] { fMA1.line2 += 1; }, true},
      {"a result", [] { fMA1.owe += 1; }, true},
      {"a text", [] { fMA1.yname[1] = 'Q'; }, true},
      {"a text's blank made a letter", [] { fMA1.yname[4] = 'S'; }, true},
      {"a one-character field", [] { fMA1.line27you = 'X'; }, true},
      {"an override mark", [] { pMA1[ma1_field("line3")] |= 0x80; }, true},
      {"an override mark taken off", [] { pMA1[ma1_field("line17")] &= 0x7F; }, true},
      {"the list's amount, its values in front", [] { u.fLIST.lamt[1] += 1; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    std::string error;
    // Imported anew for each case, because the change before it was made directly in the values in
    // memory.
    ASSERT_TRUE(tool::return_from_json(json::parse(R"({"forms": [
        {"form": "MA1", "fields": {"yname": "JOHN", "filstat": "1", "line2": "100.00",
                                   "line27you": " "},
         "overrides": ["line17"]},
        {"form": "LIST", "parent": {"form": "MA1", "line": "line10"},
         "fields": {"lbuffer[0]": "PRIZE", "lamt[0]": "1.00"}}]})"),
                                       error))
        << error;
    tool::FormLayouts layouts;
    const tool::ReturnState before = state(layouts);
    const std::string packed_before = packing(layouts);
    c.apply();
    const std::string packed_after = packing(layouts);
    const tool::ReturnState after = state(layouts);
    // The packing is first held against the table, then the states against what the packing really
    // did, so the second check does not rest on the table being right.
    EXPECT_EQ(packed_after != packed_before, c.packing_changes);
    EXPECT_EQ(after.same_as(before, layouts), packed_after == packed_before);
  }
}

// A joint Form 1-NR whose limited-income credit reads the tax of the pass before: its no-tax
// worksheet comes, goes and comes back, so it settles only on the third pass.
TEST(ReturnJson, PassesCountedByStatesAreThePackingsCount) {
  test::ShippedForms shipped;
  const json doc = json::parse(R"({"forms": [
      {"form": "MA1NR", "fields": {"state": "ct", "filstat": "2", "line4": "3000.00",
       "line11a": "300.00", "line13a": 1500000, "line13b": 500000, "line13f1": "2000.00",
       "line14e": "6000.00", "line18childsname": "KIM", "line27dep": 1, "line30ayou": "X",
       "line30aspouse": "X", "line50": "200.00", "line58b": "10.00"}},
      {"form": "MAENR2", "fields": {"line1": "6000.00", "line4": "1500.00", "line5": "500.00"}},
      {"form": "MAENR3", "fields": {"line1": "1000.00", "line2": "200.00", "line4": "100.00",
                                    "line6": "2000.00"}},
      {"form": "MAEBED", "fields": {"linea": "2000.00", "lineb": "200.00", "linec": "100.00",
                                    "lineg1": "500.00"}},
      {"form": "MARDNR", "fields": {"line1nobox": "X"}}]})");
  std::string error;
  ASSERT_TRUE(tool::return_from_json(doc, error)) << error;
  tool::FormLayouts layouts;
  int by_packing = 0;
  std::string before = packing(layouts);
  // Compares each pass with the one before it and stops at the first that changes nothing. A
  // result of 3 means that passes 1 and 2 changed values and pass 3 gave back those of pass 2. If
  // ten passes do not settle, by_packing stays 0.
  for (int pass = 1; pass <= 10 && by_packing == 0; ++pass) {
    calc_all();
    std::string after = packing(layouts);
    if (after == before) by_packing = pass;
    before.swap(after);
  }
  EXPECT_EQ(by_packing, 3);
  // Imported again so that recalculate starts from the same entries as the loop did, and not from
  // values already settled, which would need fewer passes.
  ASSERT_TRUE(tool::return_from_json(doc, error)) << error;
  EXPECT_EQ(tool::recalculate(10, false, error), by_packing) << error;
}

// A stored text is written up to its terminator without its trailing blanks, whatever its
// length and wherever its last letter falls in its width.
TEST(ReturnJson, WrittenTextsEndAtTheirLastNonBlank) {
  test::ShippedForms shipped;
  struct Case {
    const char* stored;  // the field's 20 bytes, a terminator in it or after it
    const char* written;
  };
  // Blanks in front and between letters stay, and only those after the last letter go. The last
  // case is cut at its zero byte to "AB " and then loses the blank. Its literal has 19 characters,
  // and the literal's own terminator makes the 20th byte copied.
  const Case cases[] = {
      {"                    ", ""},
      {"A                   ", "A"},
      {" A                  ", " A"},
      {"AB  CD              ", "AB  CD"},
      {"ABCDEFG             ", "ABCDEFG"},
      {"ABCDEFGH            ", "ABCDEFGH"},
      {"       X            ", "       X"},
      {"        X           ", "        X"},
      {"A        B          ", "A        B"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"                   T", "                   T"},
      {"AB \0CDEFGHIJKLMNOPQ", "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    std::string error;
    ASSERT_TRUE(tool::return_from_json(json::parse(R"({"forms": [{"form": "MA1"}]})"), error));
    // Puts the bytes straight into the field, so that the writer is tested on them without the
    // import having padded or checked them first.
    std::memcpy(fMA1.lname, c.stored, 20);
    std::string text;
    ASSERT_TRUE(tool::write_return_json(text, {}, error)) << error;
    EXPECT_EQ(json::parse(text)["forms"][0]["fields"]["lname"], c.written);
  }
}

// The computation empties a line's text by a zero byte in its first place (Form 1 line 16's name
// when line 15 holds an amount): the byte and what stays behind it go through JSON unchanged.
TEST(ReturnJson, ATextBeginningWithAZeroByteKeepsItThroughExportAndImport) {
  test::ShippedForms shipped;
  struct Case {
    std::string stored;  // the field's 20 bytes
    std::string written;
    std::string imported;  // the 20 bytes importing what was written gives
  };
  // Built by count because a literal holding only a zero byte would be taken as an empty text.
  const std::string z(1, '\0');
  // The zero in the first place belongs to the text, but the next zero ends it. So zero, AB, zero
  // and 16 letters are written as zero and AB, and the import fills up with 17 blanks to 20 bytes.
  // Byte 0x81 is the CP437 letter written as U+00FC.
  const Case cases[] = {
      {z + "OHN SMITH          ", z + "OHN SMITH", z + "OHN SMITH          "},
      {z + "BCDEFGHIJKLMNOPQRST", z + "BCDEFGHIJKLMNOPQRST", z + "BCDEFGHIJKLMNOPQRST"},
      {z + std::string(19, ' '), z, z + std::string(19, ' ')},
      {z + "AB" + z + "CDEFGHIJKLMNOPQR", z + "AB", z + "AB" + std::string(17, ' ')},
      {z + "\x81" + std::string(18, ' '), z + "\u00fc", z + "\x81" + std::string(18, ' ')},
  };
  for (const Case& c : cases) {
    // Dumped as JSON so that the zero byte appears as an escape in the trace.
    SCOPED_TRACE(testing::Message() << json(c.written).dump());
    std::string error;
    ASSERT_TRUE(tool::return_from_json(json::parse(R"({"forms": [{"form": "MA1"}]})"), error));
    ASSERT_EQ(c.stored.size(), 20u);
    std::memcpy(fMA1.line16childsname, c.stored.data(), 20);
    std::string text;
    ASSERT_TRUE(tool::write_return_json(text, {}, error)) << error;
    const json written = json::parse(text);
    EXPECT_EQ(written["forms"][0]["fields"]["line16childsname"], c.written);
    json document;
    ASSERT_TRUE(tool::return_to_json(document, error)) << error;
    EXPECT_EQ(document["forms"][0]["fields"]["line16childsname"], c.written);
    std::string packed;
    // Packed before the import replaces the values, to be compared with the packing after it. The
    // bytes behind a second zero are lost on the way, as in the fourth case, and the two packings
    // must be equal all the same.
    ASSERT_TRUE(tool::return_values(packed, error)) << error;

    ASSERT_TRUE(tool::return_from_json(written, error)) << error;
    // Takes all 20 bytes by length, since the field begins with a zero.
    EXPECT_EQ(std::string(fMA1.line16childsname, 20), c.imported);
    std::string again;
    ASSERT_TRUE(tool::return_values(again, error)) << error;
    EXPECT_EQ(again, packed) << "the packing tells the same values apart as the JSON does";
  }
}

TEST(ReturnJson, AmountTextsHaveExactlyTwoDecimals) {
  struct Case {
    const char* text;
    bool ok;
    int32_t hundredths;
  };
  // The range is the same on both sides: 2147483647 hundredths is taken with either sign, while
  // -21474836.48 is refused although an int32_t could hold it. The slash and the colon stand just
  // before 0 and just after 9 in ASCII, so they catch a digit test that is off by one at either
  // end.
  const Case cases[] = {{"12.50", true, 1250},
                        {"-0.05", true, -5},
                        {"0.00", true, 0},
                        {"21474836.47", true, INT32_MAX},
                        {"-21474836.47", true, -INT32_MAX},
                        {"-21474836.48", false, 0},
                        {"21474836.48", false, 0},
                        {"99999999999999999999.99", false, 0},
                        {"12.5", false, 0},
                        {"12.505", false, 0},
                        {"1,000.00", false, 0},
                        {".50", false, 0},
                        {"+1.00", false, 0},
                        {"9999999.99", true, 999999999},
                        {"-9999999.99", true, -999999999},
                        {"10000000.00", true, 1000000000},
                        {"1/.00", false, 0},
                        {"1:.00", false, 0},
                        {"12.0:", false, 0},
                        {"12./0", false, 0},
                        {"-1a23456.00", false, 0},
                        {"", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t v = 0;
    EXPECT_EQ(tool::parse_amount(c.text, v), c.ok);
    // A refused text has no value to compare, and nothing is asked of what v holds then.
    if (!c.ok) continue;
    EXPECT_EQ(v, c.hundredths);
    // Writing the value must give the same text back, so there is one accepted form for each
    // amount. For -5 the sign has to survive a whole part of zero, giving -0.05.
    EXPECT_EQ(tool::amount_text(v), c.text);
  }
}

}  // namespace
}  // namespace de91
