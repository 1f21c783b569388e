// Runs a program on a pseudo-terminal of 80 x 25, types a list of steps into it and reports, for
// each step, the bytes the program wrote to the terminal and, when it runs under callgrind with
// one dump per wait for a key, the instructions of the dumps the step caused.
//   de91_pty [--quiet MS] [--dumps PREFIX] STEPS -- PROGRAM [ARG ...]
// STEPS holds one step a line: a label, a tab, and the keys (text, or <Enter> <Esc> <Tab> <Up>
// <Down> <PgUp> <PgDn> <F1>...<F10>, <lt> for "<"). The first step has no keys: the start-up.
// A step waits until the program has written nothing for MS milliseconds (300). The last line
// printed is the peak resident memory of the program.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Step {
  std::string label;
  std::string keys;
};

struct KeyName {
  const char* name;
  const char* bytes;
};
constexpr KeyName kKeys[] = {
    {"Enter", "\r"},     {"Esc", "\x1b"},     {"Tab", "\t"},       {"Up", "\x1b[A"},
    {"Down", "\x1b[B"},  {"Right", "\x1b[C"}, {"Left", "\x1b[D"},  {"PgUp", "\x1b[5~"},
    {"PgDn", "\x1b[6~"}, {"F1", "\x1bOP"},    {"F2", "\x1bOQ"},    {"F3", "\x1bOR"},
    {"F4", "\x1bOS"},    {"F5", "\x1b[15~"},  {"F6", "\x1b[17~"},  {"F7", "\x1b[18~"},
    {"F8", "\x1b[19~"},  {"F9", "\x1b[20~"},  {"F10", "\x1b[21~"}, {"lt", "<"}};

// The keys of a step as the chunks to write: a lone Esc goes alone, so that it is not read as
// the start of a sequence.
bool parse_keys(const std::string& text, std::vector<std::string>& chunks) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') {
      plain += text[i];
      continue;
    }
    size_t end = text.find('>', i);
    if (end == std::string::npos) return false;
    std::string name = text.substr(i + 1, end - i - 1);
    const KeyName* key = nullptr;
    for (const KeyName& k : kKeys)
      if (name == k.name) key = &k;
    if (key == nullptr) return false;
    if (!plain.empty()) chunks.push_back(plain);
    plain.clear();
    chunks.push_back(key->bytes);
    i = end;
  }
  if (!plain.empty()) chunks.push_back(plain);
  return true;
}

// Reads what the program writes until it has been quiet for quiet_ms; the bytes read, or -1
// when the program has gone.
long drain(int fd, int quiet_ms) {
  long total = 0;
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int n = poll(&p, 1, quiet_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return total;
    ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return total > 0 ? total : -1;
    total += r;
  }
}

// The dump files of callgrind written so far for this prefix.
std::set<std::string> dump_files(const std::string& prefix) {
  std::set<std::string> out;
  if (prefix.empty()) return out;
  fs::path p(prefix);
  std::error_code ec;
  fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string name = e.path().string();
    if (name.rfind(prefix, 0) == 0) out.insert(name);
  }
  return out;
}

long long dump_instructions(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
      return std::atoll(line.c_str() + line.find(':') + 1);
  return 0;
}

int usage() {
  std::fputs("usage: de91_pty [--quiet MS] [--dumps PREFIX] STEPS -- PROGRAM [ARG ...]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int quiet_ms = 300;
  std::string prefix, steps_file;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0 && i + 1 < argc) {
      quiet_ms = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--dumps") == 0 && i + 1 < argc) {
      prefix = argv[++i];
    } else {
      steps_file = argv[i];
    }
  }
  if (steps_file.empty() || i + 1 >= argc) return usage();
  char** program = argv + i + 1;

  std::vector<Step> steps;
  std::ifstream in(steps_file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    steps.push_back({line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
  }
  if (steps.empty()) return usage();

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    execvp(program[0], program);
    std::perror(program[0]);
    _exit(127);
  }

  std::set<std::string> seen = dump_files(prefix);
  int status = 0;
  bool ended = false;
  for (size_t s = 0; s < steps.size(); ++s) {
    std::vector<std::string> chunks;
    if (!parse_keys(steps[s].keys, chunks)) {
      std::fprintf(stderr, "de91_pty: bad keys in step %s\n", steps[s].label.c_str());
      kill(pid, SIGTERM);
      break;
    }
    long bytes = 0;
    for (const std::string& c : chunks) {
      if (write(master, c.data(), c.size()) < 0) break;
      long got = drain(master, quiet_ms);
      if (got < 0) {
        ended = true;
        break;
      }
      bytes += got;
    }
    if (chunks.empty()) bytes = drain(master, quiet_ms);
    long long instructions = 0;
    std::string biggest;  // the dump to look into first
    long long most = -1;
    std::set<std::string> now = dump_files(prefix);
    for (const std::string& f : now) {
      if (seen.count(f)) continue;
      long long n = dump_instructions(f);
      instructions += n;
      if (n > most) most = n, biggest = f;
    }
    seen = now;
    if (prefix.empty())
      std::printf("%-24s %8ld bytes\n", steps[s].label.c_str(), bytes < 0 ? 0 : bytes);
    else
      std::printf("%-24s %8ld bytes %12lld instructions  %s\n", steps[s].label.c_str(),
                  bytes < 0 ? 0 : bytes, instructions, biggest.c_str());
    std::fflush(stdout);
    if (ended) break;
  }
  rusage use{};
  for (int waited = 0; waited < 100; ++waited) {
    drain(master, 50);
    if (wait4(pid, &status, WNOHANG, &use) == pid) {
      ended = true;
      break;
    }
  }
  if (!ended) {
    kill(pid, SIGTERM);
    drain(master, 200);
    wait4(pid, &status, 0, &use);
  }
  std::printf("%-24s %8ld KB\n", "peak resident", use.ru_maxrss);
  close(master);
  return 0;
}
