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

// The control codes in force: slots 0 ... 14 (A ... O), each a NUL-terminated string in the pool.
inline constexpr int kCodeSlots = 15;
inline constexpr int kCodePoolBytes = 200;
extern const char* printer_command[kCodeSlots];
extern char printer_command_buffer[kCodePoolBytes];
extern int pcb_ptr;
extern char prstring[42];  // the setup string as the printer gets it

// The driver file of a printer kind "1" ... "6".
const char* driver_file(char kind);
// Loads the driver of pr_type1 and applies the user's codes when they are in force; 1, or 0 when
// the driver cannot be read (message 32 shown, the codes left as they were).
int printer_defaults();
// Takes one line of a driver file into the code table; 0 when the pool cannot hold it.
int save_control_code(const char* line);
void override_printer_codes();
void setup_string();

}  // namespace de91
