/*
 * Passes the program's console calls on to the one backend held here: a key script, a key
 * generator or the terminal, picked by whichever open function ran last. The screen is the shared
 * array vram and the cursor lives in plain variables; writing to either does not reach the
 * backend, which reads them back when it flushes or dumps. Before an open, the calls do nothing or
 * give fixed answers, such as no key waiting and Esc from a read.
 */
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/console_backend.h"
#include "platform/platform.h"

namespace de91::platform {

// Two bytes a cell, row after row: the character, then its attribute. Counting from 0, row 1,
// column 2 starts at (1 * 80 + 2) * 2 = 164.
uint8_t vram[kCells * 2];

namespace {

std::unique_ptr<detail::ConsoleBackend> backend;
int cur_row = 0, cur_col = 0;
int cur_start = 6, cur_end = 7;  // the colour adapter's underline cursor

// An empty file counts as read and leaves out empty; only a failed open gives false, and the
// caller then reports errno.
bool read_whole_file(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

namespace detail {

int signal_fd() { return backend ? backend->signal_fd() : -1; }

void take_signals() {
  if (backend) backend->take_signals();
}

}  // namespace detail

// Does not blank vram, unlike the other two ways of opening; console_open has done so before it
// comes here.
bool console_open_script(std::string_view script, FILE* dump) {
  std::vector<ScriptItem> items;
  std::string error;
  if (!parse_key_script(script, items, error)) {
    std::fprintf(stderr, "de91: key script: cannot read %s\n", error.c_str());
    return false;
  }
  backend = detail::make_memory_console(std::move(items), dump);
  return true;
}

void console_open_generated(std::function<int()> next_key) {
  for (int i = 0; i < kCells; ++i) {
    vram[2 * i] = ' ';
    vram[2 * i + 1] = 0x07;
  }
  backend = detail::make_generated_console(std::move(next_key));
}

void ignore_file_size_limit() {
  // A write past the file size limit fails like one on a full disk instead of ending the program.
  signal(SIGXFSZ, SIG_IGN);
}

bool console_open() {
  ignore_file_size_limit();
  for (int i = 0; i < kCells; ++i) {
    vram[2 * i] = ' ';
    vram[2 * i + 1] = 0x07;
  }
  // A script that cannot be read fails the open instead of falling back to the terminal. DE91_DUMP
  // counts only together with a script; without it the dumps go to standard output.
  if (const char* keys = std::getenv("DE91_KEYS"); keys && *keys) {
    std::string script;
    if (!read_whole_file(keys, script)) {
      std::fprintf(stderr, "de91: cannot read the key script %s: %s\n", keys, std::strerror(errno));
      return false;
    }
    FILE* dump = nullptr;
    if (const char* d = std::getenv("DE91_DUMP"); d && *d) {
      dump = std::fopen(d, "w");
      if (!dump) {
        std::fprintf(stderr, "de91: cannot write the screen dump %s: %s\n", d, std::strerror(errno));
        return false;
      }
    }
    return console_open_script(script, dump);
  }
  backend = detail::make_terminal_console();
  return backend != nullptr;
}

void console_close() {
  if (backend) backend->close();
}

void console_flush() {
  if (backend) backend->flush();
}

void console_suspend() {
  if (backend) backend->suspend();
}

void console_resume() {
  if (backend) backend->resume();
}

bool console_monochrome() {
  if (backend) return backend->monochrome();
  const char* nc = std::getenv("NO_COLOR");
  return nc && *nc;
}

void console_bell() {
  if (backend) backend->bell();
}

void console_offgrid_write(int row, int col) {
  if (backend) backend->offgrid_write(row, col);
}

int console_offgrid_writes() { return backend ? backend->offgrid_writes() : 0; }

void cursor_set_position(int row, int col) {
  cur_row = row;
  cur_col = col;
}

void cursor_position(int& row, int& col) {
  row = cur_row;
  col = cur_col;
}

// Bit 0x20 of start hides the cursor: both backends test it when they show or dump the screen.
void cursor_set_shape(int start, int end) {
  cur_start = start;
  cur_end = end;
}

void cursor_shape(int& start, int& end) {
  start = cur_start;
  end = cur_end;
}

bool key_wait(int timeout_ms) { return backend ? backend->key_wait(timeout_ms) : false; }

bool key_hit() { return backend ? backend->key_hit() : false; }

int key_peek() { return backend ? backend->key_peek() : -1; }

int key_read() { return backend ? backend->key_read() : key::ESC; }

uint8_t shift_state() { return backend ? backend->shift_state() : 0; }

void set_num_lock(bool on) {
  if (backend) backend->set_num_lock(on);
}

}  // namespace de91::platform
