// The parallel printer ports LPT1 ... LPT4: a host file or device, a pipe to a command, or by
// default the file LPTn.PRN in the program directory.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

namespace {

constexpr int kPorts = 4;

struct Target {
  bool pipe = false;
  std::string where;  // host file, or the command of a pipe; empty when there is none
  int drive = -1;     // the drive of the default file LPTn.PRN
};

struct PortStream {
  FILE* stream = nullptr;
  bool pipe = false;
  void (*old_sigpipe)(int) = SIG_DFL;
};

PortStream open_ports[kPorts];

bool valid_port(int port) { return port >= 1 && port <= kPorts; }

Target target_of(int port) {
  Target t;
  std::string var = "DE91_LPT" + std::to_string(port);
  const char* v = std::getenv(var.c_str());
  if (v && *v) {
    if (v[0] == '|') {
      t.pipe = true;
      t.where = v + 1;
    } else {
      t.where = v;
    }
    return t;
  }
  // The default file on a write-protected or missing drive cannot be printed to.
  std::string dos = std::string(kProgramDir) + "\\LPT" + std::to_string(port) + ".PRN";
  int drive = 0;
  bool readonly = false;
  std::string host;
  if (detail::resolve_dos_path(dos.c_str(), false, drive, readonly, host, nullptr) && !readonly) {
    t.where = host;
    t.drive = drive;
  }
  return t;
}

// Opens a file or device target for appending, without waiting on a device or FIFO. The default
// file is a file of its drive: opened beneath the drive's root, never through a link at its name.
int open_target(const Target& t) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (t.drive < 0) return ::open(t.where.c_str(), kFlags, 0666);
  int fd = detail::open_beneath(t.drive, t.where, kFlags | O_NOFOLLOW, 0666);
  if (fd < 0 && errno == ELOOP && detail::drop_link(t.drive, t.where))
    fd = detail::open_beneath(t.drive, t.where, kFlags | O_NOFOLLOW, 0666);
  return fd;
}

}  // namespace

uint8_t printer_status(int port) {
  if (!valid_port(port)) return kPrinterTimeout;
  Target t = target_of(port);
  if (t.where.empty()) return kPrinterTimeout;
  if (t.pipe) return kPrinterReady;
  int fd = open_target(t);
  if (fd < 0) return kPrinterTimeout;
  ::close(fd);
  return kPrinterReady;
}

FILE* printer_open(int port) {
  if (!valid_port(port)) return nullptr;
  Target t = target_of(port);
  if (t.where.empty()) return nullptr;
  PortStream& ps = open_ports[port - 1];
  if (t.pipe) {
    std::fflush(nullptr);
    // The command's own output would land on the screen.
    std::string cmd = "exec >/dev/null 2>&1; " + t.where;
    FILE* s = ::popen(cmd.c_str(), "we");
    if (!s) return nullptr;
    // A command that ends early must not end the program with SIGPIPE; the writes fail instead.
    ps.old_sigpipe = std::signal(SIGPIPE, SIG_IGN);
    ps.stream = s;
    ps.pipe = true;
    return s;
  }
  int fd = open_target(t);
  if (fd < 0) return nullptr;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* s = ::fdopen(fd, "a");
  if (!s) {
    ::close(fd);
    return nullptr;
  }
  ps.stream = s;
  ps.pipe = false;
  return s;
}

// The stream itself tells how it was opened, whichever port the caller names.
void printer_close(int, FILE* stream) {
  if (!stream) return;
  for (PortStream& ps : open_ports) {
    if (ps.stream != stream) continue;
    ps.stream = nullptr;
    if (ps.pipe) {
      ::pclose(stream);
      std::signal(SIGPIPE, ps.old_sigpipe == SIG_ERR ? SIG_DFL : ps.old_sigpipe);
      return;
    }
    break;
  }
  std::fclose(stream);
}

}  // namespace de91::platform
