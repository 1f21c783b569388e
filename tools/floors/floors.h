// The floors of src/ as src/FLOORS lists them, and the includes of a source tree measured against
// them: which folder each file's "folder/name.h" include lines reach, and which of them climb.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace floors {

struct Floors {
  std::vector<std::vector<std::string>> levels;  // bottom first
  std::map<std::string, int> level_of;           // src folder -> its floor
  // A program outside src/ (its directory under the root) and the src folders it may include.
  std::map<std::string, std::vector<std::string>> outside;
};

// Reads a floors file; false with a message on standard error when it cannot be read or names a
// folder twice.
bool read_floors(const std::string& path, Floors& out);

// One "folder/..." include line of a scanned file.
struct Include {
  std::string file;    // relative to the root
  int line = 0;
  std::string from;    // the file's folder (src folder, or outside directory)
  std::string folder;  // the included folder
  std::string header;  // as written between the quotes
};

// Every include of a src folder's header in the .cpp and .h files under ROOT/src and under the
// outside directories.
std::vector<Include> scan_includes(const std::string& root, const Floors& floors);

// True when a file of `from` may include a header of `folder`.
bool allowed(const Floors& floors, const std::string& from, const std::string& folder);

}  // namespace floors
