// How a print format ends. p91asm writes a mark after a file's bytes that gives their number and
// their checksum; the reader refuses a file whose mark is missing or does not match, so a file
// cut short or damaged never prints in part.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace de91::endmark
