// A field's type from its code, the same as decode_type gives, for the loops that run over every
// field of a screen read or emptied and would otherwise call out for each.
#pragma once

#include <cstdint>

#include "screen/screen_format.h"

namespace de91 {

// The kind of a field: the low four bits of its code, 0 to 9 the letters of kTypeLetters; kinds 10
// to 15 read as X. Kinds above kKindI are the 32-bit numbers.
constexpr int field_kind(uint8_t dcode) { return dcode & 0x0F; }
inline constexpr int kKindA = 0, kKindB = 1, kKindY = 2, kKindI = 3;
static_assert(scrfmt::kTypeLetters[kKindA] == 'A' && scrfmt::kTypeLetters[kKindB] == 'B' &&
              scrfmt::kTypeLetters[kKindY] == 'Y' && scrfmt::kTypeLetters[kKindI] == 'I');

constexpr char type_letter(uint8_t dcode) {
  const int kind = field_kind(dcode);
  return kind < 10 ? scrfmt::kTypeLetters[kind] : 'X';
}

}  // namespace de91
