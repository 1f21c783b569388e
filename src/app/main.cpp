/*
 * Answers the switches that only print, then opens the console for either the key check or the
 * main menu. Help and version return before the console is opened, so their text goes to plain
 * standard output. The data files are put in place before the menu can need them.
 */
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

constexpr const char* kUsage =
    "Usage: de91 [CHOICE]\n"
    "Prepares, computes, saves and prints 1991 Massachusetts income-tax returns (Form 1, Form 1-NR).\n"
    "CHOICE: the first character is taken as the first main-menu choice.\n"
    "  --keys     show the code of every key pressed (a check of the terminal)\n"
    "  --help     show this text\n"
    "  --version  show the version and the folder of the shipped data files\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace de91;
  platform::ignore_file_size_limit();
  install_hooks();
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("de91 %s\nShipped data files: %s\n", DE91_VERSION,
                platform::shipped_data_dir(DE91_DATA_DIR).c_str());
    return 0;
  }
  bool keys = argc > 1 && std::strcmp(argv[1], "--keys") == 0;
  // The key check skips this step, so it installs no files.
  if (!keys) platform::install_data_files(platform::shipped_data_dir(DE91_DATA_DIR).c_str());
  if (!platform::console_open()) return 1;
  if (keys) {
    settext80();
    get_cursor_size();
    set_cursor(1);
    int rc = console_check();
    platform::console_close();
    return rc;
  }
  begin_pgm1(platform::kProgramFile);
  // Only the first character counts, so an unknown switch passes '-' to the menu. A missing or
  // empty argument passes a blank.
  main_menu(argc > 1 && argv[1][0] ? argv[1][0] : ' ');
  end_pgm();
  farewell();
  return 0;
}
