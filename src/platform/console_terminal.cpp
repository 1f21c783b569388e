/*
 * Runs the console on a real terminal: raw mode, an alternate screen, vram drawn through the
 * writer, and incoming bytes turned into key codes. Bytes pass from read_bytes to the decoder and
 * through push_key into a queue; key_wait drives that path and draws the screen first. Signals
 * that can wait become bytes in a pipe, which take_signals handles outside the handler, while
 * fatal and stop signals give the terminal back at once. Handlers reach the terminal through
 * globals, so one console can be in use at a time.
 */
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/console_backend.h"

namespace de91::platform::detail {

namespace {

// How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
constexpr int kEscTimeoutMs = 30;

// Entering: alternate screen, Alt as an ESC prefix (saved first), no auto-wrap, cursor hidden.
constexpr char kEnterSeq[] = "\x1b[?1049h\x1b[?1036s\x1b[?1036h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
// Leaving puts all of that back; written from signal handlers too, so it is a fixed string.
constexpr char kLeaveSeq[] = "\x1b[0m\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1036r\x1b[?1049l";

// Terminal state the signal handlers need; set while the terminal is in use.
volatile sig_atomic_t g_active = 0;
// The descriptor and the settings from before raw mode, global because a handler has no console
// object to ask. They are for use while g_active is set; enter deals with the settings and the
// descriptor before it sets the flag.
int g_fd = -1;
struct termios g_saved;
// Read end, then write end. Made once and kept for later consoles; -1 means not made yet.
int g_sigpipe[2] = {-1, -1};
// Set when a termination request is being carried out.
volatile sig_atomic_t g_ending = 0;

// Carries on after a short write or an interruption; any other error drops the rest without a
// report.
void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Restores the terminal; async-signal-safe.
void leave_terminal() {
  if (!g_active) return;
  // Cleared before the writing, so a signal landing in the middle finds nothing to do and the
  // sequence is not sent twice.
  g_active = 0;
  write_all(g_fd, kLeaveSeq, sizeof kLeaveSeq - 1);
  tcsetattr(g_fd, TCSADRAIN, &g_saved);
}

// The pipe does not block, so when it is full the byte is dropped rather than the handler hanging.
// errno is put back because the interrupted code may be about to read it.
void on_deferred_signal(int signo) {
  int saved = errno;
  unsigned char b = static_cast<unsigned char>(signo);
  if (g_sigpipe[1] >= 0) (void)::write(g_sigpipe[1], &b, 1);
  errno = saved;
}

void on_fatal_signal(int signo) {
  leave_terminal();
  signal(signo, SIG_DFL);
  raise(signo);
}

// Stopped from outside (kill -TSTP): the terminal is given back while stopped and taken up again
// on continuing.
void on_stop_signal(int) {
  int saved = errno;
  bool was_active = g_active;
  leave_terminal();
  signal(SIGTSTP, SIG_DFL);
  // The handler runs with SIGTSTP blocked; a raise while blocked would be delivered only on return,
  // to this handler again, without end, so it is unblocked and the program stops here.
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  signal(SIGTSTP, on_stop_signal);
  // Taking the terminal up again redraws the screen, which is no work for a handler, so a SIGCONT
  // byte leaves it to take_signals. A console that was suspended when the stop came stays
  // suspended.
  if (was_active) on_deferred_signal(SIGCONT);
  errno = saved;
}

constexpr int kDeferredSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGWINCH};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void install_signals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  // Interrupted reads and writes start again by themselves, but poll does not, which is why
  // key_wait expects EINTR.
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = on_deferred_signal;
  for (int s : kDeferredSignals) sigaction(s, &sa, nullptr);
  sa.sa_handler = on_stop_signal;
  sigaction(SIGTSTP, &sa, nullptr);
  // The default action is back as soon as the handler starts, so a second fault inside it ends the
  // program instead of looping. The signal also stays unblocked, so the raise in the handler acts
  // at once.
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  sa.sa_handler = on_fatal_signal;
  for (int s : kFatalSignals) sigaction(s, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

// The status follows the shell's convention: SIGTERM, 15, gives 143.
void default_terminate(int signo) {
  console_close();
  std::exit(128 + signo);
}

// Called from ordinary code, not from a handler, so it is free to save files or print. If it
// returns, the caller carries on with terminating() true.
TerminateHandler g_terminate = default_terminate;

AnsiWriter::Colors colors_of_terminal(const char* term) {
  const char* nc = std::getenv("NO_COLOR");
  if (nc && *nc) return AnsiWriter::Colors::none;
  std::string t = term ? term : "";
  // The test is on the start of the name: "vt100" counts as monochrome, "xterm-vt220" does not.
  if (t.empty() || t == "dumb" || t.rfind("vt", 0) == 0) return AnsiWriter::Colors::none;
  if (t.rfind("linux", 0) == 0) return AnsiWriter::Colors::eight;
  return AnsiWriter::Colors::sixteen;
}

class TerminalConsole final : public ConsoleBackend {
 public:
  TerminalConsole(int fd, const char* term)
      : fd_(fd),
        writer_(colors_of_terminal(term)),
        linux_console_(term && std::strncmp(term, "linux", 5) == 0),
        mono_(colors_of_terminal(term) == AnsiWriter::Colors::none) {
    enter();
    read_size();
  }

  ~TerminalConsole() override { close(); }

  void flush() override {
    if (!g_active) return;
    std::string out;
    if (rows_ < kRows || cols_ < kCols) {
      // The notice goes out once, until a resize or a resume clears the flag. It overwrites what
      // the writer believes is on the screen, so the next render has to draw every cell.
      if (!notice_shown_) {
        out = small_terminal_notice(rows_, cols_);
        notice_shown_ = true;
        writer_.invalidate();
      }
    } else {
      notice_shown_ = false;
      int row, col, start, end;
      cursor_position(row, col);
      cursor_shape(start, end);
      out = writer_.render(vram, row, col, (start & 0x20) == 0);
    }
    if (!out.empty()) write_all(fd_, out.data(), out.size());
  }

  bool key_wait(int timeout_ms) override {
    flush();
    long deadline = now_ms() + (timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
      if (!keys_.empty()) return true;
      // Without force the decoder holds back an ESC that may begin a sequence. One key is taken
      // per turn, and the next turn returns true for it.
      int k = decoder_.next(false);
      if (k >= 0) {
        push_key(k);
        continue;
      }
      long now = now_ms();
      long wait = deadline - now;
      if (decoder_.pending()) {
        long esc_left = last_byte_ms_ + kEscTimeoutMs - now;
        if (esc_left <= 0) {
          if ((k = decoder_.next(true)) >= 0) push_key(k);
          continue;
        }
        // An unfinished ESC outlasts the caller's timeout. With a deadline of 1000 and an ESC read
        // at 1000, the time 1010 gives a wait of -10 and esc_left = 1000 + 30 - 1010 = 20, so the
        // poll still gets 20 ms for the rest of the sequence.
        wait = (wait < 0 || esc_left < wait) ? esc_left : wait;
      }
      if (wait < 0) wait = 0;
      // Polling the pipe beside the terminal closes a gap: a signal that arrives just before the
      // poll has left its byte there, so the poll returns at once.
      struct pollfd pf[2] = {{fd_, POLLIN, 0}, {g_sigpipe[0], POLLIN, 0}};
      int n = poll(pf, 2, static_cast<int>(wait));
      if (n < 0 && errno != EINTR) return false;
      if (n > 0 && (pf[1].revents & POLLIN)) take_signals();
      if (n > 0 && (pf[0].revents & (POLLIN | POLLHUP | POLLERR))) read_bytes();
      if (keys_.empty() && !decoder_.pending() && now_ms() >= deadline) return false;
    }
  }

  int key_peek() override {
    key_wait(0);
    return keys_.empty() ? -1 : keys_.front();
  }

  int key_read() override {
    while (keys_.empty()) key_wait(1000);
    int k = keys_.front();
    keys_.pop_front();
    return k;
  }

  // The bits follow the PC BIOS keyboard flags, lock states above and held keys below: Caps Lock
  // on with Ctrl held gives 0x40 | 0x04 = 0x44. Other terminals cannot be asked and report 0.
  uint8_t shift_state() override {
    uint8_t state = 0;
    if (!linux_console_) return 0;
    char leds = 0;
    if (ioctl(fd_, KDGKBLED, &leds) == 0) {
      if (leds & K_CAPSLOCK) state |= 0x40;
      if (leds & K_NUMLOCK) state |= 0x20;
      if (leds & K_SCROLLLOCK) state |= 0x10;
    }
    return static_cast<uint8_t>(state | console_modifiers());
  }

  void set_num_lock(bool on) override {
    if (!linux_console_) return;
    char leds = 0;
    if (ioctl(fd_, KDGKBLED, &leds) != 0) return;
    // The current flags are read first so that Caps Lock and Scroll Lock keep their state.
    leds = static_cast<char>(on ? leds | K_NUMLOCK : leds & ~K_NUMLOCK);
    ioctl(fd_, KDSKBLED, leds);
  }

  void bell() override { write_all(fd_, "\a", 1); }
  bool monochrome() const override { return mono_; }

  // The destructor calls this again after an explicit close; without the flag it would close a
  // descriptor number that may by then belong to another file.
  void close() override {
    if (closed_) return;
    closed_ = true;
    leave_terminal();
    ::close(fd_);
    g_fd = -1;
  }

  void suspend() override { leave_terminal(); }

  void resume() override {
    enter();
    read_size();
    flush();
  }

 private:
  // Must run only while the terminal has its outside settings: entering twice in a row would save
  // the raw ones as those to restore. Saving afresh each time keeps changes another program made
  // during a suspension.
  void enter() {
    struct termios raw;
    if (tcgetattr(fd_, &g_saved) == 0) {
      raw = g_saved;
      raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON | IXOFF);
      raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      // With ISIG off, Ctrl-C arrives as byte 3 instead of raising SIGINT, and with ICANON off
      // keys come without waiting for Enter.
      raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
      raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
      // A read returns at once, with 0 when no byte is there. As read_bytes takes 0 for a hang-up,
      // it may be called only after poll has reported the terminal.
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 0;
      tcsetattr(fd_, TCSADRAIN, &raw);
    }
    g_fd = fd_;
    // Set before the sequence is written, so a signal halfway through still restores the terminal.
    g_active = 1;
    write_all(fd_, kEnterSeq, sizeof kEnterSeq - 1);
    writer_.invalidate();
    notice_shown_ = false;
  }

  void read_size() {
    struct winsize ws;
    if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      rows_ = ws.ws_row;
      cols_ = ws.ws_col;
    } else {
      // Some terminals report no size or zero; the full grid is then assumed, so the screen is
      // drawn rather than the notice.
      rows_ = kRows;
      cols_ = kCols;
    }
  }

  int signal_fd() const override { return g_sigpipe[0]; }

  void take_signals() override {
    unsigned char sigs[32];
    ssize_t n;
    while ((n = ::read(g_sigpipe[0], sigs, sizeof sigs)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        int s = sigs[i];
        if (s == SIGWINCH) {
          read_size();
          writer_.invalidate();
          notice_shown_ = false;
          flush();
        } else if (s == SIGCONT) {
          resume();
        } else {
          // Set before the handler runs, so code it calls already sees terminating() as true and
          // does not wait.
          g_ending = 1;
          g_terminate(s);
        }
      }
    }
  }

  void read_bytes() {
    uint8_t buf[256];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      decoder_.feed(buf, static_cast<size_t>(n));
      last_byte_ms_ = now_ms();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal went away: treat it as a hang-up.
      g_ending = 1;
      g_terminate(SIGHUP);
    }
  }

  // Ctrl held on the Linux console, where the bytes of End and Ctrl-End are the same.
  uint8_t console_modifiers() {
    // Goes in as the request number and comes back holding the modifier bits.
    char arg = 6;
    if (ioctl(fd_, TIOCLINUX, &arg) != 0) return 0;
    uint8_t state = 0;
    if (arg & (1 << KG_SHIFT)) state |= 0x01;
    if (arg & (1 << KG_CTRL)) state |= 0x04;
    if (arg & (1 << KG_ALT)) state |= 0x08;
    return state;
  }

  // The modifiers are those held now, when the key is decoded, not when it was struck. Ctrl is
  // tested before Shift and wins when both are down. The function key shift relies on consecutive
  // codes: F3 with Ctrl becomes CTRL_F1 + 2.
  void push_key(int k) {
    const uint8_t held = linux_console_ ? console_modifiers() : 0;
    if (held & 0x04) {
      switch (k) {
        case key::END: k = key::CTRL_END; break;
        case key::HOME: k = key::CTRL_HOME; break;
        case key::PGUP: k = key::CTRL_PGUP; break;
        case key::PGDN: k = key::CTRL_PGDN; break;
        case key::LEFT: k = key::CTRL_LEFT; break;
        case key::RIGHT: k = key::CTRL_RIGHT; break;
        default: break;
      }
      // Console keymaps without strings for Ctrl-F1 to Ctrl-F10 send them as F1 to F10.
      if (k >= key::fkey(1) && k <= key::F10) k = key::CTRL_F1 + (k - key::fkey(1));
    } else if (held & 0x01) {
      // Older console keymaps send Shift-F1 and Shift-F2 as F11 and F12.
      if (k == key::F11) k = key::SHIFT_F1;
      else if (k == key::F12) k = key::SHIFT_F1 + 1;
    }
    keys_.push_back(k);
  }

  int fd_;
  AnsiWriter writer_;
  KeyDecoder decoder_;
  bool linux_console_;
  bool mono_;
  bool closed_ = false;
  bool notice_shown_ = false;
  int rows_ = kRows, cols_ = kCols;
  long last_byte_ms_ = 0;
  std::deque<int> keys_;
};

}  // namespace

std::unique_ptr<ConsoleBackend> make_terminal_console() {
  // Opened by name, so redirected standard input or output does not matter, and closed on exec, so
  // programs started from here do not inherit it.
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "de91: needs a terminal (cannot open /dev/tty: %s)\n", std::strerror(errno));
    return nullptr;
  }
  if (!isatty(fd)) {
    ::close(fd);
    std::fprintf(stderr, "de91: needs a terminal\n");
    return nullptr;
  }
  if (g_sigpipe[0] < 0 && pipe2(g_sigpipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    ::close(fd);
    std::fprintf(stderr, "de91: cannot set up signal handling: %s\n", std::strerror(errno));
    return nullptr;
  }
  // Follows the pipe, which the handlers write to, and precedes the console object, whose
  // constructor enters raw mode; until then g_active is 0 and leave_terminal does nothing.
  install_signals();
  return std::make_unique<TerminalConsole>(fd, std::getenv("TERM"));
}

bool terminating() { return g_ending != 0; }

long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Whole milliseconds, the remainder cut off: 12 s and 345678901 ns give 12345.
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

}  // namespace de91::platform::detail

namespace de91::platform {

void set_terminate_handler(TerminateHandler handler) {
  // Null brings the default back, so g_terminate can be called without a check.
  detail::g_terminate = handler ? handler : detail::default_terminate;
}

}  // namespace de91::platform
