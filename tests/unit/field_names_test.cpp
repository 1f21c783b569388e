/*
 * Checks the lookup from a field name, with or without an index, to the field numbers of a form
 * type. A fixed table covers chosen and malformed names, and a sweep over the bindings derives the
 * expected answer for each field.
 */
#include "tool/field_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace de91 {
namespace {

std::vector<int> numbers(int t, std::string_view name) {
  std::vector<int> out;
  for (const tool::NamedField& f : tool::fields_named(t, name)) out.push_back(f.field);
  return out;
}

constexpr int kList = 18;

TEST(FieldNames, ANameGivesTheFieldsItStandsForAndAMalformedElementNone) {
  struct Case {
    int type;
    const char* name;
    std::vector<int> fields;
  };
  // Names without an index may repeat: lsupp stands on fields 0, 33 and 66. Indexes run on across
  // the groups, so lbuffer[14] is field 31 and lbuffer[15] is field 36.
  const Case cases[] = {
      {1, "yname", {0}},
      {kList, "lsupp", {0, 33, 66}},
      {kList, "ldesc", {2, 35, 68}},
      {kList, "lbuffer[0]", {3}},
      {kList, "lamt[0]", {4}},
      {kList, "lbuffer[14]", {31}},
      {kList, "lbuffer[15]", {36}},
      {kList, "lamt[44]", {98}},
      {kList, "lamt[45]", {}},
      {kList, "lamt", {}},
      {kList, "lamt[03]", {}},
      {kList, "lamt[]", {}},
      {kList, "lamt[-1]", {}},
      {kList, "lamt[1000]", {}},
      {kList, "lamt[0", {}},
      {kList, "lamt0]", {}},
      {kList, "ldesc[0]", {}},
      {kList, "", {}},
      {kList, "LDESC", {}},
      {1, "lamt[0]", {}},
      {0, "yname", {}},
      {20, "yname", {}},
      {-1, "yname", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.name);
    EXPECT_EQ(numbers(c.type, c.name), c.fields);
  }
}

// Every bound field of every type is found under its name, together with exactly the other
// fields of that name.
TEST(FieldNames, EveryBoundFieldIsFoundUnderItsNameWithTheFieldsSharingIt) {
  for (int t = 1; t < kFormTypes; ++t) {
    BindingList b = binding_of(t);
    for (int k = 0; k < b.count; ++k) {
      std::string name = b.fields[k].name != nullptr ? b.fields[k].name : "";
      // A negative index means the name is looked up without brackets.
      if (b.fields[k].index >= 0) name += "[" + std::to_string(b.fields[k].index) + "]";
      std::vector<int> same;
      // The list includes field k itself and is in ascending order, which the comparison requires.
      // An unnamed field leaves it empty, so looking up "" must find nothing.
      for (int j = 0; j < b.count; ++j)
        if (b.fields[j].name != nullptr && b.fields[k].name != nullptr &&
            std::string_view(b.fields[j].name) == b.fields[k].name &&
            b.fields[j].index == b.fields[k].index)
          same.push_back(j);
      SCOPED_TRACE(std::string(form_code[t]) + " " + name);
      EXPECT_EQ(numbers(t, name), same);
    }
  }
}

}  // namespace
}  // namespace de91
