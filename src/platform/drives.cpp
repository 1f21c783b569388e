// DOS drives on host directories: the drive map, current drive and directories, and the
// translation of DOS paths into host paths.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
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
  bool canonical = false;    // `root` has had its links resolved
  std::string root;
  int root_fd = -1;  // the root directory, opened when first needed
  std::vector<std::string> cwd;  // DOS names from the root, upper case
};

// Lets go of a drive's open root before its settings change.
void forget(Drive& d) {
  if (d.root_fd >= 0) ::close(d.root_fd);
  d = Drive{};
}

// The mapped root is resolved once, when it first exists: a root that is itself a link names the
// directory it leads to, and every host path of the drive starts with that directory.
void settle_root(Drive& d) {
  if (d.canonical) return;
  char real[PATH_MAX];
  if (::realpath(d.root.c_str(), real) == nullptr) return;
  d.root = real;
  d.canonical = true;
}

struct DriveMap {
  bool loaded = false;
  std::array<Drive, 26> drives;
  int current = kDriveC;
};

DriveMap map_state;

// An absolute path made lexically normal by hand, as std::filesystem would (no "." or ".."
// components, single separators, no separator at the end); much cheaper than going through it.
std::string normal_absolute(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  while (!path.empty()) {
    size_t end = path.find('/');
    std::string_view c = path.substr(0, end);
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      out.resize(out.empty() ? 0 : out.rfind('/'));
      continue;
    }
    out += '/';
    out += c;
  }
  if (out.empty()) out = "/";
  return out;
}

std::string normal_host_dir(const std::string& dir) {
  if (!dir.empty() && dir[0] == '/') return normal_absolute(dir);
  char cwd[PATH_MAX];
  if (!dir.empty() && ::getcwd(cwd, sizeof cwd) && cwd[0] == '/')
    return normal_absolute(std::string(cwd) + '/' + dir);
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(dir), ec);
  if (ec) p = fs::path(dir);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The environment settings the drive map is made from.
struct DriveSettings {
  std::array<const char*, 26> drives{};  // DE91_DRIVE_A ... DE91_DRIVE_Z, null when not set
  const char* xdg_data_home = nullptr;
  const char* home = nullptr;
};

// The value of `entry` ("NAME=value") when it sets `name`, else null.
const char* value_of(const char* entry, std::string_view name) {
  if (std::strncmp(entry, name.data(), name.size()) != 0 || entry[name.size()] != '=')
    return nullptr;
  return entry + name.size() + 1;
}

// One pass over the environment instead of a look-up for each of the 26 letters; the first
// setting of a name counts, as with getenv.
DriveSettings drive_settings() {
  static constexpr std::string_view kPrefix = "DE91_DRIVE_";
  DriveSettings s;
  for (char** e = environ; e && *e; ++e) {
    const char* v = *e;
    if (v[0] == 'D' && std::strncmp(v, kPrefix.data(), kPrefix.size()) == 0) {
      char letter = v[kPrefix.size()];
      if (letter < 'A' || letter > 'Z' || v[kPrefix.size() + 1] != '=') continue;
      const char*& slot = s.drives[static_cast<size_t>(letter - 'A')];
      if (!slot) slot = v + kPrefix.size() + 2;
    } else if (v[0] == 'X' && !s.xdg_data_home) {
      s.xdg_data_home = value_of(v, "XDG_DATA_HOME");
    } else if (v[0] == 'H' && !s.home) {
      s.home = value_of(v, "HOME");
    }
  }
  return s;
}

std::string default_c_root(const DriveSettings& s) {
  const char* xdg = s.xdg_data_home;
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/de91/C";
  const char* home = s.home;
  if (home && *home) return std::string(home) + "/.local/share/de91/C";
  return {};
}

void load(DriveMap& m) {
  // Until the map is first loaded no drive has been touched: each is as forget leaves it.
  if (m.loaded) {
    for (Drive& d : m.drives) forget(d);
  }
  m.current = kDriveC;
  m.loaded = true;
  DriveSettings settings = drive_settings();
  for (int i = 0; i < 26; ++i) {
    const char* v = settings.drives[static_cast<size_t>(i)];
    Drive& d = m.drives[static_cast<size_t>(i)];
    if (!v) {
      if (i != kDriveC) continue;
      std::string def = default_c_root(settings);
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
    settle_root(d);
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
  if (::stat(d.root.c_str(), &sb) == 0) {
    settle_root(d);
    return S_ISDIR(sb.st_mode);
  }
  if (!d.create_root) return false;
  std::error_code ec;
  fs::create_directories(d.root, ec);
  settle_root(d);
  return ::stat(d.root.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Characters DOS does not accept in a file name (the blank only at the end of name or extension).
constexpr std::array<bool, 256> kBadNameChar = [] {
  std::array<bool, 256> bad{};
  for (int c = 0; c < 0x20; ++c) bad[static_cast<size_t>(c)] = true;
  bad[0x7F] = true;
  for (char c : std::string_view("\"*+,/:;<=>?[\\]| ."))
    bad[static_cast<unsigned char>(c)] = true;
  return bad;
}();

bool bad_name_char(char ch) { return kBadNameChar[static_cast<unsigned char>(ch)]; }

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
  for (char ch : s)
    if (bad_name_char(ch)) return false;
  return true;
}

// A component of a DOS path, cut to 8.3 as DOS did: `exact` keeps the case it was given in,
// `canon` is the DOS name (upper case). Fixed arrays: resolving a path allocates nothing for them.
struct Part {
  static constexpr size_t kMax = 13;  // a leading dot, 8 + "." + 3
  char exact[kMax];
  char canon[kMax];
  size_t size;
  bool ascii;  // printable ASCII only: the same bytes in UTF-8
  std::string_view given() const { return {exact, size}; }
  std::string_view dos() const { return {canon, size}; }
};

// A DOS name of at most Part::kMax bytes, as it is.
void set_part(Part& p, std::string_view name) {
  p.size = std::min(name.size(), Part::kMax);
  bool ascii = true;
  for (size_t i = 0; i < p.size; ++i) {
    p.exact[i] = name[i];
    p.canon[i] = upper(name[i]);
    ascii = ascii && name[i] >= 0x20 && name[i] < 0x7F;
  }
  p.ascii = ascii;
}

// Cuts a component to 8.3 as DOS did, in one pass over its bytes; false when DOS would refuse
// the name.
bool dos_component(std::string_view c, Part& p) {
  size_t at = c.size() > 1 && c[0] == '.' ? 1 : 0;  // a host hidden name keeps its dot
  size_t dot = c.find('.', at);
  std::string_view name = c.substr(at, dot == std::string_view::npos ? c.size() : dot - at);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : c.substr(dot + 1);
  trim_right_blanks(name);
  trim_right_blanks(ext);
  if (name.empty()) return false;
  char* exact = p.exact;
  char* canon = p.canon;
  size_t n = 0;
  unsigned high = 0;  // the bits of every byte: bit 7 set when one is beyond ASCII
  auto put = [&](char ch) {
    exact[n] = ch;
    canon[n] = upper(ch);
    ++n;
  };
  if (at) put('.');
  // A second dot (in the extension) is refused with the other characters DOS does not accept.
  for (size_t i = 0; i < name.size(); ++i) {
    char ch = name[i];
    if (bad_name_char(ch)) return false;
    high |= static_cast<unsigned char>(ch);
    if (i < 8) put(ch);
  }
  if (!ext.empty()) put('.');
  for (size_t i = 0; i < ext.size(); ++i) {
    char ch = ext[i];
    if (bad_name_char(ch)) return false;
    high |= static_cast<unsigned char>(ch);
    if (i < 3) put(ch);
  }
  p.size = n;
  p.ascii = (high & 0x80) == 0;
  return true;
}

// Appends a CP437 name in UTF-8.
void append_host_text(std::string& out, std::string_view cp, bool ascii) {
  if (ascii) {
    out += cp;
    return;
  }
  for (char ch : cp) append_utf8(out, cp437_to_unicode(static_cast<uint8_t>(ch)));
}

// 0 when there is no entry, 1 for an entry, 2 for an entry that is a link.
int host_entry(const char* path) {
  struct stat sb;
  if (::lstat(path, &sb) != 0) return 0;
  return S_ISLNK(sb.st_mode) ? 2 : 1;
}

// The first host name in directory `dir`, in byte order, that has the DOS name `canon`; empty
// when there is none.
std::string first_host_name(const char* dir, std::string_view canon) {
  DIR* d = ::opendir(dir);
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

// Ends a host directory with its separator, once.
void add_separator(std::string& host) {
  if (host.empty() || host.back() != '/') host += '/';
}

// Appends to the host directory `host` the host name the DOS name stands for: the name as given,
// else the upper-case one, else the first (in byte order) that has the same DOS name. 0, with
// `host` as it was, when there is none; 2 when the entry found is a link.
int append_host_name(std::string& host, const Part& p) {
  size_t dir_size = host.size();
  add_separator(host);
  size_t name_at = host.size();
  append_host_text(host, p.given(), p.ascii);
  if (int e = host_entry(host.c_str())) return e;
  if (p.given() != p.dos()) {
    host.resize(name_at);
    append_host_text(host, p.dos(), p.ascii);
    if (int e = host_entry(host.c_str())) return e;
  }
  host.resize(dir_size);
  std::string best = first_host_name(host.c_str(), p.dos());
  if (best.empty()) return 0;
  add_separator(host);
  host += best;
  return host_entry(host.c_str());
}

// True when the link at `host` leads to a place inside the drive's root.
bool link_stays_inside(const std::string& host, const std::string& root) {
  char real[PATH_MAX];
  return ::realpath(host.c_str(), real) != nullptr && detail::is_beneath(real, root);
}

// The components of the path being resolved; kept from call to call so that their room is
// allocated once.
std::vector<Part> path_parts;

}  // namespace

namespace detail {

bool dos_name_of(std::string_view host_name, std::string& dos_name) {
  if (host_name == "." || host_name == "..") {
    dos_name = std::string(host_name);
    return true;
  }
  // ASCII is the same in UTF-8 and CP437: only other names need the conversion.
  std::string converted;
  std::string_view cp = host_name;
  if (std::any_of(host_name.begin(), host_name.end(), [](char ch) { return ch & 0x80; })) {
    converted = utf8_to_cp437(host_name);
    cp = converted;
  }
  if (cp.size() > 12 || cp.empty()) return false;
  std::string_view prefix, name, ext;
  if (!split_name(cp, prefix, name, ext)) return false;
  if (name.empty() || name.size() > 8 || ext.size() > 3) return false;
  if (!clean_part(name) || !clean_part(ext)) return false;
  if (cp.back() == '.') return false;
  dos_name.assign(cp);
  for (char& c : dos_name) c = upper(c);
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

  std::vector<Part>& parts = path_parts;
  parts.clear();
  if (path.empty() || !is_sep(path[0])) {
    for (const std::string& n : d.cwd) set_part(parts.emplace_back(), n);
  }
  for (const char *at = path.data(), *end = at + path.size(); at != end;) {
    const char* start = at;
    while (at != end && !is_sep(*at)) ++at;
    std::string_view c(start, static_cast<size_t>(at - start));
    if (at != end) ++at;
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    Part p;
    if (!dos_component(c, p)) return false;
    parts.push_back(p);
  }

  host.clear();
  host.reserve(d.root.size() + parts.size() * (Part::kMax + 1));
  host += d.root;
  // A directory reached through a link out of the drive holds nothing the drive may look at: the
  // names after it are taken as they are, and opening them is refused (open_beneath).
  bool found = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    if (found) {
      int e = append_host_name(host, p);
      found = e != 0 && (e != 2 || i + 1 == parts.size() || link_stays_inside(host, d.root));
      if (e != 0) continue;
    }
    add_separator(host);
    append_host_text(host, p.dos(), p.ascii);
  }
  if (dos_names) {
    dos_names->clear();
    for (const Part& p : parts) dos_names->emplace_back(p.dos());
  }
  return true;
}

int drive_root_fd(int drive, const std::string*& root) {
  if (!drive_ready(drive)) return -1;
  Drive& d = drive_map().drives[drive];
  if (d.root_fd < 0) d.root_fd = ::open(d.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  root = &d.root;
  return d.root_fd;
}

}  // namespace detail

void drives_reset() { load(map_state); }

bool map_drive(int drive, const std::string& host_dir) {
  if (!valid_drive(drive) || host_dir.empty()) return false;
  Drive& d = drive_map().drives[drive];
  forget(d);
  d.mapped = true;
  d.root = normal_host_dir(host_dir);
  settle_root(d);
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
  int fd = detail::open_beneath(drive, host, O_PATH | O_DIRECTORY);
  if (fd < 0) return false;
  ::close(fd);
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
