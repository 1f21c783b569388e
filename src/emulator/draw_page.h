// One laid-out page drawn onto a cairo context whose user space is in page units (1/10800 inch).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "emulator/draw_faces.h"
#include "emulator/emulator.h"

namespace de91::emulator {

// The rules, the frames, then the glyphs and underlines in the order they were printed.
void draw_page(cairo_t* cr, const Page& page, const Faces& faces);

// A rule along one line: across from a to b at `at`, `thick` wide.
struct Segment {
  double at, thick, a, b;
  bool operator<(const Segment& o) const {
    if (at != o.at) return at < o.at;
    if (thick != o.thick) return thick < o.thick;
    return a < o.a;
  }
};

// The box-drawing characters of a page as joined lines, its block elements as filled boxes.
class Frames {
 public:
  // Takes a cell that is drawn as rules (a box-drawing character or a block element); false for
  // any other, which is left to be drawn as a glyph.
  bool take(const Cell& cell);
  // Draws what was taken, and is empty again.
  void draw(cairo_t* cr);

 private:
  std::vector<Segment> across_, down_;
  std::vector<std::pair<uint8_t, Segment>> blocks_;  // shade, then the box as at/thick/a/b
};

}  // namespace de91::emulator
