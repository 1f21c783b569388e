// Opening a drive's host paths beneath the drive's root: a link may lead anywhere inside the drive,
// but never out of it, whatever it is swapped for between the path's translation and the open.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/drive_layer.h"

namespace de91::platform::detail {

bool is_beneath(const std::string& path, const std::string& root) {
  if (path.compare(0, root.size(), root) != 0) return false;
  return path.size() == root.size() || path[root.size()] == '/' || root == "/";
}

namespace {

// Where the path relative to the drive's root begins in `host` ("." for the root itself); null
// for a path outside the root.
const char* relative(const std::string& host, const std::string& root) {
  if (!is_beneath(host, root)) return nullptr;
  size_t at = root.size();
  while (at < host.size() && host[at] == '/') ++at;
  return at == host.size() ? "." : host.c_str() + at;
}

bool openat2_missing = false;

constexpr int kMaxLinks = 40;  // as the host allows on one path
constexpr int kMaxDepth = 64;  // directories walked into at once

// The walk openat2 does, done by hand: component by component from the root, never following a
// link without reading it first. A link's target, absolute or relative, is followed while it stays
// beneath the root; one that leaves it ends the walk with EXDEV. Used where openat2 is missing,
// and for absolute links, which openat2 refuses even when they lead inside the drive. The path
// still to walk is kept in a buffer of its own, a link's target put in front of what is left.
int walk(int rootfd, const std::string& root, const char* rel, int flags, mode_t mode) {
  char todo[2 * PATH_MAX];
  size_t len = std::strlen(rel);
  if (len >= sizeof todo) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(todo, rel, len + 1);
  int dirs[kMaxDepth];  // the directories walked into below the root
  int depth = 0;
  auto current = [&] { return depth == 0 ? rootfd : dirs[depth - 1]; };
  auto leave_all = [&] {
    while (depth > 0) ::close(dirs[--depth]);
  };
  auto done = [&](int result) {
    int err = errno;
    leave_all();
    errno = err;
    return result;
  };
  int links = 0;
  size_t at = 0;
  char name[NAME_MAX + 1];
  for (;;) {
    while (at < len && todo[at] == '/') ++at;
    if (at >= len) break;
    size_t end = at;
    while (end < len && todo[end] != '/') ++end;
    if (end - at > NAME_MAX) {
      errno = ENAMETOOLONG;
      return done(-1);
    }
    std::memcpy(name, todo + at, end - at);
    name[end - at] = '\0';
    size_t rest = end;
    while (rest < len && todo[rest] == '/') ++rest;
    const bool last = rest >= len;
    if (std::strcmp(name, ".") == 0) {
      at = end;
      continue;
    }
    if (std::strcmp(name, "..") == 0) {
      if (depth == 0) {
        errno = EXDEV;
        return done(-1);
      }
      ::close(dirs[--depth]);
      at = end;
      continue;
    }
    struct stat sb;
    const bool exists = ::fstatat(current(), name, &sb, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(sb.st_mode) && !(last && (flags & O_NOFOLLOW))) {
      if (++links > kMaxLinks) {
        errno = ELOOP;
        return done(-1);
      }
      char target[PATH_MAX];
      ssize_t n = ::readlinkat(current(), name, target, sizeof target - 1);
      if (n <= 0) return done(-1);
      target[n] = '\0';
      const char* t = target;
      if (t[0] == '/') {
        if (!is_beneath(target, root)) {
          errno = EXDEV;
          return done(-1);
        }
        leave_all();
        t += root == "/" ? 0 : root.size();
      }
      // The target, then what was left after the link.
      char next[2 * PATH_MAX];
      const size_t tn = std::strlen(t), left = len - end;
      if (tn + left >= sizeof next) {
        errno = ENAMETOOLONG;
        return done(-1);
      }
      std::memcpy(next, t, tn);
      std::memcpy(next + tn, todo + end, left + 1);
      len = tn + left;
      std::memcpy(todo, next, len + 1);
      at = 0;
      continue;
    }
    if (last) {
      // Not a link when looked at: opened without following, so a link put there since fails.
      int fd = ::openat(current(), name, flags | O_NOFOLLOW, mode);
      if (fd < 0 && errno == ELOOP && !(flags & O_NOFOLLOW) && links < kMaxLinks) continue;
      return done(fd);
    }
    int fd = ::openat(current(), name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP && links < kMaxLinks) continue;
    if (fd < 0) return done(-1);
    if (depth == kMaxDepth) {
      ::close(fd);
      errno = ENAMETOOLONG;
      return done(-1);
    }
    dirs[depth++] = fd;
    at = end;
  }
  // The root itself, or a directory the path ended on.
  int fd = ::openat(current(), ".", flags & ~(O_CREAT | O_EXCL | O_TRUNC), mode);
  return done(fd);
}

}  // namespace

int open_beneath(int drive, const std::string& host, int flags, mode_t mode) {
  const std::string* root_path = nullptr;
  int rootfd = drive_root_fd(drive, root_path);
  if (rootfd < 0) {
    errno = ENOENT;
    return -1;
  }
  const std::string& root = *root_path;
  const char* rel = relative(host, root);
  if (rel == nullptr) {
    errno = EXDEV;
    return -1;
  }
  flags |= O_CLOEXEC;
  if (!openat2_missing) {
    struct open_how how {};
    how.flags = static_cast<uint64_t>(flags);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (;;) {
      long fd = ::syscall(SYS_openat2, rootfd, rel, &how, sizeof how);
      if (fd >= 0) return static_cast<int>(fd);
      if (errno == EINTR || errno == EAGAIN) continue;
      if (errno == ENOSYS) openat2_missing = true;
      else if (errno != EXDEV) return -1;
      break;
    }
  }
  return walk(rootfd, root, rel, flags, mode);
}

int open_parent(int drive, const std::string& host, std::string& leaf, int flags) {
  size_t slash = host.find_last_of('/');
  if (slash == std::string::npos || slash + 1 == host.size()) {
    errno = EINVAL;
    return -1;
  }
  leaf = host.substr(slash + 1);
  if (leaf == "." || leaf == "..") {
    errno = EINVAL;
    return -1;
  }
  std::string parent = slash == 0 ? std::string("/") : host.substr(0, slash);
  return open_beneath(drive, parent, flags | O_DIRECTORY);
}

// Removes a link standing at a name that is about to be created anew: the new file takes the
// name, and whatever the link led to is left alone.
bool drop_link(int drive, const std::string& host) {
  std::string leaf;
  int dir = detail::open_parent(drive, host, leaf, O_PATH);
  if (dir < 0) return false;
  struct stat sb;
  bool dropped = ::fstatat(dir, leaf.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISLNK(sb.st_mode) && ::unlinkat(dir, leaf.c_str(), 0) == 0;
  ::close(dir);
  return dropped;
}

int escape_errno(int err, bool write_type) {
  if (err != EXDEV) return err;
  return write_type ? EACCES : ENOENT;
}

}  // namespace de91::platform::detail
