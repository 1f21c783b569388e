/*
 * Turns a floors file into the tables the include check looks things up in. Once its # comment is
 * cut, a line that still has words becomes one floor, numbered from 0, or, when a colon follows a
 * directory name, the list of folders that outside directory may include.
 */
#include <fstream>
#include <iostream>
#include <sstream>

#include "floors.h"

namespace floors {

bool read_floors(const std::string& path, Floors& out) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::string outside;
    if (auto colon = text.find(':'); colon != std::string::npos) {
      std::istringstream dir(text.substr(0, colon));
      dir >> outside;
      text.erase(0, colon + 1);
    }
    std::istringstream words(text);
    std::vector<std::string> folders;
    for (std::string w; words >> w;) folders.push_back(w);
    if (!outside.empty()) {
      out.outside[outside] = folders;
      continue;
    }
    if (folders.empty()) continue;
    for (const auto& f : folders) {
      if (out.level_of.count(f)) {
        std::cerr << path << ":" << number << ": " << f << " is on two floors\n";
        return false;
      }
      // The floor is pushed only after its whole line is read, so the size is still this line's
      // own index.
      out.level_of[f] = static_cast<int>(out.levels.size());
    }
    out.levels.push_back(folders);
  }
  return true;
}

}  // namespace floors
