// A laid-out layout written out in one line, to compare with what a test expects: every page's
// marks ("A 2700,0 1080x1800 b" is an A at x 2700, top 0, 1080 wide and 1800 high, bold) and rules.
#pragma once

#include <string>

#include "emulator/emulator.h"

namespace de91::test {

// Cells that show nothing (blanks that are not foreign) are left out; pages are separated by
// " / ", marks by " | ". Style letters: b bold, i italic, u underline, d double width, f foreign.
std::string describe(const emulator::Layout& layout);

// The bytes written with names for the codes a test sends: "<ESC>", "<CR>", "<LF>", "<FF>" ...
std::string bytes_shown(const std::string& bytes);

}  // namespace de91::test
