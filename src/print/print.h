// Printing: printer definitions and drivers, the print run, the print-format interpreter and the
// special print values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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

// The printer definition screen of the printing screen file (loaded when another system screen
// file is in place): '1' after one of its sub-screens was used, so the caller shows it again at
// once, ' ' when the user leaves it.
char define_printer();
void select_printer();
void set_control_codes();
void set_printer_connection();
void set_printer_string();

// The print-format interpreter:
// The output state lives in format_output.cpp; the line buffer itself is declared in
// print/print_line.h, apart from this header, because so many routines name a local `line`.
inline constexpr int kLineColumns = 199;  // columns of the line buffer
inline constexpr int kFirstLineColumns = 80;  // the first line of a form, and a printed line
extern int pcol;           // 0-based column of the line buffer where the next text goes
extern int escchar_adj;    // control-code bytes inserted into the current line
extern int lines_skipped;  // lines of the current page dropped or counted for vert_adj
extern int pr_row;         // printed line within the page, 1 at the top
extern int underline;      // 1 while an underline code is in force
extern char file_format;       // the section mark in force ("1" ... "4"); kept between files
extern char format_requested;  // the print mode of the form being printed
extern char format_tolookfor;  // the section mark played for it
extern FILE* formfile;         // the open print format file
// The print file while printing to a file (pr_opt10 "Y"); null when it is not open.
extern FILE* printer;

// Code slots by letter.
inline constexpr int kCodeA = 0, kCodeB = 1, kCodeC = 2, kCodeD = 3, kCodeE = 4, kCodeF = 5,
                     kCodeG = 6, kCodeI = 8, kCodeJ = 9, kCodeK = 10, kCodeL = 11, kCodeM = 12;

// True for the page printers, kinds "5" and "6".
bool hp_printer();
// Prints instance `instance` of the return from its format file: 27 when Esc was pressed or the
// format file is missing, else the last key read while printing, or 1.
int print(int instance);
// Carries out command byte `command` (220 ... 255), reading its operands from `file`. 0 when the
// form must stop (a name without its "*" within the shared buffer), else 1.
int interpret(FILE* file, int type, int instance, int command);
// The print format file name of form type `type` for section mark `section` ("DOTMA1.P91" ...).
void format_file_name(int type, char section, char* dst, size_t size);
// The format value of field `fld` of the current field table, in taxval.
void get_taxval(int fld);
// Thousands separators for an amount text in taxval-sized storage (82 bytes).
void reformat(char* text);
void move_tocol(int col);
void getmovtocol(int fld, int col);
// Places text at pcol in line mode (the format's section "1" or "2"), or sends it in direct mode.
void place_text(const char* text);
// One byte to the print file or to the printer port pr_connect1.
void write_out(int byte);
void newline();
void writeout(const char* text);
void clearline();
void put_printcode(int slot);
void putinline(int byte);
// Command 244's name: the export line, or the laser form image in laser mode.
void laser_hdr(const char* name);
void write_laserform(const char* name);
// Sends what the print file or the port stream holds.
void printer_flush();
// Releases the printer port's stream after a run (the port is opened by the first byte sent).
void printer_port_close();
// The value of a special name in taxval (empty for a form switch); see special_values.cpp.
void spec_pval(const char* name);
// The pause for paper before page `page` (a character) of form type `type`.
void change_paper(int type, int page);

}  // namespace de91
