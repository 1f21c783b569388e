// One laid-out page drawn onto a cairo context whose user space is in page units (1/10800 inch).
#pragma once

#include <cairo.h>

#include "emulator/draw_faces.h"
#include "emulator/emulator.h"

namespace de91::emulator {

// The rules, then the glyphs and underlines in the order they were printed.
void draw_page(cairo_t* cr, const Page& page, const Faces& faces);

}  // namespace de91::emulator
