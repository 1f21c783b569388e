/*
 * Brings the program up and ends it when that fails. begin_pgm1 moves to the program directory,
 * reads the options or takes defaults, then readies the forms, their memory, the menu screen and
 * recovery. alloc_space lays out one zeroed block, which other code finds through mem_base,
 * mem_start and mem_avail. A failure on the way goes to abend, which does not return.
 */
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr uint32_t kCacheParagraphs = 3000;  // the screen cache beside the forms' value areas
uint8_t* memory_block = nullptr;
size_t memory_block_bytes = 0;
char dummyfld[2];

}  // namespace

void program_dir_of(const char* program_file, char* dir, size_t size) {
  std::string s(program_file);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t slash = s.rfind('\\');
  // With no backslash the result is empty, and begin_pgm1 then stays in the current directory.
  if (slash == std::string::npos) s.clear();
  else s.erase(slash == 0 ? 1 : slash);
  std::snprintf(dir, size, "%s", s.c_str());
}

void errhdlr(int deverror, int, int) { platform::err_code = deverror & 0x0F; }

void abend(int n) {
  message(n);
  set_cursor(0);
  platform::console_close();
  // The reason stays where the terminal shows it once the full-screen display is gone.
  if (n >= 0 && n < kMessages && msg_table[n]) std::fprintf(stderr, "%s\n", msg_table[n] + 1);
  std::exit(kAbendStatus);
}

void alloc_space(uint32_t largest) {
  uint32_t total = 0;
  for (int t = 2; t < kFormTypes; ++t) total += form[t].fldsize;
  // Bytes to 16-byte paragraphs, always with room over: 160 bytes give 11.
  uint32_t need = total / 16 + 1;
  if (largest < need) abend(4);
  // Paragraph 0 of the block is never handed out: a cache place of 0 means "not cached".
  uint32_t request = largest > need + kCacheParagraphs ? need + kCacheParagraphs : need;
  platform::release_pages(memory_block, memory_block_bytes);
  memory_block_bytes = static_cast<size_t>(request + 1) * 16;
  memory_block = platform::zeroed_pages(memory_block_bytes);
  if (!memory_block) abend(4);
  mem_base = memory_block;
  mem_start = 1;
  mem_avail = request;
  uint32_t offset = 0;
  for (int t = 2; t < kFormTypes; ++t) {
    // Every type gets the same segment and differs by offset: sizes 100 and 60 give offsets 0 and
    // 100.
    form[t].fldseg = static_cast<uint16_t>(mem_start);
    form[t].fldoff = static_cast<uint16_t>(offset);
    offset += form[t].fldsize;
  }
  // What remains past the value areas is the cache's share, 0 when it did not fit.
  mem_start += need;
  mem_avail -= need;
}

void begin_pgm1(const char* path) {
  install_hooks();
  settext80();
  monitor = platform::console_monochrome() ? 'M' : 'C';
  platform::set_critical_handler(errhdlr);
  curdrive = platform::dos_getdrive();
  get_curdir(curdrive + 1, curpath, sizeof curpath);
  char dir[80];
  program_dir_of(path, dir, sizeof dir);
  if (dir[0] && !same_text(dir, curpath)) {
    if (dir[1] == ':') {
      set_curdrive(std::toupper(static_cast<unsigned char>(dir[0])) - 'A');
      curdrive = platform::dos_getdrive();
    }
    char target[84];
    // A bare "C:" would mean the drive's current directory, so the root needs its backslash.
    std::snprintf(target, sizeof target, "%s%s", dir, dir[2] == '\0' ? "\\" : "");
    set_curpath(target);
    get_curdir(curdrive + 1, curpath, sizeof curpath);
  }
  parmfl = platform::dos_fopen(lit_opt, "rb");
  const bool opened = parmfl != nullptr;
  // A missing options file just means defaults; these two errors count as damage.
  options_damaged = !opened && (errno == EINVAL || errno == EISDIR);
  if (opened && !load_parms()) options_damaged = true;
  if (!opened || options_damaged) parm_defaults();
  settle_directories();
  get_cursor_size();
  set_cursor(1);
  if (!init_forms()) abend(0);
  printer_code_override = 'D';
  for (int16_t* code : {printer_codea, printer_codeb, printer_codec, printer_coded, printer_codee})
    std::memset(code, 0, sizeof(int16_t) * kCodeCells);
  std::memset(cfile, ' ', sizeof cfile - 1);
  cfile[sizeof cfile - 1] = '\0';
  std::memset(cdesc, ' ', sizeof cdesc - 1);
  cdesc[sizeof cdesc - 1] = '\0';
  sort_dir = 1;
  duser[0].uval = dummyfld;
  alloc_space();
  scr_attr = c_normtext;
  video_page = 0;
  scr_scrup(0, 1, 1, 25, 80);
  std::snprintf(screen, sizeof screen, "%s", menuscr);
  form[0].inuse = 0;
  // One retry under default options before giving up.
  if (!load_forms(0)) {
    parm_defaults();
    if (!load_forms(0)) abend(0);
  }
  name_tempfl();
  // Looks through d_returns, so it must follow settle_directories.
  install_recovery();
}

}  // namespace de91
