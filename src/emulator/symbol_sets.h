// The symbol sets of a PCL printer: which character a byte above 127 prints in each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace de91::emulator {

enum class SymbolSet : uint8_t {
  roman8,  // 8U, the power-on set
  pc8,     // 10U, code page 437
  latin1,  // 0N, ISO 8859-1
  ascii,   // 0U: nothing above 126
  other,   // any other: what it prints above 127 is not known here
};
inline constexpr int kSymbolSets = static_cast<int>(SymbolSet::other) + 1;

// The symbol set of ESC ( #X, named by its number and letter.
SymbolSet symbol_set_named(int64_t number, char letter);

// What a byte from 128 up prints in a symbol set.
struct SymbolSetGlyph {
  char32_t glyph = U' ';
  bool prints = true;    // false: a code with no character, which moves nothing
  bool foreign = false;  // not code page 437's character of the byte
};
SymbolSetGlyph upper_glyph(SymbolSet set, uint8_t byte);

// What every byte prints in a symbol set: one look-up a byte instead of the steps of
// upper_glyph. A control code (below 32, and 127 but in PC-8) prints nothing here.
struct PrintedByte {
  SymbolSetGlyph glyph;
  bool control = false;
};
using SymbolSetTable = std::array<PrintedByte, 256>;

// The tables of the symbol sets a layout uses, each made when first asked for.
class SymbolSetTables {
 public:
  const SymbolSetTable& operator[](SymbolSet set) {
    std::optional<SymbolSetTable>& table = tables_[static_cast<int>(set)];
    if (!table) fill(set, table.emplace());
    return *table;
  }

 private:
  static void fill(SymbolSet set, SymbolSetTable& table);

  std::optional<SymbolSetTable> tables_[kSymbolSets];
};

}  // namespace de91::emulator
