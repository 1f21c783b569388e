// DOS drives on host directories: the drive map, current drive and directories, and the
// translation of DOS paths into host paths.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

namespace {

namespace fs = std::filesystem;

constexpr int kDriveC = 2;

struct Drive {
  bool mapped = false;
  bool readonly = false;
  bool create_root = false;  // the default C:, made when first used
  std::string root;
  std::vector<std::string> cwd;  // DOS names from the root, upper case
};

struct DriveMap {
  bool loaded = false;
  std::array<Drive, 26> drives;
  int current = kDriveC;
};

DriveMap map_state;

std::string normal_host_dir(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(dir), ec);
  if (ec) p = fs::path(dir);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string default_c_root() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/de91/C";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/de91/C";
  return {};
}

void load(DriveMap& m) {
  m = DriveMap{};
  m.loaded = true;
  for (int i = 0; i < 26; ++i) {
    std::string var = "DE91_DRIVE_";
    var += static_cast<char>('A' + i);
    const char* v = std::getenv(var.c_str());
    Drive& d = m.drives[i];
    if (!v) {
      if (i != kDriveC) continue;
      std::string def = default_c_root();
      if (def.empty()) continue;
      d.mapped = true;
      d.create_root = true;
      d.root = normal_host_dir(def);
      continue;
    }
    // A variable set but empty leaves the drive unmapped (also for C:).
    std::string_view value(v);
    if (value.substr(0, 3) == "ro:") {
      d.readonly = true;
      value.remove_prefix(3);
    }
    if (value.empty()) {
      d.readonly = false;
      continue;
    }
    d.mapped = true;
    d.root = normal_host_dir(std::string(value));
  }
}

DriveMap& drive_map() {
  if (!map_state.loaded) load(map_state);
  return map_state;
}

bool valid_drive(int drive) { return drive >= 0 && drive < 26; }

// A drive is ready when it is mapped and its host directory exists.
bool drive_ready(int drive) {
  if (!valid_drive(drive)) return false;
  Drive& d = drive_map().drives[drive];
  if (!d.mapped) return false;
  struct stat sb;
  if (::stat(d.root.c_str(), &sb) == 0) return S_ISDIR(sb.st_mode);
  if (!d.create_root) return false;
  std::error_code ec;
  fs::create_directories(d.root, ec);
  return ::stat(d.root.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = upper(c);
  return r;
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Characters DOS does not accept in a file name (the blank only at the end of name or extension).
bool bad_name_char(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (c < 0x20 || c == 0x7F) return true;
  return std::string_view("\"*+,/:;<=>?[\\]| .").find(ch) != std::string_view::npos;
}

void trim_right_blanks(std::string_view& s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
}

// Splits a component into name and extension (a leading dot, as host hidden names have, kept
// with the name); false when it has more than one dot after that.
bool split_name(std::string_view c, std::string_view& prefix, std::string_view& name,
                std::string_view& ext) {
  prefix = c.substr(0, c.size() > 1 && c[0] == '.' ? 1 : 0);
  c.remove_prefix(prefix.size());
  size_t dot = c.find('.');
  name = c.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view() : c.substr(dot + 1);
  return ext.find('.') == std::string_view::npos;
}

bool clean_part(std::string_view s) {
  return std::none_of(s.begin(), s.end(), bad_name_char);
}

// A component of a DOS path, cut to 8.3 as DOS did: `exact` keeps the case it was given in,
// `canon` is the DOS name (upper case). False when DOS would refuse the name.
bool dos_component(std::string_view c, std::string& exact, std::string& canon) {
  std::string_view prefix, name, ext;
  if (!split_name(c, prefix, name, ext)) return false;
  trim_right_blanks(name);
  trim_right_blanks(ext);
  if (name.empty() || !clean_part(name) || !clean_part(ext)) return false;
  exact = std::string(prefix) + std::string(name.substr(0, 8));
  if (!ext.empty()) exact += "." + std::string(ext.substr(0, 3));
  canon = upper(exact);
  return true;
}

std::string join_host(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool host_entry_exists(const std::string& path) {
  struct stat sb;
  return ::lstat(path.c_str(), &sb) == 0;
}

// The host name in `dir` that the DOS name stands for: the name as given, else the upper-case
// one, else the first (in byte order) that has the same DOS name. Empty when there is none.
std::string find_host_name(const std::string& dir, const std::string& exact,
                           const std::string& canon) {
  std::string given = cp437_to_utf8(exact);
  if (host_entry_exists(join_host(dir, given))) return given;
  std::string up = cp437_to_utf8(canon);
  if (up != given && host_entry_exists(join_host(dir, up))) return up;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::string best;
  std::string dos;
  while (const dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == "..") continue;
    if (!detail::dos_name_of(n, dos) || dos != canon) continue;
    if (best.empty() || n < best) best = std::string(n);
  }
  ::closedir(d);
  return best;
}

}  // namespace

namespace detail {

bool dos_name_of(std::string_view host_name, std::string& dos_name) {
  if (host_name == "." || host_name == "..") {
    dos_name = std::string(host_name);
    return true;
  }
  std::string cp = utf8_to_cp437(host_name);
  if (cp.size() > 12 || cp.empty()) return false;
  std::string_view prefix, name, ext;
  if (!split_name(cp, prefix, name, ext)) return false;
  if (name.empty() || name.size() > 8 || ext.size() > 3) return false;
  if (!clean_part(name) || !clean_part(ext)) return false;
  if (cp.back() == '.') return false;
  dos_name = upper(cp);
  return true;
}

// Translates a DOS path: the drive, whether it is write-protected, the host path and the DOS
// names from the drive's root. With `report`, a drive that is not ready runs the critical handler.
bool resolve_dos_path(const char* dospath, bool report, int& drive, bool& readonly,
                      std::string& host, std::vector<std::string>* dos_names) {
  if (!dospath) return false;
  DriveMap& m = drive_map();
  std::string_view path(dospath);
  drive = m.current;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = upper(path[0]);
    if (letter < 'A' || letter > 'Z') return false;
    drive = letter - 'A';
    path.remove_prefix(2);
  }
  if (!drive_ready(drive)) {
    if (report) critical_error(kDevNotReady, drive);
    return false;
  }
  const Drive& d = m.drives[drive];
  readonly = d.readonly;

  std::vector<std::pair<std::string, std::string>> parts;  // as given, DOS name
  if (path.empty() || !is_sep(path[0]))
    for (const std::string& n : d.cwd) parts.emplace_back(n, n);
  while (!path.empty()) {
    size_t end = 0;
    while (end < path.size() && !is_sep(path[end])) ++end;
    std::string_view c = path.substr(0, end);
    path.remove_prefix(end < path.size() ? end + 1 : end);
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    std::string exact, canon;
    if (!dos_component(c, exact, canon)) return false;
    parts.emplace_back(std::move(exact), std::move(canon));
  }

  host = d.root;
  bool found = true;
  for (const auto& [exact, canon] : parts) {
    std::string name;
    if (found) name = find_host_name(host, exact, canon);
    if (name.empty()) {
      found = false;
      name = cp437_to_utf8(canon);
    }
    host = join_host(host, name);
  }
  if (dos_names) {
    dos_names->clear();
    for (const auto& p : parts) dos_names->push_back(p.second);
  }
  return true;
}

}  // namespace detail

void drives_reset() { load(map_state); }

bool map_drive(int drive, const std::string& host_dir) {
  if (!valid_drive(drive) || host_dir.empty()) return false;
  Drive& d = drive_map().drives[drive];
  d = Drive{};
  d.mapped = true;
  d.root = normal_host_dir(host_dir);
  return true;
}

bool drive_mapped(int drive) { return valid_drive(drive) && drive_map().drives[drive].mapped; }

std::string drive_root(int drive) {
  if (!drive_mapped(drive)) return {};
  drive_ready(drive);
  return drive_map().drives[drive].root;
}

int dos_getdrive() { return drive_map().current; }

bool dos_setdrive(int drive) {
  if (!valid_drive(drive)) return false;
  drive_map().current = drive;
  return true;
}

bool dos_getcwd(int drive, std::string& dir) {
  if (!drive_mapped(drive)) return false;
  dir.clear();
  for (const std::string& n : drive_map().drives[drive].cwd) {
    if (!dir.empty()) dir += '\\';
    dir += n;
  }
  return true;
}

bool dos_chdir(const char* path) {
  int drive = 0;
  bool readonly = false;
  std::string host;
  std::vector<std::string> names;
  if (!detail::resolve_dos_path(path, true, drive, readonly, host, &names)) return false;
  struct stat sb;
  if (::stat(host.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) return false;
  drive_map().drives[drive].cwd = std::move(names);
  return true;
}

bool host_path(const char* dospath, std::string& out) {
  int drive = 0;
  bool readonly = false;
  return detail::resolve_dos_path(dospath, true, drive, readonly, out, nullptr);
}

std::string dos_path_of(const std::string& hostpath) {
  DriveMap& m = drive_map();
  auto inside = [](const fs::path& root, const fs::path& p, fs::path& rel) {
    auto [ri, pi] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    if (ri != root.end()) return false;
    rel.clear();
    for (; pi != p.end(); ++pi)
      if (!pi->empty()) rel /= *pi;
    return true;
  };
  std::error_code ec;
  fs::path lexical = fs::path(normal_host_dir(hostpath));
  fs::path canonical = fs::weakly_canonical(lexical, ec);
  int best = -1;
  size_t best_len = 0;
  fs::path best_rel;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = m.drives[i];
    if (!d.mapped) continue;
    fs::path rel;
    fs::path root(d.root);
    bool hit = inside(root, lexical, rel);
    if (!hit && !ec) {
      std::error_code ec2;
      fs::path croot = fs::weakly_canonical(root, ec2);
      hit = !ec2 && inside(croot, canonical, rel);
    }
    if (hit && (best < 0 || d.root.size() > best_len)) {
      best = i;
      best_len = d.root.size();
      best_rel = rel;
    }
  }
  if (best < 0) return {};
  std::string out;
  out += static_cast<char>('A' + best);
  out += ":\\";
  bool first = true;
  for (const fs::path& part : best_rel) {
    std::string dos;
    if (!detail::dos_name_of(part.string(), dos) || dos == "." || dos == "..") return {};
    if (!first) out += '\\';
    out += dos;
    first = false;
  }
  return out;
}

}  // namespace de91::platform
