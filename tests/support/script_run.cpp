/*
 * Plays a key script to a child process and turns the dump it writes into Screen records.
 * run_script lays out a scratch directory, builds the environment and arguments, forks, then polls
 * until the child ends or its time is up, and only then parses the dump. The dump comes back in a
 * file, or through a pipe when the file size is limited. run_scripts_together does the same from
 * one thread per script.
 */
#include "support/script_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/temp_drive.h"

extern char** environ;

namespace de91::test {

std::string Screen::text() const {
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

int Screen::attr(int row, int col) const {
  // Attributes are two hex digits a cell: column 3 is read from offset (3 - 1) * 2 = 4.
  if (attrs.empty()) return -1;
  const std::string& a = attrs.at(static_cast<size_t>(row - 1));
  return std::stoi(a.substr(static_cast<size_t>(col - 1) * 2, 2), nullptr, 16);
}

std::vector<Screen> parse_dumps(const std::string& text) {
  std::vector<Screen> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@dump ", 0) != 0) continue;
    Screen s;
    char label[32] = {}, cursor[8] = {};
    // The widths 31 and 7 leave room for the closing zero in both buffers. Fields after the first
    // mismatch keep their defaults.
    std::sscanf(line.c_str(), "@dump %31s cursor=%d,%d %7s bells=%d", label, &s.cursor_row,
                &s.cursor_col, cursor, &s.bells);
    s.label = label;
    s.cursor_on = std::strcmp(cursor, "on") == 0;
    while (std::getline(in, line) && line != "@end") {
      // Up to 25 attribute rows are taken here in one go, so that they do not end up among the
      // text lines.
      if (line == "@attr") {
        while (s.attrs.size() < 25 && std::getline(in, line)) s.attrs.push_back(line);
        continue;
      }
      s.lines.push_back(line);
    }
    out.push_back(std::move(s));
  }
  return out;
}

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

RunResult run_script(const std::string& script, const RunOptions& options) {
  TempDrive scratch;
  std::string keys = scratch.path("keys.txt"), dump = scratch.path("dump.txt"),
              err = scratch.path("stderr.txt");
  scratch.write("keys.txt", script);
  std::string drive_c = options.drive_c;
  if (drive_c.empty()) {
    scratch.mkdir("C");
    drive_c = scratch.path("C");
  }

  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    // Settings of the person running the tests must not reach the program, so its own variables
    // and NO_COLOR are dropped.
    if (eq == std::string::npos || kv.rfind("DE91_", 0) == 0 || kv.rfind("NO_COLOR=", 0) == 0)
      continue;
    env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  env["DE91_CLOCK"] = "1992-04-10 09:30:00";
  env["DE91_DRIVE_C"] = drive_c;
  for (const auto& [k, v] : options.env) env[k] = v;
  // Set after the options, so a test can change the clock and drive C but not where the keys and
  // the dump are.
  env["DE91_KEYS"] = keys;
  env["DE91_DUMP"] = dump;
  constexpr int kDumpFd = 3;
  int dump_pipe[2] = {-1, -1};
  const bool piped_dumps = options.rlimit_fsize > 0;
  if (piped_dumps) {
    // Close-on-exec keeps the pipe out of children that other threads start at the same time; a
    // copy of the write end there would hold the pipe open.
    if (pipe2(dump_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    env["DE91_DUMP"] = "/dev/fd/" + std::to_string(kDumpFd);
  }

  std::vector<std::string> envs;
  for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string prog = options.program.empty() ? DE91_BINARY : options.program;
  std::vector<std::string> args = {prog};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    FILE* e = std::freopen(err.c_str(), "w", stderr);
    (void)e;
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
    }
    if (piped_dumps) {
      dup2(dump_pipe[1], kDumpFd);
      // dup2 leaves close-on-exec set when the pipe's end already is descriptor 3, so the flag is
      // cleared by hand.
      fcntl(kDumpFd, F_SETFD, 0);
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.rlimit_fsize);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.rlimit_as > 0) {
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.rlimit_as);
      setrlimit(RLIMIT_AS, &limit);
    }
    execve(prog.c_str(), argv.data(), envp.data());
    _exit(127);
  }

  RunResult result;
  std::string piped;
  // The pipe has to be emptied while the child runs: once it is full, the child would block in its
  // write and never exit.
  auto drain = [&] {
    char buf[4096];
    ssize_t n;
    while (piped_dumps && (n = ::read(dump_pipe[0], buf, sizeof buf)) > 0)
      piped.append(buf, static_cast<size_t>(n));
  };
  if (piped_dumps) {
    ::close(dump_pipe[1]);
    // Without this, a read from the empty pipe would hold up the loop and the deadline would not
    // be checked.
    fcntl(dump_pipe[0], F_SETFL, O_NONBLOCK);
  }
  int wstatus = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  for (;;) {
    drain();
    pid_t w = waitpid(pid, &wstatus, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      // Kept in front of the program's own error text, which is appended below. The status is then
      // 128 + 9 = 137.
      result.errors = "timed out; ";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (piped_dumps) {
    // Takes what the child wrote between the last pass of the loop and its end.
    drain();
    ::close(dump_pipe[0]);
  }
  result.dumps = parse_dumps(piped_dumps ? piped : read_file(dump));
  result.errors += read_file(err);
  return result;
}

std::vector<RunResult> run_scripts_together(const std::vector<std::string>& scripts,
                                            const RunOptions& options) {
  // Sized before the threads start, so each one writes its own element and the vector never moves.
  std::vector<RunResult> results(scripts.size());
  std::vector<std::thread> runs;
  for (size_t i = 0; i < scripts.size(); ++i)
    runs.emplace_back([&, i] { results[i] = run_script(scripts[i], options); });
  for (std::thread& t : runs) t.join();
  return results;
}

}  // namespace de91::test
