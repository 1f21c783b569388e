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

// On a read-only drive errno is set after the critical error call, so nothing that call does can
// overwrite the EROFS the caller sees.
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

// Only EIO is raised as a device error; other codes just reach the caller through errno, stored
// last for the same reason as above.
void report(int err, int drive) {
  if (err == EIO) detail::critical_error(kDevWriteFault, drive);
  errno = err;
}

// A signal can interrupt fsync, so EINTR means try again and not failure.
int sync_fd(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r;
}

// The directories that hold both names of a rename or link, opened beneath the drive's root.
struct Pair {
  // -1 marks a descriptor that was not opened, so the destructor closes just what open() obtained.
  int from = -1, to = -1;
  std::string leaf_from, leaf_to;
  ~Pair() {
    if (from >= 0) ::close(from);
    if (to >= 0) ::close(to);
  }
  bool open(int drive, const std::string& host_from, const std::string& host_to) {
    from = detail::open_parent(drive, host_from, leaf_from, O_PATH);
    // If the first open failed, `to` stays -1, and the one test below covers both failures.
    if (from >= 0) to = detail::open_parent(drive, host_to, leaf_to, O_PATH);
    if (to >= 0) return true;
    report(detail::escape_errno(errno, true), drive);
    return false;
  }
};

// Copies the file's bytes to a new file that must not exist yet, flushed to disk.
int copy_new(const Pair& p, int drive) {
  int in = ::openat(p.from, p.leaf_from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return -1;
  // O_EXCL makes an existing name fail with EEXIST, so the unlink after a failed copy can only hit
  // the file created here.
  int out = ::openat(p.to, p.leaf_to.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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
    // write may accept fewer bytes than asked: if 5000 of 8192 go out, the next pass sends the
    // remaining 3192.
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
  if (!ok) {
    ::unlinkat(p.to, p.leaf_to.c_str(), 0);
    report(err, drive);
    return -1;
  }
  return 0;
}

}  // namespace

// fflush must come first: fsync sees only what has left the stdio buffer.
int dos_fsync(FILE* stream) {
  if (!stream) {
    errno = EBADF;
    return -1;
  }
  if (std::fflush(stream) != 0) return -1;
  return sync_fd(::fileno(stream)) == 0 ? 0 : -1;
}

// Syncs the directory holding the path's last name, not the file itself. It is opened O_RDONLY
// because fsync rejects an O_PATH descriptor.
int dos_sync_dir(const char* path) {
  int drive = 0;
  bool readonly = false;
  std::string host, leaf;
  if (!detail::resolve_dos_path(path, true, drive, readonly, host, nullptr)) return -1;
  int fd = detail::open_parent(drive, host, leaf, O_RDONLY);
  if (fd < 0) return -1;
  int r = sync_fd(fd);
  ::close(fd);
  return r == 0 ? 0 : -1;
}

// The rename swaps the name in one step but flushes nothing; durability needs dos_fsync on the new
// file before it and dos_sync_dir after it.
int dos_replace(const char* from, const char* to) {
  int drive_from = 0;
  std::string host_from, host_to;
  if (!resolve_pair(from, to, drive_from, host_from, host_to)) return -1;
  Pair p;
  if (!p.open(drive_from, host_from, host_to)) return -1;
  struct stat sb;
  // Without this test, renaming a directory onto an empty directory would succeed.
  if (::fstatat(p.to, p.leaf_to.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(sb.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (::renameat(p.from, p.leaf_from.c_str(), p.to, p.leaf_to.c_str()) != 0) {
    report(errno, drive_from);
    return -1;
  }
  return 0;
}

int dos_link(const char* from, const char* to) {
  int drive_from = 0;
  std::string host_from, host_to;
  if (!resolve_pair(from, to, drive_from, host_from, host_to)) return -1;
  Pair p;
  if (!p.open(drive_from, host_from, host_to)) return -1;
  if (::linkat(p.from, p.leaf_from.c_str(), p.to, p.leaf_to.c_str(), 0) == 0) return 0;
  // A copy would fail on these two as well; other errors, such as EPERM where the file system has
  // no hard links, fall back to copying.
  if (errno == EEXIST || errno == ENOENT) return -1;
  return copy_new(p, drive_from);
}

}  // namespace de91::platform
