// File operations on DOS paths, with the critical-error hook that tells device faults (drive not
// ready, write-protected, read or write fault) from ordinary failures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

int err_code = 255;

namespace {

void default_critical_handler(int deverror, int, int) { err_code = deverror & 0x0F; }

CriticalHandler critical_handler = default_critical_handler;

// DOS hands out handles from 5 up; 0 to 4 are its standard devices.
constexpr int kFirstHandle = 5;

struct OpenFile {
  int fd = -1;
  int drive = 0;
  bool readonly = false;  // on a write-protected drive
  bool writable = false;
  bool written = false;
};

std::vector<OpenFile> handles;

// The streams of dos_fopen open for writing: their files take the fixed clock's date when closed.
std::vector<FILE*> written_streams;

OpenFile* handle_of(int handle) {
  if (handle < kFirstHandle) return nullptr;
  size_t i = static_cast<size_t>(handle - kFirstHandle);
  if (i >= handles.size() || handles[i].fd < 0) return nullptr;
  return &handles[i];
}

int new_handle(const OpenFile& f) {
  size_t i = 0;
  while (i < handles.size() && handles[i].fd >= 0) ++i;
  if (i == handles.size()) handles.push_back(f);
  else handles[i] = f;
  return static_cast<int>(i) + kFirstHandle;
}

// Raises the critical error DOS would have raised for a failed host call; ordinary failures
// (no such file, disk full) raise none. Leaves errno as it was.
void report_errno(int err, bool write_type, int drive) {
  if (write_type && (err == EROFS || err == EACCES || err == EPERM))
    detail::critical_error(kDevWriteProtect, drive);
  else if (err == EIO)
    detail::critical_error(write_type ? kDevWriteFault : kDevReadFault, drive);
  errno = err;
}

// The host path of the file being opened or looked at, kept from call to call so that its room
// is allocated once; nothing reads it once the call that set it has returned.
std::string host_scratch;

bool resolve(const char* path, bool write_type, int& drive, bool& readonly, std::string& host) {
  if (!detail::resolve_dos_path(path, true, drive, readonly, host, nullptr)) return false;
  if (write_type && readonly) {
    detail::critical_error(kDevWriteProtect, drive);
    errno = EROFS;
    return false;
  }
  return true;
}

// Opens a host file as DOS opens a file: only a regular file beneath the drive's root, never
// waiting on a FIFO or a device, and a file created or replaced never through a link at its name.
int open_dos(const char* path, int flags, int& drive, bool& readonly) {
  bool write_type = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC));
  std::string& host = host_scratch;
  if (!resolve(path, write_type, drive, readonly, host)) return -1;
  const int open_flags = flags | O_NOCTTY | O_NONBLOCK | ((flags & O_CREAT) ? O_NOFOLLOW : 0);
  int fd = detail::open_beneath(drive, host, open_flags, 0666);
  if (fd < 0 && errno == ELOOP && (flags & O_TRUNC) && detail::drop_link(drive, host))
    fd = detail::open_beneath(drive, host, open_flags, 0666);
  if (fd < 0) {
    report_errno(detail::escape_errno(errno, write_type), write_type, drive);
    return -1;
  }
  struct stat sb;
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    const bool dir = S_ISDIR(sb.st_mode);
    ::close(fd);
    errno = dir ? EISDIR : EINVAL;  // a directory, FIFO, socket or device is no DOS file
    return -1;
  }
  // Of the flags it was opened with, F_SETFL keeps the status flags (O_APPEND): no F_GETFL needed.
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// With a fixed clock, a written file carries the clock's date and time.
void stamp_fixed_clock(int fd) {
  if (!clock_fixed()) return;
  DateTime t = clock_now();
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  std::time_t when = std::mktime(&tm);
  if (when == static_cast<std::time_t>(-1)) return;
  struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  ::futimens(fd, times);
}

}  // namespace

namespace detail {

void critical_error(int deverror, int drive) {
  int saved = errno;
  // The DOS error code is the device error plus 19 (write-protect 19, not ready 21, ...).
  critical_handler(deverror, deverror + 0x13, drive);
  errno = saved;
}

}  // namespace detail

void set_critical_handler(CriticalHandler handler) {
  critical_handler = handler ? handler : default_critical_handler;
}

int dos_open(const char* path, int mode) {
  int flags = mode == open_write ? O_WRONLY : mode == open_readwrite ? O_RDWR : O_RDONLY;
  OpenFile f;
  f.fd = open_dos(path, flags, f.drive, f.readonly);
  if (f.fd < 0) return -1;
  f.writable = mode == open_write || mode == open_readwrite;
  return new_handle(f);
}

int dos_create(const char* path) {
  OpenFile f;
  f.fd = open_dos(path, O_RDWR | O_CREAT | O_TRUNC, f.drive, f.readonly);
  if (f.fd < 0) return -1;
  f.writable = true;
  f.written = true;
  return new_handle(f);
}

long dos_seek(int handle, long offset, int whence) {
  OpenFile* f = handle_of(handle);
  if (!f) {
    errno = EBADF;
    return -1;
  }
  off_t pos = ::lseek(f->fd, static_cast<off_t>(offset), whence);
  return pos < 0 ? -1 : static_cast<long>(pos);
}

int dos_read(int handle, void* buf, unsigned n) {
  OpenFile* f = handle_of(handle);
  if (!f) {
    errno = EBADF;
    return -1;
  }
  size_t want = n > static_cast<unsigned>(INT_MAX) ? static_cast<size_t>(INT_MAX) : n;
  size_t got = 0;
  char* p = static_cast<char*>(buf);
  while (got < want) {
    ssize_t r = ::read(f->fd, p + got, want - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      if (got > 0) break;
      report_errno(errno, false, f->drive);
      return -1;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<int>(got);
}

int dos_write(int handle, const void* buf, unsigned n) {
  OpenFile* f = handle_of(handle);
  if (!f) {
    errno = EBADF;
    return -1;
  }
  if (f->readonly) {
    detail::critical_error(kDevWriteProtect, f->drive);
    errno = EROFS;
    return -1;
  }
  if (!f->writable) {
    errno = EBADF;
    return -1;
  }
  f->written = true;
  // As in DOS, writing no bytes sets the file's end at the current position.
  if (n == 0) {
    off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->fd, pos) != 0) {
      report_errno(errno, true, f->drive);
      return -1;
    }
    return 0;
  }
  size_t want = n > static_cast<unsigned>(INT_MAX) ? static_cast<size_t>(INT_MAX) : n;
  size_t done = 0;
  const char* p = static_cast<const char*>(buf);
  while (done < want) {
    ssize_t w = ::write(f->fd, p + done, want - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      // A full disk is no device fault: DOS reports it as fewer bytes written.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
      report_errno(errno, true, f->drive);
      return -1;
    }
    done += static_cast<size_t>(w);
  }
  return static_cast<int>(done);
}

int dos_close(int handle) {
  OpenFile* f = handle_of(handle);
  if (!f) {
    errno = EBADF;
    return -1;
  }
  if (f->written) stamp_fixed_clock(f->fd);
  int fd = f->fd;
  *f = OpenFile{};
  return ::close(fd) == 0 || errno == EINTR ? 0 : -1;
}

int dos_close_discarded(int handle) {
  OpenFile* f = handle_of(handle);
  if (!f) {
    errno = EBADF;
    return -1;
  }
  int fd = f->fd;
  *f = OpenFile{};
  return ::close(fd) == 0 || errno == EINTR ? 0 : -1;
}

int dos_rename(const char* from, const char* to) {
  int drive_from = 0, drive_to = 0;
  bool ro_from = false, ro_to = false;
  std::string host_from, host_to;
  if (!resolve(from, false, drive_from, ro_from, host_from)) return -1;
  if (!resolve(to, false, drive_to, ro_to, host_to)) return -1;
  if (drive_from != drive_to) {
    errno = EXDEV;
    return -1;
  }
  if (ro_from) {
    detail::critical_error(kDevWriteProtect, drive_from);
    errno = EROFS;
    return -1;
  }
  std::string leaf_from, leaf_to;
  int dir_from = detail::open_parent(drive_from, host_from, leaf_from, O_PATH);
  int dir_to = dir_from < 0 ? -1 : detail::open_parent(drive_to, host_to, leaf_to, O_PATH);
  int r = -1, err = errno;
  if (dir_to >= 0) {
    // DOS never replaces an existing file by renaming onto it.
    struct stat sb;
    if (::fstatat(dir_to, leaf_to.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0) {
      err = EEXIST;
    } else {
      r = ::renameat(dir_from, leaf_from.c_str(), dir_to, leaf_to.c_str());
      err = errno;
    }
  }
  if (dir_from >= 0) ::close(dir_from);
  if (dir_to >= 0) ::close(dir_to);
  if (r != 0) {
    if (err != EEXIST) report_errno(detail::escape_errno(err, true), true, drive_from);
    errno = err == EXDEV ? EACCES : err;
    return -1;
  }
  return 0;
}

int dos_unlink(const char* path) {
  int drive = 0;
  bool readonly = false;
  std::string host;
  if (!resolve(path, true, drive, readonly, host)) return -1;
  std::string leaf;
  int dir = detail::open_parent(drive, host, leaf, O_PATH);
  if (dir < 0) {
    report_errno(detail::escape_errno(errno, true), true, drive);
    return -1;
  }
  struct stat sb;
  int r = -1, err = 0;
  if (::fstatat(dir, leaf.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(sb.st_mode)) {
    err = EISDIR;
  } else {
    r = ::unlinkat(dir, leaf.c_str(), 0);
    err = errno;
  }
  ::close(dir);
  if (r != 0) {
    if (err != EISDIR) report_errno(err, true, drive);
    errno = err;
    return -1;
  }
  return 0;
}

bool dos_exists(const char* path) {
  int drive = 0;
  bool readonly = false;
  std::string& host = host_scratch;
  if (!resolve(path, false, drive, readonly, host)) return false;
  int fd = detail::open_beneath(drive, host, O_PATH);
  if (fd < 0) {
    report_errno(detail::escape_errno(errno, false), false, drive);
    return false;
  }
  struct stat sb;
  bool file = ::fstat(fd, &sb) == 0 && !S_ISDIR(sb.st_mode);
  ::close(fd);
  return file;
}

bool dos_mkdir(const char* path) {
  int drive = 0;
  bool readonly = false;
  std::string host;
  if (!resolve(path, true, drive, readonly, host)) return false;
  std::string leaf;
  int dir = detail::open_parent(drive, host, leaf, O_PATH);
  if (dir < 0) {
    report_errno(detail::escape_errno(errno, true), true, drive);
    return false;
  }
  int r = ::mkdirat(dir, leaf.c_str(), 0777);
  int err = errno;
  ::close(dir);
  if (r != 0) {
    report_errno(err, true, drive);
    return false;
  }
  return true;
}

FILE* dos_fopen(const char* path, const char* mode) {
  if (!mode) {
    errno = EINVAL;
    return nullptr;
  }
  std::string_view m(mode);
  bool plus = m.find('+') != std::string_view::npos;
  int flags;
  const char* fmode;
  switch (m.empty() ? '\0' : m[0]) {
    case 'r':
      flags = plus ? O_RDWR : O_RDONLY;
      fmode = plus ? "r+" : "r";
      break;
    case 'w':
      flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      fmode = plus ? "r+" : "w";
      break;
    case 'a':
      flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      fmode = plus ? "a+" : "a";
      break;
    default:
      errno = EINVAL;
      return nullptr;
  }
  int drive = 0;
  bool readonly = false;
  int fd = open_dos(path, flags, drive, readonly);
  if (fd < 0) return nullptr;
  FILE* stream = ::fdopen(fd, fmode);
  if (!stream) {
    ::close(fd);
    return nullptr;
  }
  auto known = std::find(written_streams.begin(), written_streams.end(), stream);
  if ((flags & O_ACCMODE) != O_RDONLY) {
    if (known == written_streams.end()) written_streams.push_back(stream);
  } else if (known != written_streams.end()) {
    written_streams.erase(known);
  }
  return stream;
}

int dos_fclose(FILE* stream) {
  if (!stream) {
    errno = EBADF;
    return EOF;
  }
  auto it = std::find(written_streams.begin(), written_streams.end(), stream);
  if (it != written_streams.end()) {
    written_streams.erase(it);
    std::fflush(stream);
    stamp_fixed_clock(::fileno(stream));
  }
  return std::fclose(stream);
}

}  // namespace de91::platform
