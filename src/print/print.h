// Printing: printer definitions and drivers, the print run, the print-format interpreter and the
// special print values.
#pragma once

#include <cstdint>

namespace de91 {

// Print options as the print menus keep them ("1", "Y", "N" ...).
extern char pr_opt1, pr_opt2, pr_opt3, pr_opt4, pr_opt5, pr_opt6, pr_opt7, pr_opt8, pr_opt9,
    pr_opt10, pr_opt11, pr_opt12, pr_opt13;
extern char pr_setup1[42];             // printer set-up string, 41 characters
extern char horiz_in[4], vert_in[4];  // print adjustments as typed
extern int horiz_adj, vert_adj;       // their signed decimal values
extern char pr_type1;                  // printer kind "1" ... "6"
extern char pr_connect1;               // printer port "1" ... "4"
extern char printer_code_override;     // 'D' codes from the driver, 'M' codes set by hand
// The printer control-code grid: five codes of 11 cells each.
inline constexpr int kCodeCells = 11;
extern int16_t printer_codea[kCodeCells], printer_codeb[kCodeCells], printer_codec[kCodeCells],
    printer_coded[kCodeCells], printer_codee[kCodeCells];

}  // namespace de91
