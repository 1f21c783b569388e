// Laser form images: the boxes and fixed texts of a format's drawn pages as PCL, to be sent
// before the values that laser mode prints over them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace de91::p91asm {

inline constexpr int kDrawnColumns = 80;  // a drawn line is cut after 80 printed columns

// One character cell of a drawn page. Cells a value takes stay blank and are never drawn.
struct DrawnCell {
  uint8_t ch = ' ';
  bool value = false;
  bool bold = false;
};
using DrawnRow = std::array<DrawnCell, kDrawnColumns>;

struct DrawnPage {
  int page = 0;  // the page character of its page start, 0 before any
  std::vector<DrawnRow> rows;
};

// A page of the data-only section and the laser image it names, if any.
struct NamedPage {
  int page = 0;
  std::string image;  // the name after the laser command, without ".HP"
};

struct FormatPages {
  std::vector<DrawnPage> drawn;  // section 1, as the line buffer would print it
  std::vector<NamedPage> named;  // section 2
};

// Plays an assembled format's drawing and notes its image names. `form` is the form type whose
// field widths the values take (0 when unknown).
FormatPages read_format_pages(std::string_view bytes, int form);

// The PCL of one drawn page: it keeps the cursor where it found it and sends no form feed, since
// the values and the page end follow it.
std::string page_image(const DrawnPage& page);

struct LaserImage {
  std::string file;  // "MA1.HP"
  std::string pcl;
};
// Each named page's image holds the drawn page of the same page character; a format that names
// none gives `fallback` with its first drawn page. Pages that cannot get an image of their own
// are told in `notes`.
std::vector<LaserImage> laser_images(const FormatPages& pages, const std::string& fallback,
                                     std::vector<std::string>& notes);

// `p91asm laser --out DIR SRC.p91s...`: the images of each source into DIR; the exit status.
int laser_command(const std::vector<std::string>& args);
// Reads "--out DIR SRC..." as the build and laser commands take it; false when anything else is
// given or DIR is missing.
bool out_and_sources(const std::vector<std::string>& args, std::string& out_dir,
                     std::vector<std::string>& sources);

}  // namespace de91::p91asm
