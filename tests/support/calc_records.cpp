/*
 * Resets or preserves the global records that the calculations share, so one test does not see
 * another's values. The clearing functions overwrite the globals directly, while the keeper object
 * copies them when made and writes them back when destroyed.
 */
#include "support/calc_records.h"

#include <cstring>
#include <iterator>

#include "screen/screen.h"
#include "shell/shell.h"

namespace de91::test {

void clear_calc_records(int in_buffer, uint8_t* flags, size_t flag_bytes) {
  fMA1 = xMA1{};
  std::memset(&u, 0, sizeof u);
  if (flags) std::memset(flags, 0, flag_bytes);
  datainbuff = in_buffer;
}

void blank_main_record() {
  fMA1 = xMA1{};
  // Numeric fields stay zero from the line above.
  for (const RecordField& f : record_fields<xMA1>::list) {
    char* at = reinterpret_cast<char*>(&fMA1) + f.offset;
    if (f.kind == FieldKind::text) std::memset(at, ' ', f.chars);
    if (f.kind == FieldKind::character) *at = ' ';
  }
}

void main_form_only(int main_type) {
  for (table5& a : actforms) a = table5{};
  // Other fields of each type, such as maxcopy, keep their values.
  for (table4& t : form) t.inuse = t.firstcpy = t.lastcpy = t.copyinmem = 0;
  actforms[0].aform = static_cast<uint8_t>(main_type);
  actforms[0].copy = 1;
  if (main_type >= 0 && main_type < static_cast<int>(std::size(form))) form[main_type].inuse = 1;
  ctr5 = 0;
}

KeptCalcRecords::KeptCalcRecords()
    : main_(fMA1), instance_(actforms[0]), in_buffer_(datainbuff), whole_(whole_dol) {
  std::memcpy(&union_, &u, sizeof u);
}

// Of the instances only number 0 is put back; form and ctr5 stay as the test left them.
KeptCalcRecords::~KeptCalcRecords() {
  fMA1 = main_;
  std::memcpy(&u, &union_, sizeof u);
  actforms[0] = instance_;
  datainbuff = in_buffer_;
  whole_dol = whole_;
}

}  // namespace de91::test
