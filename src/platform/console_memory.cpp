#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

#include "platform/console_backend.h"

namespace de91::platform::detail {

namespace {

// Runs a key script: keys come from the script, the screen goes to dumps. Each wait for a key
// first finds no key, as a user's keys arrive only after the screen has settled, so the clock and
// the indicators are drawn as they are at a keyboard.
class MemoryConsole final : public ConsoleBackend {
 public:
  MemoryConsole(std::vector<ScriptItem> items, FILE* dump)
      : items_(items.begin(), items.end()), dump_(dump ? dump : stdout) {
    const char* nc = std::getenv("NO_COLOR");
    mono_ = nc && *nc;
  }
  explicit MemoryConsole(std::function<int()> next_key)
      : dump_(stdout), next_key_(std::move(next_key)) {
    const char* nc = std::getenv("NO_COLOR");
    mono_ = nc && *nc;
  }

  void flush() override {}

  bool key_wait(int) override {
    if (!idle_seen_) {
      idle_seen_ = true;
      return false;
    }
    if (!next_key_) take_checkpoints();
    return true;
  }

  bool key_hit() override { return false; }

  int key_read() override {
    if (next_key_) {
      idle_seen_ = false;
      return next_key_();
    }
    take_checkpoints();
    int code = items_.front().code;
    items_.pop_front();
    idle_seen_ = false;
    return code;
  }

  uint8_t shift_state() override { return shift_; }

  void set_num_lock(bool on) override {
    shift_ = static_cast<uint8_t>(on ? shift_ | 0x20 : shift_ & ~0x20);
  }

  void bell() override { ++bells_; }
  bool monochrome() const override { return mono_; }
  void close() override {
    if (offgrid_ > kOffgridNamed)
      std::fprintf(stderr, "de91: %d screen writes fell outside the 80 x 25 grid\n", offgrid_);
    std::fflush(dump_);
  }

  // A dropped write is a fault of the code that asked for it: name the first few, count all.
  void offgrid_write(int row, int col) override {
    if (++offgrid_ <= kOffgridNamed)
      std::fprintf(stderr, "de91: screen write outside the 80 x 25 grid at row %d, column %d\n",
                   row, col);
  }
  int offgrid_writes() const override { return offgrid_; }

 private:
  // Writes the dumps that stand before the next key; ends the run when no key is left.
  void take_checkpoints() {
    while (!items_.empty() && items_.front().kind != ScriptItem::key) {
      write_dump(std::to_string(++dumps_), items_.front().kind == ScriptItem::dump_attr);
      items_.pop_front();
    }
    if (items_.empty()) {
      write_dump("final", true);
      std::fflush(dump_);
      _exit(kScriptEndStatus);
    }
  }

  void write_dump(const std::string& label, bool with_attrs) {
    int row, col, start, end;
    cursor_position(row, col);
    cursor_shape(start, end);
    std::fprintf(dump_, "@dump %s cursor=%d,%d %s bells=%d\n", label.c_str(), row + 1, col + 1,
                 (start & 0x20) ? "off" : "on", bells_);
    bells_ = 0;
    for (int r = 0; r < kRows; ++r) {
      std::string line;
      for (int c = 0; c < kCols; ++c) {
        uint8_t ch = vram[(r * kCols + c) * 2];
        line += ch == 0 ? std::string(" ") : cp437_to_utf8(std::string_view(reinterpret_cast<const char*>(&ch), 1));
      }
      std::fprintf(dump_, "%s\n", line.c_str());
    }
    if (with_attrs) {
      std::fprintf(dump_, "@attr\n");
      for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) std::fprintf(dump_, "%02X", vram[(r * kCols + c) * 2 + 1]);
        std::fprintf(dump_, "\n");
      }
    }
    std::fprintf(dump_, "@end\n");
  }

  static constexpr int kOffgridNamed = 10;

  std::deque<ScriptItem> items_;
  FILE* dump_;
  std::function<int()> next_key_;
  int offgrid_ = 0;
  bool mono_ = false;
  bool idle_seen_ = false;
  int dumps_ = 0;
  int bells_ = 0;
  uint8_t shift_ = 0;
};

}  // namespace

std::unique_ptr<ConsoleBackend> make_memory_console(std::vector<ScriptItem> items, FILE* dump) {
  return std::make_unique<MemoryConsole>(std::move(items), dump);
}

std::unique_ptr<ConsoleBackend> make_generated_console(std::function<int()> next_key) {
  return std::make_unique<MemoryConsole>(std::move(next_key));
}

}  // namespace de91::platform::detail
