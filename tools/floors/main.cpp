// floors_check ROOT [--floors FILE] [--counts]: every "folder/..." include of the sources under
// ROOT/src (and of the programs FLOORS names outside it) that does not reach a floor below its own
// file's, printed as FILE:LINE; the exit status is 1 when there is one. --counts prints the table
// of include lines between folders first.
#include <iomanip>
#include <iostream>
#include <map>
#include <string>

#include "floors.h"

namespace {

// Rows: the including folder; columns: the included folder; both in floor order, bottom first.
void print_counts(const floors::Floors& fl, const std::vector<floors::Include>& incs) {
  std::vector<std::string> order;
  for (const auto& level : fl.levels)
    for (const auto& f : level) order.push_back(f);
  for (const auto& [dir, uses] : fl.outside) order.push_back(dir);
  std::map<std::pair<std::string, std::string>, int> n;
  for (const auto& i : incs)
    if (i.from != i.folder) ++n[{i.from, i.folder}];
  std::cout << "include lines between folders (row includes column; * climbs or goes sideways)\n";
  std::cout << std::setw(14) << "";
  for (const auto& to : order) {
    if (fl.level_of.count(to)) std::cout << std::setw(11) << to;
  }
  std::cout << "\n";
  for (const auto& from : order) {
    std::cout << std::setw(14) << from;
    for (const auto& to : order) {
      if (!fl.level_of.count(to)) continue;
      auto it = n.find({from, to});
      std::string cell = it == n.end() ? "." : std::to_string(it->second);
      if (it != n.end() && !floors::allowed(fl, from, to)) cell += "*";
      std::cout << std::setw(11) << cell;
    }
    std::cout << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, floors_file;
  bool counts = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--counts") {
      counts = true;
    } else if (a == "--floors" && i + 1 < argc) {
      floors_file = argv[++i];
    } else if (root.empty()) {
      root = a;
    } else {
      std::cerr << "usage: floors_check ROOT [--floors FILE] [--counts]\n";
      return 2;
    }
  }
  if (root.empty()) root = ".";
  if (floors_file.empty()) floors_file = root + "/src/FLOORS";
  floors::Floors fl;
  if (!floors::read_floors(floors_file, fl)) return 2;
  auto incs = floors::scan_includes(root, fl);
  if (counts) print_counts(fl, incs);
  int bad = 0;
  for (const auto& i : incs) {
    bool inside = i.from.find('/') == std::string::npos;
    if (inside && !fl.level_of.count(i.from)) {
      std::cout << i.file << ":" << i.line << ": " << i.from << " is on no floor\n";
      ++bad;
    } else if (inside && !fl.level_of.count(i.folder)) {
      std::cout << i.file << ":" << i.line << ": includes " << i.header << ", and " << i.folder
                << " is on no floor\n";
      ++bad;
    } else if (!floors::allowed(fl, i.from, i.folder)) {
      std::cout << i.file << ":" << i.line << ": includes " << i.header << ", which is not below "
                << i.from << "\n";
      ++bad;
    }
  }
  std::cout << (bad ? std::to_string(bad) + " includes climb or go sideways\n"
                    : "every include reaches a floor below its own\n");
  return bad ? 1 : 0;
}
