#include "tool/json_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace de91 {
namespace {

TEST(JsonInput, AnObjectHoldingAKeyTwiceIsRefusedNamingTheKeyAndWhereItIs) {
  struct Case {
    const char* text;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"a": 1, "b": 2})", ""},
      {R"({"a": {"x": 1}, "b": {"x": 2}})", ""},
      {R"([{"x": 1}, {"x": 2}])", ""},
      {R"({"a": 1, "a": 1})", R"(key "a" appears twice)"},
      {R"({"a": {"x": 1, "y": [1, 2], "x": 2}})", R"(key "x" appears twice in a)"},
      {R"({"forms": [{"form": "MA1"}, {"fields": {"lamt[0]": "1.00", "lamt[0]": "2.00"}}]})",
       R"(key "lamt[0]" appears twice in forms[1].fields)"},
      {R"({"f": [[1, {"k": 0}], [2, 3, {"k": 1, "k": 2}]]})", R"(key "k" appears twice in f[1][2])"},
      {R"({"a": 1, "b": {"a": 2}, "b": 3})", R"(key "b" appears twice)"},
      {R"({"a": 1,)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tool::json doc;
    std::string error;
    const bool expected = *c.error == '\0';
    EXPECT_EQ(tool::parse_json(c.text, doc, error), expected) << error;
    if (expected) {
      EXPECT_EQ(doc, tool::json::parse(c.text));
    } else {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

// The document as the library's values, to compare with what the library parses.
tool::json as_json(const tool::JsonDocument::Value& v) {
  using Kind = tool::JsonDocument::Kind;
  switch (v.kind()) {
    case Kind::no: return false;
    case Kind::yes: return true;
    case Kind::integer: return v.integer();
    case Kind::whole: return v.whole();
    case Kind::real: return v.real();
    case Kind::text:
    case Kind::key: return std::string(v.text());
    case Kind::array: {
      tool::json a = tool::json::array();
      v.each_element([&](size_t, const tool::JsonDocument::Value& e) {
        a.push_back(as_json(e));
        return true;
      });
      return a;
    }
    case Kind::object: {
      tool::json o = tool::json::object();
      v.each_member([&](std::string_view key, const tool::JsonDocument::Value& m) {
        o[std::string(key)] = as_json(m);
        return true;
      });
      return o;
    }
    case Kind::null: break;
  }
  return nullptr;
}

// Equal values of the same types throughout (an unsigned number is not a signed one).
bool same(const tool::json& a, const tool::json& b) {
  if (a.type() != b.type() || a != b) return false;
  if (a.is_array() || a.is_object()) {
    auto i = a.begin(), j = b.begin();
    for (; i != a.end(); ++i, ++j) {
      if (a.is_object() && i.key() != j.key()) return false;
      if (!same(*i, *j)) return false;
    }
  }
  return true;
}

// An object of `count` keys "k0", "k1", ..., then the keys of `more`, each with the value 0.
std::string object_of(int count, const std::vector<std::string>& more) {
  std::string text = "{";
  for (int k = 0; k < count; ++k) text += "\"k" + std::to_string(k) + "\": 0, ";
  for (const std::string& key : more) text += "\"" + key + "\": 0, ";
  text += "\"end\": 0}";
  return text;
}

TEST(JsonInput, AKeyTwiceIsFoundInObjectsOfEverySize) {
  struct Case {
    std::string text;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {object_of(40, {}), ""},
      {object_of(15, {"k0"}), R"(key "k0" appears twice)"},
      {object_of(16, {"k15"}), R"(key "k15" appears twice)"},
      {object_of(20, {"k3"}), R"(key "k3" appears twice)"},
      {object_of(20, {"k19"}), R"(key "k19" appears twice)"},
      {object_of(300, {"k150", "k7"}), R"(key "k150" appears twice)"},
      {"[" + object_of(30, {}) + ", " + object_of(30, {"k29"}) + "]",
       R"(key "k29" appears twice in [1])"},
      {R"({"": 1, "": 2})", R"(key "" appears twice)"},
      {R"({"a": {"": 1}, "": {"": 2}})", ""},
      {R"({"ab": 1, "cb": 2, "ba": 3})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tool::json doc;
    tool::JsonDocument read;
    std::string error, read_error;
    EXPECT_EQ(tool::parse_json(c.text, doc, error), c.error.empty());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(tool::parse_json(c.text, read, read_error), c.error.empty());
    EXPECT_EQ(read_error, c.error);
  }
}

TEST(JsonInput, TheReaderTakesWhatTheLibraryTakesAsTheSameValuesAndLeavesTheRestToIt) {
  struct Case {
    std::string text;
    bool by_library;  // the reader leaves the text to the library
  };
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const Case cases[] = {
      {R"({"a": "\u00e9\u20AC\ud83d\ude00", "b": "é€😀"})", false},
      {R"("\u0000x")", false},
      {R"("\/\b\f\n\r\t\"\\")", false},
      {R"("\ud800")", false},
      {R"("\udc00")", false},
      {R"("\ud800\u0041")", false},
      {R"("\x")", false},
      {R"("\u12G4")", false},
      {"\"\xC0\x80\"", false},
      {"\"\xC2\x80\xDF\xBF\"", false},
      {"\"\xED\xA0\x80\"", false},
      {"\"\xED\x9F\xBF\"", false},
      {"\"\xE0\x9F\xBF\"", false},
      {"\"\xE0\xA0\x80\"", false},
      {"\"\xF0\x8F\xBF\xBF\"", false},
      {"\"\xF0\x90\x80\x80\"", false},
      {"\"\xF4\x8F\xBF\xBF\"", false},
      {"\"\xF4\x90\x80\x80\"", false},
      {"\"\xF5\x80\x80\x80\"", false},
      {"\"\x80\"", false},
      {"\"\xE0\xA0\"", false},
      {"\"a\tb\"", false},
      {"\"a\x7F\"", false},
      {"\"abc", false},
      {"[0, -0, 7, -7, 1.5, -1.5e3, 1E-2, 2e+2, 0.0]", false},
      {"[18446744073709551615, 18446744073709551616, -9223372036854775808]", false},
      {"[-9223372036854775809, 123456789012345678901234567890]", false},
      {"01", false},
      {"1.", false},
      {".5", false},
      {"-", false},
      {"1e", false},
      {"1e+", false},
      {"+1", false},
      {"1e400", false},
      {"[-1e400]", false},
      {"[true, false, null]", false},
      {"tru", false},
      {"nul", false},
      {"True", false},
      {"[]", false},
      {"{}", false},
      {" \t\r\n[ 1 , { } , [ ] ]\n ", false},
      {"[1,]", false},
      {R"({"a": 1,})", false},
      {R"({"a" 1})", false},
      {R"({1: 2})", false},
      {"[1 2]", false},
      {"[", false},
      {"", false},
      {"   ", false},
      {"[1]x", false},
      {std::string("[1]\0", 4), true},
      {"\xEF\xBB\xBF[1]", true},
      {"\xEF\xBB[1]", false},
      {deep, true},
      {R"({"a": {"b": [{"c": null}, "d"]}, "e": -2})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string expected_error;
    tool::json expected;
    try {
      expected = tool::json::parse(c.text);
    } catch (const tool::json::exception& e) {
      expected_error = std::string("not valid JSON: ") + e.what();
    }
    tool::json doc;
    std::string error;
    EXPECT_EQ(tool::parse_json(c.text, doc, error), expected_error.empty());
    EXPECT_EQ(error, expected_error);
    tool::JsonDocument read;
    std::string read_error;
    EXPECT_EQ(tool::parse_json(c.text, read, read_error), expected_error.empty());
    EXPECT_EQ(read_error, expected_error);
    if (!expected_error.empty()) continue;
    EXPECT_TRUE(same(doc, expected)) << doc.dump();
    EXPECT_EQ(read.library() != nullptr, c.by_library);
    EXPECT_TRUE(same(read.library() ? *read.library() : as_json(read.root()), expected));
  }
}

TEST(JsonInput, AReturnIsReadFromItsFile) {
  tool::JsonDocument doc;
  std::string error;
  EXPECT_FALSE(tool::read_json_file("/nonexistent/return.json", doc, error));
  EXPECT_EQ(error, "cannot read the file: No such file or directory");
  EXPECT_FALSE(tool::read_json_file("/", doc, error));
  EXPECT_EQ(error, "cannot read the file: Is a directory");
}

}  // namespace
}  // namespace de91
