// How a print format and a printer driver end. p91asm and drvc write a mark after a file's bytes
// that gives their number and their checksum; the readers refuse a file whose mark is missing or
// does not match, so a file cut short or damaged never prints in part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "util/checksum.h"

namespace de91::endmark {

// A print format ends with the tag, then the number of bytes before the mark and their checksum,
// 32-bit little-endian each. The interpreter plays only the bytes before it.
inline constexpr unsigned char kFormatTag[] = {26, 'P', '9', '1'};
inline constexpr size_t kFormatBytes = sizeof kFormatTag + 8;

inline void put32(unsigned char* at, uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(v >> (8 * k));
}

inline uint32_t get32(const unsigned char* at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(at[k]) << (8 * k);
  return v;
}

// The mark after `n` bytes whose checksum is `sum`.
inline void format_mark(uint32_t n, uint32_t sum, unsigned char (&mark)[kFormatBytes]) {
  for (size_t k = 0; k < sizeof kFormatTag; ++k) mark[k] = kFormatTag[k];
  put32(mark + sizeof kFormatTag, n);
  put32(mark + sizeof kFormatTag + 4, sum);
}

// A print format file of these format bytes: the bytes and their mark.
inline std::string with_format_mark(std::string_view bytes) {
  unsigned char mark[kFormatBytes];
  format_mark(static_cast<uint32_t>(bytes.size()), checksum_of(bytes.data(), bytes.size()), mark);
  std::string out(bytes);
  out.append(reinterpret_cast<const char*>(mark), sizeof mark);
  return out;
}

// A printer driver's last line: "*END=", then the number of bytes before the line and their
// checksum in decimal, ended by CR LF. Its key is no code's, so a reader that knows no end line
// passes over it.
inline constexpr char kDriverLineStart[] = "*END=";
inline constexpr size_t kDriverLineBytes = 32;

// The end line after `n` bytes whose checksum is `sum`, without its line end.
inline void driver_line(uint32_t n, uint32_t sum, char (&line)[kDriverLineBytes]) {
  std::snprintf(line, sizeof line, "%s%lu,%lu", kDriverLineStart, static_cast<unsigned long>(n),
                static_cast<unsigned long>(sum));
}

// A printer driver file of these lines (each ended by its line end): the lines and their end line.
inline std::string with_driver_end(std::string_view lines) {
  char end[kDriverLineBytes];
  driver_line(static_cast<uint32_t>(lines.size()), checksum_of(lines.data(), lines.size()), end);
  std::string out(lines);
  out += end;
  out += "\r\n";
  return out;
}

}  // namespace de91::endmark
