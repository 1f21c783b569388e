/*
 * Defines the shared tables behind the screens: one set for the system screen, one for the single
 * form in memory, and a common label pool.
 */
#include "screen/screen.h"

namespace de91 {

table1a duser[kMaxScreenItems], dsupp[kMaxScreenItems];
textitem tuser[kMaxScreenItems], tsupp[kMaxScreenItems];
char buff_scr[kSystemPoolBytes], buff_supp[kFormPoolBytes];
char dlabel[kLabelPoolBytes];
char* lblptr = dlabel;
int frminmem = 0;

char screen[13] = "MASCRN1.S91";
char drvflag = ' ';

uint8_t* mem_base = nullptr;
uint32_t mem_start = 0;
uint32_t mem_avail = 0;

char taxval[82];
char field[90];
int menufld = 0;
int insert_mode = 0;

}  // namespace de91
