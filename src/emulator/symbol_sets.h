// The symbol sets of a PCL printer: which character a byte above 127 prints in each.
#pragma once

#include <cstdint>

namespace de91::emulator {

enum class SymbolSet : uint8_t {
  roman8,  // 8U, the power-on set
  pc8,     // 10U, code page 437
  latin1,  // 0N, ISO 8859-1
  ascii,   // 0U: nothing above 126
  other,   // any other: what it prints above 127 is not known here
};

// The symbol set of ESC ( #X, named by its number and letter.
SymbolSet symbol_set_named(int64_t number, char letter);

// What a byte from 128 up prints in a symbol set.
struct SymbolSetGlyph {
  char32_t glyph = U' ';
  bool prints = true;    // false: a code with no character, which moves nothing
  bool foreign = false;  // not code page 437's character of the byte
};
SymbolSetGlyph upper_glyph(SymbolSet set, uint8_t byte);

}  // namespace de91::emulator
