// Drawing laid-out pages with cairo: PDF files and PNG page images. Only the page-drawing program
// links this part of the emulator, so the other programs start without the graphics library.
#pragma once

#include <string>

#include "emulator/emulator.h"

namespace de91::emulator {

struct DrawOptions {
  std::string font_dir;  // where the DejaVu Sans Mono faces are; empty: the system's font folder
  std::string title;     // the PDF's title (the metadata holds nothing that changes between runs)
};

// One PDF page per laid-out page; the same layout and options give the same bytes.
bool draw_pdf(const Layout& layout, const std::string& path, const DrawOptions& options,
              std::string& error);
// One image per page, DIR/page-001.png on, at `dpi` dots per inch.
bool draw_png(const Layout& layout, const std::string& dir, int dpi, const DrawOptions& options,
              std::string& error);

}  // namespace de91::emulator
