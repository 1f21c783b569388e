// The form tables the screen engine works on: one row per form type (its screen's pages, fields
// and text items, its places in the screen cache and the size of its values), the current form
// context that picks which field table, text-item table, flag bytes and value record are in use,
// and the hooks by which the forms model selects and binds a form for the engine.
#pragma once

#include <cstdint>

namespace de91 {

struct table1a;
struct textitem;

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

// 1 once the return has been saved after its last change.
extern int saved;

// Installed by the forms model at start-up. select_form(t) makes type t the current form
// context (set_addr); bind_form_fields(t) binds the fields of type t's loaded screen to its value
// record (adr_form).
extern void (*select_form)(int t);
extern void (*bind_form_fields)(int t);

}  // namespace de91
