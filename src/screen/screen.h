// The text screen and keyboard as every screen of the system uses them: writes with the current
// attribute, scrolling and clearing, the framed window, saved rectangles, the cursor, the clock and
// keyboard indicators, and the key context that decides what a key means on the current screen.
// Coordinates are 1-based: rows 1 to 25, columns 1 to 80. The screen engine owns the screen's
// state (scr_attr, window, video_page, monitor, the cursor, the key context), the field and
// text-item tables (duser, dsupp, tuser, tsupp), the label pool, the screen cache and the form
// tables of screen/form_tables.h (form, actd, actt, actp, dataptr, databytes, datainbuff, saved,
// and the hooks select_form and bind_form_fields that the forms model installs). It may call
// platform, util and settings.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "platform/platform.h"

namespace de91 {

// Current display attribute: low nibble foreground, bits 4-6 background, bit 7 blink.
extern uint8_t scr_attr;
extern int video_page;  // always 0
// Cursor start and end scan lines as found at start-up.
extern int cursor_start, cursor_end;
// 'M' on a monochrome display, 'C' otherwise.
extern char monitor;
// hh:mm last drawn by the clock; a NUL first byte makes the next wait redraw it.
extern char timebuf[6];
// 1 while a message is on the status line.
extern int errflag;

// Key context of the current screen.
inline constexpr int kExitKeys = 20;
extern int ekey[kExitKeys];  // keys that end input (0 = empty slot)
extern int ftbl[11];         // label number per function key F1 ... F10 (index 1 ... 10), 0 = off
extern int page_adv;         // 1: PgUp and PgDn are movement keys
extern int eop_key;          // key returned when the cursor wraps past a page's last field

// The shared buffer for saved rectangles: the work area, rows 3 to 22, fits.
inline constexpr int kWindowBytes = 3500;
extern uint8_t window[kWindowBytes];

// Screen output with scr_attr. Cells outside the screen are not written.
void scr_putc(int row, int col, int ch);
void scr_putcm(int row, int col, int ch, int count);
void scr_puts(int row, int col, const char* text);
// The cell: character in the low byte, attribute in the high byte.
int scr_getc(int row, int col);
// Scrolls the rectangle up by `lines`, filling with blanks in scr_attr; 0 clears it.
void scr_scrup(int lines, int top, int left, int bottom, int right);
void brimlo_draw_window(int top, int left, int bottom, int right);
// Copies the rectangle's cells (2 bytes each, row by row) to and from buffer.
void savescreen(int top, int left, int bottom, int right, uint8_t* buffer);
void restorescreen(int top, int left, int bottom, int right, const uint8_t* buffer);
void settext80();

// Cursor.
void set_cursor_pos(int row, int col);
void get_cursor_pos(int& row, int& col, int& start);
void get_cursor_size();
void set_cursor(int hide);

// Keyboard.
void wait_for_keyboardhit();
int read_key();
// 1 digit, 2 letter, 3 space, 4 other printable, 5 movement key, -1 exit key, 0 anything else.
int key_typ(int key, int field = 0);
void clear_key();
// A function key's label: F`fkey` (1 ... 10) shows label number `label`.
struct KeyLabel {
  int fkey;
  int label;
};
// The key context of a screen: clear_key, then the listed labels and the exit keys in order
// (those beyond kExitKeys are dropped). PgUp / PgDn and the wrap key are left as they are.
void set_keys(std::initializer_list<KeyLabel> labels, std::initializer_list<int> exits = {});
// The same with a label for each of F1 ... F10 in order (0 = off).
void set_keys(const int (&labels)[10], std::span<const int> exits);
void dos_keystat(int force);
void get_time();
void beep();

}  // namespace de91

// Screen files and tables:
namespace de91 {

// A field of the screen on display: where it is, its type and flags, and where its value lives.
struct table1a {
  uint8_t drow = 0;
  uint8_t dcol = 0;
  uint8_t dcode = 0;    // bits 0-3 type (0 A ... 9 X), bit 6 window colours, bit 7 protected
  uint8_t len = 0;      // width in characters
  uint8_t supform = 0;  // form type F6 opens on this line, 0 = none
  char* label = nullptr;  // in the label pool; null when the field has none
  void* uval = nullptr;   // the value, bound by the form's binding; null when unbound
  int16_t* ival() const { return static_cast<int16_t*>(uval); }
  int32_t* dval() const { return static_cast<int32_t*>(uval); }
  char* sval() const { return static_cast<char*>(uval); }
};
inline constexpr uint8_t kWindowColours = 0x40;
inline constexpr uint8_t kProtected = 0x80;

// A text item: bits 0-4 of rowflag the row, bit 5 a menu choice, bits 6-7 the text class.
struct textitem {
  uint8_t rowflag = 0;
  uint8_t col = 0;
  char* text = nullptr;  // NUL-terminated, in the text pool
};
inline constexpr uint8_t kChoiceFlag = 0x20;
inline int item_row(const textitem& t) { return t.rowflag & 0x1F; }
inline bool item_is_choice(const textitem& t) { return (t.rowflag & kChoiceFlag) != 0; }
inline int item_class(const textitem& t) { return t.rowflag >> 6; }

inline constexpr int kMaxScreenItems = 255;
inline constexpr int kSystemPoolBytes = 6000;
inline constexpr int kFormPoolBytes = 6500;
inline constexpr int kLabelPoolBytes = 2600;

// System form tables (type 0) and the tables of the tax form on display.
extern table1a duser[kMaxScreenItems], dsupp[kMaxScreenItems];
extern textitem tuser[kMaxScreenItems], tsupp[kMaxScreenItems];
extern char buff_scr[kSystemPoolBytes], buff_supp[kFormPoolBytes];
// Labels of every form; the system form's place comes first and is syslabel_size bytes long.
extern char dlabel[kLabelPoolBytes];
extern char* lblptr;  // next free place for a form's labels
extern uint16_t syslabel_size;  // the most label bytes any system screen file holds
// The form type whose screen is in dsupp/tsupp (0 = none).
extern int frminmem;

// Screen file names.
extern char screen[13];  // the system screen file loaded as the system form
inline constexpr const char* menuscr = "MASCRN1.S91";
inline constexpr const char* printscr = "MASCRN2.S91";
inline constexpr const char* optscr = "MASCRN3.S91";
inline constexpr const char* formscr = "DE91.S91";
inline constexpr const char* lit_drvB = "C:\\KORVU";  // where the federal program keeps its files
extern char drvflag;  // 'B' once a screen file had to be read from lit_drvB, else blank

// The screen cache: paragraphs (16 bytes) of the memory block, mem_base + seg * 16 + off.
// Paragraph 0 is never handed out, so a segment of 0 means "not cached".
extern uint8_t* mem_base;
extern uint32_t mem_start;  // next free paragraph
extern uint32_t mem_avail;  // paragraphs left

// The shared text buffer: expanded words and formatted print values.
extern char taxval[82];

// 1 when the screen of form type `type` (0 = the system form, file `screen`) is in the tables.
int load_forms(int type);
// Reads the screen record of form type `type` from `path` (at the form's scroffset); 1 or 0.
int load_screen(int type, const char* path);
// With a DOS path, form screens (type > 0) of that file are read from its bytes read whole when
// first needed, not from the file each time: for a session in which neither the file nor the
// current drive and directory change. With null, every screen is read from its file again.
void hold_form_screens(const char* path);
// With false, form screens (type > 0) read from their file from now on have no text items: their
// texts are checked as they would be kept, so that the same screens load or fail, but they are
// neither copied nor cached. For a session that never shows a form; true restores the full read.
void keep_form_texts(bool keep);
// swap_out keeps the form in front in the screen cache; swap_in brings a cached form to the front.
void swap_out(int type);
void swap_in(int type);
// Tells the screen cache that the form tables in front were read anew, so that they differ from
// any cached copy.
void front_tables_replaced();
// Copies the field table of form type `type`'s screen into `out` (room for kMaxScreenItems)
// from where it is, in front or in the screen cache, without bringing it to the front; false
// when it is in neither.
bool copy_screen_fields(int type, table1a* out);
// Copies field `fld` of form type `type`'s screen into `out` from where it is, in front or in
// the screen cache, without bringing it to the front; false when it is in neither or the screen
// has no such field.
bool screen_field(int type, int fld, table1a& out);
// Makes form type `type` current as load_forms does, but only when its screen is in front or in
// the screen cache, and without bringing it to the front: false, with nothing changed, when it is
// in neither or has no field `fld`; else field `fld` of that screen in `out`.
bool current_form_field(int type, int fld, table1a& out);
// The expansion of one text byte into taxval.
void expand_str(int code);
// The dictionary word of a code, or null when the byte stands for itself.
const char* dictionary_word(int code);

// Display, messages, help:
// The shared edit and display buffer of fields.
extern char field[90];

inline constexpr int kFkLabels = 24;
// Function-key labels, 6 characters each, by label number. ORDER: fk_help.
inline constexpr const char* fk_label[kFkLabels] = {
    "      ", " Help ", "  Go  ", "NewDir", "Return", " Save ", "Forms ", " Supp ",
    "Recalc", " Menu ", "Ovride", "  Yes ", "  No  ", "C Ent.", "C Mem ", "C All ",
    "Mem + ", "Mem - ", "R Mem ", "Save R", "NoSave", "Print ", "Prime ", " View "};
// What each function-key label does, for the help screen. ORDER: fk_label.
inline constexpr const char* fk_help[kFkLabels] = {
    " ",
    "Display function key HELP screen",
    "Process screen input",
    "Display tax returns on the default drive",
    "Return to the previous screen",
    "Write the tax return to a disk",
    "Get list of all tax forms supported by Brimlo",
    "Access the tax form that supports the highlighted line",
    "Recalculate the tax return",
    "Select features from menu",
    "Turn 'override' feature on / off",
    "Answer 'YES' to the question",
    "Answer 'NO' to the question",
    "Clear the entry line of the calculator",
    "Clear the entry in the calculator memory",
    "Reset the calculator",
    "Add the result to the calculator memory",
    "Subtract result from the calculator memory",
    "Recall the value in the calculator memory",
    "Transfer result to tax form",
    "Do NOT transfer result to tax form",
    "Print the tax return",
    "Prime state forms from a federal tax return",
    "View the highlighted form"};

// The messages of the status line by number; the first character is the class ("0" silent,
// otherwise with the bell). Numbers without a message are null.
inline constexpr int kMessages = 48;
inline constexpr const char* msg_table[kMessages] = {
    "2Program disk not in B: or not installed",
    "1Invalid drive for temp work file",
    "1Invalid value",
    "1Not enough temp work space",
    "2Not enough memory",
    "1Diskette error (probably full)",
    "1Invalid filename",
    "1Drive for temp work disk not ready",
    nullptr,
    "1Can't delete main form",
    "1Disk drive error",
    "1Can't write tax return to disk",
    "1First load a tax return into memory",
    "1No tax returns on diskette",
    "2Printer not ready. Correct and press any key.",
    "1No supporting detail for this line",
    "1Can't support any more forms",
    "1Brimlo federal program not found",
    "1Can't change control codes on HP printer",
    "1Error with temp storage file",
    "1Can't chain any more forms to this form",
    "1Not filing joint return",
    "1Max number of copies in use",
    "2Must start a new return from the main menu",
    "1Drive and/or path invalid.",
    "2Must access this form using F6 on specific line",
    "1Max number of returns listed",
    "1Supporting form cannot attach to this tax return",
    "1Error loading tax return",
    "1Entry not permitted. Supporting form present.",
    "2Form not available in this Brimlo version.",
    "2Bad date format. Enter as MM-DD-YY (01-01-92)",
    "1Can't find print driver (.DRV)",
    "1Not enough memory to convert w/i Brimlo.",
    "1Conversion program not found.",
    "2Date must be 01-01-91 or later",
    "2Date must be 01-01-92 or later",
    "1Can't open tax file",
    nullptr,
    "1Can't create tax file",
    "1Print file for form not found",
    "1Rorir Ivivi Zevovove not installed",
    "1Calculator result exceeds Brimlo limits",
    nullptr,
    "1Tax return in use at another station",
    "1Options file damaged: defaults are used",
    "1Amount beyond 21,474,836.47: held at that limit",
    "1Print mode does not suit this printer"};

void scr_dsply(int type, int page, int with_text);
void display_text(int type, int page);
char decode_type(int dcode);
// The field's value as the screen shows it, `len` characters (more when it does not fit), in buf.
void format_field(const table1a& d, char* buf, size_t size, bool blanks_as_blanks);
void fk_dsply();
void help();
int prompt(const char* question);
void message(int n);
// Shows the message again that no key has cleared yet, after a redraw drew over it; no bell.
void message_again();
// Takes the message off the status line, as the next key does.
void clear_message();
void flash_msg(const char* text);
void clear_status_line();

// Menus, pick lists, field screens:
extern int menufld;  // the text item a menu or list starts on and ended on (0 = first choice)

int menu_hdlr(int page);
// The same menu with every command key returned as itself, for a menu whose caller tells F3 and
// Alt-R (which have no choice digit of their own) from the choices.
int command_menu_hdlr(int page);
void display_choice(int choice, int attr, int row, int col);
int list_hdlr(int page);
int first_choice(int page);
int last_choice(int page);
int next_choice(int page, int c);
int prev_choice(int page, int c);
int next_column(int page, int c);
int prev_column(int page, int c);
int scr_hdlr(int type, int page);
int setpage(int type, int fld);
int check_input(int fld, int page);
int check_directory(int fld);
int check_options(int fld);
int check_colors(int fld);

// Data entry:
extern int insert_mode;  // 1: typed characters are inserted; kept for the whole run

int data_entry(int fld);
// Stores what was typed into the field being edited, as leaving it would: for a program that
// ends while an entry is under way.
void keep_entry_in_progress();
void edit_str(char* text, char type);
void edit_Xfld(char* text, int width);
// Editing primitives on a blank-padded buffer whose width is its length.
void insert_char(char* buf, int ch, int pos);
void delete_char(char* buf, int pos);
int rubout_key(char* buf, int pos);
void ctlend_key(char* buf, int pos);
int right_key(const char* buf, int pos);
int left_key(int pos);
int insert_key(int mode);
// Field movers: field numbers of the current field table of form type `type`.
int first_field(int type, int page);
int last_field(int type, int page);
int next_field(int type, int page, int fld);
int prev_field(int type, int page, int fld);
int next_line(int type, int page, int fld);
int next_page(int type, int page);
int prev_page(int type, int page);
void init_input(int type);

}  // namespace de91
