/*
 * Collects the quoted includes that have a folder part from a source tree, and decides whether one
 * folder may include another. scan_includes runs scan_tree over the folders directly under src,
 * then over the outside directories that exist, and scan_tree passes each line of their sources
 * through parse_include. Folders and files are sorted first, so the result does not depend on the
 * order in which the file system lists them.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "floors.h"

namespace fs = std::filesystem;

namespace floors {

namespace {

bool is_source(const fs::path& p) { return p.extension() == ".cpp" || p.extension() == ".h"; }

// The folder of a "folder/name.h" include line, empty when the line is no such include.
bool parse_include(const std::string& text, std::string& header) {
  // With "print/end_marks.h" between the quotes the result is true; "floors.h" is stored in header
  // as well but gives false, as it has no slash.
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos || text[i] != '#') return false;
  i = text.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || text.compare(i, 7, "include") != 0) return false;
  size_t open = text.find('"', i + 7);
  if (open == std::string::npos) return false;
  size_t close = text.find('"', open + 1);
  if (close == std::string::npos) return false;
  header = text.substr(open + 1, close - open - 1);
  return header.find('/') != std::string::npos;
}

void scan_tree(const fs::path& root, const fs::path& dir, const std::string& from,
               const Floors& floors, bool inside_src, std::vector<Include>& out) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && is_source(e.path())) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string text, header;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      if (!parse_include(text, header)) continue;
      std::string folder = header.substr(0, header.find('/'));
      // Outside programs keep headers of their own beside the program's; only src folders count.
      if (!inside_src && !floors.level_of.count(folder)) continue;
      // From inside src an include of a folder on no floor is kept too, so that the caller can
      // report it.
      out.push_back({fs::relative(file, root).string(), number, from, folder, header});
    }
  }
}

}  // namespace

std::vector<Include> scan_includes(const std::string& root, const Floors& floors) {
  std::vector<Include> out;
  fs::path src = fs::path(root) / "src";
  std::vector<fs::path> folders;
  for (const auto& e : fs::directory_iterator(src))
    if (e.is_directory()) folders.push_back(e.path());
  std::sort(folders.begin(), folders.end());
  for (const auto& dir : folders)
    scan_tree(root, dir, dir.filename().string(), floors, true, out);
  for (const auto& [dir, uses] : floors.outside)
    if (fs::is_directory(fs::path(root) / dir)) scan_tree(root, fs::path(root) / dir, dir, floors, false, out);
  return out;
}

bool allowed(const Floors& floors, const std::string& from, const std::string& folder) {
  if (from == folder) return true;
  // An outside program is judged by its own list alone, whatever floors the folders are on.
  if (auto o = floors.outside.find(from); o != floors.outside.end())
    return std::find(o->second.begin(), o->second.end(), folder) != o->second.end();
  // The floor must be strictly lower: from floor 2, a folder on floor 1 passes and one on 2 or 3
  // fails. A name on no floor fails on either side.
  auto a = floors.level_of.find(from), b = floors.level_of.find(folder);
  return a != floors.level_of.end() && b != floors.level_of.end() && b->second < a->second;
}

}  // namespace floors
