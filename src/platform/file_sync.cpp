// Making a replaced file survive a crash: flushing data and directory entries to the disk, and
// replacing or linking names in one step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

namespace {

// DOS file operations that must outlast a crash run on host files here. dos_fsync and dos_sync_dir
// flush a file's data and its directory's names; dos_replace and dos_link first turn both DOS
// paths into host paths that must be writable and on one drive. Failures return -1 with the cause
// in errno, and a write-protected drive or an I/O error also reaches the critical-error hook. A
// durable replacement calls dos_fsync on the new file, then dos_replace, then dos_sync_dir.
bool resolve_for_write(const char* path, int& drive, std::string& host) {
  bool readonly = false;
  if (!detail::resolve_dos_path(path, true, drive, readonly, host, nullptr)) return false;
  if (readonly) {
    detail::critical_error(kDevWriteProtect, drive);
    errno = EROFS;
    return false;
  }
  return true;
}

// Both paths of a rename or link, writable and on one drive (else EXDEV); the drive in `drive`.
bool resolve_pair(const char* from, const char* to, int& drive, std::string& host_from,
                  std::string& host_to) {
  int drive_to = 0;
  if (!resolve_for_write(from, drive, host_from)) return false;
  if (!resolve_for_write(to, drive_to, host_to)) return false;
  if (drive != drive_to) {
    errno = EXDEV;
    return false;
  }
  return true;
}

// Only EIO counts as a device fault. errno is set last because the hook runs code that may change
// it.
void report(int err, int drive) {
  if (err == EIO) detail::critical_error(kDevWriteFault, drive);
  errno = err;
}

int sync_fd(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r;
}

// "/c/DE91/X.TXT" gives "/c/DE91", "/X.TXT" gives "/" and a bare "X.TXT" gives ".".
std::string parent_of(const std::string& host) {
  size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// Copies the file's bytes to a new file that must not exist yet, flushed to disk.
int copy_new(const std::string& from, const std::string& to, int drive) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    int err = errno;
    ::close(in);
    errno = err;
    return -1;
  }
  char buf[8192];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // A write may take fewer bytes than asked: if 5000 of 8192 go out, the next pass sends the
    // remaining 3192 from buf + 5000. A result of 0 counts as failure, or the loop might never
    // end.
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else done += w;
    }
    if (!ok) break;
  }
  int err = errno;
  if (ok && sync_fd(out) != 0) ok = false;
  ::close(in);
  if (::close(out) != 0) ok = false;
  // A partial copy must not keep the name, where it would pass for the whole file and make the
  // next O_EXCL open fail.
  if (!ok) {
    ::unlink(to.c_str());
    report(err, drive);
    return -1;
  }
  return 0;
}

}  // namespace

int dos_fsync(FILE* stream) {
  if (!stream) {
    errno = EBADF;
    return -1;
  }
  // fsync sees only what the kernel holds, so the stdio buffer has to be emptied first.
  if (std::fflush(stream) != 0) return -1;
  return sync_fd(::fileno(stream)) == 0 ? 0 : -1;
}

int dos_sync_dir(const char* path) {
  int drive = 0;
  bool readonly = false;
  std::string host;
  if (!detail::resolve_dos_path(path, true, drive, readonly, host, nullptr)) return -1;
  int fd = ::open(parent_of(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int r = sync_fd(fd);
  ::close(fd);
  return r == 0 ? 0 : -1;
}

int dos_replace(const char* from, const char* to) {
  int drive_from = 0;
  std::string host_from, host_to;
  if (!resolve_pair(from, to, drive_from, host_from, host_to)) return -1;
  struct stat sb;
  // Without this test rename could replace an empty directory by another directory. lstat does not
  // follow links, so a symbolic link to a directory is itself replaced.
  if (::lstat(host_to.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (::rename(host_from.c_str(), host_to.c_str()) != 0) {
    report(errno, drive_from);
    return -1;
  }
  return 0;
}

int dos_link(const char* from, const char* to) {
  int drive_from = 0;
  std::string host_from, host_to;
  if (!resolve_pair(from, to, drive_from, host_from, host_to)) return -1;
  if (::link(host_from.c_str(), host_to.c_str()) == 0) return 0;
  // A copy cannot cure a taken name or a missing source; other errors, such as EPERM where hard
  // links are not supported, fall through to it.
  if (errno == EEXIST || errno == ENOENT) return -1;
  return copy_new(host_from, host_to, drive_from);
}

}  // namespace de91::platform
