// The parallel printer ports LPT1 ... LPT4: a host file or device, a pipe to a command, a folder
// of PDF files, or by default the file LPTn.PRN in the program directory.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_backend.h"
#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

namespace {

constexpr int kPorts = 4;

struct Target {
  bool pipe = false;
  bool pdf = false;   // where is a folder: each print run becomes a PDF file in it
  std::string where;  // host file, the command of a pipe, or the PDF folder; empty when none
  int drive = -1;     // the drive of the default file LPTn.PRN
};

constexpr std::string_view kPdfPrefix = "pdf:";
constexpr const char* kPagePrinter = "de91-paper";

// A pipe to a spooler: the command runs in a process group of its own, reading what is printed.
struct Spooler {
  int fd = -1;  // the pipe's end the program writes
  pid_t pid = -1;
};

struct PortStream {
  FILE* stream = nullptr;
  bool pipe = false;
  Spooler spooler;
  void (*old_sigpipe)(int) = SIG_DFL;
};

PortStream open_ports[kPorts];

bool valid_port(int port) { return port >= 1 && port <= kPorts; }

Target target_of(int port) {
  Target t;
  std::string var = "DE91_LPT" + std::to_string(port);
  const char* v = std::getenv(var.c_str());
  if (v && *v) {
    if (std::string_view(v).substr(0, kPdfPrefix.size()) == kPdfPrefix) {
      t.pipe = t.pdf = true;
      t.where = v + kPdfPrefix.size();
    } else if (v[0] == '|') {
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

// A spooler that takes no byte for this long is stuck; one that has its input and does not end in
// this long has failed.
constexpr long kStallMs = 5000;
constexpr long kEndMs = 5000;
constexpr int kSliceMs = 100;

// True when the user pressed Esc: a spooler is not waited for any longer.
bool given_up() { return key_peek() == key::ESC; }

// Waits up to one slice for the descriptor (-1: only the time), handling the signals that arrive:
// a termination request ends the program from here, so a stuck spooler never holds it.
void wait_slice(int fd, short events) {
  const int sig = detail::signal_fd();
  struct pollfd pf[2] = {{fd, events, 0}, {sig, POLLIN, 0}};
  struct pollfd* first = fd >= 0 ? pf : pf + 1;
  nfds_t n = static_cast<nfds_t>((fd >= 0 ? 1 : 0) + (sig >= 0 ? 1 : 0));
  if (::poll(first, n, kSliceMs) > 0 && sig >= 0 && (pf[1].revents & POLLIN))
    detail::take_signals();
}

ssize_t spooler_write(void* cookie, const char* buf, size_t n) {
  Spooler& s = *static_cast<Spooler*>(cookie);
  size_t done = 0;
  long progress = detail::now_ms();
  while (done < n) {
    if (detail::terminating()) break;
    ssize_t w = ::write(s.fd, buf + done, n - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
      progress = detail::now_ms();
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN) break;  // the spooler has gone
    if (detail::now_ms() - progress >= kStallMs || given_up()) break;
    wait_slice(s.fd, POLLOUT);
  }
  if (done == 0 && n > 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(done);
}

void stop_spooler(Spooler& s) {
  if (s.pid <= 0) return;
  ::kill(-s.pid, SIGKILL);
  int status;
  while (::waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
  }
  s.pid = -1;
}

// The spooler's input ends; it must then end well, soon: 0, or -1 when it failed, never started,
// or had to be stopped.
int spooler_close(void* cookie) {
  Spooler& s = *static_cast<Spooler*>(cookie);
  ::close(s.fd);
  s.fd = -1;
  if (s.pid <= 0) return -1;
  const long deadline = detail::now_ms() + kEndMs;
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(s.pid, &status, WNOHANG);
    if (r == s.pid) break;
    if (r < 0 && errno != EINTR) return -1;
    if (detail::terminating() || detail::now_ms() >= deadline || given_up()) {
      stop_spooler(s);
      return -1;
    }
    wait_slice(-1, 0);
  }
  s.pid = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

// Starts the command of a pipe with the pipe as its input and its own output going nowhere: the
// shell's command line, or a program with its arguments, never seen by a shell.
bool start_spooler(const std::string& command, const std::vector<std::string>& argv, Spooler& s) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGWINCH, SIGTSTP})
      std::signal(sig, SIG_DFL);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(fds[0], 0);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    if (argv.empty())
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    else
      ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  ::close(fds[0]);
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  s.fd = fds[1];
  s.pid = pid;
  return true;
}

// The page printer's command line for a PDF of the job in the folder.
std::vector<std::string> pdf_command(const Target& t, const PrintJob& job) {
  std::string name = job.name.empty() ? std::string("PRINT") : job.name;
  return {companion_program(kPagePrinter), "--printer", job.printer.empty() ? "epson9" : job.printer,
          "--pdf-dir", t.where, "--name", name, "--title", name, "-"};
}

// A PDF folder prints when it is a folder and the page printer is there to write into it.
bool pdf_target_ready(const Target& t) {
  struct stat st;
  return ::stat(t.where.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(t.where.c_str(), W_OK) == 0 &&
         ::access(companion_program(kPagePrinter).c_str(), X_OK) == 0;
}

}  // namespace

uint8_t printer_status(int port) {
  if (!valid_port(port)) return kPrinterTimeout;
  Target t = target_of(port);
  if (t.where.empty()) return kPrinterTimeout;
  if (t.pdf) return pdf_target_ready(t) ? kPrinterReady : kPrinterTimeout;
  if (t.pipe) return kPrinterReady;
  int fd = open_target(t);
  if (fd < 0) return kPrinterTimeout;
  ::close(fd);
  return kPrinterReady;
}

FILE* printer_open(int port, const PrintJob& job) {
  if (!valid_port(port)) return nullptr;
  Target t = target_of(port);
  if (t.where.empty()) return nullptr;
  PortStream& ps = open_ports[port - 1];
  if (t.pipe) {
    if (t.pdf && !pdf_target_ready(t)) return nullptr;
    if (!start_spooler(t.where, t.pdf ? pdf_command(t, job) : std::vector<std::string>{},
                       ps.spooler))
      return nullptr;
    cookie_io_functions_t io{};
    io.write = spooler_write;
    io.close = spooler_close;
    FILE* s = ::fopencookie(&ps.spooler, "w", io);
    if (!s) {
      spooler_close(&ps.spooler);
      return nullptr;
    }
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
bool printer_close(int, FILE* stream) {
  if (!stream) return true;
  for (PortStream& ps : open_ports) {
    if (ps.stream != stream) continue;
    ps.stream = nullptr;
    if (ps.pipe) {
      bool ok = std::fclose(stream) == 0;
      std::signal(SIGPIPE, ps.old_sigpipe == SIG_ERR ? SIG_DFL : ps.old_sigpipe);
      return ok;
    }
    break;
  }
  return std::fclose(stream) == 0;
}

void printer_abort(int, FILE* stream) {
  if (!stream) return;
  for (PortStream& ps : open_ports)
    if (ps.stream == stream && ps.pipe) stop_spooler(ps.spooler);
  printer_close(0, stream);
}

}  // namespace de91::platform
