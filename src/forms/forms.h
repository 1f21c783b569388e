// The forms engine: the instance table, the setting of the current form context (set_addr, over
// the form tables the screen engine declares) that selects which screen tables, flag bytes and
// value record the rest of the system works on, the value records and their binding to screen
// fields, field validation, and the start-up reading of the forms list and of the form screen
// file's offsets. It is the model of a return: it owns the
// instances (actforms, ctr5), the flag bytes (puser, pMA1 ...), the value records (fMA1, u), the
// return's name (cfile, cdesc), the list rows (formseq, fctr, dr), deletion_serial and the work
// file of temporary storage (tempname, tempfl), and the hooks restore_form_editing and
// find_instance_again that the editor installs. It may call the screen engine and what is below
// it; it installs the screen engine's hooks (install_form_hooks).
#pragma once

#include <array>
#include <cstdint>

#include "forms/value_records.h"
#include "screen/form_tables.h"
#include "screen/screen.h"

namespace de91 {


// Flag bytes of the system screens, and of each tax form type, one per field of its form (1 and
// 2 share one array, as long as the longer of the two forms).
extern uint8_t puser[kMaxScreenItems];
extern uint8_t* const pMA1;
extern uint8_t* const pMABD;
extern uint8_t* const pMAF625;
extern uint8_t* const pMAF12;
extern uint8_t* const pMAE1;
extern uint8_t* const pMAE2;
extern uint8_t* const pMAE3;
extern uint8_t* const pMANTSL;
extern uint8_t* const pMABDNR;
extern uint8_t* const pMARDNR;
extern uint8_t* const pMAENR1;
extern uint8_t* const pMAENR2;
extern uint8_t* const pMAENR3;
extern uint8_t* const pMANTSLNR;
extern uint8_t* const pMAEBED;
extern uint8_t* const pMA2210;
extern uint8_t* const pLIST;
extern uint8_t* const pMAES;
// How many flag bytes type t has: one per field of its binding.
constexpr int flag_count(int t) {
  if (t == 1 || t == 2) {
    int a = binding_of(1).count, b = binding_of(2).count;
    return a > b ? a : b;
  }
  return binding_of(t).count;
}
// Where each type's flag bytes begin in flag_store; types 1 and 2 share the main form's.
inline constexpr std::array<int, kFormTypes + 1> kFlagStart = [] {
  std::array<int, kFormTypes + 1> at{};
  int next = 0;
  for (int t = 1; t < kFormTypes; ++t) {
    at[t] = t == 2 ? at[1] : next;
    if (t != 2) next += flag_count(t);
  }
  at[kFormTypes] = next;
  return at;
}();
// The flag bytes of every tax form type, ending with room for a whole screen's worth of fields,
// so that a screen with more fields than its binding can never reach past it.
extern uint8_t flag_store[kFlagStart[kFormTypes] + kMaxScreenItems];
// The flag array of a tax form type; puser for type 0 and outside 1 ... 19.
inline uint8_t* form_flags(int type) {
  if (type <= 0 || type >= kFormTypes) return puser;
  return flag_store + kFlagStart[type];
}

// The return's file name (8 characters) and description (25), blank while it has none.
extern char cfile[9];
extern char cdesc[26];
// Clears the return-level bookkeeping before a new or recalled return.
void zap_values();

// One form instance of the return.
struct table5 {
  uint8_t aform = 0;  // form type; 0 marks a deleted slot not yet compacted away
  uint8_t copy = 0;   // 1 ... inuse among the instances of its type
  uint8_t supf = 0;   // the parent's form type and copy number (0 for the main form)
  uint8_t supc = 0;
  uint8_t supl = 0;   // the parent's fields this instance hangs on (equal when on one line)
  uint8_t supl2 = 0;
  char suplabel[4] = {};  // the parent field's label
  uint8_t nextcpy = 0;    // the next copy of the type; the last copy points to itself
  uint8_t lvl = 0;        // depth below the main form
  char formid[21] = {};   // shown in the forms lists: a LIST's description, else blanks
  int32_t diskadr = -1;   // place in the temporary work file, -1 while never written there
  uint32_t pin = 0;       // the token pin_instance gave it, 0 while none; never saved
};
inline constexpr int kMaxInstances = 100;
extern table5 actforms[kMaxInstances];
extern int ctr5;  // the number of the last instance
// The instance number of copy n of type t; 0 for the main forms.
int track_chain(int t, int n);
// A token that names instance inst through every renumbering until the instance is deleted.
uint32_t pin_instance(int inst);
// The instance the token names now, or -1 once it is deleted.
int pinned_instance(uint32_t pin);

// The attach table: which supporting form hangs on which field of which parent; a row whose
// supporting form is 255 ends it.
struct ref_row {
  uint8_t supform;
  uint8_t parent;
  uint8_t field_no;
};
inline constexpr ref_row ref[] = {
    {6, 1, 19},   {7, 1, 20},   {8, 1, 21},   {16, 1, 61},  {3, 1, 88},   {3, 1, 89},
    {9, 1, 94},   {9, 1, 97},   {4, 1, 98},   {5, 1, 99},   {17, 1, 134}, {19, 1, 136},
    {13, 2, 20},  {14, 2, 21},  {12, 2, 22},  {16, 2, 55},  {11, 2, 59},  {10, 2, 84},
    {10, 2, 85},  {15, 2, 90},  {15, 2, 93},  {17, 2, 117}, {19, 2, 119}, {255, 0, 0}};
// Form types in the order the forms lists show them, ended by 255.
inline constexpr uint8_t display_seq[] = {1,  2,  3,  6,  7,  8,  4,  5,  9, 10,
                                          11, 12, 13, 14, 15, 16, 17, 19, 18, 255};
inline constexpr int kListForm = form_type_of("LIST");

// The main forms' record, always in memory, and the working union of the other types.
extern xMA1 fMA1;
extern taxvalues u;
// Sets fldsize of types 1 to 19 to the size of their value records.
void set_fldsize();
// Type t's own storage area (types 3 to 19), or null.
void* value_area(int t);

void set_addr(int t);
int swap_data(int t);
// Binds the value pointers of dsupp to type t's value record.
void adr_form(int t);
void adr_MA1();
void adr_MA1NR();
void adr_MABD();
void adr_MAF625();
void adr_MAF12();
void adr_MAE1();
void adr_MAE2();
void adr_MAE3();
void adr_MANTSL();
void adr_MABDNR();
void adr_MARDNR();
void adr_MAENR1();
void adr_MAENR2();
void adr_MAENR3();
void adr_MANTSLNR();
void adr_MAEBED();
void adr_MA2210();
void adr_LIST();
void adr_MAES();

// Validation of the value of field fld of the form of type t (its descriptor in actd): 1 when
// acceptable, 0 with the message shown. Some rules rewrite the value (upper case, a default).
int validate(int t, int fld);
int check_mdy(int fld);
int check_month(int fld);
int check_day(int fld);
int check_specific_form(int t, int fld);
int check_ss40(int fld);

// Preparing an instance when it is opened (a LIST's header) and its identifying text.
void init_form(int t, int inst);
void init_LIST(int inst);
void set_formid(int t, int inst);

// Temporary storage of the copies of multi-copy forms: makes instance inst (of type t) the one
// whose values are in memory; 1, or 0 when a transfer failed (message 19 shown).
int load_data(int t, int inst);
int temp_put(int inst);
int temp_get(int inst);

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

// 0 when a form of type t may be added to this return, else the message number (23, 25, 27).
int ok_to_add_form(int t);
// 1 when attach-table row `row` leads to the main form of this return.
int attach_to_mainform(int row);
// Parent type and first and last parent fields of the rows of type t that reach the main form.
void get_xref_ptr(int t, int* parent, int* first, int* last);
// Stores a calculator result (hundredths) into field fld of type t by the field's type; a line
// that a supporting form holds refuses it (message 29 once the form is redrawn).
void store_calculator_result(int t, int fld, int32_t value);

// The form type each row of the forms list stands for.
extern uint16_t formseq[100];
// Copies and supporting detail: the rows of the instance list and copy lists (formseq up to
// fctr, -1 when empty) and the instance list's marks (blank or "+"), one per row.
extern int fctr;
extern char dr[kMaxInstances];
int sort_forms(uint16_t* list);
void reset_stat(char* marks);
void get_supforms(int parent, int t, int fld);
void get_allcopies(int t);
// The instance list under heading page `page` (11 delete, 24 review, 13 print): 13 on Enter,
// else the key that left it (Esc, F10).
int list_forms(int page);
void add_form(int t);
// The instance to open for the supporting detail of field fld of instance inst, or -1.
int chg_display(int inst, int fld);
// A new instance of type t supporting field fld of instance parent, or -1 (message shown).
int newentry(int t, int parent, int fld);
int select_copy(int t, int parent, int fld);
int select_copy_F8(int t);
int continue_select_copy(int t, int parent, int fld, int last);

// Counts the deletions the user confirmed; a form-handler level whose instance moved during a
// command leaves when this changed (copies may have been renumbered), else finds it again.
extern int deletion_serial;

// Deleting forms with the repair of every chain and reference.
int status();
int check_delete(const char* marks);
void delete_form(int inst);
void zap_parval(int t, int l1, int l2);
void adj_formch(int inst);
void adj_values(int t, int old_copy, int new_copy);
void final_adj();
void reset_ptrs(int slot);
void reset_supp();

// Hooks the editor installs at start-up. restore_form_editing puts back the key context,
// function-key bar and frame of form editing (setup) after a screen of a room below the editor
// was shown from a form; find_instance_again gives the instance holding copy `copy` of type
// `type`, or -1 (find_instance): how a computation that removed a worksheet finds an instance
// again once the instances after it moved down.
extern void (*restore_form_editing)();
extern int (*find_instance_again)(int type, int copy);
// Installs the screen engine's hooks that the forms model answers: select_form (set_addr) and
// bind_form_fields (adr_form).
void install_form_hooks();

}  // namespace de91
