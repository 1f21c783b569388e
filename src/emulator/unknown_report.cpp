// The line that tells a user of codes the printer would not have understood.
#include <cstdio>
#include <string>

#include "emulator/emulator.h"

namespace de91::emulator {

std::string unknown_codes_report(const Layout& layout) {
  if (layout.unknown_codes == 0) return "";
  std::string report = std::to_string(layout.unknown_codes) + " printer code" +
                       (layout.unknown_codes == 1 ? "" : "s") + " unknown to the " +
                       printer_name(layout.printer) + " printer, left out";
  if (!layout.unknown.empty()) {
    const UnknownCode& first = layout.unknown.front();
    report += "; the first at byte " + std::to_string(first.offset) + ":";
    for (unsigned char c : first.bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", c);
      report += hex;
    }
  }
  return report;
}

}  // namespace de91::emulator
