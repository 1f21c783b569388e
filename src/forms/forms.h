// The forms engine: the form definition table, the current form context that selects which
// screen tables, flag bytes and value record the rest of the system works on, and the start-up
// reading of the forms list and of the form screen file's offsets.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace de91 {

inline constexpr int kFormTypes = 20;  // 0 the system form, 1 ... 19 the tax forms
inline constexpr int kMaxPages = 26;   // pages 0 ... 25

// One form type.
struct table4 {
  const char* name = nullptr;      // in the name pool
  const char* longdesc = nullptr;  // in the description pool
  char worksheet = 0;
  uint8_t maxcopy = 0;
  uint8_t inuse = 0;
  uint8_t firstcpy = 0;
  uint8_t lastcpy = 0;
  uint8_t copyinmem = 0;
  uint8_t lpg = 0;  // last page number of the screen
  // dpg[p] ... dpg[p+1] - 1 are the fields of page p; tpg likewise for the text items.
  uint8_t dpg[kMaxPages + 1] = {};
  uint8_t tpg[kMaxPages + 1] = {};
  int dsize = -1;  // highest field number, -1 when the screen has none
  int tsize = -1;  // highest text-item number, -1 when none
  // Screen cache places (segment 0 = not cached) and the value storage area.
  uint16_t textseg = 0, textoff = 0;
  uint16_t tarrseg = 0, tarroff = 0;
  uint16_t dataseg = 0, dataoff = 0;
  uint16_t fldseg = 0, fldoff = 0;
  uint16_t fldsize = 0;
  char* labeloff = nullptr;  // the form's place in the label pool, null until first loaded
  uint16_t buffsize = 0;
  int32_t scroffset = 0;  // where the form's screen begins in the form screen file; 0 = none
};

extern table4 form[kFormTypes];

// The current form context, set by set_addr.
extern table1a* actd;   // field table in use: duser or dsupp
extern textitem* actt;  // text-item table in use: tuser or tsupp
extern uint8_t* actp;   // flag bytes of the selected type: low 7 bits supporting instance, bit 7 override
extern void* dataptr;   // value record of the selected tax form
extern uint16_t databytes;
extern int datainbuff;  // the type whose values are in the working union (0 = none)

// Flag bytes of the system screens, and of each tax form type (1 and 2 share one array).
extern uint8_t puser[kMaxScreenItems];
uint8_t* form_flags(int type);

// 1 once the return has been saved after its last change.
extern int saved;

void set_addr(int t);
int swap_data(int t);
// Binds the value pointers of dsupp to type t's value record.
void adr_form(int t);

// Pools of the forms list.
inline constexpr int kNamePoolBytes = 350;
inline constexpr int kDescPoolBytes = 750;
inline constexpr int kFormsListLines = 20;
inline constexpr const char* lit_forms = "MAFORMS.S91";
// Reads the forms list and the form screen offsets from the working directory, else the program
// directory; 1, or 0 when either file cannot be read.
int init_forms();
// The same from a forms list and a form screen file named directly (tests and the batch tool).
int read_forms_list(const char* path);
int read_screen_offsets(const char* path);

}  // namespace de91
