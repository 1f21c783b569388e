// A printer driver file taken into the code table over the codes of a shipped driver, with the
// driver's codes in force or the grid set by hand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_drive.h"
#include "print/end_marks.h"
#include "print/print.h"
#include "shell/shell.h"

using namespace de91;

namespace {

std::string shipped_driver;

// Every code in force is a string of the pool, or the empty string of a slot the driver left out.
void check_codes() {
  for (const char* code : printer_command) {
    if (code == nullptr || *code == '\0') continue;
    if (code < printer_command_buffer || code >= printer_command_buffer + kCodePoolBytes)
      std::abort();
    if (!std::memchr(code, 0, static_cast<size_t>(printer_command_buffer + kCodePoolBytes - code)))
      std::abort();
  }
}

// The shipped Epson 9-pin driver's codes in force, then the driver `file` for the printer kind
// and grid setting of `s` read over them.
void load_driver(uint8_t s, const std::string& file) {
  for (auto& slot : printer_command) slot = nullptr;
  pcb_ptr = 0;
  for (int16_t* g : {printer_codea, printer_codeb, printer_codec, printer_coded, printer_codee})
    std::memset(g, 0, sizeof(int16_t) * kCodeCells);
  fuzz::write_file("EPSON9.DRV", shipped_driver);
  pr_type1 = '1';
  printer_code_override = 'D';
  printer_defaults();
  const int kind = s & 7;
  pr_type1 = static_cast<char>('1' + (kind > 5 ? 5 : kind));
  printer_code_override = (s & 8) ? 'M' : 'D';
  fuzz::write_file(driver_file(pr_type1), file);
  printer_defaults();
  check_codes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_drive({"EPSON9.DRV"});
  std::ifstream in(fuzz::host_path("EPSON9.DRV"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  shipped_driver = bytes.str();
  return 0;
}

// The first byte: bits 0-2 the printer kind less one ("1" ... "6"; 6 and 7 give "6"), bit 3 the
// grid set by hand in force. The rest is the driver file, read as it stands and then with the end
// line drvc would give it, so that its codes are taken.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string lines(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const std::string& file : {lines, endmark::with_driver_end(lines)}) load_driver(data[0], file);
  return 0;
}
