// The keystroke monkey: seeded random keys, weighted to what each screen offers, through the whole
// program on the in-memory console. After every key the instance table must be sound and no
// screen write may have fallen outside the grid; a crash, a sanitizer report or a program that
// stops reading keys ends the session too. Each session runs in a child process with its own
// drive C: and printer files in a temporary directory, so nothing waits for anything but keys.
//
//   de91_monkey [--seed S] [--keys N] [--session K] [--save DIR] [--verbose]
//   de91_monkey --replay FILE.keys
//
// Session i uses seed S + i and K keys (the last one what is left of N); a failing session's keys
// are written as a key script to DIR (the current directory unless given), which --replay runs
// again with the same checks. --verbose keeps every session's keys and counts the keys per screen.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/instance_checks.h"

extern char** environ;

namespace de91 {
namespace {

namespace fs = std::filesystem;

constexpr int kFaultStatus = 3;
constexpr int kHangStatus = 4;
// A key handled in more than this many seconds is taken as a hang.
constexpr unsigned kHangSeconds = 60;

struct Options {
  uint32_t seed = 1;
  long keys = 20000;
  long session = 5000;
  std::string save_dir = ".";
  std::string replay;
  bool verbose = false;
};

// What the running session knows; global because the key source runs inside the program's key reads.
struct Session {
  uint32_t seed = 0;
  long budget = 0;
  long count = 0;
  int last_key = 0;
  std::mt19937 rng;
  std::vector<int> replay;
  FILE* log = nullptr;
  bool verbose = false;
  std::map<std::string, long> screens;  // keys read on each screen, by its title
  std::vector<int> pending;             // keys still to come of a sequence, last first
  std::string title;                    // the screen of the key before
  int same_screen = 0;                  // keys read on it in a row
  char hang_report[200] = {};           // what the watchdog says, kept ready for its signal
} state;

int pick(int n) { return n <= 1 ? 0 : static_cast<int>(state.rng() % static_cast<uint32_t>(n)); }

uint8_t cell_char(int row, int col) {
  return platform::vram[((row - 1) * platform::kCols + (col - 1)) * 2];
}

std::string row_text(int row) {
  std::string t;
  for (int c = 1; c <= platform::kCols; ++c) {
    uint8_t ch = cell_char(row, c);
    t += (ch >= 32 && ch < 127) ? static_cast<char>(ch) : ' ';
  }
  return t;
}

std::string trimmed(std::string t) {
  size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = t.find_last_not_of(' ');
  t = t.substr(a, b - a + 1);
  std::string out;
  for (char c : t)
    if (c != ' ' || (out.size() && out.back() != ' ')) out += c;
  return out;
}

// The title of the window the cursor is in, else the first text of the work area, names the
// screen well enough to tell screens apart.
std::string screen_title() {
  int row, col;
  platform::cursor_position(row, col);
  for (int r = std::min(row + 1, 22); r >= 3; --r) {
    for (int c = 1; c <= platform::kCols; ++c) {
      if (cell_char(r, c) != 0xC9) continue;
      std::string t = trimmed(row_text(r));
      if (!t.empty()) return t.substr(0, 48);
    }
  }
  for (int r = 3; r <= 22; ++r) {
    std::string t = trimmed(row_text(r));
    if (!t.empty()) return t.substr(0, 48);
  }
  return "(blank)";
}

bool on_main_menu() { return screen_title() == "Main Menu"; }

bool is_leave(int k) { return k == key::ESC || k == 'Q' || k == 'q' || k == key::F10; }

// Menu choices on screen: a character standing alone before a capitalised word ("1 Work ...").
void menu_choices(std::vector<int>& out) {
  for (int r = 3; r <= 22; ++r) {
    for (int c = 2; c + 2 <= platform::kCols; ++c) {
      uint8_t ch = cell_char(r, c);
      if (cell_char(r, c - 1) == ' ' && cell_char(r, c + 1) == ' ' &&
          cell_char(r, c + 2) >= 'A' && cell_char(r, c + 2) <= 'Z' &&
          ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')))
        out.push_back(ch);
    }
  }
}

constexpr int kMovement[] = {key::ENTER,  key::TAB,  key::SHIFT_TAB, key::UP,   key::DOWN,
                             key::LEFT,   key::RIGHT, key::HOME,     key::END,  key::PGUP,
                             key::PGDN,   key::CTRL_END, key::CTRL_HOME, key::CTRL_PGUP,
                             key::CTRL_PGDN, key::CTRL_LEFT, key::CTRL_RIGHT};
constexpr int kEditing[] = {key::BS, key::DEL, key::INS, ' ', '.', '-', '$', ',', '/', 'Y',
                            'N', 'y', 'n', 'X', 'x'};
constexpr int kCommands[] = {key::ALT_R, key::ALT_T, key::ALT_S, key::ALT_D, key::ALT_F,
                             key::ALT_F1, key::SHIFT_F1, key::CTRL_F1, '+', '*', '=', '%'};

// A key weighted to the screen: its menu choices, its active function and exit keys, typing while
// a field is being edited, movement and commands always, anything now and then. Keys that leave
// the screen come seldom, or the monkey would rarely get past the first menus.
int generated_key() {
  std::vector<std::pair<int, int>> w;  // key, weight
  auto add = [&](int k, int weight) { w.emplace_back(k, weight); };
  std::vector<int> choices;
  menu_choices(choices);
  int start, end;
  platform::cursor_shape(start, end);
  bool editing = (start & 0x20) == 0;
  bool menu = !editing && !choices.empty();
  // A field that refuses its entry holds the cursor until it takes a value it accepts: now and
  // then, on a screen held long, empty the field or give it one digit, then move on.
  if (editing && state.same_screen > 30 && pick(8) == 0) {
    state.pending = {key::ENTER};
    if (pick(2)) state.pending.push_back('0' + pick(10));
    state.pending.push_back(key::CTRL_END);
    state.pending.push_back(key::HOME);
  }
  if (!state.pending.empty()) {
    int k = state.pending.back();
    state.pending.pop_back();
    return k;
  }
  for (int c : choices) add(c, menu ? 40 : 4);
  for (int f = 1; f <= 9; ++f) add(key::fkey(f), ftbl[f] ? 10 : 1);
  for (int e = 0; e < kExitKeys; ++e)
    if (ekey[e] > 0 && ekey[e] != key::ESC && ekey[e] != key::F10) add(ekey[e], 5);
  for (int d = '0'; d <= '9'; ++d) add(d, editing ? 8 : 1);
  for (int l = 'A'; l <= 'Z'; ++l) add(pick(2) ? l : l + 32, editing ? 2 : 1);
  for (int k : kEditing) add(k, editing ? 6 : 1);
  for (int k : kMovement) add(k, menu ? 2 : 6);
  add(key::ENTER, menu ? 10 : editing ? 20 : 12);
  for (int k : kCommands) add(k, 2);
  for (int p = key::ALT_1; p <= key::ALT_EQUALS; ++p) add(p, 1);
  // A screen held long gets ever more likely to be left, so a few screens do not take the run.
  int bored = state.same_screen > 40 ? (state.same_screen - 40) / 2 : 0;
  add(key::ESC, 8 + bored);
  add(key::F10, 4 + bored / 2);
  add(32 + pick(224), 1);
  int total = 0;
  for (auto& [k, weight] : w) total += weight;
  for (;;) {
    int r = pick(total);
    int k = w.back().first;
    for (auto& [kk, weight] : w) {
      if (r < weight) {
        k = kk;
        break;
      }
      r -= weight;
    }
    // Leaving the program ends the session early: let it happen only now and then.
    if (on_main_menu() && is_leave(k) && pick(200) != 0) continue;
    return k;
  }
}

void log_key(int k) {
  if (!state.log) return;
  std::string n = key::name(k);
  if (n.empty()) n = "<key:" + std::to_string(k) + ">";
  std::fputs(n.c_str(), state.log);
  if (state.count % 20 == 0) std::fputc('\n', state.log);
  std::fflush(state.log);
}

[[noreturn]] void fail(const std::string& what) {
  std::string last = key::name(state.last_key);
  std::fprintf(stderr, "monkey: seed %u, key %ld (%s) on \"%s\": %s\n", state.seed, state.count,
               last.c_str(), screen_title().c_str(), what.c_str());
  std::fflush(stderr);
  _exit(kFaultStatus);
}

void check_after_key() {
  if (actforms[0].aform != 0) {
    std::string fault = test::instance_table_fault(test::LinkCheck::in_memory);
    if (!fault.empty()) fail("instance table: " + fault);
  }
  if (int n = platform::console_offgrid_writes(); n > 0)
    fail(std::to_string(n) + " screen writes outside the 80 x 25 grid");
}

[[noreturn]] void report_and_exit(const char* how) {
  if (state.verbose) {
    std::vector<std::pair<long, std::string>> by_count;
    for (auto& [t, n] : state.screens) by_count.emplace_back(n, t);
    std::sort(by_count.rbegin(), by_count.rend());
    for (auto& [n, t] : by_count) std::fprintf(stderr, "  %7ld  %s\n", n, t.c_str());
  }
  std::fprintf(stderr, "monkey: seed %u: %ld keys, %zu screens, %s\n", state.seed, state.count,
               state.screens.size(), how);
  std::fflush(stderr);
  _exit(0);
}

int next_key() {
  alarm(kHangSeconds);
  if (state.count > 0) check_after_key();
  if (state.count >= state.budget) report_and_exit("every check held");
  std::string title = screen_title();
  ++state.screens[title];
  state.same_screen = title == state.title ? state.same_screen + 1 : 0;
  state.title = title;
  int k = state.replay.empty() ? generated_key() : state.replay[static_cast<size_t>(state.count)];
  ++state.count;
  state.last_key = k;
  log_key(k);
  std::snprintf(state.hang_report, sizeof state.hang_report,
                "monkey: seed %u, key %ld (%s) on \"%s\": no key asked for in %u s: a hang\n",
                state.seed, state.count, key::name(k).c_str(), title.c_str(), kHangSeconds);
  return k;
}

void on_hang(int) {
  ssize_t n = write(2, state.hang_report, std::strlen(state.hang_report));
  (void)n;
  _exit(kHangStatus);
}

void set_env(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

// One session in this (child) process: a fresh drive C: and printer files under dir.
[[noreturn]] void run_session(const fs::path& dir) {
  std::vector<std::string> ours;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DE91_", 5) == 0) ours.emplace_back(*e, std::strcspn(*e, "="));
  for (const std::string& n : ours) unsetenv(n.c_str());
  fs::create_directories(dir / "C");
  set_env("DE91_DRIVE_C", (dir / "C").string());
  for (int p = 1; p <= 4; ++p)
    set_env(("DE91_LPT" + std::to_string(p)).c_str(),
            (dir / ("LPT" + std::to_string(p) + ".PRN")).string());
  set_env("DE91_CLOCK", "1992-04-10 09:30:00");
  unsetenv("NO_COLOR");
  signal(SIGALRM, on_hang);
  state.log = std::fopen((dir / "keys.txt").c_str(), "w");
  platform::install_data_files(DE91_DATA_DIR);
  platform::console_open_generated(next_key);
  begin_pgm1(platform::kProgramFile);
  main_menu(' ');
  end_pgm();
  check_after_key();
  report_and_exit("the program was left");
}

// Runs a session in a child; true when it ended well. A failing session's keys are kept.
bool session(const Options& o, uint32_t seed, long budget, const std::vector<int>& replay) {
  fs::path dir = fs::temp_directory_path() / ("de91-monkey-" + std::to_string(getpid()) + "-" +
                                              std::to_string(seed));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("monkey: fork");
    return false;
  }
  if (pid == 0) {
    state.seed = seed;
    state.budget = budget;
    state.rng.seed(seed);
    state.replay = replay;
    state.verbose = o.verbose;
    run_session(dir);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ok) {
    if (WIFSIGNALED(status))
      std::fprintf(stderr, "monkey: seed %u: ended by signal %d\n", seed, WTERMSIG(status));
    else if (WEXITSTATUS(status) != kFaultStatus && WEXITSTATUS(status) != kHangStatus)
      std::fprintf(stderr, "monkey: seed %u: exit status %d\n", seed, WEXITSTATUS(status));
  }
  if ((!ok || o.verbose) && replay.empty()) {
    fs::path keep = fs::path(o.save_dir) / ("monkey-" + std::to_string(seed) + ".keys");
    std::error_code ec;
    fs::copy_file(dir / "keys.txt", keep, fs::copy_options::overwrite_existing, ec);
    std::fprintf(stderr, "monkey: seed %u: its keys are in %s; again with --seed %u --keys %ld\n",
                 seed, ec ? "(not saved)" : keep.c_str(), seed, budget);
  }
  fs::remove_all(dir);
  return ok;
}

bool read_replay(const std::string& path, std::vector<int>& keys) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "monkey: cannot read %s\n", path.c_str());
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<platform::ScriptItem> items;
  std::string error;
  if (!platform::parse_key_script(text.str(), items, error)) {
    std::fprintf(stderr, "monkey: %s: unknown key %s\n", path.c_str(), error.c_str());
    return false;
  }
  for (const auto& item : items)
    if (item.kind == platform::ScriptItem::key) keys.push_back(item.code);
  return !keys.empty();
}

int run(int argc, char** argv) {
  install_hooks();
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--seed" && has_value) {
      o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--keys" && has_value) {
      o.keys = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--session" && has_value) {
      o.session = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--save" && has_value) {
      o.save_dir = argv[++i];
    } else if (a == "--replay" && has_value) {
      o.replay = argv[++i];
    } else if (a == "--verbose") {
      o.verbose = true;
    } else {
      std::fprintf(stderr, "usage: de91_monkey [--seed S] [--keys N] [--session K] [--save DIR] "
                           "[--verbose] | --replay FILE\n");
      return 2;
    }
  }
  if (!o.replay.empty()) {
    std::vector<int> keys;
    if (!read_replay(o.replay, keys)) return 1;
    return session(o, 0, static_cast<long>(keys.size()), keys) ? 0 : 1;
  }
  if (o.session <= 0) o.session = o.keys;
  int failed = 0, sessions = 0;
  for (long done = 0; done < o.keys; done += o.session, ++sessions) {
    uint32_t seed = o.seed + static_cast<uint32_t>(sessions);
    if (!session(o, seed, std::min(o.session, o.keys - done), {})) ++failed;
  }
  std::fprintf(stderr, "monkey: seeds %u to %u, %ld keys in %d sessions: %s\n", o.seed,
               o.seed + static_cast<uint32_t>(sessions) - 1, o.keys, sessions,
               failed ? (std::to_string(failed) + " failed").c_str() : "all passed");
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace de91

int main(int argc, char** argv) { return de91::run(argc, argv); }
