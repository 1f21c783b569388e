// The federal link: priming a state return from a federal return file. It owns no globals and may
// call storage, calc, forms, screen and what is below them; back into form editing only through
// the hook restore_form_editing. Running the federal program itself is a choice of the shell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace de91 {

// One row of a priming table: the federal form and field a value comes from, its kind, and the
// state form type and field that receive it (stfld -1 when the kind adds into a running total;
// the state form must still exist). A fedform of 99 or more ends a table.
struct primetbl {
  int16_t fedform;
  int16_t fedfld;
  char fedtype;
  int16_t stform;
  int16_t stfld;
};
// The index of the first row of tbl for federal form af and field i, or -1.
int srchtbl(const primetbl* tbl, int af, int i);
// A federal return file ends with an end record: its tag, then the number of bytes of the file
// before the record and their checksum (util/checksum.h), 32-bit little-endian each. Priming
// takes nothing from a file that does not end with the one its bytes give.
inline constexpr char kEndRecord = 'E';
inline constexpr int kEndRecordBody = 9;
// A federal return file of these records: the records and their end record.
std::string with_end_record(std::string_view records);

// Lets the user pick a federal return file and primes the return from it: 1 when primed, 27
// when cancelled or failed.
int prime_return();
// Primes the return from d_federal + cfile + ".R91": 1, or 0 with the message shown.
int prime_MA();

}  // namespace de91
