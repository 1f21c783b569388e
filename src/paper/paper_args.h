// The command line of de91-paper.
#pragma once

#include <string>

#include "emulator/emulator.h"

namespace de91::paper {

extern const char* const kUsage;

enum class Output { none, pdf, pdf_dir, png, text };

inline constexpr int kDefaultDpi = 150;
inline constexpr int kFewestDpi = 10;
inline constexpr int kMostDpi = 600;

struct PaperArgs {
  bool help = false;
  bool printer_given = false;
  emulator::Printer printer = emulator::Printer::epson9;
  Output output = Output::none;
  std::string target;  // the file or folder of the output ("-" for --text: standard output)
  std::string name;    // --pdf-dir: the PDF's file name without ".pdf"
  int dpi = kDefaultDpi;
  bool dpi_given = false;
  std::string title;
  std::string font_dir;
  std::string input = "-";  // "-": standard input
};

// A name of a PDF in the folder of --pdf-dir: not empty, no '/', not beginning with '.'.
bool valid_pdf_name(const std::string& name);

// Text a PDF can hold in its metadata.
bool is_utf8(const std::string& text);

// false with the reason when the arguments make no run (the status of bad arguments).
bool parse_args(int argc, char** argv, PaperArgs& args, std::string& error);

}  // namespace de91::paper
