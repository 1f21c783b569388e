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

// Where a print goes; any of them may be empty.
struct PrintOutputs {
  std::string out;    // the bytes the printer gets, as the program's print file holds them
  std::string pdf;    // a PDF file of the printed sheets
  std::string png;    // a folder of page images, page-001.png ...
  std::string text;   // the sheets as UTF-8 text; "-" for standard output
  std::string title;  // the PDF's title
};

// Copies the print formats, printer drivers and laser images of the host directory data_dir
// into the work directory, once for every return printed after it; false with the reason.
bool prepare_printing(const std::string& data_dir, std::string& error);
// Prints every form of the return in memory into each output; false with the reason. `failed`
// names the output that could not be written, and stays empty when the fault lay in the return
// or the files the printing reads (then no output is touched).
bool print_return(const PrintSettings& s, const PrintOutputs& to, std::string& error,
                  std::string& failed);

}  // namespace de91::tool
