// Draws full sheets once, for an instruction counter that counts only inside measured():
//   valgrind --tool=callgrind --toggle-collect='*bench::measured*' de91_draw_probe pdf|png PAGES
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "emulator/drawing.h"
#include "full_page.h"

namespace de91::bench {

// Must stay a function of its own: the counter is switched on and off by its name, and inlined
// into main it would have no entry to match.
[[gnu::noinline]] bool measured(const emulator::Layout& layout, bool pdf, const std::string& dir,
                                std::string& error) {
  return pdf ? emulator::draw_pdf(layout, dir + "/run.pdf", {}, error)
             : emulator::draw_png(layout, dir, 150, {}, error);
}

}  // namespace de91::bench

int main(int argc, char** argv) {
  // A wrong argument count gives 0 pages, as does text that is no number. The range test then
  // fails first, and argv[1] is not read when it may be missing.
  const int pages = argc == 3 ? std::atoi(argv[2]) : 0;
  if (pages < 1 || pages > 100 ||
      (std::strcmp(argv[1], "pdf") != 0 && std::strcmp(argv[1], "png") != 0)) {
    std::fprintf(stderr, "usage: de91_draw_probe pdf|png PAGES (1 to 100; png at 150 dpi)\n");
    return 2;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "de91-draw-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::perror("de91_draw_probe");
    return 1;
  }
  // Built outside measured(), so laying out the sheets is not counted.
  const de91::emulator::Layout layout = de91::bench::full_pages(pages);
  std::string error;
  const bool ok = de91::bench::measured(layout, std::strcmp(argv[1], "pdf") == 0, dir, error);
  if (!ok) std::fprintf(stderr, "de91_draw_probe: %s\n", error.c_str());
  std::error_code ignored;
  // Runs after a failed drawing as well; an error in the removal does not change the exit code.
  std::filesystem::remove_all(dir, ignored);
  return ok ? 0 : 1;
}
