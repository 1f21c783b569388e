// Printing: printer definitions and drivers, the print run, the print-format interpreter and the
// special print values. It owns the printer settings (pr_opt1 ... pr_opt13, printer codes and
// adjustments) and the state of a print run (print_file, output_open, pr_row, pcol ...), and may
// call storage, calc, forms, screen, the printer emulator and what is below them.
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
// The name shown for a printer kind "1" ... "6" ("" for any other).
const char* printer_kind_name(char kind);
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
// Set when a write to the print file failed: the rest of that file's bytes are dropped.
extern bool print_file_failed;
// A message of the print run on the status line, with the bell, left there until a key is pressed.
void print_report(const char* text);

// Code slots by letter.
inline constexpr int kCodeA = 0, kCodeB = 1, kCodeC = 2, kCodeD = 3, kCodeE = 4, kCodeF = 5,
                     kCodeG = 6, kCodeI = 8, kCodeJ = 9, kCodeK = 10, kCodeL = 11, kCodeM = 12;

// True for the page printers, kinds "5" and "6".
bool hp_printer();
// Prints instance `instance` of the return from its format file: 27 when Esc was pressed or the
// format file is missing, cut short or damaged, else the last key read while printing, or 1.
int print(int instance);
// The number of bytes of the open format file before its end mark, with the file back at its
// start, when the mark matches them and every command of section `played` has its operands there
// (reading from section mark `from` on); -1 for a file cut short or damaged.
long format_content(FILE* f, char played, char from);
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
// Ends a cancelled run's output at once: what the port had not printed is dropped.
void printer_port_cancel();
// The value of a special name in taxval (empty for a form switch); see named_values.cpp.
void spec_pval(const char* name);
// The pause for paper before page `page` (a character) of form type `type`.
void change_paper(int type, int page);

// The print run.
inline constexpr int kPrintMarks = 100;  // one mark per form instance
inline constexpr int kJointNameChars = 52;
// The order forms print in: 254 the attached statements, 255 the end; other entries above 200
// are skipped.
inline constexpr uint8_t kStatementsEntry = 254;
inline constexpr uint8_t kPrintSeqEnd = 255;
inline constexpr uint8_t print_seq[] = {1,  2,  3,  4,  5,  6,   7,  8,  9,  10, 11,
                                        12, 13, 14, 15, 17, 254, 16, 18, 19, 255};
extern char print_file[80];    // the print file's path, or "PRN" for the port
extern char copy_wanted[kPrintMarks];   // '+': the instance prints in this run
extern char copy_printed[kPrintMarks];  // 'Y': the instance printed in the current pass
extern char wksheet;                    // 'X' main form, 'Y' LIST, 'N' any other
extern char j_name[kJointNameChars + 1];
extern int taba, tabb;  // the statement columns of descriptions and amounts
// 1 while the output of a run is open.
extern int output_open;

// The main menu's printing of saved returns: 0 when the returns directory holds none, else 1.
int print_return(char mode);
// The form handler's printing of the return in memory; the screen of `type` is loaded again.
void choice_F7_print(int type);
// The print menu: 182 to print, 190 to leave without printing.
int print_sel();
void print_format();
// 1 when printing may go on, 0 when the user gave up on a printer that is not ready.
int printer_online();
// Opens the print file or the printer port: 1, or 0 when the print file cannot be created.
int ready_prt();
// Prints the return in memory: 1, or 27 when the user stopped it or a print format is missing.
int print_loop();
// 1 when a form of `type` prints now, 0 when its group's shared format already printed.
int doiprint(int type);
void set_pvalues();
void statements(int repeats);
void build_statement(int instance);
void write_stmt_data(int instance);
void build_stmt_hdr();
void stmt_headings();
void stmt_separator();

}  // namespace de91
