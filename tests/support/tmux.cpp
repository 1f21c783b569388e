/*
 * Runs a program in a private tmux server, so tests can type into a real terminal and read what it
 * shows. The constructor starts a detached session whose shell command records the terminal modes,
 * runs the program, records the modes again and writes the exit status to a file. Keys, captures
 * and resizing go through short tmux commands on the same socket, and waiting means polling the
 * screen or the status file. The destructor removes the directory with these files, so they must
 * be read before it.
 */
#include "support/tmux.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace de91::test {

// The shell takes everything in single quotes literally except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

namespace {

// The command's exit status is dropped, so a caller sees a failure only as missing output.
std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

int counter = 0;

// The pane's terminal modes a program may change.
constexpr const char* kPaneModes =
    "alternate_on=#{alternate_on} cursor_flag=#{cursor_flag} wrap_flag=#{wrap_flag} "
    "insert_flag=#{insert_flag} origin_flag=#{origin_flag} keypad_flag=#{keypad_flag} "
    "keypad_cursor_flag=#{keypad_cursor_flag} mouse_any_flag=#{mouse_any_flag}";

}  // namespace

TmuxSession::TmuxSession(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env, const std::string& term,
                         int width, int height) {
  char tmpl[] = "/tmp/de91-tmux-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  socket_ = dir_ + "/socket" + std::to_string(++counter);
  // The stream is a temporary that closes with this statement, so the file is complete before tmux
  // reads it. remain-on-exit keeps the last screen readable after the program has ended.
  std::ofstream(dir_ + "/tmux.conf") << "set -g remain-on-exit on\n"
                                        "set -g escape-time 0\n"
                                        "set -g status off\n"
                                        "set -g history-limit 0\n";
  // The shell records the program's exit status itself (tmux may mark a pane dead before it has
  // collected the status), and the terminal modes before and after the program.
  std::string cmd = "env";
  for (const auto& [k, v] : env) cmd += " " + shell_quote(k + "=" + v);
  // Coming after the caller's variables, this TERM wins over one in env.
  cmd += " " + shell_quote("TERM=" + term);
  for (const auto& a : argv) cmd += " " + shell_quote(a);
  auto record = [&](const std::string& when) {
    return "stty -g > " + shell_quote(dir_ + "/stty." + when) + " 2>/dev/null; tmux -S " +
           shell_quote(socket_) + " display-message -p -t de91 " + shell_quote(kPaneModes) + " > " +
           shell_quote(dir_ + "/modes." + when) + " 2>/dev/null";
  };
  // The status is saved at once, because the recording commands would replace $?.
  cmd = record("before") + "; " + cmd + "; s=$?; " + record("after");
  // Writing under another name and moving the file keeps wait_exit from reading it half written.
  // It comes last, so the modes after the program are on disk once a status can be read.
  cmd += "; echo $s > " + shell_quote(dir_ + "/status.tmp") + " && mv " +
         shell_quote(dir_ + "/status.tmp") + " " + shell_quote(dir_ + "/status");
  // The command is quoted once more as a whole, since the shell of popen reads it first and the
  // shell in the pane second.
  tmux("-f " + shell_quote(dir_ + "/tmux.conf") + " new-session -d -s de91 -x " +
       std::to_string(width) + " -y " + std::to_string(height) + " " + shell_quote(cmd));
}

TmuxSession::~TmuxSession() {
  tmux("kill-server");
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string TmuxSession::tmux(const std::string& args) {
  return run("LC_ALL=C.UTF-8 tmux -u -S " + shell_quote(socket_) + " " + args + " 2>/dev/null");
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    tmux("send-keys -t de91 " + shell_quote(k));
    // Each key arrives on its own, as typed, so an Esc is never taken for the start of another key.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
}

// One tmux command carries all the keys, so they arrive without the pauses of send_keys.
void TmuxSession::send_keys_at_once(const std::vector<std::string>& keys) {
  std::string args;
  for (const auto& k : keys) args += " " + shell_quote(k);
  tmux("send-keys -t de91" + args);
}

// With -l the text is typed literally, so "Enter" gives five letters and not the key.
void TmuxSession::send_text(const std::string& text) { tmux("send-keys -t de91 -l " + shell_quote(text)); }

std::string TmuxSession::capture() { return tmux("capture-pane -p -t de91"); }

// With -e the capture keeps the escape sequences for colours and attributes.
std::string TmuxSession::capture_with_attributes() { return tmux("capture-pane -p -e -t de91"); }

bool TmuxSession::wait_until(const std::function<bool(const std::string&)>& shows, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The time is tested before the screen, so a timeout of 0 returns false without a capture.
  while (std::chrono::steady_clock::now() < end) {
    if (shows(capture())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string TmuxSession::pane_format(const std::string& format) {
  std::string out = tmux("display-message -p -t de91 " + shell_quote(format));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

namespace {

// Lines are joined without their line ends, and a file that does not exist gives an empty string.
std::string read_whole(const std::string& path) {
  std::ifstream in(path);
  std::string text, line;
  while (std::getline(in, line)) text += line;
  return text;
}

}  // namespace

std::string TmuxSession::tty_modes_before() { return read_whole(dir_ + "/stty.before"); }
std::string TmuxSession::tty_modes_after() { return read_whole(dir_ + "/stty.after"); }
std::string TmuxSession::pane_modes_before() { return read_whole(dir_ + "/modes.before"); }
std::string TmuxSession::pane_modes_after() { return read_whole(dir_ + "/modes.after"); }

bool TmuxSession::wait_for(const std::string& text, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    // The capture has a line end after each row, so text that runs over two rows is not found.
    if (capture().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int TmuxSession::wait_exit(int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(dir_ + "/status");
    int status;
    // Reading fails while the file does not exist yet, and polling goes on; -1 is left for the
    // timeout.
    if (in >> status) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void TmuxSession::resize(int width, int height) {
  tmux("resize-window -t de91 -x " + std::to_string(width) + " -y " + std::to_string(height));
}

void TmuxSession::signal(int signo) {
  std::string shell = tmux("display-message -p -t de91 '#{pane_pid}'");
  int sh = std::atoi(shell.c_str());
  // Empty output gives 0, and kill with 0 would signal the test's own process group.
  if (sh <= 0) return;
  // The program is the shell's child (env has replaced itself by it).
  std::ifstream children("/proc/" + std::to_string(sh) + "/task/" + std::to_string(sh) + "/children");
  int pid;
  if (children >> pid) kill(pid, signo);
}

void TmuxSession::signal_innermost(int signo) {
  const int shell = std::atoi(tmux("display-message -p -t de91 '#{pane_pid}'").c_str());
  if (shell <= 0) return;
  int pid = shell;
  // The file lists direct children only, so this goes down one level at a time, taking the last
  // one listed, until a process has none. With shell 100, child 101 and grandchild 105, the signal
  // goes to 105.
  for (;;) {
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
    int child = 0, newest = 0;
    while (children >> child) newest = child;
    if (newest <= 0) break;
    pid = newest;
  }
  // The shell itself is spared, as it still has to write the exit status.
  if (pid != shell) kill(pid, signo);
}

}  // namespace de91::test
