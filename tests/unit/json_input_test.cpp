#include "tool/json_input.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace de91
