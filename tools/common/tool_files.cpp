/*
 * Moves whole files between disk and a string in binary mode, so line ends and zero bytes pass
 * unchanged, and reports any failure as a plain false.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/tool_files.h"

namespace de91::tools {

bool read_file(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool write_file(const std::string& path, const std::string& content) {
  std::error_code ec;
  std::filesystem::path p(path);
  // The error code is not examined; a directory that could not be made shows up as a failed open
  // below.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  // Closing flushes the buffer, so the state is tested after it to catch a write that fails late.
  return !out.fail();
}

}  // namespace de91::tools
