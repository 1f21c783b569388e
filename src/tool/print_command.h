// de91-tool print: the program's print run for the return in memory, into a host file.
#pragma once

#include <string>

namespace de91::tool {

struct PrintSettings {
  char mode = '1';     // Form 1 and Form 1-NR: 1 draft, 2 data only, 3 laser, 4 graphic
  char other = '1';    // the other forms: 1 substitute, 2 data only, 3 laser
  char printer = '1';  // printer kind 1 ... 6
  int copies = 1;      // 1 ... 9
  char collate = 'Y';  // 'Y' the copies of each form together, 'N' the whole set repeated
};

// Prints every form of the return in memory with the print formats, printer drivers and laser
// images of the host directory data_dir, into the host file `out`; false with the reason, and
// `out` untouched. `out_failed` tells that the fault lay in writing `out`, not in the return or
// the files the printing reads.
bool print_to_file(const std::string& data_dir, const std::string& out, const PrintSettings& s,
                   std::string& error, bool& out_failed);

}  // namespace de91::tool
