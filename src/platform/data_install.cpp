// Puts the shipped data files into the program directory, so the program finds them by bare name.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace de91::platform {

namespace {

std::string contents(const std::filesystem::path& p) {
  std::string out;
  FILE* in = std::fopen(p.c_str(), "rb");
  if (!in) return out;
  char buf[16384];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) out.append(buf, got);
  std::fclose(in);
  return out;
}

// True when the file at p holds exactly `bytes`; the size is looked at before the contents.
bool holds(const std::filesystem::path& p, const std::string& bytes) {
  std::error_code ec;
  auto size = std::filesystem::file_size(p, ec);
  return !ec && size == bytes.size() && contents(p) == bytes;
}

}  // namespace

int install_data_files(const char* source_dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!source_dir || !fs::is_directory(source_dir, ec)) return 0;
  std::string program_dir;
  if (!host_path(kProgramDir, program_dir)) return 0;
  fs::create_directories(program_dir, ec);
  int copied = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(source_dir, ec)) {
    if (!e.is_regular_file(ec)) continue;
    std::string dos = std::string(kProgramDir) + "\\" + e.path().filename().string();
    std::string target;
    if (!host_path(dos.c_str(), target)) continue;
    std::string shipped = contents(e.path());
    if (fs::exists(target, ec) && holds(target, shipped)) continue;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(shipped.data(), static_cast<std::streamsize>(shipped.size()));
    if (out) ++copied;
  }
  return copied;
}

}  // namespace de91::platform
