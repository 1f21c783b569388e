// How a print format and a printer driver end. p91asm and drvc write a mark after a file's bytes
// that gives their number and their checksum; the readers refuse a file whose mark is missing or
// does not match, so a file cut short or damaged never prints in part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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

}  // namespace de91::endmark
