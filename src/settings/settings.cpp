/*
 * Gives the shared settings usable values before the options file is read. The attribute bytes are
 * stored ready made, so text can be drawn before compute_colours or colour_defaults has run.
 */
#include "settings/settings.h"

namespace de91 {

// These bytes must agree with the colour numbers further down, from which compute_colours derives
// them again: background "01" gives 1 * 16 = 0x10, and message "11" adds 11 to that, giving 0x1B.
uint8_t c_bkgd = 0x10;
uint8_t c_normtext = 0x17;
uint8_t c_hightext = 0x1F;
uint8_t c_data = 0x17;
uint8_t c_message = 0x1B;
uint8_t c_status = 0x1B;
uint8_t c_clear = 0x17;
uint8_t c_datareverse = 0x71;
uint8_t c_windowbkgd = 0x30;
uint8_t c_windowtext = 0x30;
uint8_t c_windowdata = 0x3F;
uint8_t c_windowbord = 0x3F;
uint8_t c_windowreverse = 0x0F;

char whole_dol = 'N';
char auto_skip = 'Y';
char sort_yn = '2';
char display_desc = 'Y';

char d_federal[kDirChars + 1], d_returns[kDirChars + 1], d_work[kDirChars + 1];
char d_laser[kDirChars + 1], fed_path[kDirChars + 1];
// Drives count from 0 = A, so 2 is C, matching the drive in curpath.
int curdrive = 2;
char curpath[80] = "C:\\DE91";
int tempmethod = 2;
int sort_dir = 1;

char str_bkgd[3] = "01", str_normtext[3] = "07", str_hightext[3] = "15", str_data[3] = "07";
char str_message[3] = "11", str_status[3] = "11", str_windowbkgd[3] = "03";
char str_windowtext[3] = "00", str_windowdata[3] = "15", str_windowbord[3] = "15";

char self_empl = 'X';
char prep_ssn[12] = "           ";
char prep_name[31] = "                              ";
char prep_addr[31] = "                              ";
char prep_firm[31] = "                              ";
char prep_city[21] = "                    ";
char prep_zip[11] = "          ";
char prep_eid[12] = "           ";
char prep_efid[8] = "      ";
char prep_phone[13] = "            ";
char prep_st[3] = "  ";

FILE* parmfl = nullptr;
bool options_damaged = false;

}  // namespace de91
