// The settings room: the settings of the options file, which nearly every room reads. It owns
// them and gives them their defaults (settings.cpp): the colour roles and colour numbers, whole_dol,
// auto_skip, sort_yn, display_desc, the directories (d_federal, d_returns, d_work, d_laser,
// fed_path), curdrive, curpath, tempmethod, sort_dir, the preparer (self_empl, prep_*), the handle
// of the options file being read or written (parmfl) and options_damaged. It calls nothing; the
// shell reads and writes the options file into these settings.
#pragma once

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

// The order the return lists were last read in; 1 makes them be read again.
extern int sort_dir;

// The options file.
inline constexpr const char* lit_opt = "DE91.OPT";
inline constexpr const char* lit_fedopt = "korvu.opt";
extern FILE* parmfl;  // the options file being read or written
// Set at start-up when the options file was damaged, or was no file at all (a directory, a FIFO,
// a device): the defaults are used, and the main menu says so.
extern bool options_damaged;

}  // namespace de91
