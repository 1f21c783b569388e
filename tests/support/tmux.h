// A program in a real terminal: a private tmux server with one pane, driven with send-keys and read
// with capture-pane.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace de91::test {

class TmuxSession {
 public:
  // Starts `argv` in an 80 x 25 pane (without a status line) with `env` added and TERM as given.
  TmuxSession(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              const std::string& term, int width = 80, int height = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names: "F1", "M-r", "BTab", "C-End", "Escape", "Enter".
  void send_keys(const std::vector<std::string>& keys);
  // Several keys in one send-keys command: they reach the program together, as a fast typist's do.
  void send_keys_at_once(const std::vector<std::string>& keys);
  // Literal text.
  void send_text(const std::string& text);
  // The visible pane as text (UTF-8), one line per row.
  std::string capture();
  // Waits until the pane shows `text`; false on timeout.
  bool wait_for(const std::string& text, int timeout_ms = 5000);
  // The visible pane with its colours and attributes as SGR sequences.
  std::string capture_with_attributes();
  // Waits until `shows` holds for the pane's text; false on timeout.
  bool wait_until(const std::function<bool(const std::string&)>& shows, int timeout_ms = 5000);
  // A tmux format for the pane: "#{alternate_on}", "#{cursor_flag}", "#{cursor_x}".
  std::string pane_format(const std::string& format);
  // The terminal modes (`stty -g`) of the pane before the program started and after it ended;
  // empty until then.
  std::string tty_modes_before();
  std::string tty_modes_after();
  // The pane's screen modes (alternate screen, cursor shown, auto-wrap, keypad, mouse) as tmux
  // saw them before the program started and after it ended, while the pane was still alive.
  std::string pane_modes_before();
  std::string pane_modes_after();
  // Waits until the program has ended; its exit status, or -1 on timeout.
  int wait_exit(int timeout_ms = 5000);
  void resize(int width, int height);
  // Sends a signal to the program.
  void signal(int signo);
  // Sends a signal to the newest process at the bottom of the program's children: a program
  // started from a shell that runs in the pane.
  void signal_innermost(int signo);

 private:
  std::string tmux(const std::string& args);
  std::string socket_;
  std::string dir_;
};

// Quotes a word for /bin/sh.
std::string shell_quote(const std::string& s);

}  // namespace de91::test
