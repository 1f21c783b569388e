/*
 * Checks that a JSON text gives the same outcome whether it is parsed into the library's own value
 * or into the reader's JsonDocument, with tool::json::parse as the measure for values and
 * messages. as_json turns a document back into library values and same compares them type by type;
 * disagreement joins these into one verdict, empty on agreement, for the tests that sweep many
 * generated texts. Repeated keys are the exception: the library accepts them, so their messages
 * are written out in the cases. The last tests read from files and compare with the same text
 * parsed from memory.
 */
#include "tool/json_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_drive.h"

namespace de91 {
namespace {

// The place in a message is built from the keys and zero-based indexes that lead to the object:
// forms[1].fields is the key forms, its second element, then the key fields. A repeat in the
// outermost object has no place, so its message ends at "twice".
TEST(JsonInput, AnObjectHoldingAKeyTwiceIsRefusedNamingTheKeyAndWhereItIs) {
  struct Case {
    const char* text;
    const char* error;  // empty: accepted
  };
  // Keys are counted per object: in the case with "a" both outside and inside "b", the inner "a"
  // repeats nothing, and only the second "b" is an error.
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
    // The first character is tested because c.error is a pointer; comparing it with "" would
    // compare addresses.
    const bool expected = *c.error == '\0';
    EXPECT_EQ(tool::parse_json(c.text, doc, error), expected) << error;
    if (expected) {
      EXPECT_EQ(doc, tool::json::parse(c.text));
    } else {
      // rfind with position 0 is a prefix test: it can match only at the start. The invalid text
      // needs it, since its case gives only "not valid JSON" and the library's own explanation
      // follows that.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

// The document as the library's values, to compare with what the library parses.
tool::json as_json(const tool::JsonDocument::Value& v) {
  using Kind = tool::JsonDocument::Kind;
  // Arrays and objects call as_json again for their elements, so the whole tree is copied. The two
  // integer kinds stay apart on purpose: the C++ type returned decides which number type the
  // library stores, and same tells those types apart.
  switch (v.kind()) {
    case Kind::no: return false;
    case Kind::yes: return true;
    case Kind::integer: return v.integer();
    case Kind::whole: return v.whole();
    case Kind::real: return v.real();
    case Kind::text:
    case Kind::key: return std::string(v.text());
    case Kind::array: {
      // Made an array at once: a default value is null and would stay null when there is no
      // element to push, so [] would compare as null.
      tool::json a = tool::json::array();
      v.each_element([&](size_t, const tool::JsonDocument::Value& e) {
        a.push_back(as_json(e));
        return true;
      });
      return a;
    }
    case Kind::object: {
      // Made an object at once for the same reason, so that {} does not come out as null.
      tool::json o = tool::json::object();
      v.each_member([&](std::string_view key, const tool::JsonDocument::Value& m) {
        o[std::string(key)] = as_json(m);
        return true;
      });
      return o;
    }
    // Null leaves the switch for the return at the end, which turns nullptr into the library's
    // null.
    case Kind::null: break;
  }
  return nullptr;
}

// Equal values of the same types throughout (an unsigned number is not a signed one).
bool same(const tool::json& a, const tool::json& b) {
  // The types are compared first because the library's own comparison treats numbers of different
  // types as equal: 1 equals 1.0 there, and a signed 1 an unsigned one. It does so inside
  // containers too, which is why equal arrays and objects are still walked below.
  if (a.type() != b.type() || a != b) return false;
  if (a.is_array() || a.is_object()) {
    auto i = a.begin(), j = b.begin();
    // Only a's end is tested; the comparison above has already shown that both hold the same
    // number of elements.
    for (; i != a.end(); ++i, ++j) {
      // key() throws on an array's iterator, so is_object() has to come first.
      if (a.is_object() && i.key() != j.key()) return false;
      if (!same(*i, *j)) return false;
    }
  }
  return true;
}

// An object of `count` keys "k0", "k1", ..., then the keys of `more`, each with the value 0.
std::string object_of(int count, const std::vector<std::string>& more) {
  // A comma follows each key but "end", which closes the list, so the text is valid even with no
  // other key. object_of(2, {"a"}) gives {"k0": 0, "k1": 0, "a": 0, "end": 0}. Keys are inserted
  // unescaped, so one holding a quote or backslash would change the text.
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
  // The counts place the repeat around sizes of sixteen and sixty-four: object_of(15, {"k0"})
  // repeats k0 as the 16th key, object_of(16, {"k15"}) repeats k15 as the 17th, and object_of(64,
  // {"k63"}) repeats k63 as the 65th. Where two keys repeat, the one whose second appearance comes
  // first is named: k150, not k7. substr(1) drops the opening brace so that generated members can
  // follow a start written by hand.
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
      // The first key past the few an object's earlier keys are searched among, and keys as
      // many as its marks and more.
      {object_of(16, {"k0"}), R"(key "k0" appears twice)"},
      {object_of(17, {"k16"}), R"(key "k16" appears twice)"},
      {object_of(64, {"k63"}), R"(key "k63" appears twice)"},
      {object_of(65, {"k0"}), R"(key "k0" appears twice)"},
      {object_of(100, {"end"}), R"(key "end" appears twice)"},
      // A key twice among the first few is the one named, though more keys and another key twice
      // follow it.
      {"{\"a\": 1, \"a\": 2, " + object_of(40, {"k3"}).substr(1), R"(key "a" appears twice)"},
      {"{\"k9\": 1, " + object_of(40, {"k30"}).substr(1), R"(key "k9" appears twice)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tool::json doc;
    tool::JsonDocument read;
    std::string error, read_error;
    // Both forms of parse_json must give the same verdict and the same message, and the message
    // must be empty on success.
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
  // 200 levels lie well past the 128 that the nesting test below shows the reader taking, so this
  // valid text goes to the library.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Raw strings hand their escapes to the parser as written, while ordinary literals such as
  // "\xC0\x80" put the bytes themselves in the text. The integers sit at the 64-bit limits:
  // 18446744073709551615 is the largest unsigned one and -9223372036854775808 the smallest signed
  // one, and the library reads one step beyond either as a real. The text with a NUL gives its
  // length, as it would otherwise end before that byte. by_library counts only for texts that are
  // accepted.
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
    // The base exception is caught because the library throws different classes: parse_error for
    // bad syntax, out_of_range for a number such as 1e400.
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
    // A refused text has no values to compare, so only its verdict and message are checked.
    if (!expected_error.empty()) continue;
    EXPECT_TRUE(same(doc, expected)) << doc.dump();
    EXPECT_EQ(read.library() != nullptr, c.by_library);
    // A document left to the library is compared through library(), one the reader read itself
    // through root(), rebuilt by as_json.
    EXPECT_TRUE(same(read.library() ? *read.library() : as_json(read.root()), expected));
  }
}

// What the library makes of a text ("" when it takes it, else its message), and whether the
// reader's document differs: its message, whether the reader left the text to the library, or
// the values it read. Empty when the two agree.
std::string disagreement(const std::string& text, bool by_library) {
  std::string expected_error;
  tool::json expected;
  try {
    expected = tool::json::parse(text);
  } catch (const tool::json::exception& e) {
    expected_error = std::string("not valid JSON: ") + e.what();
  }
  tool::JsonDocument read;
  std::string error;
  const bool taken = tool::parse_json(text, read, error);
  // The whole message must match, with the position and wording the library reports, not only the
  // verdict.
  if (taken != expected_error.empty() || error != expected_error)
    return "the reader says \"" + error + "\", the library \"" + expected_error + "\"";
  // Both refused the text with the same message, so there are no values to compare and by_library
  // is not looked at.
  if (!taken) return "";
  if ((read.library() != nullptr) != by_library)
    return by_library ? "the reader read it" : "the reader left it to the library";
  const tool::json values = read.library() ? *read.library() : as_json(read.root());
  // Uses same rather than the library's comparison, so that a number read as the wrong type counts
  // as a difference.
  if (!same(values, expected)) return "the reader read " + values.dump();
  return "";
}

// The text as the library writes it, so that a failing case shows its bytes.
std::string shown(const std::string& text) {
  return tool::json(text).dump(-1, ' ', true, tool::json::error_handler_t::replace);
}

TEST(JsonInput, ATextIsReadAlikeWhereverItsEscapesAndOtherBytesFall) {
  // Each put among plain bytes at every place of texts up to 40 bytes long, which the reader
  // scans sixteen, eight or one byte at a time, in a text that goes on after it and at the end.
  const std::string inner[] = {"\\\"", "\\\\", "\\n", "\\u00e9", "\\ud83d\\ude00", "\xC3\xA9",
                               "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x01", "\x1F", "\x7F", "\x80",
                               "\xC3", std::string(1, '\0'), "\\x", " ",
                               // Plain bytes beside those the scan for a text's end singles out.
                               "!", "#", "[", "]"};
  // Some entries make the text invalid, such as \x or a lone \xC3; disagreement then expects the
  // library's refusal word for word. The NUL is built with std::string(1, '\0') because the
  // literal "\0" would convert to an empty string.
  for (const std::string& special : inner) {
    // size counts only the plain bytes: size 5 with at 3 gives aaa, the special bytes, then bb.
    // Sizes 0 to 40 make 861 placements for each entry, each tried in two texts.
    for (size_t size = 0; size <= 40; ++size) {
      for (size_t at = 0; at <= size; ++at) {
        const std::string text =
            "\"" + std::string(at, 'a') + special + std::string(size - at, 'b') + "\"";
        for (const std::string& whole : {text, "[" + text + ", \"after it\", 12345678901234]"}) {
          const std::string why = disagreement(whole, false);
          EXPECT_EQ(why, "") << shown(whole);
        }
      }
    }
  }
}

TEST(JsonInput, TheReaderReadsEveryNestingItTakesAndLeavesTheDeeperToTheLibrary) {
  struct Case {
    std::string text;
    bool by_library;
  };
  // The innermost array is empty, so the depth equals the number of opening brackets: arrays(2) is
  // [[]].
  auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // Needs a depth of at least 1 to give an object; objects(2) is {"k": {"k": 1}}, and a depth of 0
  // would leave the bare number.
  auto objects = [](int depth) {
    std::string text;
    for (int k = 0; k < depth; ++k) text += "{\"k\": ";
    return text + "1" + std::string(depth, '}');
  };
  // 128 levels are the most the reader takes itself, and arrays and objects count alike. The flag
  // has no effect for texts that are refused, such as the 300 open brackets ending in "{/",
  // because disagreement returns before it looks at it.
  const Case cases[] = {
      {arrays(128), false},
      {arrays(129), true},
      {objects(128), false},
      {objects(129), true},
      {"[[], {}, [[]], [{}], {\"a\": []}, {\"a\": {}}]", false},
      {" [ [ ] , { } , { \"a\" : [ ] } ] ", false},
      {"\t{\r\n\"a\"\n:\t{ }\r}\n", false},
      {"[1,[2,[3,{}]],4]", false},
      {"{\"a\":[{\"b\":[]},{}],\"c\":{\"d\":{}}}", false},
      {"[{},]", false},
      {"[,1]", false},
      {"{,}", false},
      {"{\"a\":}", false},
      {"{\"a\" 1}", false},
      {"[[]", false},
      {"[]]", false},
      {"{}}", false},
      {"[1]\n\n  ", false},
      {std::string(100, '['), false},
      {std::string(127, '[') + "1", false},
      {std::string(300, '[') + "{/", false},
      {"[1,2,3,4,5,6,7,8,9,[0,[1,[2,[3", false},
      {"{\"a\":[[[[[{\"b\":{\"c\":[1,[2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(disagreement(c.text, c.by_library), "") << c.text;
}

TEST(JsonInput, AnObjectsMembersAreReadAlikeHoweverTheyAreSpacedAndWhereverTheTextEnds) {
  // Members of every kind of value, with no blank, one space and other blanks around their keys,
  // colons, values, commas and brackets; each text is also read cut short after every byte.
  const std::string texts[] = {
      R"({"a":"x","b":1,"c":true,"d":null,"e":false,"f":-2.5,"g":{},"h":[],"i":{"j":"k"}})",
      R"({ "a": "x", "b": 1, "c": true, "d": null, "e": false, "f": -2.5, "g": { }, "h": [ ] })",
      "{\n  \"a\": \"x\",\n  \"b\": 1,\n  \"c\": {\n    \"d\": [\n      1,\n      \"e\"\n"
      "    ]\n  }\n}\n",
      "{\"a\" : \"x\" , \"b\"  :  1  ,  \"c\":\n\"d\", \"e\":\t{\"f\":\r\n2 }\t}",
      "{\"a\":\n  \"x\"  }",
      "{ \"a\": 1 }",
      "{\"a\": \"x\" ,\"b\": \"y\"}",
      "{\"a\": \"x\",\n\"b\": \"y\", \n \"c\": \"z\" }",
      "{\n}",
      "{ \t }",
      "[ { \"a\": [ { }, { \"b\": \"c\" } ] }, { } ]",
      R"({"a\"b": "c\u00e9", "\u00e9": "d", "è": "e", "f": "g\\"})",
      R"({"k0": 0, "k1": 1, "k2": 2, "k3": 3, "k4": 4, "k5": 5, "k6": 6, "k7": 7, "k8": 8,
          "k9": 9, "k10": 10, "k11": 11, "k12": 12, "k13": 13, "k14": 14, "k15": 15, "k16": 16,
          "k17": {"a": 1, "b": 2}, "k18": [18], "k19": "19"})",
      object_of(70, {}),
      // Indents of every length around sixteen, lines with blanks alone, other blanks after
      // spaces.
      "{\n" + std::string(20, ' ') + "\"a\": 1,\n" + std::string(40, ' ') + "\"b\": [\n" +
          std::string(17, ' ') + "2,\n\n   3,\n \t \"c\"\n" + std::string(16, ' ') + "],\n\r\n" +
          std::string(15, ' ') + "\"d\": {\n" + std::string(31, ' ') + "}, \n" +
          std::string(32, ' ') + "\"e\": [\n" + std::string(33, ' ') + "{ }\n]\n}\n",
      R"({"description": "TYPICAL 1991", "forms": [ { "form": "LIST", "parent": { "form": "MA1",
          "line": "line10" }, "fields": { "ldesc": "Other income", "lamt[0]": "200.00" } } ] })",
  };
  for (const std::string& text : texts) {
    // The cuts run from the empty text to the whole one and also fall inside escapes, numbers,
    // words and multi-byte characters. Most parts are refused, so this mainly checks that the
    // reader reports the same error at the same place as the library.
    for (size_t size = 0; size <= text.size(); ++size) {
      const std::string part = text.substr(0, size);
      EXPECT_EQ(disagreement(part, false), "") << shown(part);
    }
  }
}

// An object with `inner` as its member "x" just before its last member.
std::string within(std::string outer, const std::string& inner) {
  // rfind picks the object's own "end", which object_of writes last. Without that key it would
  // return npos and insert would throw. within(object_of(1, {}), "{}") gives {"k0": 0, "x": {},
  // "end": 0}.
  return outer.insert(outer.rfind("\"end\""), "\"x\": " + inner + ", ");
}

// The object with its last key, "end", named `key` instead.
std::string ending(std::string object, const std::string& key) {
  // 5 is the length of "end" with its quotes. After within, the last "end" is still the outer
  // object's, as the nested one stands before it, so the new name lands in the outer object.
  return object.replace(object.rfind("\"end\""), 5, "\"" + key + "\"");
}

TEST(JsonInput, AKeyTwiceIsFoundAmongKeysAlikeAndInLargeObjectsOneInAnother) {
  struct Case {
    std::string text;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"abcdXwxyz": 1, "abcdYwxyz": 2})", ""},
      {R"({"abcdXwxyz": 1, "abcdYwxyz": 2, "abcdXwxyz": 3})", R"(key "abcdXwxyz" appears twice)"},
      {R"({"ab": 1, "ba": 2, "a": 3, "b": 4, "": 5})", ""},
      {R"({"ab": 1, "ba": 2, "a": 3, "b": 4, "ba": 5})", R"(key "ba" appears twice)"},
      {R"({"a\u0062": 1, "ab": 2})", R"(key "ab" appears twice)"},
      // The place names the key before each level as it reads, escapes decoded.
      {R"({"a\u0062": {"x": 1, "x": 2}})", R"(key "x" appears twice in ab)"},
      {R"({"f\u00e9": [0, {"g\n": {"y": [], "y": {}}}]})",
       "key \"y\" appears twice in f\u00e9[1].g\n"},
      {R"({"a": {"b": 1}, "c": [{"d": 2}, {"e": {"f": 3, "f": 4}}]})",
       R"(key "f" appears twice in c[1].e)"},
      {R"({"x": {"k": 1}, "y": {"k": 2}, "k": {"x": {}, "y": [], "x": 0}})",
       R"(key "x" appears twice in k)"},
      {R"([{"k": 1, "j": 2}, [], {"j": 1, "k": 2}, {"k": {}, "k": []}])",
       R"(key "k" appears twice in [3])"},
      // Large objects inside large objects, before and after their first keys, and large ones
      // one after the other.
      {within(object_of(20, {}), object_of(20, {})), ""},
      {within(object_of(20, {"k3"}), object_of(20, {})), R"(key "k3" appears twice)"},
      {ending(within(object_of(20, {}), object_of(20, {})), "k3"), R"(key "k3" appears twice)"},
      {within(object_of(20, {}), object_of(20, {"k19"})), R"(key "k19" appears twice in x)"},
      {object_of(20, {"k3"}).insert(1, "\"x\": " + object_of(20, {}) + ", "),
       R"(key "k3" appears twice)"},
      {"[" + object_of(20, {}) + ", " + object_of(5, {}) + ", " + object_of(20, {"k0"}) + "]",
       R"(key "k0" appears twice in [2])"},
      {"[" + object_of(20, {}) + ", " + object_of(20, {}) + ", " + object_of(20, {}) + "]", ""},
  };
  for (const Case& c : cases) {
    tool::JsonDocument read;
    std::string error;
    EXPECT_EQ(tool::parse_json(c.text, read, error), c.error.empty()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(JsonInput, AFileIsReadWholeWhateverItsSize) {
  const test::TempDrive dir;
  std::string big = "[";
  for (int k = 0; k < 5000; ++k) big += "\"value " + std::to_string(k) + "\", ";
  big += "0]";
  // big comes to 68893 bytes. Its first 40000 stop inside the array, which makes a large text that
  // has to be refused. The empty file can be read, so its error must be the parser's and not a
  // reading error.
  const std::string texts[] = {"", "{}", "[1, 2", big, big.substr(0, 40000)};
  for (const std::string& text : texts) {
    dir.write("return.json", text);
    tool::JsonDocument from_file, from_text;
    std::string file_error, text_error;
    const bool read = tool::read_json_file(dir.path("return.json"), from_file, file_error);
    EXPECT_EQ(read, tool::parse_json(text, from_text, text_error)) << text.size();
    EXPECT_EQ(file_error, text_error) << text.size();
    if (read) {
      // root() is enough here: these texts are shallow and hold no NUL or byte order mark, so none
      // of them is left to the library.
      EXPECT_EQ(as_json(from_file.root()), as_json(from_text.root())) << text.size();
    }
  }
}

// The words after the colon are the system's own for a missing file and for a directory. On Linux,
// opening "/" for reading succeeds and it is the read that fails, so the second case covers a
// different failure from the first.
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
