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
#include <algorithm>
#include <string>
#include <vector>

#include "platform/drive_layer.h"

namespace de91::platform::detail {

namespace {

bool is_beneath(const std::string& path, const std::string& root) {
  if (path.compare(0, root.size(), root) != 0) return false;
  return path.size() == root.size() || path[root.size()] == '/' || root == "/";
}

// The path relative to the drive's root; "." for the root itself.
std::string relative(const std::string& host, const std::string& root) {
  if (!is_beneath(host, root)) return {};
  size_t at = root.size();
  while (at < host.size() && host[at] == '/') ++at;
  return at == host.size() ? std::string(".") : host.substr(at);
}

bool openat2_missing = false;

constexpr int kMaxLinks = 40;  // as the host allows on one path

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (end > at) out.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The walk openat2 does, done by hand: component by component from the root, never following a
// link without reading it first. A link's target, absolute or relative, is followed while it stays
// beneath the root; one that leaves it ends the walk with EXDEV. Used where openat2 is missing,
// and for absolute links, which openat2 refuses even when they lead inside the drive.
int walk(int rootfd, const std::string& root, const std::string& rel, int flags, mode_t mode) {
  std::vector<std::string> todo = components(rel);
  std::reverse(todo.begin(), todo.end());
  std::vector<int> dirs;  // the directories walked into below the root
  auto current = [&] { return dirs.empty() ? rootfd : dirs.back(); };
  auto done = [&](int result) {
    int err = errno;
    for (int fd : dirs) ::close(fd);
    errno = err;
    return result;
  };
  int links = 0;
  while (!todo.empty()) {
    const std::string c = todo.back();
    todo.pop_back();
    if (c == ".") continue;
    if (c == "..") {
      if (dirs.empty()) {
        errno = EXDEV;
        return done(-1);
      }
      ::close(dirs.back());
      dirs.pop_back();
      continue;
    }
    const bool last = todo.empty();
    struct stat sb;
    const bool exists = ::fstatat(current(), c.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(sb.st_mode) && !(last && (flags & O_NOFOLLOW))) {
      if (++links > kMaxLinks) {
        errno = ELOOP;
        return done(-1);
      }
      char target[PATH_MAX];
      ssize_t n = ::readlinkat(current(), c.c_str(), target, sizeof target - 1);
      if (n <= 0) return done(-1);
      target[n] = '\0';
      std::string t(target);
      if (t[0] == '/') {
        if (!is_beneath(t, root)) {
          errno = EXDEV;
          return done(-1);
        }
        for (int fd : dirs) ::close(fd);
        dirs.clear();
        t = t.substr(root.size());
      }
      std::vector<std::string> more = components(t);
      for (auto it = more.rbegin(); it != more.rend(); ++it) todo.push_back(*it);
      continue;
    }
    if (last) {
      // Not a link when looked at: opened without following, so a link put there since fails.
      int fd = ::openat(current(), c.c_str(), flags | O_NOFOLLOW, mode);
      if (fd < 0 && errno == ELOOP && !(flags & O_NOFOLLOW) && links < kMaxLinks) {
        todo.push_back(c);
        continue;
      }
      return done(fd);
    }
    int fd = ::openat(current(), c.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP && links < kMaxLinks) {
      todo.push_back(c);
      continue;
    }
    if (fd < 0) return done(-1);
    dirs.push_back(fd);
  }
  // The root itself.
  int fd = ::openat(current(), ".", flags & ~(O_CREAT | O_EXCL | O_TRUNC), mode);
  return done(fd);
}

}  // namespace

int open_beneath(int drive, const std::string& host, int flags, mode_t mode) {
  std::string root;
  int rootfd = drive_root_fd(drive, root);
  if (rootfd < 0) {
    errno = ENOENT;
    return -1;
  }
  const std::string rel = relative(host, root);
  if (rel.empty()) {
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
      long fd = ::syscall(SYS_openat2, rootfd, rel.c_str(), &how, sizeof how);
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
