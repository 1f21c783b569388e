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

// The loader's state before each read of the record.
void reset() {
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
}

// A form screen read without its texts, as the batch tool reads it, loads or fails as the full
// read does and has the same fields.
void check_read_without_texts(int type, bool loaded) {
  const table4 full = form[type];
  std::vector<table1a> fields;
  if (loaded) fields.assign(dsupp, dsupp + (full.dsize + 1));
  reset();
  keep_form_texts(false);
  const bool again = load_screen(type, "C:\\FUZZ.S91") != 0;
  keep_form_texts(true);
  if (again != loaded) __builtin_trap();
  if (!loaded) return;
  const table4& bare = form[type];
  if (bare.tsize != -1 || bare.dsize != full.dsize || bare.lpg != full.lpg ||
      std::memcmp(bare.dpg, full.dpg, sizeof full.dpg) != 0)
    __builtin_trap();
  for (int i = 0; i <= full.dsize; ++i) {
    const table1a& a = dsupp[i];
    const table1a& b = fields[static_cast<size_t>(i)];
    if (a.dcode != b.dcode || a.len != b.len || a.drow != b.drow || a.dcol != b.dcol ||
        a.supform != b.supform ||
        std::strcmp(a.label ? a.label : "", b.label ? b.label : "") != 0)
      __builtin_trap();
  }
}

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
  reset();
  const bool loaded = load_screen(type, "C:\\FUZZ.S91") != 0;
  if (type > 0) {
    check_read_without_texts(type, loaded);
    reset();
    if (loaded && !load_screen(type, "C:\\FUZZ.S91")) __builtin_trap();
  }
  if (!loaded) return 0;
  frminmem = type;
  for (int page = 0; page <= form[type].lpg; ++page) scr_dsply(type, page, 1);
  return 0;
}
