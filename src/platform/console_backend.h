// Inside the platform layer: what a console backend provides, and the terminal's output writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace de91::platform::detail {

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the text buffer and the cursor.
  virtual void flush() = 0;
  virtual bool key_wait(int timeout_ms) = 0;
  virtual bool key_hit() { return key_wait(0); }
  // The code of the key waiting to be read, -1 when none is; the key stays waiting.
  virtual int key_peek() { return -1; }
  virtual int key_read() = 0;
  virtual uint8_t shift_state() = 0;
  virtual void set_num_lock(bool on) = 0;
  virtual void bell() = 0;
  virtual bool monochrome() const = 0;
  virtual void close() = 0;
  virtual void suspend() {}
  virtual void resume() {}
  virtual void offgrid_write(int, int) {}
  virtual int offgrid_writes() const { return 0; }
  // The descriptor that becomes readable when a deferred signal arrived (-1 for none), and the
  // handling of those that arrived, as the key wait does it.
  virtual int signal_fd() const { return -1; }
  virtual void take_signals() {}
};

// For code of the platform layer that waits elsewhere than in the key wait (a printer port): the
// console's signal descriptor, and the handling of the signals that arrived; a termination
// request ends the program there.
int signal_fd();
void take_signals();
// True once the program is ending on a termination request: nothing may wait any more.
bool terminating();
// Milliseconds of a clock that never goes back, for waits with a deadline.
long now_ms();

// The in-memory backend runs a key script and writes screen dumps to `dump` (standard output when
// null).
std::unique_ptr<ConsoleBackend> make_memory_console(std::vector<ScriptItem> items, FILE* dump);
// The in-memory backend with keys from a generator.
std::unique_ptr<ConsoleBackend> make_generated_console(std::function<int()> next_key);
// The terminal backend on /dev/tty; null (with the reason on standard error) when there is none.
std::unique_ptr<ConsoleBackend> make_terminal_console();

// Turns the text buffer into the escape sequences that bring a terminal up to date, sending only
// the cells that changed since the last render.
class AnsiWriter {
 public:
  enum class Colors { none, eight, sixteen };
  explicit AnsiWriter(Colors colors) : colors_(colors) {}

  std::string render(const uint8_t* cells, int cursor_row, int cursor_col, bool cursor_visible);
  // The next render draws every cell (after a clear, a resize or another program).
  void invalidate() { valid_ = false; }
  // The SGR sequence for a DOS attribute byte.
  std::string sgr(uint8_t attr) const;

 private:
  Colors colors_;
  bool valid_ = false;
  uint8_t sent_[kCells * 2] = {};
  int attr_ = -1;
  int row_ = -1, col_ = -1;  // where the terminal's cursor is, -1 when unknown
  int shown_row_ = -1, shown_col_ = -1;
  int shown_visible_ = -1;
};

// The notice shown instead of the screen on a terminal smaller than 80 x 25.
std::string small_terminal_notice(int rows, int cols);

}  // namespace de91::platform::detail
