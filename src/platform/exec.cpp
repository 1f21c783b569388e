// Replacing the running program by another program file, as DOS exec did for the federal program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace de91::platform {

namespace {

ExecError error_of(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ExecError::not_found;
    case ENOEXEC:
    case EACCES:
    case EPERM:
    case EISDIR:
      return ExecError::not_executable;
    case ENOMEM:
    case E2BIG:
      return ExecError::no_memory;
    default:
      return ExecError::other;
  }
}

// An ELF binary or a script with "#!"; checked before leaving the display so a wrong file does
// not blank the screen. A file that cannot be read is left to exec to judge.
bool executable_format(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char head[4] = {};
  ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n >= 2 && head[0] == '#' && head[1] == '!') return true;
  return n == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0;
}

}  // namespace

ExecError exec_program(const char* path) {
  std::string host;
  if (!host_path(path, host)) return ExecError::not_found;
  struct stat sb;
  if (::stat(host.c_str(), &sb) != 0) return error_of(errno);
  if (!S_ISREG(sb.st_mode) || ::access(host.c_str(), X_OK) != 0 || !executable_format(host))
    return ExecError::not_executable;
  std::fflush(nullptr);
  console_suspend();
  char* argv[] = {host.data(), nullptr};
  ::execv(host.c_str(), argv);
  int err = errno;
  console_resume();
  return error_of(err);
}

}  // namespace de91::platform
