// A main form printed by the interpreter from its shipped print formats into a print file, on a
// return whose fields a test fills one at a time or all at their widest.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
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

}  // namespace de91::test
