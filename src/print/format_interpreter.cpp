// The print-format interpreter: plays the sections of a form's format file that belong to the
// print mode asked for, into the line buffer or straight to the printer.
#include <cstdio>
#include <cstring>

#include "forms/forms.h"
#include "platform/platform.h"
#include "print/format_language.h"
#include "print/print.h"
#include "print/print_line.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

// Turns one form instance into printed output by walking the bytes of its format file. print loads
// the form and its data, picks the section to play, has format_content check the file, then reads
// byte by byte, handing command bytes to interpret and placing the rest as text. Sections other
// than '4' are composed in the shared buffer `line` at column pcol and sent at each line end;
// section '4' goes out directly. format_left must be set before the first next_byte, and the
// globals pcol, escchar_adj and lines_skipped carry the position between commands.
constexpr int kEndOfFile = 26;
constexpr int kFirstWord = 127;
constexpr int kLastWord = 175;
constexpr int kListType = 18;
constexpr int kFormFeed = 12;
constexpr char kNameEnd = '*';

// Forms that share one paper form print from one format file.
struct SharedFormat {
  int first, last;
  const char* name;
};
// Both ends of a range are included: type 7 gives "MAENTSL", while type 5 is in no range and falls
// through to its own form name.
constexpr SharedFormat kSharedFormats[] = {
    {3, 4, "MABDF"}, {6, 9, "MAENTSL"}, {10, 11, "MABDRDNR"}, {12, 15, "MAENTSLN"}};

// Escape, then "&a300V": the vertical position of a page's first line on an HP printer.
constexpr unsigned char kHpPageTop[] = {27, 38, 97, 51, 48, 48, 86};

bool main_form(int t) { return t == 1 || t == 2; }
bool line_mode() { return format_tolookfor != '4'; }
bool export_mode() { return pr_opt11 == 'Y'; }

const char* print_name(int t) {
  for (const SharedFormat& s : kSharedFormats)
    if (t >= s.first && t <= s.last) return s.name;
  if (t < 0 || t >= kFormTypes || !form[t].name) return "";
  return form[t].name;
}

// Bytes of the open format left before its end mark.
long format_left = 0;

// Running out of format_left reads as end of file, so the end mark's bytes are never played as
// text or commands.
int next_byte(FILE* f) {
  if (format_left <= 0) return EOF;
  --format_left;
  return std::fgetc(f);
}

int read_operand(FILE* f) {
  int c = next_byte(f);
  return c == EOF ? 0 : c;
}

// The name after commands 227 and 244, up to its "*", in the shared buffer `field`. False when the
// file ends first or the name does not fit: the form then stops.
bool read_name(FILE* f) {
  int n = 0;
  for (;;) {
    int c = next_byte(f);
    if (c == EOF) return false;
    if (c == kNameEnd) break;
    // One byte of `field` is kept for the terminator.
    if (n + 1 >= static_cast<int>(sizeof field)) return false;
    field[n++] = static_cast<char>(c);
  }
  field[n] = '\0';
  return true;
}

// Sends the line: its first 80 printed columns and the control codes inserted among them.
void emit_line() {
  // Control codes take up buffer cells but no printed column, so the cut moves right by their
  // count: 6 such cells give a cut at 86, limited to the buffer's columns.
  int cut = kFirstLineColumns + escchar_adj;
  if (cut > kLineColumns) cut = kLineColumns;
  line[cut] = '\0';
  writeout(line);
  clearline();
}

// Columns in the format count from 1. With no adjustments, column 10 becomes index 9, or 7 when
// mode '3' was requested; sent directly, it is a carriage return and 9 spaces.
void go_to_column(int n) {
  if (!line_mode()) {
    write_out(13);
    for (int i = 1; i < n; ++i) write_out(' ');
    return;
  }
  int col;
  if (format_requested == '3')
    col = horiz_adj + escchar_adj + n - 3;
  else if (format_tolookfor == '2')
    col = horiz_adj + escchar_adj + n - 1;
  else
    col = escchar_adj + n - 1;
  // A negative horiz_adj could put the column left of the buffer, so it stops at 0.
  pcol = col < 0 ? 0 : col;
}

void repeat_char(int c, int n) {
  if (underline && !hp_printer() && c == ' ') c = '_';
  char one[2] = {static_cast<char>(c), '\0'};
  // The count operand is one less than the characters placed: 4 gives 5.
  for (int i = 0; i <= n; ++i) place_text(one);
}

void page_start(int t, int page) {
  escchar_adj = 0;
  pcol = 0;
  lines_skipped = 0;
  pr_row = 1;
  scr_attr = c_clear;
  scr_scrup(0, 3, 1, 22, 80);
  scr_attr = c_message;
  if (pr_opt3 == 'Y') change_paper(t, page);
  scr_puts(9, 26, "Working on file:");
  scr_puts(9, 44, cfile);
  scr_puts(11, 26, pr_opt10 == 'Y' ? "Building page " : "Printing page ");
  scr_putc(11, 40, page);
  scr_puts(11, 42, "of ");
  if (t >= 0 && t < kFormTypes && form[t].longdesc) scr_puts(11, 45, form[t].longdesc);
  // A special name may have switched to another form on the previous page: its screen and
  // values come back.
  bool schedule = !main_form(t) && t != kListType;
  if ((t == 1 && pr_opt2 == '2') || (schedule && pr_opt5 == '2')) load_forms(t);
  if (!export_mode())
    for (const char* p = prstring; *p; ++p) write_out(static_cast<unsigned char>(*p));
  // A negative vert_adj moves the page down: -2 sends two newlines here. A positive one is handled
  // at command 221.
  if (format_tolookfor == '2')
    for (int i = vert_adj; i < 0; ++i) newline();
  if (hp_printer()) {
    put_printcode(kCodeA);
    for (unsigned char b : kHpPageTop) write_out(b);
  }
}

}  // namespace

void format_file_name(int type, char section, char* dst, size_t size) {
  std::snprintf(dst, size, "%s%s.P91", section == '4' ? "DOT" : "", print_name(type));
}

// Returns 0 only when a name cannot be read, which ends the caller's loop; otherwise 1. Operands
// are taken from the file here, so each case must consume exactly what format::operand_bytes gives
// for it.
int interpret(FILE* file, int type, int, int command) {
  switch (command) {
    case 220:
      if (!line_mode()) write_out(13);
      pcol = 0;
      break;
    case 221:
      if (!line_mode())
        newline();
      else if (format_tolookfor == '2' && lines_skipped++ < vert_adj)
        clearline();
      else
        emit_line();
      escchar_adj = 0;
      pcol = 0;
      break;
    case 223:
      go_to_column(read_operand(file));
      break;
    case 225:
    case 243:
      get_taxval(read_operand(file));
      place_text(taxval);
      break;
    case 226: {
      int fld = read_operand(file);
      // The second operand is not used but must still be read, or it would be taken for the
      // character to compare.
      read_operand(file);
      int c = read_operand(file);
      get_taxval(fld);
      // A zero operand never matches, or an empty value would get an "X". The cast keeps
      // characters above 127 comparable with the operand's 0 to 255.
      if (static_cast<unsigned char>(taxval[0]) == c && c != 0) place_text("X");
      break;
    }
    case 227:
      if (!read_name(file)) return 0;
      spec_pval(field);
      place_text(taxval);
      break;
    case 228:
      page_start(type, read_operand(file));
      break;
    case 229:
      put_printcode(kCodeL);
      break;
    case 230:
      put_printcode(kCodeM);
      break;
    case 231:
      put_printcode(kCodeI);
      break;
    case 232:
      put_printcode(kCodeJ);
      break;
    case 233:
      put_printcode(kCodeE);
      break;
    case 234:
      put_printcode(kCodeF);
      break;
    case 235:
      put_printcode(kCodeG);
      break;
    case 236:
      put_printcode(kCodeA);
      break;
    case 237:
      put_printcode(kCodeB);
      break;
    case 238:
      if (pr_opt7 == 'Y' || format_tolookfor == '4') {
        put_printcode(kCodeC);
        underline = 1;
      }
      break;
    case 239:
      if (pr_opt7 == 'Y' || format_tolookfor == '4') {
        put_printcode(kCodeD);
        underline = 0;
      }
      break;
    case 240:
      if (line_mode()) emit_line();
      if (export_mode())
        newline();
      else
        write_out(kFormFeed);
      escchar_adj = 0;
      lines_skipped = 0;
      break;
    case 241:
      if (!export_mode())
        for (int slot : {kCodeA, kCodeM, kCodeD, kCodeF, kCodeJ, kCodeK}) put_printcode(slot);
      break;
    case 242: {
      // Read in a statement of its own because the order in which call arguments are evaluated is
      // not fixed.
      int c = read_operand(file);
      repeat_char(c, read_operand(file));
      break;
    }
    case 244:
      if (!read_name(file)) return 0;
      laser_hdr(field);
      break;
    case 255:
      break;
    default:  // 222, 224, 245 ... 254
      write_out(command);
      break;
  }
  return 1;
}

int print(int instance) {
  std::memset(line, ' ', kFirstLineColumns);
  line[kFirstLineColumns] = '\0';
  if (instance < 0 || instance >= kMaxInstances) return 27;
  const int t = actforms[instance].aform;
  if (t <= 0 || t >= kFormTypes) return 1;
  load_forms(t);
  load_data(t, instance);
  set_addr(t);

  format_requested = main_form(t) ? pr_opt2 : t == kListType ? '1' : pr_opt5;
  // Mode '3' plays the same section as '2'; format_requested keeps the difference for go_to_column
  // and the error message.
  format_tolookfor = format_requested == '3' ? '2' : format_requested;
  char name[40];
  format_file_name(t, format_tolookfor, name, sizeof name);
  char path[80];
  std::snprintf(path, sizeof path, "%s", name);
  formfile = platform::dos_fopen(path, "rb");
  if (!formfile) {
    // The second place is tried only when the first open fails, not when the file found there is
    // refused. path is overwritten, so the error shows the last one tried.
    build_fname(path, lit_drvB, name, "");
    formfile = platform::dos_fopen(path, "rb");
  }
  // A file cut short or damaged is refused whole, before anything of it is printed.
  const long content = formfile ? format_content(formfile, format_tolookfor, file_format) : -1;
  if (content < 0) {
    if (formfile) platform::dos_fclose(formfile);
    formfile = nullptr;
    scr_attr = c_message;
    scr_puts(13, 26, "Error with    ");
    scr_puts(13, 40, path);
    message(format_requested == '3' ? 41 : 40);
    return 27;
  }

  int result = 1;
  FILE* f = formfile;
  format_left = content;
  int c = next_byte(f);
  while (c != EOF) {
    if (platform::key_hit()) {
      // Any key replaces the result, but only Esc stops the printing.
      result = read_key();
      if (result == key::ESC) break;
    }
    if (c == '/') {
      int x = next_byte(f);
      if (x == '/') {
        int mark = next_byte(f);
        if (mark == EOF) break;
        file_format = static_cast<char>(mark);
        c = next_byte(f);
        continue;
      }
      if (file_format == format_tolookfor) place_text("/");
      // The byte after a lone "/" is already read, so it goes round the loop as the next item and
      // may itself be a command.
      c = x;
      continue;
    }
    if (file_format == format_tolookfor) {
      if (c >= format::kFirstCommand) {
        if (!interpret(f, t, instance, c)) break;
      } else if (c >= kFirstWord && c <= kLastWord) {
        expand_str(c);
        place_text(taxval);
      } else if (line_mode()) {
        // Text past the buffer's end is dropped, while pcol still counts it.
        if (pcol >= 0 && pcol < kLineColumns) line[pcol] = static_cast<char>(c);
        ++pcol;
      } else if (c != kEndOfFile) {
        write_out(c);
      }
    }
    c = next_byte(f);
  }
  platform::dos_fclose(f);
  formfile = nullptr;
  printer_flush();
  return result;
}

}  // namespace de91
