// Directory search as DOS does it: 8.3 names matched against a pattern with * and ?, with the DOS
// attribute byte and packed date and time of every entry.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

namespace {

using Fcb = std::string;  // 11 characters: name blank-padded to 8, extension to 3

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The blank-padded form DOS compares names in; a "*" fills the rest of its part with "?".
Fcb to_fcb(std::string_view name) {
  Fcb out(11, ' ');
  if (name == "." || name == "..") {
    out.replace(0, name.size(), name);
    return out;
  }
  size_t i = 0;
  auto part = [&](size_t start, size_t width) {
    size_t pos = start;
    while (i < name.size() && name[i] != '.') {
      char c = name[i++];
      if (c == '*') {
        while (pos < start + width) out[pos++] = '?';
        while (i < name.size() && name[i] != '.') ++i;
        break;
      }
      if (pos < start + width) out[pos++] = upper(c);
    }
  };
  // A leading dot (a hidden host name) belongs to the name part.
  if (!name.empty() && name[0] == '.') {
    out[0] = '.';
    ++i;
    part(1, 7);
  } else {
    part(0, 8);
  }
  if (i < name.size() && name[i] == '.') {
    ++i;
    part(8, 3);
  }
  return out;
}

bool fcb_match(const Fcb& pattern, const Fcb& name) {
  for (size_t i = 0; i < 11; ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

std::string parent_of(const std::string& dir) {
  size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos) return dir;
  return slash == 0 ? std::string("/") : dir.substr(0, slash);
}

void pack_time(std::time_t when, DosFind& f) {
  std::tm tm{};
  localtime_r(&when, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    tm = std::tm{};
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    year = 1980;
  } else if (year > 2107) {
    tm = std::tm{};
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 58;
    year = 2107;
  }
  f.wr_date = static_cast<uint16_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  f.wr_time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
}

// Fills f from the host entry; false when the entry is gone, is nothing DOS could hold, or is a
// link that leads out of the drive.
bool describe(int drive, const std::string& host, const std::string& host_name, DosFind& f) {
  std::string dos;
  if (!detail::dos_name_of(host_name, dos)) return false;
  int fd = detail::open_beneath(drive, host, O_PATH | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat sb;
  bool ok = ::fstat(fd, &sb) == 0;
  ::close(fd);
  if (!ok) return false;
  uint8_t attr = 0;
  if (S_ISLNK(sb.st_mode)) {
    fd = detail::open_beneath(drive, host, O_PATH);
    if (fd < 0) return false;
    ok = ::fstat(fd, &sb) == 0;
    ::close(fd);
    if (!ok) return false;
    // A link to a directory is marked system so that a search for plain directories skips it.
    if (S_ISDIR(sb.st_mode)) attr = kAttrDirectory | kAttrSystem;
  } else if (S_ISDIR(sb.st_mode)) {
    attr = kAttrDirectory;
  }
  if (!S_ISDIR(sb.st_mode)) {
    if (!S_ISREG(sb.st_mode)) return false;
    attr = kAttrArchive;
    if (!(sb.st_mode & S_IWUSR)) attr |= kAttrReadOnly;
  }
  if (host_name.size() > 1 && host_name[0] == '.' && host_name != "..") attr |= kAttrHidden;
  std::memset(f.name, 0, sizeof f.name);
  std::memcpy(f.name, dos.data(), std::min(dos.size(), sizeof f.name - 1));
  f.attrib = attr;
  pack_time(sb.st_mtime, f);
  f.size = S_ISDIR(sb.st_mode) ? 0
           : sb.st_size > INT32_MAX ? INT32_MAX
                                    : static_cast<int32_t>(sb.st_size);
  return true;
}

}  // namespace

int dos_findfirst(const char* pattern, uint8_t attrib, DosFind& f) {
  f.entries.clear();
  f.next = 0;
  f.want = attrib;
  f.dir.clear();
  if (!pattern) return -1;
  std::string_view p(pattern);
  size_t cut = p.find_last_of("\\/");
  if (cut == std::string_view::npos) cut = p.size() >= 2 && p[1] == ':' ? 2 : 0;
  else ++cut;
  std::string dir(p.substr(0, cut));
  std::string_view file = p.substr(cut);
  if (file.empty()) return -1;

  int drive = 0;
  bool readonly = false;
  std::vector<std::string> names;
  if (!detail::resolve_dos_path(dir.c_str(), true, drive, readonly, f.dir, &names)) return -1;
  f.drive = drive;
  int dirfd = detail::open_beneath(drive, f.dir, O_RDONLY | O_DIRECTORY);
  DIR* d = dirfd < 0 ? nullptr : ::fdopendir(dirfd);
  if (!d) {
    if (dirfd >= 0) ::close(dirfd);
    return -1;
  }
  Fcb want = to_fcb(file);
  // DOS name, rank (0: the host name is the DOS name itself), host name
  std::vector<std::tuple<std::string, int, std::string>> found;
  std::string dos;
  while (const dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if ((n == "." || n == "..") && names.empty()) continue;
    if (!detail::dos_name_of(n, dos) || !fcb_match(want, to_fcb(dos))) continue;
    found.emplace_back(dos, cp437_to_utf8(dos) == n ? 0 : 1, std::string(n));
  }
  ::closedir(d);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const std::string& na = std::get<0>(a);
    const std::string& nb = std::get<0>(b);
    bool da = na == "." || na == "..", db = nb == "." || nb == "..";
    if (da != db) return da;
    return a < b;
  });
  for (size_t i = 0; i < found.size(); ++i)
    if (i == 0 || std::get<0>(found[i]) != std::get<0>(found[i - 1]))
      f.entries.push_back(std::get<2>(found[i]));
  return dos_findnext(f);
}

int dos_findnext(DosFind& f) {
  while (f.next < f.entries.size()) {
    const std::string& n = f.entries[f.next++];
    std::string host = n == "." ? f.dir : n == ".." ? parent_of(f.dir) : f.dir + "/" + n;
    if (!describe(f.drive, host, n, f)) continue;
    uint8_t special = f.attrib & (kAttrHidden | kAttrSystem | kAttrDirectory);
    if (special & ~f.want) continue;
    return 0;
  }
  return -1;
}

}  // namespace de91::platform
