// Runs de91 on a key script in a child process on the in-memory console and reads back its
// screen dumps.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace de91::test {

struct Screen {
  std::string label;                // "1", "2", ... or "final"
  std::vector<std::string> lines;   // 25 rows of 80 characters, UTF-8
  std::vector<std::string> attrs;   // 25 rows of 160 hex digits; empty unless asked for
  int cursor_row = 0, cursor_col = 0;  // 1-based
  bool cursor_on = false;
  int bells = 0;                    // bells since the dump before

  // Row 1 ... 25 as text, and the whole screen with line ends.
  const std::string& row(int r) const { return lines.at(static_cast<size_t>(r - 1)); }
  std::string text() const;
  // The attribute of the cell (row, col), 1-based; -1 when the dump has none.
  int attr(int row, int col) const;
  bool contains(const std::string& s) const { return text().find(s) != std::string::npos; }
};

struct RunResult {
  int status = -1;               // exit status, or 128 + signal
  std::vector<Screen> dumps;     // every checkpoint, then the final dump
  std::string errors;            // what the program wrote to standard error
  const Screen& final_screen() const { return dumps.back(); }
  const Screen& dump(int n) const { return dumps.at(static_cast<size_t>(n - 1)); }
};

struct RunOptions {
  std::map<std::string, std::string> env;  // added to (or replacing) the environment
  std::vector<std::string> args;           // program arguments
  std::string drive_c;                     // host directory of C:; a fresh one when empty
  int timeout_seconds = 60;
  std::string program;                     // the program to run; de91 when empty
  // Above 0: the largest file the program may write, in bytes (a disk that fills); the screen
  // dumps then come back through a pipe, which the limit does not touch.
  long rlimit_fsize = 0;
  // Above 0: the most memory (address space) the program may take, in bytes.
  long rlimit_as = 0;
};

// The run's C: drive is a fresh temporary directory unless options name one; DE91_CLOCK is
// 1992-04-10 09:30 unless options set it.
RunResult run_script(const std::string& script, const RunOptions& options = {});

// Runs the scripts at once, each in its own child process with the same options (sessions that
// share a drive); the results in the scripts' order.
std::vector<RunResult> run_scripts_together(const std::vector<std::string>& scripts,
                                            const RunOptions& options);

// Parses the text of a dump file.
std::vector<Screen> parse_dumps(const std::string& text);

}  // namespace de91::test
