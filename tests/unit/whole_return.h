// A whole return built in memory on the shipped form screens, as a user would build it: forms
// added and opened, values typed by field name, the whole-return recalculation run until nothing
// changes, and every field of every form compared with a table of expected values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "forms/forms.h"
#include "shell/shell.h"
#include "support/shipped_forms.h"
#include "support/temp_drive.h"

namespace de91::test {

// One field by name ("lamt[3]" for an element of an array) with an amount, or a text or a
// one-character value.
struct Line {
  Line(const char* n, int32_t v) : name(n), amount(v) {}
  Line(const char* n, const char* s) : name(n), text(s) {}
  const char* name;
  int32_t amount = 0;
  const char* text = nullptr;
};
using Lines = std::vector<Line>;

// The value a field holds: an amount, or its text up to the terminator without trailing blanks.
struct FieldValue {
  std::string name;
  bool number = false;
  int32_t amount = 0;
  std::string text;
  bool operator==(const FieldValue&) const = default;
};

class WholeReturn : public ::testing::Test {
 protected:
  // An empty return on main form type 1 or 2, cleared as a new return is.
  void start(int main_type);
  // Adds a form of type t as the forms list does; returns its copy number.
  int add(int t);
  // Adds supporting detail on field `line` of copy `copy` of type t; returns the list's copy.
  int add_list(int t, int copy, const char* line);
  // Types the values into copy `copy` of type t.
  void enter(int t, int copy, const Lines& lines);
  // Sets the override mark of field `line` of copy `copy` of type t.
  void mark(int t, int copy, const char* line);
  // Runs the whole-return recalculation until a run changes nothing; the number of runs, the
  // last one included, or 0 when it never settles.
  int settle();
  // Every field of copy `copy` of type t: the ones named take the values given, every other one
  // still holds what it held when the form was added (a form the computation added itself must
  // name all its fields).
  void expect_form(int t, int copy, const Lines& lines);
  // How many copies of each type the return holds: {type, copies}; other types hold none.
  void expect_copies(const std::vector<std::pair<int, int>>& copies);

 private:
  int open(int t, int copy);
  std::vector<FieldValue> read_fields(int t) const;
  std::string snapshot();

  ShippedForms shipped_;
  ScopedValue<int> method_{tempmethod, 2};
  ScopedValue<char> dollars_{whole_dol, 'N'};
  ScopedValue<xMA1> keep_{fMA1, fMA1};
  std::map<std::pair<int, int>, std::vector<FieldValue>> empty_;
};

}  // namespace de91::test
