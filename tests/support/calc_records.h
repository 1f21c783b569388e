// The records the computations read and write, cleared for a case and put back after a test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/forms.h"

namespace de91::test {

// An empty main record and a zeroed working union holding the values of type `in_buffer`; the
// `flag_bytes` override flags at `flags` cleared.
void clear_calc_records(int in_buffer, uint8_t* flags, size_t flag_bytes);

// An empty main record as a new return has it: texts and one-character values blank.
void blank_main_record();

// The return holds its main form of type `main_type` as copy 1 and no other form.
void main_form_only(int main_type);

// Keeps the main record, the working union, the main form's instance, the type in the union
// and the whole-dollar setting, and puts them back when it goes.
class KeptCalcRecords {
 public:
  KeptCalcRecords();
  ~KeptCalcRecords();
  KeptCalcRecords(const KeptCalcRecords&) = delete;
  KeptCalcRecords& operator=(const KeptCalcRecords&) = delete;

 private:
  xMA1 main_;
  taxvalues union_;
  table5 instance_;
  int in_buffer_;
  char whole_;
};

}  // namespace de91::test
