// The platform layer: the only code that talks to the host system. It stands in for the DOS
// machine the program was written for: the text screen and keyboard, the clock, drives and files
// with their critical errors, the parallel printer ports and starting another program. It owns
// the console's video memory (vram) and the last DOS error (err_code), and calls nothing of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace de91 {

// Key codes: a character key has its character code; an extended key (a zero followed by a scan
// code) has 122 + scan code when the scan code is below 133 and the scan code itself otherwise.
namespace key {
inline constexpr int extended(int scan) { return scan < 133 ? 122 + scan : scan; }

inline constexpr int BS = 8;
inline constexpr int TAB = 9;
inline constexpr int ENTER = 13;
inline constexpr int ESC = 27;
inline constexpr int SHIFT_TAB = extended(15);  // 137
inline constexpr int ALT_R = extended(19);      // 141
inline constexpr int ALT_T = extended(20);      // 142
inline constexpr int ALT_S = extended(31);      // 153
inline constexpr int ALT_D = extended(32);      // 154
inline constexpr int ALT_F = extended(33);      // 155
inline constexpr int F1 = extended(59);         // 181; F2 ... F10 follow, F10 = 190
inline constexpr int F10 = extended(68);
inline constexpr int HOME = extended(71);       // 193
inline constexpr int UP = extended(72);
inline constexpr int PGUP = extended(73);
inline constexpr int LEFT = extended(75);
inline constexpr int RIGHT = extended(77);
inline constexpr int END = extended(79);        // 201
inline constexpr int DOWN = extended(80);
inline constexpr int PGDN = extended(81);
inline constexpr int INS = extended(82);
inline constexpr int DEL = extended(83);        // 205
inline constexpr int SHIFT_F1 = extended(84);   // 206; Shift-F2 ... Shift-F10 follow
inline constexpr int CTRL_F1 = extended(94);    // 216
inline constexpr int ALT_F1 = extended(104);    // 226
inline constexpr int CTRL_LEFT = extended(115);
inline constexpr int CTRL_RIGHT = extended(116);
inline constexpr int CTRL_END = extended(117);  // 239
inline constexpr int CTRL_PGDN = extended(118);
inline constexpr int CTRL_HOME = extended(119);
inline constexpr int ALT_1 = extended(120);     // 242; Alt-2 ... Alt-0, Alt--, Alt-= follow
inline constexpr int ALT_0 = extended(129);     // 251
inline constexpr int ALT_MINUS = extended(130); // 252
inline constexpr int ALT_EQUALS = extended(131);// 253
inline constexpr int CTRL_PGUP = extended(132); // 254
inline constexpr int F11 = extended(133);       // 133
inline constexpr int F12 = extended(134);       // 134

// Scan codes of Alt-A ... Alt-Z, in letter order.
inline constexpr int alt_letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
inline constexpr int alt_letter(char upper) { return extended(alt_letter_scan[upper - 'A']); }
inline constexpr int fkey(int n) { return F1 + n - 1; }  // n = 1 ... 10

// The key's name as a key script writes it ("<F1>", "<Alt-R>", "a", "<lt>"), empty when none.
std::string name(int code);
}  // namespace key

namespace platform {

// Console:
inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kCells = kRows * kCols;

// The text buffer, laid out as the DOS one: cell (row, col), 0-based, at byte (row * 80 + col) * 2,
// character byte first, attribute byte second.
extern uint8_t vram[kCells * 2];

// Opens the console: the in-memory backend when DE91_KEYS names a key script, else the terminal.
// Returns false (with the reason on standard error) when no terminal can be used.
// Makes a write past the process's file size limit fail as on a full disk; the programs call it
// first, before any file is written.
void ignore_file_size_limit();
bool console_open();
// Opens the in-memory backend on a key script (as DE91_KEYS does); dumps go to `dump`, standard
// output when null. False when the script does not parse.
bool console_open_script(std::string_view script, FILE* dump = nullptr);
// Test seam: the in-memory backend with keys from `next_key` instead of a script. It is called
// each time the program reads a key, after the key before has been handled, so it may look at the
// screen and the program's state first. No dumps are written.
void console_open_generated(std::function<int()> next_key);
// Leaves the full-screen display and restores the terminal; safe to call more than once.
void console_close();
// Sends what changed in the text buffer and the cursor to the display.
void console_flush();
// Leaves the display for another program and takes it up again (full redraw).
void console_suspend();
void console_resume();
// True when the display shows no colours (NO_COLOR, or a terminal without colours).
bool console_monochrome();
void console_bell();
// A write the screen layer dropped because it fell outside the 80 x 25 grid (1-based row and
// column): the in-memory backend counts them and names them on standard error.
void console_offgrid_write(int row, int col);
// How many such writes the in-memory backend has counted.
int console_offgrid_writes();

// The hardware cursor: position (0-based) and shape (start and end scan lines; a start line with
// bit 5 set hides it).
void cursor_set_position(int row, int col);
void cursor_position(int& row, int& col);
void cursor_set_shape(int start, int end);
void cursor_shape(int& start, int& end);

// Keyboard:
// True when a key is waiting, after waiting at most timeout_ms for one. Sends pending output first.
// Deferred signals and terminal resizes are handled here.
bool key_wait(int timeout_ms);
// True when a key is already waiting; never waits. A key script types its keys only when the
// program waits for one, so on the in-memory console no key is waiting here.
bool key_hit();
// The code of the key waiting to be read, -1 when none is; never waits, and the key stays
// waiting (on the in-memory console none is).
int key_peek();
// The next key code; waits for one.
int key_read();
// The DOS keyboard shift-state byte: bit 6 Caps Lock, bit 5 Num Lock, bit 2 Ctrl, bits 0-1 Shift.
uint8_t shift_state();
// Sets Num Lock where the display can; otherwise does nothing.
void set_num_lock(bool on);

// What the key wait does with a termination request (hang-up, interrupt, terminate, quit).
// The default restores the terminal and exits with 128 + the signal number.
using TerminateHandler = void (*)(int signo);
void set_terminate_handler(TerminateHandler handler);

// Decodes the byte stream of a terminal (xterm and its kin, tmux, screen, the Linux console) into
// key codes.
class KeyDecoder {
 public:
  void feed(const uint8_t* bytes, size_t n);
  void feed(std::string_view bytes) {
    feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // The next complete key, or -1. With timed_out, a sequence still incomplete is settled:
  // a lone ESC is the Esc key, anything else is dropped.
  int next(bool timed_out = false);
  // True while bytes of an incomplete sequence are held.
  bool pending() const { return !buf_.empty(); }

 private:
  std::string buf_;
};

// Key scripts for tests: literal text and key names in angle brackets; <dump> and <dump-attr>
// are checkpoints at which the screen is written out.
struct ScriptItem {
  enum Kind { key, dump, dump_attr } kind;
  int code;
};
// Parses a key script; false with the offending name in `error` when a name is unknown.
bool parse_key_script(std::string_view text, std::vector<ScriptItem>& items, std::string& error);
// Exit status of a scripted run whose keys ran out.
inline constexpr int kScriptEndStatus = 99;

// Characters:
// CP437 code to Unicode, and back (-1 when the character has no CP437 code).
char32_t cp437_to_unicode(uint8_t c);
int unicode_to_cp437(char32_t u);
std::string cp437_to_utf8(std::string_view text);
// Appends the UTF-8 bytes of a character of the Basic Multilingual Plane.
void append_utf8(std::string& out, char32_t u);
// Writes u as UTF-8 at q, which has room for three bytes (a character of the Basic Multilingual
// Plane, as every character table of the system is); the end.
char* utf8_at(char* q, char32_t u);
// Characters without a CP437 code become '?'.
std::string utf8_to_cp437(std::string_view text);
// Decodes the UTF-8 character at text[i] and moves i past it; a malformed sequence gives -1 and
// moves past its lead byte and the continuation bytes that belong to it.
long decode_utf8(std::string_view text, size_t& i);

// Clock:
struct DateTime {
  int year, month, day, hour, minute, second;
};
// The current local date and time, or the one DE91_CLOCK fixes ("YYYY-MM-DD HH:MM[:SS]").
DateTime clock_now();
// True when DE91_CLOCK fixes the clock (files written then take its date too).
bool clock_fixed();

// Drives and files:
// The program file as DOS knows it; its directory is the program directory.
inline constexpr const char* kProgramFile = "C:\\DE91\\DE91.EXE";
inline constexpr const char* kProgramDir = "C:\\DE91";

// Last critical device error (low four bits: 0 write-protected, 1 unknown unit, 2 drive not ready,
// 0x0A write fault, 0x0B read fault, 0x0C general failure), or 255 when none since it was reset.
extern int err_code;
inline constexpr int kDevWriteProtect = 0x00;
inline constexpr int kDevUnknownUnit = 0x01;
inline constexpr int kDevNotReady = 0x02;
inline constexpr int kDevWriteFault = 0x0A;
inline constexpr int kDevReadFault = 0x0B;
inline constexpr int kDevGeneralFailure = 0x0C;

// The critical-error hook: called inside the failing call with the device error, the DOS error
// code and the drive (0 = A); the failing call then fails. The default stores the low four bits of
// the device error in err_code.
using CriticalHandler = void (*)(int deverror, int errcode, int drive);
void set_critical_handler(CriticalHandler handler);

// Drive letters map to host directories: DE91_DRIVE_A ... DE91_DRIVE_Z ("ro:/path" for a
// write-protected drive); drive C defaults to ${XDG_DATA_HOME:-$HOME/.local/share}/de91/C, created
// when first used. Reads the environment again (tests change it).
void drives_reset();
// Maps drive (0 = A) to a host directory for the rest of the run, as DE91_DRIVE_x would, until
// the next drives_reset; false for an invalid drive or an empty directory.
bool map_drive(int drive, const std::string& host_dir);
// True when drive (0 = A) is mapped.
bool drive_mapped(int drive);
// The host directory of a mapped drive (empty when unmapped).
std::string drive_root(int drive);

// Current drive (0 = A) and the current directory of a drive, as DOS keeps them.
int dos_getdrive();
bool dos_setdrive(int drive);
// Current directory of drive (0 = A) without drive or leading "\" ("" at the root, "DE91\WORK").
bool dos_getcwd(int drive, std::string& dir);
// Changes the current directory (and, with a drive letter in the path, that drive's directory).
bool dos_chdir(const char* path);

// Translates a DOS path ("C:\RETURNS\SMITH.MA1", "DE91.OPT", "A:X.TXT") to a host path: names are
// matched without regard to case; a name that does not exist is given in upper case, cut to 8.3.
// On a device fault the critical handler runs and the result is false.
bool host_path(const char* dospath, std::string& out);
// The DOS path of a host path inside a mapped drive ("C:\DE91"), empty when it lies outside.
std::string dos_path_of(const std::string& hostpath);

// File handles, as DOS gives them out.
enum OpenMode { open_read = 0, open_write = 1, open_readwrite = 2 };
int dos_open(const char* path, int mode);  // -1 on failure
int dos_create(const char* path);          // create or truncate, read-write; -1 on failure
long dos_seek(int handle, long offset, int whence);  // SEEK_SET/CUR/END; -1 on failure
int dos_read(int handle, void* buf, unsigned n);     // bytes read, -1 on failure
int dos_write(int handle, const void* buf, unsigned n);  // bytes written, -1 on failure
int dos_close(int handle);                  // 0 or -1
// Closes a file about to be removed: its times are left as they are. 0 or -1.
int dos_close_discarded(int handle);
int dos_rename(const char* from, const char* to);  // 0 or -1
int dos_unlink(const char* path);           // 0 or -1
bool dos_exists(const char* path);          // a file (not a directory) of that name exists
bool dos_is_directory(const char* dospath);  // a directory of that name exists
bool dos_mkdir(const char* path);
// A stdio stream on a DOS file ("r", "w", "a", "r+", "w+", with "b" or not); no line-end
// translation. Close with dos_fclose so the file's date follows DE91_CLOCK.
FILE* dos_fopen(const char* path, const char* mode);
int dos_fclose(FILE* stream);
// Durable replacement of files: dos_fsync pushes a stream's data to the disk; dos_sync_dir makes
// the names in the directory that holds `path` durable; dos_replace renames `from` onto `to` in
// one step, replacing `to` when it exists; dos_link gives the file `from` the second name `to`
// (a copy, flushed to disk, where the drive cannot link), failing when `to` exists. 0 or -1.
int dos_fsync(FILE* stream);
int dos_sync_dir(const char* path);
int dos_replace(const char* from, const char* to);
int dos_link(const char* from, const char* to);

// Which file or directory of the host a DOS path names (its device and inode), however the path
// is spelled; false when it names none.
struct FileId {
  uint64_t dev = 0, ino = 0;
  bool operator==(const FileId&) const = default;
};
bool dos_file_id(const char* path, FileId& id);
// True when the two DOS paths name one existing file or directory of the host.
bool dos_same_file(const char* a, const char* b);

// Locks on names in a directory, for sessions that share a drive: advisory record locks on the
// directory's lock file DE91.LCK, which the host drops when the holding process ends.
enum class LockKind {
  return_file,   // NAME.MA1 and its backup; the name without extension
  work_file,     // a session's temporary work file; the name without extension
  options_file,  // the options file (no name)
  data_install,  // the installation of the shipped data files (no name)
};
struct NameLock {
  int fd = -1;  // the lock file, open while the lock is held
  uint64_t dev = 0, ino = 0;
  int64_t at = -1;
  bool held() const { return fd >= 0; }
};
inline constexpr int lock_taken = 1;
inline constexpr int lock_in_use = 0;
// The directory offers no locks (write-protected, not ready, a file system without them): the
// caller goes on as a single session would.
inline constexpr int lock_unavailable = -1;
// Takes the name's lock, waiting up to wait_ms while another process holds it for a moment (a
// save); a name another process keeps in use is refused at once. With `keep`, the name is kept
// in use until unlocked. Any lock already in `lock` is let go first. Locks of one process on
// different NameLocks exclude each other as another process's would.
int lock_name(const char* dosdir, LockKind kind, const char* name, int wait_ms, bool keep,
              NameLock& lock);
// The same for a directory given by its host path (the batch tool works on host files).
int lock_host_name(const std::string& host_dir, LockKind kind, const char* name, int wait_ms,
                   bool keep, NameLock& lock);
// Marks a name taken without `keep` as kept in use from now on; false when it is not held.
bool keep_name(NameLock& lock);
void unlock_name(NameLock& lock);
// True when the name is kept in use through a lock other than those this process holds.
bool name_kept(const char* dosdir, LockKind kind, const char* name);
// True when `lock` holds that name in that directory, however the directory is spelled.
bool lock_is_of(const NameLock& lock, const char* dosdir, LockKind kind, const char* name);

// Free bytes and capacity of drive (0 = A), saturated at 2,147,483,647; -1 when the drive cannot
// be read. DE91_FREE_X fixes both for drive X.
int32_t dos_diskfree(int drive);
int32_t dos_disksize(int drive);

// Directory search: names a DOS directory could hold (8.3, one dot at most) matching a pattern
// with * and ?, with the DOS attribute byte and packed write date and time.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;
struct DosFind {
  char name[13];
  uint8_t attrib;
  uint16_t wr_time;  // hour << 11 | minute << 5 | second / 2
  uint16_t wr_date;  // (year - 1980) << 9 | month << 5 | day
  int32_t size;
  // Search state.
  std::vector<std::string> entries;
  size_t next;
  std::string dir;
  int drive;
  uint8_t want;
};
// attrib: hidden, system and directory entries are listed only when asked for; normal files
// always. Returns 0 for a match, -1 when there is none (more).
int dos_findfirst(const char* pattern, uint8_t attrib, DosFind& f);
int dos_findnext(DosFind& f);

// Copies every file of the host directory source_dir into the program directory where it is
// missing or different; returns how many were copied.
int install_data_files(const char* source_dir);

// Memory:
// A block of `bytes` zero bytes from the system's pages, or nullptr when it is refused; handed
// back with release_pages and the same size.
uint8_t* zeroed_pages(size_t bytes);
void release_pages(uint8_t* block, size_t bytes);

// Printer ports:
// LPT1 ... LPT4 (port 1 ... 4) go to DE91_LPTn: a host file or device, "|command" for a pipe, or
// "pdf:FOLDER", where each print run becomes a PDF file named after its job (JOB.pdf, JOB-2.pdf
// when that is taken ...), drawn by the page printer program; without a setting, LPTn appends
// to LPTn.PRN in the program directory.
// Port status as the printer BIOS gives it: 0x90 ready, bit 0 set on a time-out.
inline constexpr uint8_t kPrinterReady = 0x90;
inline constexpr uint8_t kPrinterTimeout = 0x01;
uint8_t printer_status(int port);
// Opens the port's target for output; nullptr when it cannot be opened. A pipe's command must
// take what is written and end well: one that takes nothing for seconds fails the write, and one
// that fails, never starts or does not end soon after its input closes fails printer_close.
struct PrintJob {
  std::string name;     // what the job is called: a PDF of it takes this name
  std::string printer;  // the printer language of its bytes, as the page printer names it
};
FILE* printer_open(int port, const PrintJob& job = {});
// False when not everything written reached the printer. Esc waiting to be read gives up on a
// spooler at once (the Esc stays waiting).
bool printer_close(int port, FILE* stream);
// Ends the output at once, for a print run that was cancelled or a port that failed: a spooler is
// stopped without being waited for, and what it had not printed is dropped.
void printer_abort(int port, FILE* stream);

// Programs:
// The program `name` in the folder of the running program, where the programs are installed
// together.
std::string companion_program(const char* name);
// Runs that program with the arguments and waits for it: its exit status, or -1 with the reason
// when it could not be started or was ended by a signal. Its output goes where this program's goes.
int run_companion(const char* name, const std::vector<std::string>& args, std::string& error);
// The folder of the shipped data files (screen and form files, printer drivers, print formats,
// laser form images): the installed one, DE91_SHARE_FROM_BIN (../share/de91) from the running
// program's folder, when it is a folder; else `built_dir`, where the build wrote them.
std::string shipped_data_dir(const char* built_dir);
enum class ExecError { not_found, not_executable, no_memory, other };
// Replaces the running program by the DOS program file `path`, with no arguments. The display is
// left first and taken up again when the start fails; returns only on failure.
ExecError exec_program(const char* path);

}  // namespace platform
}  // namespace de91
