// Runs one operation once on a return, for an instruction counter that counts only inside
// measured():  valgrind --tool=callgrind --toggle-collect='*bench::measured*' de91_probe OP SIZE
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_session.h"
#include "operations.h"

#include "shell/shell.h"

namespace de91::bench {

[[gnu::noinline]] bool measured(Operation op) { return run(op); }

}  // namespace de91::bench

int main(int argc, char** argv) {
  using namespace de91::bench;
  de91::install_hooks();
  Operation op{};
  if (argc != 3 || !operation_of(argv[1], op) ||
      (std::strcmp(argv[2], "typical") != 0 && std::strcmp(argv[2], "full") != 0)) {
    std::fprintf(stderr,
                 "usage: de91_probe calc_all|calc_return_list|save|recall|screen_file|"
                 "screen_cache typical|full\n");
    return 2;
  }
  Size size = std::strcmp(argv[2], "typical") == 0 ? Size::typical : Size::full;
  de91::tool::ToolSession session;
  std::string error;
  if (!open_return(session, size, error)) {
    std::fprintf(stderr, "de91_probe: %s\n", error.c_str());
    return 1;
  }
  if (!prepare(op)) {
    std::fprintf(stderr, "de91_probe: %s cannot run on this return\n", argv[1]);
    return 1;
  }
  return measured(op) ? 0 : 1;
}
