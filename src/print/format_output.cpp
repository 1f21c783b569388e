// The interpreter's output: the line buffer, the bytes to the print file or the printer port,
// control codes and the laser form images.
#include <cstdio>
#include <cstring>

#include "emulator/emulator.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "print/print.h"
#include "print/print_line.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

char line[kLineColumns + 1];
int pcol = 0;
int escchar_adj = 0;
int lines_skipped = 0;
int pr_row = 1;
int underline = 0;
char file_format = ' ';
char format_requested = '1';
char format_tolookfor = '1';
FILE* formfile = nullptr;
FILE* printer = nullptr;
bool print_file_failed = false;

namespace {

// The port stream stays open from the first byte sent until printer_port_close.
FILE* port_stream = nullptr;
int port_open = 0;
// Set when the user gave up on a port that failed: the rest of the run's bytes go nowhere.
bool port_given_up = false;

constexpr int kPrinterNotReady = 14;

// A port that stopped taking bytes: the user corrects it and goes on, or gives up with Esc.
void port_failed() {
  platform::printer_abort(port_open, port_stream);
  port_stream = nullptr;
  message(kPrinterNotReady);
  wait_for_keyboardhit();
  if (read_key() == key::ESC) port_given_up = true;
}

// Escape, then "&a+120V": down 120 decipoints, a whole line at 6 lines per inch, the HP line end
// in a graphic section (half that would print the 12-point lines over each other).
constexpr unsigned char kHpLineDown[] = {27, 38, 97, 43, 49, 50, 48, 86};

bool direct_mode() { return format_tolookfor == '4'; }

// The run's bytes as a job of the port: named after the return, in the printer's language.
platform::PrintJob print_job() {
  platform::PrintJob job;
  for (const char* p = cfile; *p && *p != ' '; ++p) job.name += *p;
  job.printer = emulator::printer_name(emulator::printer_of_kind(pr_type1));
  return job;
}

}  // namespace

void print_report(const char* text) {
  constexpr int kStatusRow = 24;
  scr_attr = c_clear;
  scr_scrup(0, kStatusRow, 1, kStatusRow, 53);
  scr_attr = c_message;
  scr_puts(kStatusRow, 3, text);
  beep();
  errflag = 1;
  // The screen that follows would clear the line at once, so it waits for a key.
  wait_for_keyboardhit();
  read_key();
}

bool hp_printer() { return pr_type1 == '5' || pr_type1 == '6'; }

void write_out(int byte) {
  const int c = byte & 0xFF;
  if (pr_opt10 == 'Y') {
    if (!printer || print_file_failed) return;
    if (std::fputc(c, printer) == EOF || std::ferror(printer)) {
      // A full disk: said once, and the rest of the run's bytes are dropped.
      print_file_failed = true;
      print_report("Can't write print file (disk full?). Press any key.");
    }
    return;
  }
  const int port = pr_connect1 - '0';
  if (port_stream && port_open != port) printer_port_close();
  if (port_given_up) return;
  if (!port_stream) {
    port_stream = platform::printer_open(port, print_job());
    port_open = port;
  }
  if (port_stream && (std::fputc(c, port_stream) == EOF || std::ferror(port_stream))) port_failed();
}

void printer_flush() {
  if (printer) std::fflush(printer);
  if (port_stream && std::fflush(port_stream) != 0) port_failed();
}

void printer_port_close() {
  if (port_stream && std::fflush(port_stream) != 0) port_failed();
  // What a spooler took is printed only once it has ended well.
  if (port_stream && !platform::printer_close(port_open, port_stream)) {
    message(kPrinterNotReady);
    wait_for_keyboardhit();
    read_key();
  }
  port_stream = nullptr;
  port_open = 0;
  port_given_up = false;
}

void printer_port_cancel() {
  if (port_stream) platform::printer_abort(port_open, port_stream);
  port_stream = nullptr;
  port_open = 0;
  port_given_up = false;
}

void newline() {
  write_out(13);
  if (hp_printer() && direct_mode()) {
    for (unsigned char b : kHpLineDown) write_out(b);
  } else {
    write_out(10);
  }
  ++pr_row;
}

void writeout(const char* text) {
  if (text)
    for (const char* p = text; *p; ++p) write_out(static_cast<unsigned char>(*p));
  newline();
}

void clearline() {
  std::memset(line, ' ', kLineColumns);
  line[kLineColumns] = '\0';
}

// Text beyond the last column of the line is dropped.
void putinline(int byte) {
  if (pcol < 0 || pcol >= kLineColumns) return;
  std::memmove(line + pcol + 1, line + pcol, static_cast<size_t>(kLineColumns - 1 - pcol));
  line[pcol] = static_cast<char>(byte);
  ++pcol;
  ++escchar_adj;
}

void put_printcode(int slot) {
  if (slot < 0 || slot >= kCodeSlots || !printer_command[slot]) return;
  for (const char* p = printer_command[slot]; *p; ++p) {
    if (direct_mode())
      write_out(static_cast<unsigned char>(*p));
    else
      putinline(static_cast<unsigned char>(*p));
  }
}

void place_text(const char* text) {
  if (!text) return;
  for (const char* p = text; *p; ++p) {
    if (direct_mode()) {
      write_out(static_cast<unsigned char>(*p));
      continue;
    }
    if (pcol >= 0 && pcol < kLineColumns) line[pcol] = *p;
    ++pcol;
  }
}

void move_tocol(int col) {
  for (int i = 0; i < static_cast<int>(sizeof taxval) && taxval[i] != '\0'; ++i)
    if (col + i >= 0 && col + i < kLineColumns) line[col + i] = taxval[i];
}

void getmovtocol(int fld, int col) {
  get_taxval(fld);
  move_tocol(col);
}

void write_laserform(const char* name) {
  char path[80];
  build_fname(path, d_laser, name, "");
  FILE* f = platform::dos_fopen(path, "rb");
  if (!f) {
    build_fname(path, lit_drvB, name, "");
    f = platform::dos_fopen(path, "rb");
  }
  if (!f) {
    message(41);
    return;
  }
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) write_out(c);
  platform::dos_fclose(f);
}

void laser_hdr(const char* name) {
  if (pr_opt11 == 'Y') {
    write_out('\\');
    write_out('\\');
    for (const char* p = name; *p; ++p) write_out(static_cast<unsigned char>(*p));
    newline();
    return;
  }
  if (format_requested != '3') return;
  char image[100];
  std::snprintf(image, sizeof image, "%s.HP", name);
  write_laserform(image);
}

}  // namespace de91
