// A main form printed by the interpreter from its shipped print formats into a print file, on a
// return whose fields a test fills one at a time or all at their widest.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "forms/forms.h"
#include "print/print.h"
#include "shell/shell.h"
#include "whole_return.h"

namespace de91::test {

// The widest value a numeric field prints within its width: all nines, no more than the 32-bit
// amounts hold; a negative one gives a place to its sign.
int32_t widest_number(char type, int len, bool negative);

// A text setting written by a test and put back after it.
class KeptText {
 public:
  KeptText(char* text, size_t size) : text_(text), saved_(text, size) {}
  ~KeptText();
  KeptText(const KeptText&) = delete;
  KeptText& operator=(const KeptText&) = delete;

 private:
  char* text_;
  std::string saved_;
};

class FormPrint : public WholeReturn {
 protected:
  // Main form type `form` printed by the formats <formats>.P91 and DOT<formats>.P91.
  FormPrint(int form, const char* formats) : form_(form), formats_(formats) {}

  void SetUp() override;
  void TearDown() override;

  static void install(const char* path, const std::string& bytes);

  // The form printed in mode `mode` into a print file; the bytes sent.
  std::string print_form(char mode);

  // The number of the form's field called `name`; -1 when there is none.
  int field_number(const char* name) const;

  // Puts the widest value of field n (or `value`) into the return.
  void fill(int n, const char* value, bool negative = false) const;

  // Every field at its widest, the preparer's numbers at theirs, the joint name built.
  void fill_all() const;

  xMA1 empty_{};

 private:
  int form_;
  std::string formats_;
  ScopedValue<char> opt2_{pr_opt2, '1'}, opt3_{pr_opt3, 'N'}, opt7_{pr_opt7, 'N'},
      opt10_{pr_opt10, 'Y'}, opt11_{pr_opt11, 'N'}, kind_{pr_type1, '1'}, port_{pr_connect1, '1'};
  ScopedValue<int> horiz_{horiz_adj, 0}, vert_{vert_adj, 0};
  const char* saved_codes_[kCodeSlots] = {};
  char saved_pool_[kCodePoolBytes] = {};
  int saved_pcb_ = 0;
  KeptText ssn_{prep_ssn, sizeof prep_ssn}, eid_{prep_eid, sizeof prep_eid},
      phone_{prep_phone, sizeof prep_phone}, laser_dir_{d_laser, sizeof d_laser},
      joint_{j_name, sizeof j_name};
};

// A field the form places by field number, the value typed for it (null: the widest the field
// prints) and the text of its label: a line number at the line-number column, or any other text
// in the row `up` rows above the value, or (`box`) the text right after the box the value marks
// ("X] 1 Single").
struct Placed {
  const char* name;
  const char* value;
  const char* label;
  size_t up = 0;
  bool box = false;
};

// A special name the form places, with a label of the row it stands in or of the row above it.
struct Special {
  const char* name;
  const char* label;
  bool above;
};

// The special names both main forms place in their heading; NAME and SSN head every later page.
inline constexpr Special kMainFormSpecials[] = {
    {"YNAME", "Your first name and initial, last name", true},
    {"SSN", "Your social security no.", true},
    {"SNAME", "Spouse's first name and initial, last name", true},
    {"SSSN", "Spouse's soc. sec. no.", true},
    {"ADR1", "Present home address", true},
    {"CITY", "City or town, state and ZIP code", true},
    {"NAME", "Name", false},
    {"SSN", "Name", false},
    {"P2", "Preparer's SSN", false},
    {"P7", "Employer ID no.", false},
    {"P10", "Phone", false},
};

// The fields of both main forms that print by special name rather than by number: the names,
// social security numbers and address.
inline constexpr int kMainFormByName[] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 11};

// What tells one main form's print formats from the other's.
struct MainFormLayout {
  int form;
  const char* formats;
  const char* title;
  size_t pages;
  std::span<const Placed> placed;
  std::span<const Special> specials = kMainFormSpecials;
  std::span<const int> by_name = kMainFormByName;
  // The form's screen under data/screens/forms and the fewest line numbers it shows.
  const char* screen;
  int screen_numbers;
  // The laser page images, one a page.
  std::span<const char* const> images;
};

// The format tests, run once on each main form's layout.
class MainFormFormat : public FormPrint, public testing::WithParamInterface<MainFormLayout> {
 protected:
  MainFormFormat() : FormPrint(GetParam().form, GetParam().formats), layout_(GetParam()) {}
  const MainFormLayout& layout_;
};

// A layout by its formats name ("MA1"), in test names and failure messages.
std::string layout_name(const testing::TestParamInfo<MainFormLayout>& info);
void PrintTo(const MainFormLayout& layout, std::ostream* os);

}  // namespace de91::test
