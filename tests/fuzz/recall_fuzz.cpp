// Recall of a saved return on the shipped form screens, then recomputing and saving what was
// read, as the program does with a return a user opens, looks at and saves again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_drive.h"
#include "return_checks.h"
#include "calc/calc.h"
#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "storage/storage.h"
#include "util/util.h"

using namespace de91;

namespace {

std::string bytes_of(const char* rel) {
  std::ifstream in(fuzz::host_path(rel), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Recalls into an emptied return, as the work menu does before it.
int recall_fresh(const char* path) {
  platform::dos_close(tempfl);
  tempfl = platform::dos_create(tempname);
  zap_values();
  for (table5& a : actforms) a = table5{};
  ctr5 = 0;
  fMA1 = xMA1{};
  std::memset(&u, 0, sizeof u);
  std::memset(save_trailer, 0, sizeof save_trailer);
  const int r = recall_file(path);
  if (!fuzz::return_consistent()) std::abort();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_drive({"MAFORMS.S91", "DE91.S91", menuscr});
  std::strcpy(d_work, "C:\\");
  std::strcpy(d_returns, "C:\\");
  tempmethod = 2;
  build_fname(tempname, d_work, lit_temp, lit_tempext);
  setenv("DE91_CLOCK", "1992-04-10 09:30", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::write_file("FUZZ.MA1", data, size);
  for (table4& t : form) t = table4{};
  lblptr = dlabel;
  frminmem = 0;
  datainbuff = 0;
  if (!init_forms()) return 0;
  std::strcpy(screen, menuscr);
  load_forms(0);
  // What was read is saved as it was read: saving it, recalling that and saving again gives the
  // same bytes.
  if (!recall_fresh("C:\\FUZZ.MA1")) return 0;
  if (todisk("C:\\OUT1.MA1") != 1) return 0;
  if (!recall_fresh("C:\\OUT1.MA1")) std::abort();
  if (todisk("C:\\OUT2.MA1") != 1 || bytes_of("OUT1.MA1") != bytes_of("OUT2.MA1")) std::abort();
  calc_all();
  todisk("C:\\OUT1.MA1");
  return 0;
}
