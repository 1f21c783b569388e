// The driver compiler: readable printer driver sources in, the driver files the program reads out.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace de91::drvc {

inline constexpr int kSlots = 15;          // codes A to O
inline constexpr int kPoolBytes = 200;     // the program's code pool
inline constexpr int kMinStoredBytes = 6;  // a code's bytes and zeros, stored at least this long

// One code as the source gave it; line 0 when the source does not set it (written empty).
struct Code {
  std::string bytes;
  int line = 0;
};

struct DriverSource {
  std::array<Code, kSlots> codes;
};

// Faults found in a source, each as "file:line: message".
struct Diagnostics {
  std::vector<std::string> messages;
  void error(const std::string& file, int line, const std::string& message) {
    messages.push_back(file + ":" + std::to_string(line) + ": " + message);
  }
  bool failed() const { return !messages.empty(); }
};

// Bytes a driver file cannot carry in a value, with the reason; null when the byte is fine.
const char* unusable_byte(int byte);
// The byte of an ASCII control name (ESC, SI, DC2 ...), or -1.
int control_name(std::string_view name);
// Bytes the program's pool gives a code of n bytes.
inline int stored_bytes(size_t n) {
  return n + 1 < kMinStoredBytes ? kMinStoredBytes : static_cast<int>(n) + 1;
}

DriverSource parse_driver_source(const std::string& file, std::string_view content,
                                 Diagnostics& diag);
// The driver file's text: one line KEY="bytes" per code A to O, then the end line with the number
// of bytes before it and their checksum, each line ended by CR LF.
std::string driver_file_text(const DriverSource& src);

}  // namespace de91::drvc
