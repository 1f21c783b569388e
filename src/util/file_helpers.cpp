// File-system helpers on the drive layer: path joining, free space, current drive and directory,
// the recursive file search and reading text lines.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "util/util.h"

namespace de91 {

namespace {

// A search never goes deeper than a DOS path could reach.
constexpr int kMaxSearchDepth = 32;

void copy_cut(char* dst, size_t dst_size, const std::string& s) {
  if (dst_size == 0) return;
  size_t n = std::min(s.size(), dst_size - 1);
  std::memcpy(dst, s.data(), n);
  dst[n] = '\0';
}

void append_without_blanks(std::string& out, const char* s) {
  if (!s) return;
  for (; *s; ++s)
    if (*s != ' ') out += *s;
}

std::string join(const std::string& dir, const char* name) {
  std::string out;
  append_without_blanks(out, dir.c_str());
  if (out.size() > 3) out += '\\';
  append_without_blanks(out, name);
  return out;
}

int letter_drive(int drive_letter) {
  if (drive_letter >= 'a' && drive_letter <= 'z') return drive_letter - 'a';
  if (drive_letter >= 'A' && drive_letter <= 'Z') return drive_letter - 'A';
  return -1;
}

bool search(std::string& found, const std::string& dir, const char* name, int depth) {
  if (platform::dos_exists(join(dir, name).c_str())) {
    found = dir;
    return true;
  }
  if (depth >= kMaxSearchDepth) return false;
  platform::DosFind f;
  for (int r = platform::dos_findfirst(join(dir, "*.*").c_str(), platform::kAttrDirectory, f);
       r == 0; r = platform::dos_findnext(f)) {
    if (f.attrib != platform::kAttrDirectory) continue;
    if (std::strcmp(f.name, ".") == 0 || std::strcmp(f.name, "..") == 0) continue;
    if (search(found, join(dir, f.name), name, depth + 1)) return true;
  }
  return false;
}

// Appends s without its blanks to dst, cut at size - 1 bytes; len counts every byte, kept or not.
void put_without_blanks(char* dst, size_t size, size_t& len, const char* s) {
  if (!s) return;
  for (; *s; ++s) {
    if (*s == ' ') continue;
    if (len + 1 < size) dst[len] = *s;
    ++len;
  }
}

}  // namespace

// join's path and the extension, written straight into dst: a name is built for every screen and
// file the program opens.
void build_fname(char* dst, size_t dst_size, const char* dir, const char* name, const char* ext) {
  if (dst_size == 0) return;
  size_t len = 0;
  put_without_blanks(dst, dst_size, len, dir);
  if (len > 3) put_without_blanks(dst, dst_size, len, "\\");
  put_without_blanks(dst, dst_size, len, name);
  put_without_blanks(dst, dst_size, len, ext);
  dst[std::min(len, dst_size - 1)] = '\0';
}

int32_t diskspc(int drive_letter) {
  int drive = letter_drive(drive_letter);
  return drive < 0 ? -1 : platform::dos_diskfree(drive);
}

int32_t disksize(int drive_letter) {
  int drive = letter_drive(drive_letter);
  return drive < 0 ? -1 : platform::dos_disksize(drive);
}

void get_curdir(int drive, char* buf, size_t size) {
  int d = drive == 0 ? platform::dos_getdrive() : drive - 1;
  std::string dir;
  if (!platform::dos_getcwd(d, dir)) dir.clear();
  std::string out;
  out += static_cast<char>('A' + std::clamp(d, 0, 25));
  out += ":\\";
  out += dir;
  copy_cut(buf, size, out);
}

void set_curdrive(int drive) { platform::dos_setdrive(drive); }

int set_curpath(const char* path) { return platform::dos_chdir(path) ? 0 : -1; }

int whereis(char* dst, size_t dst_size, const char* name, const char* dir) {
  std::string found;
  if (!name || !dir || !search(found, dir, name, 0)) return -1;
  copy_cut(dst, dst_size, found);
  return 0;
}

int read_rec(char* buf, size_t size, FILE* stream) {
  // fgets takes at most what the buffer holds, so no line, however long, takes more room: a file
  // of one endless line is a damaged file, not a full memory.
  if (size < 2) return kLineTooLong;
  if (!std::fgets(buf, static_cast<int>(size < INT_MAX ? size : INT_MAX), stream)) {
    buf[0] = '\0';
    return 0;
  }
  size_t n = std::strlen(buf);
  bool newline = n > 0 && buf[n - 1] == '\n';
  if (newline) buf[--n] = '\0';
  // A line that filled the buffer fits only when its end comes next (a carriage return may come
  // before it).
  while (!newline && n + 1 == size) {
    int c = getc_unlocked(stream);
    if (c == '\r') continue;
    if (c == '\n') newline = true;
    else if (c != EOF) return kLineTooLong;
    break;
  }
  // Carriage returns go; most lines have one, at their end, so the search starts the copying.
  if (char* cr = static_cast<char*>(std::memchr(buf, '\r', n))) {
    size_t kept = static_cast<size_t>(cr - buf);
    for (size_t i = kept + 1; i < n; ++i)
      if (buf[i] != '\r') buf[kept++] = buf[i];
    buf[kept] = '\0';
  }
  return newline ? 1 : 0;
}

}  // namespace de91
