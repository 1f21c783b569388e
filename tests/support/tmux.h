// A program in a real terminal: a private tmux server with one pane, driven with send-keys and read
// with capture-pane.
#pragma once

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
  // Literal text.
  void send_text(const std::string& text);
  // The visible pane as text (UTF-8), one line per row.
  std::string capture();
  // Waits until the pane shows `text`; false on timeout.
  bool wait_for(const std::string& text, int timeout_ms = 5000);
  // Waits until the program has ended; its exit status, or -1 on timeout.
  int wait_exit(int timeout_ms = 5000);
  void resize(int width, int height);
  // Sends a signal to the program.
  void signal(int signo);

 private:
  std::string tmux(const std::string& args);
  std::string socket_;
  std::string dir_;
};

// Quotes a word for /bin/sh.
std::string shell_quote(const std::string& s);

}  // namespace de91::test
