#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "util/util.h"

namespace de91 {

namespace {

// Text records: the rest of the line is the setting, as long as it is. ORDER: written in letter
// order among the other records by save_parms.
struct TextRecord {
  char letter;
  char* setting;
  size_t size;  // of the setting's buffer
};
// Reading and saving both go through this table, so an entry added here is loaded and saved alike.
// Its letter must lie between A and X and must not be one of D, E, F, J, S or V: the table is
// searched first and would hide that record's own layout.
const TextRecord kTextRecords[] = {
    {'A', d_federal, sizeof d_federal}, {'B', d_returns, sizeof d_returns},
    {'C', d_work, sizeof d_work},       {'G', pr_setup1, sizeof pr_setup1},
    {'H', horiz_in, sizeof horiz_in},   {'I', vert_in, sizeof vert_in},
    {'K', prep_ssn, sizeof prep_ssn},   {'L', prep_name, sizeof prep_name},
    {'M', prep_addr, sizeof prep_addr}, {'N', prep_city, sizeof prep_city},
    {'O', prep_zip, sizeof prep_zip},   {'P', prep_eid, sizeof prep_eid},
    {'Q', prep_efid, sizeof prep_efid}, {'R', prep_phone, sizeof prep_phone},
    {'T', prep_st, sizeof prep_st},     {'U', prep_firm, sizeof prep_firm},
    {'X', fed_path, sizeof fed_path},
};

// Record D, in order.
char* const kPrintOptions[13] = {&pr_opt1, &pr_opt2, &pr_opt3,  &pr_opt4,  &pr_opt5,
                                 &pr_opt6, &pr_opt7, &pr_opt8,  &pr_opt9,  &pr_opt10,
                                 &pr_opt11, &pr_opt12, &pr_opt13};
// Record E, in order.
char* const kColourNumbers[10] = {str_bkgd,    str_normtext,   str_hightext,   str_data,
                                  str_message, str_status,     str_windowbkgd, str_windowtext,
                                  str_windowdata, str_windowbord};
// Record V: cell i of each code in turn.
int16_t* const kCodes[5] = {printer_codea, printer_codeb, printer_codec, printer_coded,
                            printer_codee};

constexpr size_t kLineBytes = 400;
// How long a session waits at shutdown while another one writes the options file.
constexpr int kOptionsWaitMs = 5000;
constexpr int32_t kLargeDisk = 2000000;

// Null sends the caller on to the records with a layout of their own.
const TextRecord* text_record(char letter) {
  for (const TextRecord& r : kTextRecords)
    if (r.letter == letter) return &r;
  return nullptr;
}

// Copies at most the setting's width from the line; the setting keeps what the line lacks.
void copy_chars(char* dst, const char* src, size_t n) {
  // No NUL is written, so the setting keeps its length: "3" copied over "07" gives "37".
  for (size_t i = 0; i < n && src[i]; ++i) dst[i] = src[i];
}

// A signed decimal number with leading blanks, as typed.
int signed_value(const char* text) { return std::atoi(text); }

// The pair comes from inside a longer text, so it is copied out and ended before it is converted.
// Only the low four bits count: "15" gives 15 and "17" gives 1.
int colour_number(const char* two) {
  char buf[3] = {two[0], two[1], '\0'};
  return std::atoi(buf) & 0x0F;
}

// A code cell: two characters, right-aligned decimal; 100 to 255 as a letter for the tens
// (A = 10 ... P = 25) and a digit, so no byte value changes on the way through the file.
int cell_value(char hi, char lo) {
  // K3 gives (10 + 10) * 10 + 3 = 203. A pair such as blank and 7 goes to atoi and gives 7, and
  // two blanks give 0.
  if (hi >= 'A' && hi <= 'P' && lo >= '0' && lo <= '9') return (hi - 'A' + 10) * 10 + (lo - '0');
  char buf[3] = {hi, lo, '\0'};
  return std::atoi(buf);
}

// The reverse of cell_value for byte values: a cell of -53 is masked to 203 and written as K3.
// Zero becomes two blanks, which read back as 0. Writes two characters and no NUL.
void cell_text(int v, char* out) {
  v &= 0xFF;  // the byte the printer gets; a driver byte above 127 is held as a negative cell
  if (v == 0) {
    out[0] = out[1] = ' ';
  } else if (v < 100) {
    out[0] = v < 10 ? ' ' : static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
  } else {
    out[0] = static_cast<char>('A' + v / 10 - 10);
    out[1] = static_cast<char>('0' + v % 10);
  }
}

// Copies text, cut to the setting's width.
void set_text(char* dst, size_t size, const char* text) {
  // The result ends in a NUL even when cut. The size must be at least 1, since size - 1 would wrap
  // at 0.
  size_t n = std::strlen(text);
  if (n >= size) n = size - 1;
  std::memmove(dst, text, n);
  dst[n] = '\0';
}

// Writes n + 1 bytes, so the buffer needs room for the NUL as well.
void blank(char* dst, int n) {
  std::memset(dst, ' ', static_cast<size_t>(n));
  dst[n] = '\0';
}

// A path without a drive counts as on the current one, where curdrive 0 stands for A.
int drive_letter_of(const char* path) {
  return (path[0] && path[1] == ':') ? path[0] : 'A' + curdrive;
}

// Set when the printer kind was read after the codes were last loaded for it (a file without its
// V record, or with its S record after V): the codes in force would be another printer's.
bool codes_of_another_kind = false;

void apply_record(const char* line) {
  char letter = line[0];
  const char* rest = line + 1;
  if (const TextRecord* r = text_record(letter)) {
    set_text(r->setting, r->size, rest);
    if (letter == 'H') horiz_adj = signed_value(horiz_in);
    if (letter == 'I') vert_adj = signed_value(vert_in);
    return;
  }
  size_t n = std::strlen(rest);
  switch (letter) {
    case 'D':
      for (size_t i = 0; i < 13 && i < n; ++i) *kPrintOptions[i] = rest[i];
      return;
    case 'E':
      for (size_t i = 0; i < 10 && 2 * i < n; ++i) copy_chars(kColourNumbers[i], rest + 2 * i, 2);
      compute_colours();
      return;
    case 'F': {
      char* flags[4] = {&whole_dol, &sort_yn, &display_desc, &auto_skip};
      for (size_t i = 0; i < 4 && i < n; ++i) *flags[i] = rest[i];
      return;
    }
    case 'J':
      if (n > 0) self_empl = rest[0];
      return;
    case 'S':
      if (n > 0) codes_of_another_kind = codes_of_another_kind || pr_type1 != rest[0];
      if (n > 0) pr_type1 = rest[0];
      if (n > 1) pr_connect1 = rest[1];
      return;
    case 'V':
      if (n > 0) printer_code_override = rest[0];
      for (size_t i = 0; i < kCodeCells; ++i)
        for (size_t c = 0; c < 5; ++c) {
          size_t at = 1 + 2 * (i * 5 + c);
          if (at >= n) return;
          char lo = at + 1 < n ? rest[at + 1] : ' ';
          kCodes[c][i] = static_cast<int16_t>(cell_value(rest[at], lo));
        }
      printer_defaults();
      codes_of_another_kind = false;
      return;
    default:
      return;
  }
}


// The contents of the records of an options file, by letter (A is 0).
struct Records {
  bool present[24] = {};
  std::string text[24];
};

// The records as this session read or defaulted them, to tell at shutdown which settings it
// changed since.
Records read_back;

// Builds record `letter` from the settings in `line` (the letter, then its content); false for a
// letter that has no record.
bool build_record(char letter, char* line) {
  line[0] = letter;
  line[1] = '\0';
  char* out = line + 1;
  if (const TextRecord* r = text_record(letter)) {
    set_text(out, kLineBytes - 4, r->setting);
  } else if (letter == 'D') {
    for (int i = 0; i < 13; ++i) out[i] = *kPrintOptions[i];
    out[13] = '\0';
  } else if (letter == 'E') {
    for (int i = 0; i < 10; ++i) {
      out[2 * i] = kColourNumbers[i][0];
      out[2 * i + 1] = kColourNumbers[i][1];
    }
    out[20] = '\0';
  } else if (letter == 'F') {
    out[0] = whole_dol;
    out[1] = sort_yn;
    out[2] = display_desc;
    out[3] = auto_skip;
    out[4] = '\0';
  } else if (letter == 'J') {
    out[0] = self_empl;
    out[1] = '\0';
  } else if (letter == 'S') {
    out[0] = pr_type1;
    out[1] = pr_connect1;
    out[2] = '\0';
  } else if (letter == 'V') {
    out[0] = printer_code_override;
    for (int i = 0; i < kCodeCells; ++i)
      for (int c = 0; c < 5; ++c) cell_text(kCodes[c][i], out + 1 + 2 * (i * 5 + c));
    out[111] = '\0';
  } else {
    return false;  // no record W
  }
  return true;
}

void note_settings_read() {
  char line[kLineBytes];
  for (char letter = 'A'; letter <= 'X'; ++letter) {
    const size_t at = static_cast<size_t>(letter - 'A');
    read_back.present[at] = build_record(letter, line);
    read_back.text[at] = read_back.present[at] ? line + 1 : "";
  }
}

// The options file as it is now; false when there is none, or a damaged one.
bool read_records(Records& r) {
  FILE* f = platform::dos_fopen(lit_opt, "rb");
  if (!f) return false;
  char line[kLineBytes];
  int got;
  while ((got = read_rec(line, sizeof line, f)) == 1) {
    if (line[0] < 'A' || line[0] > 'X') continue;
    const size_t at = static_cast<size_t>(line[0] - 'A');
    r.present[at] = true;
    r.text[at] = line + 1;
  }
  platform::dos_fclose(f);
  return got != kLineTooLong;
}

// Records holding several settings, each setting a unit of the record: a leading unit of `lead`
// characters, then `count` units of `width`. ORDER: the layouts of build_record.
struct Units {
  char letter;
  int lead, count, width;
};
constexpr Units kSettingUnits[] = {{'D', 0, 13, 1}, {'E', 0, 10, 2}, {'F', 0, 4, 1},
                                   {'J', 0, 1, 1},  {'S', 0, 2, 1},  {'V', 1, 55, 2}};

// Record `letter` with this session's changes (`mine` against `was`, as it read them) over what
// the file holds now (`theirs`): each setting this session left alone keeps the file's value.
std::string merged(char letter, const std::string& mine, const std::string& was,
                   const std::string& theirs) {
  const Units* units = nullptr;
  for (const Units& u : kSettingUnits)
    if (u.letter == letter) units = &u;
  if (!units) return mine == was ? theirs : mine;
  std::string out = mine;
  auto take = [&](size_t at, size_t n) {
    if (at + n > out.size() || at + n > theirs.size()) return;
    if (was.size() >= at + n && out.compare(at, n, was, at, n) == 0)
      out.replace(at, n, theirs, at, n);
  };
  if (units->lead > 0) take(0, static_cast<size_t>(units->lead));
  for (int i = 0; i < units->count; ++i)
    take(static_cast<size_t>(units->lead + i * units->width), static_cast<size_t>(units->width));
  return out;
}
}  // namespace

// An attribute is the background times 16 plus the foreground, so both backgrounds are worked out
// before the colours that add them. Background 1 gives 0x10, and text 7 on it gives 0x17.
void compute_colours() {
  // A background has only three bits below the blink bit, so 8 to 15 fold to 0 to 7: 9 becomes 1.
  auto low = [](int n) { return n > 7 ? n - 8 : n; };
  c_bkgd = static_cast<uint8_t>(low(colour_number(str_bkgd)) * 16);
  c_normtext = static_cast<uint8_t>(colour_number(str_normtext) + c_bkgd);
  c_hightext = static_cast<uint8_t>(colour_number(str_hightext) + c_bkgd);
  c_data = static_cast<uint8_t>(colour_number(str_data) + c_bkgd);
  c_message = static_cast<uint8_t>(colour_number(str_message) + c_bkgd);
  c_status = static_cast<uint8_t>(colour_number(str_status) + c_bkgd);
  c_clear = static_cast<uint8_t>(c_bkgd + 7);
  c_windowbkgd = static_cast<uint8_t>(low(colour_number(str_windowbkgd)) * 16);
  c_windowtext = static_cast<uint8_t>(colour_number(str_windowtext) + c_windowbkgd);
  c_windowdata = static_cast<uint8_t>(colour_number(str_windowdata) + c_windowbkgd);
  c_windowbord = static_cast<uint8_t>(colour_number(str_windowbord) + c_windowbkgd);
  // Swaps the two colours: data 7 on background 1 gives 0x70 + 1 = 0x71.
  c_datareverse = static_cast<uint8_t>(low(colour_number(str_data)) * 16 + c_bkgd / 16);
  // On a black window this is black on grey. Otherwise the data colour stands alone on black: 0x3F
  // on background 0x30 gives 0x0F.
  c_windowreverse =
      c_windowbkgd == 0 ? uint8_t{0x70} : static_cast<uint8_t>(c_windowdata - c_windowbkgd);
}

// Sets the digits that record E saves as well as the attributes in use. The two lists are
// separate, so a changed default has to be made in both: background 01 and data 07 go with c_data
// 0x17.
void colour_defaults(char monitor_kind) {
  struct Defaults {
    const char* numbers;  // record E
    uint8_t attrs[13];    // c_bkgd ... c_windowreverse in declaration order of shell.h
  };
  static constexpr Defaults kMono = {"00071507071500071515",
                                     {0x00, 0x07, 0x0F, 0x07, 0x07, 0x0F, 0x00, 0x70, 0x00, 0x07,
                                      0x0F, 0x0F, 0x70}};
  static constexpr Defaults kColour = {"01071507111103001515",
                                       {0x10, 0x17, 0x1F, 0x17, 0x1B, 0x1B, 0x17, 0x71, 0x30, 0x30,
                                        0x3F, 0x3F, 0x0F}};
  const Defaults& d = monitor_kind == 'M' ? kMono : kColour;
  for (int i = 0; i < 10; ++i) copy_chars(kColourNumbers[i], d.numbers + 2 * i, 2);
  // The order must match the attrs table, as values are paired by position alone.
  uint8_t* attrs[13] = {&c_bkgd,        &c_normtext,   &c_hightext,   &c_data,      &c_message,
                        &c_status,      &c_clear,      &c_datareverse, &c_windowbkgd,
                        &c_windowtext,  &c_windowdata, &c_windowbord, &c_windowreverse};
  for (int i = 0; i < 13; ++i) *attrs[i] = d.attrs[i];
}

bool load_parms() {
  if (!parmfl) return false;
  char line[kLineBytes];
  int got;
  codes_of_another_kind = false;
  while ((got = read_rec(line, sizeof line, parmfl)) == 1) apply_record(line);
  if (codes_of_another_kind) printer_defaults();
  tempmethod =
      (d_work[0] != d_returns[0] || disksize(drive_letter_of(d_work)) >= kLargeDisk) ? 2 : 1;
  platform::dos_fclose(parmfl);
  parmfl = nullptr;
  note_settings_read();
  return got != kLineTooLong;
}

void parm_defaults() {
  whole_dol = 'N';
  sort_yn = '2';
  display_desc = 'Y';
  auto_skip = 'Y';
  colour_defaults(monitor);
  const char* opts = "11NN1YNYYNN1Y";
  for (int i = 0; i < 13; ++i) *kPrintOptions[i] = opts[i];
  blank(horiz_in, 3);
  blank(vert_in, 3);
  horiz_adj = vert_adj = 0;
  self_empl = 'X';
  blank(prep_ssn, 11);
  blank(prep_name, 30);
  blank(prep_addr, 30);
  blank(prep_firm, 30);
  blank(prep_city, 20);
  blank(prep_zip, 10);
  blank(prep_eid, 11);
  blank(prep_st, 2);
  printer_code_override = 'D';
  pr_type1 = '1';
  for (int16_t* code : kCodes) std::memset(code, 0, sizeof(int16_t) * kCodeCells);
  printer_defaults();
  pr_connect1 = '1';
  blank(pr_setup1, 40);
  blank(prep_efid, 6);
  blank(prep_phone, 12);
  disk_defaults();
  note_settings_read();
}

void disk_defaults() {
  char root[4] = {static_cast<char>('A' + curdrive), ':', '\\', '\0'};
  char found[80];
  if (whereis(found, sizeof found, lit_fedopt, root) == 0) {
    set_text(fed_path, sizeof fed_path, found);
    char path[100];
    build_fname(path, found, lit_fedopt, "");
    // parmfl is lent to the file found so that load_parms can read it; it is null again
    // afterwards.
    parmfl = platform::dos_fopen(path, "rb");
    if (!parmfl) {
      set_text(d_federal, sizeof d_federal, fed_path);
    } else {
      load_parms();
      // Also puts back '1', the value parm_defaults gives, when the file holds a character above
      // '3'.
      if (pr_opt2 > '3') pr_opt2 = '1';
      // The file just read may have set fed_path and d_returns for its own use. The path found is
      // put back, and that file's returns directory becomes d_federal before d_returns gets its
      // new value below.
      set_text(fed_path, sizeof fed_path, found);
      set_text(d_federal, sizeof d_federal, d_returns);
    }
  } else {
    set_text(fed_path, sizeof fed_path, curpath);
    set_text(d_federal, sizeof d_federal, curpath);
  }
  // With A as the current drive the data directories go to B; otherwise they are the current path.
  // They replace whatever the file read above has set.
  const char* dir = curdrive == 0 ? "B:\\" : curpath;
  set_text(d_returns, sizeof d_returns, dir);
  set_text(d_work, sizeof d_work, dir);
  set_text(d_laser, sizeof d_laser, dir);
  // Replaces the method load_parms may have chosen from the other file's directories.
  tempmethod = disksize(drive_letter_of(curpath)) >= kLargeDisk ? 2 : 1;
}

void settle_directories() {
  for (char* dir : {d_returns, d_work, d_federal, d_laser, fed_path}) {
    bool empty = true;
    for (const char* p = dir; *p; ++p) empty = empty && *p == ' ';
    if (empty) set_text(dir, kDirChars + 1, curpath);
  }
}

// Adds the line end in place, so the caller's buffer needs room for two more characters. A failed
// write shows up later, in the ferror test of save_parms.
void write_parm(char* line) {
  std::strcat(line, "\r\n");
  std::fputs(line, parmfl);
}

void save_parms() {
  // Other sessions may have written the file since this one read it: under the file's lock it is
  // read again, and only the settings this session changed replace what it holds. It is written
  // under a scratch name and put in place whole, so a full disk never leaves a cut file.
  constexpr const char* kScratch = "DE91.$$$";
  platform::NameLock lock;
  platform::lock_name(curpath, platform::LockKind::options_file, nullptr, kOptionsWaitMs, false,
                      lock);
  Records theirs;
  const bool found = read_records(theirs);
  parmfl = platform::dos_fopen(kScratch, "wb");
  if (!parmfl) {
    platform::unlock_name(lock);
    return;
  }
  char line[kLineBytes];
  for (char letter = 'A'; letter <= 'X'; ++letter) {
    if (!build_record(letter, line)) continue;
    const size_t at = static_cast<size_t>(letter - 'A');
    if (found && read_back.present[at] && theirs.present[at]) {
      std::string kept = merged(letter, line + 1, read_back.text[at], theirs.text[at]);
      std::snprintf(line + 1, kLineBytes - 3, "%s", kept.c_str());
    }
    write_parm(line);
  }
  bool written = std::fflush(parmfl) == 0 && !std::ferror(parmfl) && platform::dos_fsync(parmfl) == 0;
  written = platform::dos_fclose(parmfl) == 0 && written;
  parmfl = nullptr;
  if (written && platform::dos_replace(kScratch, lit_opt) == 0) {
    platform::dos_sync_dir(lit_opt);
  } else {
    platform::dos_unlink(kScratch);
  }
  platform::unlock_name(lock);
}

}  // namespace de91
