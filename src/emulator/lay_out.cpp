#include "emulator/emulator.h"
#include "emulator/page_builder.h"

namespace de91::emulator {

namespace {

// The printable areas. A dot-matrix printer prints 8 inches of line from a quarter inch in, down
// the whole page length (its bottom follows the page length set). A PCL page printer prints on
// its logical page across (a quarter inch in on either side) and down to a sixth of an inch from
// the top and bottom edges.
constexpr PrintableArea kDotMatrixArea = {kUnitsPerInch / 4, kUnitsPerInch / 4 + 8 * kUnitsPerInch,
                                          0, kSheetHeight};
constexpr PrintableArea kPclArea = {kUnitsPerInch / 4, kUnitsPerInch / 4 + 8 * kUnitsPerInch,
                                    kUnitsPerInch / 6, kSheetHeight - kUnitsPerInch / 6};

}  // namespace

Layout lay_out(std::string_view bytes, Printer printer) {
  Layout layout;
  layout.printer = printer;
  if (printer == Printer::hp) {
    PageBuilder pages(layout, kPclArea);
    lay_out_pcl(bytes, pages);
    pages.finish();
  } else {
    PageBuilder pages(layout, kDotMatrixArea);
    lay_out_dot_matrix(bytes, printer, pages);
    pages.finish();
  }
  return layout;
}

}  // namespace de91::emulator
