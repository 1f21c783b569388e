// The options file: read over the defaults and written back; a file the program wrote must come
// back byte for byte when it is read and written again. The printer drivers are in place, as they are in the program
// directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_drive.h"
#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"

using namespace de91;

namespace {

std::string written() {
  std::ifstream in(fuzz::host_path(lit_opt), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads the options file over the defaults, as start-up does.
void read_options() {
  for (auto& slot : printer_command) slot = nullptr;
  pcb_ptr = 0;
  for (int16_t* g : {printer_codea, printer_codeb, printer_codec, printer_coded, printer_codee})
    std::memset(g, 0, sizeof(int16_t) * kCodeCells);
  monitor = 'C';
  parm_defaults();
  parmfl = platform::dos_fopen(lit_opt, "rb");
  if (parmfl) load_parms();
  setup_string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_drive({"EPSON9.DRV", "EPSON24.DRV", "IBM9.DRV", "IBM24.DRV", "HP.DRV"});
  curdrive = 2;
  std::strcpy(curpath, "C:\\DE91");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::write_file(lit_opt, data, size);
  read_options();
  save_parms();
  read_options();
  save_parms();
  const std::string first = written();
  read_options();
  save_parms();
  if (written() != first) std::abort();
  return 0;
}
