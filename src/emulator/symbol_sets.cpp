/*
 * Works out what each byte prints in a PCL symbol set. A set is first found from its number and
 * letter, then fill builds its 256-entry table, taking plain ASCII directly and leaving the upper
 * bytes to upper_glyph. Code page 437 is the yardstick: a glyph that differs from it is marked
 * foreign.
 */
#include "emulator/symbol_sets.h"

#include "platform/platform.h"

namespace de91::emulator {

namespace {

struct NamedSet {
  int64_t number;
  char letter;
  SymbolSet set;
};
constexpr NamedSet kNamedSets[] = {
    {8, 'U', SymbolSet::roman8},
    {10, 'U', SymbolSet::pc8},
    {0, 'N', SymbolSet::latin1},
    {0, 'U', SymbolSet::ascii},
};

// HP Roman-8 from 0xA0 on (0xA0 and 0xFF print blank).
constexpr char32_t kRoman8[96] = {
    U'\u0020', U'\u00C0', U'\u00C2', U'\u00C8', U'\u00CA', U'\u00CB', U'\u00CE', U'\u00CF',
    U'\u00B4', U'\u02CB', U'\u02C6', U'\u00A8', U'\u02DC', U'\u00D9', U'\u00DB', U'\u20A4',
    U'\u00AF', U'\u00DD', U'\u00FD', U'\u00B0', U'\u00C7', U'\u00E7', U'\u00D1', U'\u00F1',
    U'\u00A1', U'\u00BF', U'\u00A4', U'\u00A3', U'\u00A5', U'\u00A7', U'\u0192', U'\u00A2',
    U'\u00E2', U'\u00EA', U'\u00F4', U'\u00FB', U'\u00E1', U'\u00E9', U'\u00F3', U'\u00FA',
    U'\u00E0', U'\u00E8', U'\u00F2', U'\u00F9', U'\u00E4', U'\u00EB', U'\u00F6', U'\u00FC',
    U'\u00C5', U'\u00EE', U'\u00D8', U'\u00C6', U'\u00E5', U'\u00ED', U'\u00F8', U'\u00E6',
    U'\u00C4', U'\u00EC', U'\u00D6', U'\u00DC', U'\u00C9', U'\u00EF', U'\u00DF', U'\u00D4',
    U'\u00C1', U'\u00C3', U'\u00E3', U'\u00D0', U'\u00F0', U'\u00CD', U'\u00CC', U'\u00D3',
    U'\u00D2', U'\u00D5', U'\u00F5', U'\u0160', U'\u0161', U'\u00DA', U'\u0178', U'\u00FF',
    U'\u00DE', U'\u00FE', U'\u00B7', U'\u00B5', U'\u00B6', U'\u00BE', U'\u2014', U'\u00BC',
    U'\u00BD', U'\u00AA', U'\u00BA', U'\u00AB', U'\u25A0', U'\u00BB', U'\u00B1', U'\u0020',
};

}  // namespace

// Number and letter must both match, as 0N and 0U share a number and 8U and 10U a letter.
SymbolSet symbol_set_named(int64_t number, char letter) {
  for (const NamedSet& s : kNamedSets) {
    if (s.number == number && s.letter == letter) return s.set;
  }
  return SymbolSet::other;
}

SymbolSetGlyph upper_glyph(SymbolSet set, uint8_t byte) {
  const bool control_area = byte < 0xA0;  // 128-159
  switch (set) {
    case SymbolSet::pc8:
      return {platform::cp437_to_unicode(byte), true, false};
    case SymbolSet::roman8: {
      // Also keeps the index below from going negative; 0xFF gives 95, the last entry.
      if (control_area) return {U' ', false, true};
      const char32_t glyph = kRoman8[byte - 0xA0];
      // 0xA1 is U+00C0 here but U+00ED in code page 437, so it is foreign.
      return {glyph, true, glyph != platform::cp437_to_unicode(byte)};
    }
    case SymbolSet::latin1:
      if (control_area) return {U' ', false, true};
      return {static_cast<char32_t>(byte), true, true};
    case SymbolSet::ascii:
      return {U' ', false, true};
    case SymbolSet::other:
      break;
  }
  // An unknown set still prints a replacement character, so the byte takes up its place.
  return {U'\uFFFD', true, true};
}

// Expects a freshly made table, since it sets only what differs from the defaults and clears no
// old control flag.
void SymbolSetTables::fill(SymbolSet set, SymbolSetTable& table) {
  for (int byte = 0; byte < 256; ++byte) {
    PrintedByte& p = table[static_cast<size_t>(byte)];
    // A control entry keeps the default glyph, whose prints is true, so control has to be tested
    // first. In PC-8, 0x7F passes on to upper_glyph instead.
    if (byte < 0x20 || (byte == 0x7F && set != SymbolSet::pc8)) {
      p.control = true;
    } else if (byte < 0x7F) {
      p.glyph.glyph = static_cast<char32_t>(byte);
    } else {
      p.glyph = upper_glyph(set, static_cast<uint8_t>(byte));
    }
  }
}

}  // namespace de91::emulator
