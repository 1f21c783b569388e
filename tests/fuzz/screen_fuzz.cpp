// One screen record, read as the system form or as a form type's screen and then drawn page by
// page, so a record the loader takes is one the display can show.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_drive.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "shell/shell.h"

using namespace de91;

namespace {

std::vector<uint8_t> block(64 * 1024);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_drive();
  return 0;
}

// The first byte picks the form type (modulo the number of types; 0 the system form); the rest
// is the record, at offset 0 of its file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int type = data[0] % kFormTypes;
  fuzz::write_file("FUZZ.S91", data + 1, size - 1);
  for (table4& t : form) t = table4{};
  lblptr = dlabel;
  frminmem = 0;
  datainbuff = 0;
  syslabel_size = 200;
  mem_base = block.data();
  mem_start = 1;
  mem_avail = static_cast<uint32_t>(block.size() / 16 - 1);
  std::strcpy(screen, "FUZZ.S91");
  zap_values();
  if (!load_screen(type, "C:\\FUZZ.S91")) return 0;
  frminmem = type;
  for (int page = 0; page <= form[type].lpg; ++page) scr_dsply(type, page, 1);
  return 0;
}
