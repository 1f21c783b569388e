// The printer emulator on any bytes sent to any printer: laid out, checked and read back as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "emulator/emulator.h"

using namespace de91::emulator;

// The first byte chooses the printer (its value modulo the number of printers); the rest is what
// the printer receives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Printer printer = static_cast<Printer>(data[0] % kPrinters);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const Layout layout = lay_out(bytes, printer);
  if (layout.unknown.size() > static_cast<size_t>(layout.unknown_codes)) std::abort();
  for (const UnknownCode& u : layout.unknown) {
    if (u.offset >= bytes.size() || u.bytes.empty() || u.bytes.size() > 16) std::abort();
    if (bytes.substr(u.offset, u.bytes.size()) != u.bytes) std::abort();
  }
  const PageCheck check = check_pages(layout);
  if (check.sheets != static_cast<int>(layout.pages.size()) || check.collisions < 0 ||
      check.overflows < 0 || check.wrong_glyphs < 0)
    std::abort();
  // Every mark of a layout is in its own place.
  if (misplaced_cells(layout, layout) != 0) std::abort();
  layout_text(layout);
  return 0;
}
