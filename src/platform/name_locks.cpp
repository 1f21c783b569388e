// Locks on names in a shared directory, so that sessions working on one drive keep out of each
// other's way: open-file-description record locks on byte ranges of the directory's lock file
// DE91.LCK. The host drops them when their holder ends, however it ends, so no lock outlives its
// process; the lock file holds no bytes and is never removed, so no crash can orphan one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

namespace {

constexpr const char* kLockFile = "DE91.LCK";

// Every name owns two bytes of the lock file: the first is held while the name's file is being
// written, the second for as long as a session keeps the file in use. Return and work-file names
// are numbered exactly (base 181, eight digits), so no two names ever share a byte.
constexpr int64_t kOptionsAt = 0;
constexpr int64_t kInstallAt = 2;
constexpr int64_t kReturnBase = 16;
constexpr int64_t kWorkBase = int64_t{1} << 62;
constexpr int kNameChars = 8;
constexpr int64_t kDigits = 181;  // 180 characters a DOS file name may hold, and 0 for none

// The digit of each character a DOS name may hold (lower-case letters count as upper case); 0
// for any other.
constexpr std::array<uint8_t, 256> kDigit = [] {
  std::array<uint8_t, 256> d{};
  uint8_t n = 0;
  for (char c : std::string_view("!#$%&'()-@^_`{}~")) d[static_cast<uint8_t>(c)] = ++n;
  for (int c = '0'; c <= '9'; ++c) d[static_cast<size_t>(c)] = ++n;
  for (int c = 'A'; c <= 'Z'; ++c) {
    d[static_cast<size_t>(c)] = ++n;
    d[static_cast<size_t>(c - 'A' + 'a')] = n;
  }
  for (int c = 0x80; c <= 0xFF; ++c) d[static_cast<size_t>(c)] = ++n;
  return d;
}();
constexpr int64_t kNumbers = [] {
  int64_t n = 1;
  for (int i = 0; i < kNameChars; ++i) n *= kDigits;
  return n;
}();
static_assert(kReturnBase + 2 * kNumbers <= kWorkBase, "return ranges stay below the work files'");
static_assert(kNumbers <= (INT64_MAX - kWorkBase) / 2, "work-file ranges fit a file offset");

// The number of a file name (blanks after it ignored); false for a name no DOS file could have.
bool name_number(const char* name, int64_t& number) {
  if (!name) return false;
  int n = 0;
  while (name[n] != '\0' && name[n] != ' ') {
    if (n == kNameChars || kDigit[static_cast<uint8_t>(name[n])] == 0) return false;
    ++n;
  }
  for (const char* p = name + n; *p; ++p)
    if (*p != ' ') return false;
  if (n == 0) return false;
  number = 0;
  for (int i = 0; i < kNameChars; ++i)
    number = number * kDigits + (i < n ? kDigit[static_cast<uint8_t>(name[i])] : 0);
  return true;
}

// The first byte of the name's two in the lock file; -1 when the name cannot be locked.
int64_t range_of(LockKind kind, const char* name) {
  int64_t number = 0;
  switch (kind) {
    case LockKind::options_file: return kOptionsAt;
    case LockKind::data_install: return kInstallAt;
    case LockKind::return_file:
      return name_number(name, number) ? kReturnBase + 2 * number : -1;
    case LockKind::work_file:
      return name_number(name, number) ? kWorkBase + 2 * number : -1;
  }
  return -1;
}

// The host path of the directory's lock file and its drive; false on a drive that cannot hold
// one (not ready, write-protected).
bool lock_file_path(const char* dosdir, std::string& host, int& drive) {
  std::string path = dosdir ? dosdir : "";
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
  path += kLockFile;
  bool readonly = false;
  if (!detail::resolve_dos_path(path.c_str(), false, drive, readonly, host, nullptr)) return false;
  return !readonly;
}

// The lock file, beneath its drive's root (drive -1: a host directory of its own).
int open_lock_file(const std::string& host, int drive, bool create) {
  int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
  int fd;
  do {
    fd = drive < 0 ? ::open(host.c_str(), flags, 0666)
                   : detail::open_beneath(drive, host, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat sb;
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

struct flock byte_at(int64_t at, short type) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(at);
  fl.l_len = 1;
  return fl;
}

enum class Set { taken, busy, unsupported };

Set set_byte(int fd, int64_t at) {
  struct flock fl = byte_at(at, F_WRLCK);
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return Set::taken;
  return errno == EAGAIN || errno == EACCES || errno == EINTR ? Set::busy : Set::unsupported;
}

// True when a lock other than one through `fd` holds the byte.
bool byte_held(int fd, int64_t at) {
  struct flock fl = byte_at(at, F_WRLCK);
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool identity(const std::string& host, int drive, uint64_t& dev, uint64_t& ino) {
  int fd = detail::open_beneath(drive, host, O_PATH | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat sb;
  bool ok = ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode);
  ::close(fd);
  if (!ok) return false;
  dev = static_cast<uint64_t>(sb.st_dev);
  ino = static_cast<uint64_t>(sb.st_ino);
  return true;
}

// Takes the name's lock in the lock file at host path `host`.
int lock_in(const std::string& host, int drive, int64_t at, int wait_ms, bool keep,
            NameLock& lock) {
  int fd = open_lock_file(host, drive, true);
  if (fd < 0) return lock_unavailable;
  auto give_up = [fd](int result) {
    ::close(fd);
    return result;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    if (byte_held(fd, at + 1)) return give_up(lock_in_use);
    Set s = set_byte(fd, at);
    if (s == Set::taken) break;
    if (s == Set::unsupported) return give_up(lock_unavailable);
    if (std::chrono::steady_clock::now() >= deadline) return give_up(lock_in_use);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (keep && set_byte(fd, at + 1) != Set::taken) return give_up(lock_in_use);
  struct stat sb;
  if (::fstat(fd, &sb) != 0) return give_up(lock_unavailable);
  lock.fd = fd;
  lock.dev = static_cast<uint64_t>(sb.st_dev);
  lock.ino = static_cast<uint64_t>(sb.st_ino);
  lock.at = at;
  return lock_taken;
}

}  // namespace

int lock_name(const char* dosdir, LockKind kind, const char* name, int wait_ms, bool keep,
              NameLock& lock) {
  unlock_name(lock);
  const int64_t at = range_of(kind, name);
  std::string host;
  int drive = 0;
  if (at < 0 || !lock_file_path(dosdir, host, drive)) return lock_unavailable;
  return lock_in(host, drive, at, wait_ms, keep, lock);
}

int lock_host_name(const std::string& host_dir, LockKind kind, const char* name, int wait_ms,
                   bool keep, NameLock& lock) {
  unlock_name(lock);
  const int64_t at = range_of(kind, name);
  if (at < 0 || host_dir.empty()) return lock_unavailable;
  return lock_in(host_dir + (host_dir.back() == '/' ? "" : "/") + kLockFile, -1, at, wait_ms,
                 keep, lock);
}

bool keep_name(NameLock& lock) {
  return lock.held() && set_byte(lock.fd, lock.at + 1) == Set::taken;
}

void unlock_name(NameLock& lock) {
  if (lock.fd >= 0) ::close(lock.fd);
  lock = NameLock{};
}

bool name_kept(const char* dosdir, LockKind kind, const char* name) {
  const int64_t at = range_of(kind, name);
  std::string host;
  int drive = 0;
  if (at < 0 || !lock_file_path(dosdir, host, drive)) return false;
  int fd = open_lock_file(host, drive, false);
  if (fd < 0) return false;
  bool kept = byte_held(fd, at + 1);
  ::close(fd);
  return kept;
}

bool lock_is_of(const NameLock& lock, const char* dosdir, LockKind kind, const char* name) {
  if (!lock.held() || lock.at != range_of(kind, name)) return false;
  std::string host;
  int drive = 0;
  uint64_t dev = 0, ino = 0;
  return lock_file_path(dosdir, host, drive) && identity(host, drive, dev, ino) &&
         dev == lock.dev && ino == lock.ino;
}

}  // namespace de91::platform
