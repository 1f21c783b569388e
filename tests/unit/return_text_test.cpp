// The JSON text of a return written straight from its values, against the document the JSON
// library builds and dumps, and the packing of its values that tells one pass from the next.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/forms.h"
#include "support/shipped_forms.h"
#include "tool/return_json.h"

namespace de91 {
namespace {

using tool::json;

void import(const std::string& text) {
  std::string error;
  ASSERT_TRUE(tool::return_from_json(json::parse(text), error)) << error;
}

// What the JSON library makes of the same return and tail.
std::string dumped(const tool::JsonTail& tail) {
  json doc;
  std::string error;
  EXPECT_TRUE(tool::return_to_json(doc, error)) << error;
  if (tail.whole_dol) doc["whole_dol"] = "Y";
  if (tail.results) doc["results"] = tool::results_json();
  if (tail.passes >= 0) doc["passes"] = tail.passes;
  return doc.dump(2, ' ', false, json::error_handler_t::replace);
}

std::string packed() {
  std::string out, error;
  EXPECT_TRUE(tool::return_values(out, error)) << error;
  return out;
}

TEST(ReturnText, IsTheLibrarysDumpByteForByte) {
  test::ShippedForms shipped;
  const char* returns[] = {
      // Escapes, CP437 letters, blanks kept inside a text, an override and an itemised list.
      R"({"description": "Q\"B\\S é½",
          "forms": [
            {"form": "MA1", "fields": {"yname": "A \"Q\" \\ é", "lname": "  LEAD  TRAIL",
                                       "filstat": "1", "line2": "-1000.05", "line26dep": 3,
                                       "line27you": "X", "line17": "5.00"},
             "overrides": ["line17"]},
            {"form": "LIST", "parent": {"form": "MA1", "line": "line10"},
             "fields": {"ldesc": "x\\y", "lbuffer[0]": "ÿ ☺ ░", "lamt[0]": "-0.05"}}]})",
      // A schedule on two lines with a list of its own, and a second list.
      R"({"forms": [
            {"form": "MA1", "fields": {"line2": "30000.00"}},
            {"form": "MABD", "parent": {"form": "MA1", "line": "line34", "line2": "line35"},
             "fields": {"bline1": "1500.00"}},
            {"form": "LIST", "parent": {"form": "MABD", "line": "bline1"},
             "fields": {"lamt[0]": "1500.00"}},
            {"form": "LIST", "copy": 2, "parent": {"form": "MA1", "line": "line3"}}]})",
      // Form 1-NR and its own schedule.
      R"({"forms": [{"form": "MA1NR", "fields": {"yname": "ANNE", "line2": "12000.00"}},
                    {"form": "MAENR1", "fields": {"line2text1": "Rental", "line1": "800.00"}}]})",
  };
  const tool::JsonTail tails[] = {{}, {true, true, 3}, {false, true, 10}};
  for (const char* text : returns) {
    SCOPED_TRACE(text);
    import(text);
    for (const tool::JsonTail& tail : tails) {
      SCOPED_TRACE(testing::Message() << "whole_dol " << tail.whole_dol << " results "
                                      << tail.results << " passes " << tail.passes);
      std::string written;
      std::string error;
      ASSERT_TRUE(tool::write_return_json(written, tail, error)) << error;
      EXPECT_EQ(written, dumped(tail));
    }
  }
}

// The text on one line, as calc writes each of several returns.
std::string written_on_one_line(const tool::JsonTail& tail) {
  char* data = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&data, &size);
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return {};
  tool::FormLayouts layouts;
  std::string error;
  EXPECT_TRUE(tool::write_return_json(f, tail, layouts, error, true)) << error;
  std::fclose(f);
  std::string text(data, size);
  std::free(data);
  return text;
}

// Stored bytes of every kind, in a text, a one-character field and an amount, written straight
// from the values, read as the library's dump of the same return, indented and on one line.
TEST(ReturnText, EveryKindOfStoredValueIsTheLibrarysDump) {
  test::ShippedForms shipped;
  struct Case {
    std::string lname;  // up to its 20 bytes, blanks after
    char box;           // line27you
    int32_t line2;
  };
  const std::string z(1, '\0');
  const Case cases[] = {
      {"PLAIN NAME", 'X', 1},
      {"", ' ', 5},
      {"Q\"UOTE", '"', -5},
      {"BACK\\SLASH", '\\', 9},
      {"TAB\tLINE\nEND", '\t', 10},
      {"\x01\x1f CONTROL", '\x01', 99},
      {"DEL\x7f", '\x7f', 100},
      {"\x81\x9a\xb0\xdb\xff", '\xb0', -100},
      {z + "AFTER A ZERO", z[0], 999},
      {z + "\x81 \"Q\"", 'A', 1000},
      {"~ !#$%&'()*+,-./09:;", '~', 99999},
      {"<=>?@AZ[]^_`az{|}", '{', 10000},
      {"TRAILING    ", '}', 100000},
      {"    LEADING", ' ', 123456789},
      {"ABCDEFGHIJKLMNOPQRST", 'Y', INT32_MAX},
      {"MIN", 'N', INT32_MIN},
      {"MIN PLUS ONE", 'N', -INT32_MAX},
  };
  const tool::JsonTail tail{false, true, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lname) + " " + testing::PrintToString(c.box) + " " +
                 std::to_string(c.line2));
    import(R"({"forms": [{"form": "MA1", "fields": {"filstat": "1"}}]})");
    ASSERT_LE(c.lname.size(), sizeof fMA1.lname - 1);
    std::memset(fMA1.lname, ' ', sizeof fMA1.lname - 1);
    std::memcpy(fMA1.lname, c.lname.data(), c.lname.size());
    fMA1.line27you = c.box;
    fMA1.line2 = c.line2;
    std::string written, error;
    ASSERT_TRUE(tool::write_return_json(written, tail, error)) << error;
    EXPECT_EQ(written, dumped(tail));
    EXPECT_EQ(written_on_one_line(tail), json::parse(written).dump(-1, ' ', false) + "\n");
  }
}

// Walks that read the values through layouts learnt by an earlier walk, with two copies of a
// list taking turns in memory, see what walks bringing every screen in see.
TEST(ReturnText, LearntLayoutsReadWhatTheScreensGive) {
  test::ShippedForms shipped;
  import(R"({"description": "LAYOUTS",
      "forms": [
        {"form": "MA1", "fields": {"yname": "ANN ÿ", "filstat": "2", "line2": "30000.00",
                                   "line26dep": 2, "line17": "5.00"},
         "overrides": ["line17"]},
        {"form": "MABD", "parent": {"form": "MA1", "line": "line34", "line2": "line35"},
         "fields": {"bline1": "1500.00"}},
        {"form": "LIST", "parent": {"form": "MABD", "line": "bline1"},
         "fields": {"ldesc": "FIRST", "lamt[0]": "1500.00"}},
        {"form": "LIST", "copy": 2, "parent": {"form": "MA1", "line": "line3"},
         "fields": {"ldesc": "SECOND", "lbuffer[1]": "☺ x", "lamt[1]": "-2.50"}}]})");
  const tool::JsonTail tail{true, true, 2};
  const std::string fresh_text = [&] {
    std::string out, error;
    EXPECT_TRUE(tool::write_return_json(out, tail, error)) << error;
    return out;
  }();
  const std::string fresh_packing = packed();
  ASSERT_EQ(fresh_text, dumped(tail));
  tool::FormLayouts layouts;
  for (int walk = 1; walk <= 2; ++walk) {
    SCOPED_TRACE(testing::Message() << "walk " << walk);
    std::string packing, text, error;
    ASSERT_TRUE(tool::return_values(packing, layouts, error)) << error;
    EXPECT_EQ(packing, fresh_packing);
    ASSERT_TRUE(tool::write_return_json(text, tail, layouts, error)) << error;
    EXPECT_EQ(text, fresh_text);
  }
}

TEST(ReturnText, PackingChangesExactlyWhenTheDocumentDoes) {
  test::ShippedForms shipped;
  struct Case {
    const char* change;
    void (*apply)();
    bool document_changes;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"an amount", [] { fMA1.line2 += 1; }, true},
      {"a result", [] { fMA1.tottax += 1; }, true},
      // A text ends at its terminator, and its trailing blanks are not part of it.
      {"bytes after the terminator", [] { std::memcpy(fMA1.yname + 4, "\0XY", 3); }, false},
      {"blanks before the terminator", [] { std::memcpy(fMA1.yname + 4, "   \0", 4); }, false},
      {"a text", [] { fMA1.yname[0] = 'Z'; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    import(R"({"forms": [
        {"form": "MA1", "fields": {"yname": "JOHN", "filstat": "1", "line2": "100.00"}},
        {"form": "LIST", "parent": {"form": "MA1", "line": "line10"},
         "fields": {"lbuffer[0]": "PRIZE", "lamt[0]": "1.00"}}]})");
    std::string before = packed();
    std::string doc_before = dumped({false, true, -1});
    c.apply();
    EXPECT_EQ(packed() != before, c.document_changes);
    EXPECT_EQ(dumped({false, true, -1}) != doc_before, c.document_changes);
  }
}

}  // namespace
}  // namespace de91
