// drvc SOURCE OUT.DRV   compiles a readable driver source into a driver file
// drvc --check SOURCE   only checks the source
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "drvc.h"

namespace {

constexpr const char* kUsage = "usage: drvc SOURCE OUT.DRV | drvc --check SOURCE\n";

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace de91::drvc;
  // Both forms of the command have two arguments. A usage fault exits with 2, the failures below
  // with 1.
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  bool check_only = std::string(argv[1]) == "--check";
  std::string source = check_only ? argv[2] : argv[1];
  std::string content;
  if (!read_file(source, content)) {
    std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
    return 1;
  }
  Diagnostics diag;
  DriverSource src = parse_driver_source(source, content, diag);
  // The messages are printed together and the output has not been opened yet, so a faulty source
  // leaves an existing driver file as it was.
  if (diag.failed()) {
    for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
    return 1;
  }
  // Must come before the output is opened: with --check, argv[2] is the source itself.
  if (check_only) return 0;
  std::string text = driver_file_text(src);
  // Binary mode keeps the CR LF pairs as they were built.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  // Tested after close, so a failed open, write or flush ends up here.
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    // Removes what was written so that a partial file is not taken for a finished driver.
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
