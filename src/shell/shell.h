// The program shell: start-up, menus, shutdown, and the settings of the options file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace de91 {

// Colour roles: text attribute bytes computed from the stored colour numbers, selected into
// scr_attr before each write. They start with the colour defaults.
extern uint8_t c_bkgd, c_normtext, c_hightext, c_data, c_message, c_status, c_clear;
extern uint8_t c_datareverse, c_windowbkgd, c_windowtext, c_windowdata, c_windowbord;
extern uint8_t c_windowreverse;

// 'Y' when the return is prepared in whole dollars.
extern char whole_dol;
// 'Y': data entry moves on by itself when a field has been typed full.
extern char auto_skip;
extern char sort_yn;       // order of the return lists
extern char display_desc;  // 'Y': the return lists show descriptions

// Directories (blank-padded, 25 characters) and the program's place.
inline constexpr int kDirChars = 25;
extern char d_federal[kDirChars + 1], d_returns[kDirChars + 1], d_work[kDirChars + 1];
extern char d_laser[kDirChars + 1], fed_path[kDirChars + 1];
extern int curdrive;      // 0 = A
extern char curpath[80];  // the program directory, "C:\DE91"
// 2 when the temporary work file keeps every copy on disk, 1 when it may use memory.
extern int tempmethod;

// Colour numbers as typed, "00" to "15".
extern char str_bkgd[3], str_normtext[3], str_hightext[3], str_data[3], str_message[3];
extern char str_status[3], str_windowbkgd[3], str_windowtext[3], str_windowdata[3];
extern char str_windowbord[3];

// The preparer.
extern char self_empl;
extern char prep_ssn[12], prep_name[31], prep_addr[31], prep_firm[31], prep_city[21];
extern char prep_zip[11], prep_eid[12], prep_efid[8], prep_phone[13], prep_st[3];

// The temporary work file.
extern char tempname[40];
extern int tempfl;  // its handle, -1 when none is open
inline constexpr const char* lit_temp = "TEMP!";
inline constexpr const char* lit_tempext = ".S91";
// The order the return lists were last read in; 1 makes them be read again.
extern int sort_dir;

// The options file.
inline constexpr const char* lit_opt = "DE91.OPT";
inline constexpr const char* lit_fedopt = "korvu.opt";
extern FILE* parmfl;  // the options file being read or written
// Reads the open options file; false when it was damaged (a line longer than any record).
bool load_parms();
// Set at start-up when the options file was damaged, or was no file at all (a directory, a FIFO,
// a device): the defaults are used, and the main menu says so.
extern bool options_damaged;
void parm_defaults();
void disk_defaults();
void save_parms();
// A directory setting left empty (an options file without its record, a field cleared) names the
// program directory.
void settle_directories();
void write_parm(char* line);
// The attribute bytes from the colour numbers.
void compute_colours();
// The colour numbers and attributes for a monochrome ('M') or colour display.
void colour_defaults(char monitor_kind);

}  // namespace de91

namespace de91 {

// Start-up, the menus, shutdown.
inline constexpr int kAbendStatus = 8;
// The program directory of a program file: C:\DE91\DE91.EXE gives C:\DE91, C:\DE91.EXE gives C:.
void program_dir_of(const char* program_file, char* dir, size_t size);
void begin_pgm1(const char* path);
// The memory block: the forms' value areas, then the screen cache when the largest free block
// (in paragraphs; as much as the program may address) has room for it.
inline constexpr uint32_t kLargestFreeBlock = 0xFFFF;
void alloc_space(uint32_t largest = kLargestFreeBlock);
void errhdlr(int deverror, int errcode, int drive);
[[noreturn]] void abend(int n);
void main_menu(int choice);
void work_on_return();
int opentempfl(int choice);
// The work file's first name in the work directory; the name a session takes is settled when its
// first return starts.
void name_tempfl();
// Opens the work file by its name for the method that keeps it open, creating it when missing
// (and taking a name first where the session has none); the handle, -1 on failure.
int reopen_tempfl();
// Closes and removes this session's work file and lets go of its name.
void close_tempfl();
// Starts a new return whose main form is type 1 (Form 1) or 2 (Form 1-NR) and edits it.
void new_return(int type);
// Forgets which forms and copies the return uses.
void zap_table4();
void end_pgm();
// The farewell text, on the screen and where the terminal shows it after the program.
void farewell();
// Menus call the help screen for F1 and draw their page again.
bool help_key(int key);

// The system options.
void sys_options();
void drive_settings();
void screen_colors();
void preparer_info();
// Binds every field of the option screens to its setting and the other fields of the screen file
// to nothing, so moving to another page never edits a value bound for some other screen.
void bind_settings();
void move_tempfile();

// Shows a framed window, the clock and the keyboard indicators, and the code and name of every key
// pressed, until Esc: a check that the terminal and its keys work.
int console_check();

// The recovered return: written as RECOVER.MA1 in the returns directory when the program is ended
// by a signal while a return has unsaved changes.
inline constexpr const char* lit_recover = "RECOVER";
// Makes a hang-up, interrupt, terminate or quit write the recovered return before the program ends.
void install_recovery();
// After a recall: the recovered return, once recalled, needs no notice for the rest of the run.
void note_recalled();
// The main menu's one-line notice while a recovered return waits in the returns directory.
void recovery_notice();

}  // namespace de91
