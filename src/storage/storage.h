// Return storage: the return file (saving and recall), the return directory lists and file
// maintenance. It owns the return lists (dir, dir_ctr, sel, taxdir, save_dir, save_trailer) and
// may call calc, forms, screen and what is below them; back into form editing only through the
// hook restore_form_editing.
#pragma once

#include <cstdint>
#include <cstdio>

namespace de91 {

// Extensions of the return files.
inline constexpr const char* lit_ma1 = ".MA1";
inline constexpr const char* lit_bki = ".BKI";
inline constexpr const char* lit_scratch = ".$$$";
inline constexpr const char* lit_r91 = ".R91";

// Saving.
extern char save_dir[26];  // the save screen's copy of d_returns
int save_return();
int save_cont();
int what_next(const char* path, const char* bakpath);
int todisk(const char* path);
int write_hdr(FILE* f);
int write_formid(FILE* f, int inst);
int write_dtl(FILE* f, int fld);
int write_save(FILE* f);
// True when the blank-stripped name is one a DOS directory accepts for a return file: 1 to 8
// letters, digits or DOS punctuation, and no device name (PRN, CON, AUX, NUL, COM1-4, LPT1-4).
bool valid_return_name(const char* name);
// The four bytes of the trailer, as found in the last return recalled (0 when none was).
extern uint8_t save_trailer[4];

// The return directory list.
struct dirarray {
  char filename[9];
  uint16_t udate;
  uint16_t utime;
};
inline constexpr int kMaxDirEntries = 500;
extern dirarray dir[kMaxDirEntries];
extern int dir_ctr;
extern char sel[kMaxDirEntries];
struct taxdir_row {
  char desc[26];
  char date[9];
  char time[6];
};
inline constexpr int kDirRows = 16;
extern taxdir_row taxdir[kDirRows];

int get_dir(const char* dirpath, const char* ext);
int pick_ret(int count, char mode, char* marks);
int tax_dir(const char* dirpath, const char* ext, char mode, char* marks);
int next_return(int* cursor, int* top, int end, int last);
int prev_return(int* cursor, int* top, int end, int last);
void get_taxdesc(int entry, int row, char mode);
void time_str(uint16_t packed, char* text);
void date_str(uint16_t packed, char* text);

// Recall.
int change_return();
int recall();
// Where the reading of a return file stopped at a damaged record: its number (1 for the first)
// and the byte offset where it begins; record 0 when the fault lies in no one record.
struct RecordPlace {
  int record = 0;
  long offset = 0;
};
// Reads the return file at `path` (a DOS path) into memory; recall() reads d_returns + cfile.
// On failure `fault`, when given, says where the file is damaged.
int recall_file(const char* path, RecordPlace* fault = nullptr);

// The return in use. The name of the return in memory is locked for this session while it has
// the return (hold_return: 1 when held, or where the directory offers no locks; 0 when another
// station keeps it in use). A return opened read-only (hold_read_only) is never saved back under
// its name. release_return lets go when the return leaves memory.
int hold_return(const char* dir, const char* name);
void hold_read_only(const char* dir, const char* name);
void release_return();
// True when this session holds dir/name for the return in memory.
bool holds_return(const char* dir, const char* name);
// Before the files of dir/name are written or removed: 1 when that may go on, 0 when another
// station has the return (message 44 shown). settle_claim ends the claim: with `kept` (a save
// that succeeded) the name becomes the one held for the return in memory.
int claim_return(const char* dir, const char* name);
void settle_claim(bool kept);

// File maintenance.
void file_maint();
void copy_files();
void delete_return();
void restore();

}  // namespace de91
