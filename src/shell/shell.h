// The program shell: start-up, the menus, shutdown, the options-file reader and writer, the system
// options screens, the federal program's choice, recovery and the terminal check. It owns the
// start-up and shutdown state and installs every hook (install_hooks); it may call every room
// below it: the editor, print, federal, calculator, storage, calc, forms, screen, settings,
// util and platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "settings/settings.h"

namespace de91 {

// Reads the open options file; false when it was damaged (a line longer than any record).
bool load_parms();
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
// Installs every hook by which a lower room reaches a higher one (the screen engine's form
// selection and binding, the editor's answers to forms and calc, the system options for the
// editor). Every program calls it before anything else; begin_pgm1 calls it too.
void install_hooks();
void begin_pgm1(const char* path);
// The memory block: the forms' value areas, then the screen cache when the largest free block
// (in paragraphs; as much as the program may address) has room for it.
inline constexpr uint32_t kLargestFreeBlock = 0xFFFF;
void alloc_space(uint32_t largest = kLargestFreeBlock);
void errhdlr(int deverror, int errcode, int drive);
[[noreturn]] void abend(int n);
void main_menu(int choice);
void work_on_return();
// Starts a new return whose main form is type 1 (Form 1) or 2 (Form 1-NR) and edits it.
void new_return(int type);
// Forgets which forms and copies the return uses.
void zap_table4();
void end_pgm();
// The farewell text, on the screen and where the terminal shows it after the program.
void farewell();
// Menus call the help screen for F1 and draw their page again.
bool help_key(int key);

// The federal program: its page of the options screens, and running it in place of this one.
inline constexpr const char* lit_fedprog = "KORVU.EXE";
void goto_fed();
// Writes the options and starts the federal program in place of this one; returns only when the
// start failed (the message has been shown).
void link_fed();

// The system options.
void sys_options();
void drive_settings();
void screen_colors();
void preparer_info();
// Binds every field of the option screens to its setting and the other fields of the screen file
// to nothing, so moving to another page never edits a value bound for some other screen.
void bind_settings();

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
