// The directory list of return files: reading it (or reusing the one read last), its orders, the
// shown date and time of an entry and the description read from the file.
#include <cstring>

#include "platform/platform.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"
#include "storage/storage.h"

namespace de91 {

namespace {

constexpr int kPathBytes = 80;
constexpr int kDescOffset = 16;
constexpr int kDescChars = 25;
constexpr int kHeaderBytes = 41;
constexpr int kDiskError = 10;
constexpr int kNoReturns = 13;
constexpr int kListFull = 26;

// Where the list in `dir` was read from, and with which extension.
char list_dir[kPathBytes];
char list_ext[8];

bool list_still_valid(const char* dirpath, const char* ext) {
  if (sort_dir == 1 || dir_ctr <= 0) return false;
  if (std::strcmp(list_dir, dirpath) != 0 || std::strcmp(list_ext, ext) != 0) return false;
  char path[kPathBytes];
  build_fname(path, dirpath, dir[0].filename, ext);
  return platform::dos_exists(path);
}

// The file's name up to its first ".", at most 8 characters.
void entry_name(const char* found, char* name) {
  int n = 0;
  while (n < 8 && found[n] != '\0' && found[n] != '.') {
    name[n] = found[n];
    ++n;
  }
  name[n] = '\0';
}

// True when entry j must come before entry i in the order of sort_yn.
bool out_of_order(const dirarray& i, const dirarray& j) {
  switch (sort_yn) {
    case '2':
      return std::strcmp(i.filename, j.filename) > 0;
    case '3':
      return j.udate < i.udate || (j.udate == i.udate && j.utime < i.utime);
    case '4':
      return j.udate > i.udate || (j.udate == i.udate && j.utime > i.utime);
    default:
      return false;
  }
}

void sort_entries() {
  for (int i = 0; i < dir_ctr; ++i)
    for (int j = i + 1; j < dir_ctr; ++j)
      if (out_of_order(dir[i], dir[j])) {
        dirarray t = dir[i];
        dir[i] = dir[j];
        dir[j] = t;
      }
}

void two_digits(int v, char* out) {
  v %= 100;
  out[0] = static_cast<char>('0' + v / 10);
  out[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

int get_dir(const char* dirpath, const char* ext) {
  if (dirpath == nullptr || ext == nullptr) return 0;
  if (list_still_valid(dirpath, ext)) return dir_ctr;

  platform::err_code = 255;
  flash_msg("Reading directory...");
  char pattern[kPathBytes];
  build_fname(pattern, dirpath, "*", ext);
  dir_ctr = 0;
  platform::DosFind f;
  for (int r = platform::dos_findfirst(pattern, 0, f); r == 0 && dir_ctr < kMaxDirEntries;
       r = platform::dos_findnext(f)) {
    dirarray& e = dir[dir_ctr++];
    entry_name(f.name, e.filename);
    e.udate = f.wr_date;
    e.utime = f.wr_time;
  }
  copy_field(list_dir, sizeof list_dir, dirpath);
  copy_field(list_ext, sizeof list_ext, ext);

  if (sort_yn != '1') {
    flash_msg("Sorting directory...");
    sort_dir = 0;
    sort_entries();
  }
  clear_status_line();
  if (platform::err_code != 255) message(kDiskError);
  else if (dir_ctr == 0) message(kNoReturns);
  else if (dir_ctr == kMaxDirEntries) message(kListFull);
  return dir_ctr;
}

// Years from 2000 on show their last two digits like the others: 2026 is "26".
void date_str(uint16_t packed, char* text) {
  if (text == nullptr) return;
  two_digits(packed >> 5 & 0x0F, text);
  text[2] = '-';
  two_digits(packed & 0x1F, text + 3);
  text[5] = '-';
  two_digits(80 + (packed >> 9), text + 6);
  text[8] = '\0';
}

void time_str(uint16_t packed, char* text) {
  if (text == nullptr) return;
  two_digits(packed >> 11, text);
  text[2] = ':';
  two_digits(packed >> 5 & 0x3F, text + 3);
  text[5] = '\0';
}

void get_taxdesc(int entry, int row, char mode) {
  if (row < 0 || row >= kDirRows) return;
  char* desc = taxdir[row].desc;
  std::memset(desc, ' ', kDescChars);
  desc[kDescChars] = '\0';
  if (entry < 0 || entry >= dir_ctr) return;
  char path[kPathBytes];
  if (mode == 'M') build_fname(path, d_federal, dir[entry].filename, lit_r91);
  else build_fname(path, d_returns, dir[entry].filename, lit_ma1);
  platform::err_code = 255;
  int h = platform::dos_open(path, platform::open_read);
  if (h >= 0) {
    unsigned char rec[kHeaderBytes];
    int n = platform::dos_read(h, rec, sizeof rec);
    platform::dos_close(h);
    if (n == kHeaderBytes && rec[2] == 'H') std::memcpy(desc, rec + kDescOffset, kDescChars);
  }
  if (platform::err_code != 255) message(kDiskError);
}

}  // namespace de91
