// One laid-out page drawn onto a cairo context whose user space is in page units (1/10800 inch).
#pragma once

#include <cairo.h>

#include "emulator/draw_faces.h"
#include "emulator/emulator.h"

namespace de91::emulator {

// The rules, the frames, then the glyphs and underlines in the order they were printed.
void draw_page(cairo_t* cr, const Page& page, const Faces& faces);

// True for the box-drawing characters and block elements, which draw_frames draws as rules.
bool drawn_as_rules(const Cell& cell);
// The box-drawing characters of the page as joined lines, its block elements as filled boxes.
void draw_frames(cairo_t* cr, const Page& page);

}  // namespace de91::emulator
