// PCL escape sequences split into their parts: ESC and one character (ESC E), or ESC, a
// parameterized character, a group character and one or more values each ending in a parameter
// letter (ESC & a 1 r 2 C: a lower-case letter goes on in the same group, an upper-case one ends).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace de91::emulator {

struct PclParameter {
  char letter = 0;      // upper case
  bool signed_ = false;  // the value had a + or -: a move relative to where the cursor is
  // The value in ten-thousandths, its size held to 32767.9999 as the printer holds it (no value:
  // 0, as the printer takes it).
  int64_t value = 0;
  // The bytes of data after the letter W (font, pattern and raster data).
  std::string_view data;

  int64_t whole() const { return value / 10000; }
  bool integral() const { return value % 10000 == 0; }
};

struct PclSequence {
  enum class Kind : uint8_t {
    two_character,   // ESC and `final`
    parameterized,   // `parameterized`, `group` (0 when none) and the parameters
    malformed,       // a byte that belongs to no sequence, or the bytes end inside it
  };
  Kind kind = Kind::malformed;
  size_t length = 0;  // the bytes it takes, the ESC and any data included
  char final = 0;
  char parameterized = 0, group = 0;
  std::vector<PclParameter> parameters;
};

// Reads the sequence that starts with the ESC at bytes[at] into `out` (its parameter list is
// reused). A malformed sequence takes the bytes read up to the one that does not belong, at least
// the ESC.
void read_pcl_sequence(std::string_view bytes, size_t at, PclSequence& out);

}  // namespace de91::emulator
