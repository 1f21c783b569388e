// Priming a new return from a federal return file, on the shipped form screens, then
// recomputing it as priming does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_drive.h"
#include "return_checks.h"
#include "federal/federal.h"
#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "util/util.h"

using namespace de91;

namespace {

// An empty return on main form type 1 or 2, cleared as a new return is.
void start_return(int main_type) {
  platform::dos_close(tempfl);
  tempfl = platform::dos_create(tempname);
  zap_values();
  fMA1 = xMA1{};
  std::memset(&u, 0, sizeof u);
  for (table5& a : actforms) a = table5{};
  for (table4& t : form) t.inuse = t.firstcpy = t.lastcpy = t.copyinmem = 0;
  for (int t = 1; t < kFormTypes; ++t) {
    if (uint8_t* p = form_flags(t)) std::memset(p, 0, static_cast<size_t>(flag_count(t)));
  }
  actforms[0].aform = static_cast<uint8_t>(main_type);
  actforms[0].copy = 1;
  form[main_type].inuse = 1;
  ctr5 = 0;
  datainbuff = 0;
  load_forms(main_type);
  set_addr(main_type);
  init_input(main_type);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz::make_forms_drive()) return 1;
  std::strcpy(d_federal, "C:\\FED");
  platform::dos_mkdir("C:\\FED");
  return 0;
}

// The first byte: bit 0 set for a Form 1-NR return, else Form 1. The rest is the federal file,
// primed from as it stands and then with the end record the federal program would give it, so
// that its values are taken.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string records(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const std::string& file : {records, with_end_record(records)}) {
    fuzz::write_file("FED/FUZZ.R91", file);
    start_return((data[0] & 1) ? 2 : 1);
    std::memcpy(cfile, "FUZZ    ", 8);
    prime_MA();
    if (!fuzz::return_consistent()) std::abort();
  }
  return 0;
}
