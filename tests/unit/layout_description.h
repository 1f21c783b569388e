// A laid-out layout written out in one line, to compare with what a test expects: every page's
// marks ("A 2700,0 1080x1800 b" is an A at x 2700, top 0, 1080 wide and 1800 high, bold) and rules.
#pragma once

#include <array>
#include <string>

#include "emulator/emulator.h"

namespace de91::test {

// Cells that show nothing (blanks that are not foreign) are left out; pages are separated by
// " / ", marks by " | ". Style letters: b bold, i italic, u underline, d double width, f foreign.
std::string describe(const emulator::Layout& layout);

// The bytes written with names for the codes a test sends: "<ESC>", "<CR>", "<LF>", "<FF>" ...
std::string bytes_shown(const std::string& bytes);

// `s` n times over.
std::string repeated(const std::string& s, int n);

using Overflows = std::array<int, emulator::kOverflowKinds>;  // right margin, page length, perforation
inline constexpr Overflows kNone = {0, 0, 0};

// Lays out the bytes and expects the marks (describe(); nullptr: not compared), the sheets, the
// overflows of every page together and the unknown codes; a failure names the bytes.
void expect_layout(const std::string& bytes, emulator::Printer printer, const char* marks,
                   int sheets, const Overflows& overflows, int unknown);

}  // namespace de91::test
