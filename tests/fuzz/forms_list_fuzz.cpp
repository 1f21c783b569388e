// The forms list and the offset table of the form screen file, read at start-up from the
// working directory; the input is both files: the forms list, a byte 0, the form screen file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_drive.h"
#include "forms/forms.h"
#include "screen/screen.h"

using namespace de91;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_drive();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t head = split ? static_cast<size_t>(split - data) : size;
  fuzz::write_file(lit_forms, data, head);
  fuzz::write_file(formscr, split ? split + 1 : data + size, split ? size - head - 1 : 0);
  for (table4& t : form) t = table4{};
  lblptr = dlabel;
  frminmem = 0;
  datainbuff = 0;
  if (!init_forms()) return 0;
  // A form whose screen the offsets place inside the file is read from there.
  for (int t = 1; t < kFormTypes; ++t) {
    if (form[t].scroffset > 0) load_screen(t, formscr);
  }
  return 0;
}
