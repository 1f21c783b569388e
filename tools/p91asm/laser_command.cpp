// p91asm laser: the laser form images of print-format sources.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "laser_image.h"
#include "p91asm.h"

namespace de91::p91asm {

namespace {

// Exit statuses: 2 when the arguments cannot be used, 1 when a source or an output file fails.
// Notes alone leave the status at 0.
constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;

// ma1.p91s -> MA1.HP, the image of a format that names none.
std::string default_image(const std::string& source) {
  std::string stem = std::filesystem::path(source).stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return stem + ".HP";
}

// The first `form` line that has a name after it decides, so "form MAENTSL" gives 6, the group's
// first member. Blank lines and a bare `form` are passed over, and 0 means no form was named.
int form_of_source(const std::string& content) {
  std::istringstream in(content);
  std::string first, word;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    if (words >> first && first == "form" && words >> word) return format_form(word);
  }
  return 0;
}

}  // namespace

int laser_command(const std::vector<std::string>& args) {
  std::string out_dir;
  std::vector<std::string> sources;
  if (!out_and_sources(args, out_dir, sources)) {
    std::fprintf(stderr, "usage: p91asm laser --out DIR SRC.p91s...\n");
    return kExitUsage;
  }
  // Faults gather here across all sources, so one bad source does not keep the later ones from
  // being checked.
  Diagnostics diag;
  std::vector<LaserImage> images;
  for (const std::string& src : sources) {
    std::string content, bytes;
    if (!read_file(src, content)) {
      diag.messages.push_back(src + ": cannot read");
      continue;
    }
    if (!assemble(src, content, bytes, diag)) continue;
    std::vector<std::string> notes;
    // The form sets how many blank cells each field takes; a special name in the bytes may still
    // switch it while the pages are played.
    for (LaserImage& image :
         laser_images(read_format_pages(bytes, form_of_source(content)), default_image(src), notes))
      images.push_back(std::move(image));
    for (const std::string& n : notes) std::fprintf(stderr, "%s: %s\n", src.c_str(), n.c_str());
  }
  // Images stay in memory until here, so a reported fault in one source ends the run before any
  // image is written.
  if (diag.failed()) {
    for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
    return kExitFault;
  }
  for (const LaserImage& image : images) {
    std::string path = (std::filesystem::path(out_dir) / image.file).string();
    // A failed write stops at once; images written before it stay in the directory.
    if (!write_file(path, image.pcl)) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return kExitFault;
    }
  }
  return 0;
}

}  // namespace de91::p91asm
