#include "emulator/draw_page.h"

#include <algorithm>
#include <vector>


namespace de91::emulator {
namespace {

// Cells drawn with one face at one size, shown with one call.
struct GlyphRun {
  unsigned style = 0;  // kBold and kItalic only
  double em_x = 0, em_y = 0;
  std::vector<cairo_glyph_t> glyphs;
};

struct Underline {
  double x, y, width, height;
};

// The ems of a cell across and down: the advance fills the cell (a double-width cell is its
// pitch's glyph stretched twice across), and a face too short for its line is stretched down
// until the box-drawing lines of one line meet those of the next.
struct CellSize {
  double em_x, em_y, baseline;  // baseline: below the cell's top
};
CellSize cell_size(const Cell& c, const FaceMetrics& m) {
  const double pitch = (c.style & kDoubleWidth) ? c.width / 2.0 : c.width;
  const double line = m.line_top + m.line_bottom;
  const double em_y = std::max(pitch / m.advance, c.height / line);
  return {c.width / m.advance, em_y, c.height * m.line_top / line};
}

void add_underline(const Cell& c, const FaceMetrics& m, std::vector<Underline>& underlines) {
  const CellSize s = cell_size(c, m);
  const double thickness = m.underline_thickness * s.em_y;
  underlines.push_back({static_cast<double>(c.x),
                        c.top + s.baseline + m.underline_offset * s.em_y - thickness / 2,
                        static_cast<double>(c.width), thickness});
}

void show(cairo_t* cr, const Faces& faces, GlyphRun& run) {
  if (run.glyphs.empty()) return;
  cairo_set_font_face(cr, faces.face(run.style));
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, run.em_x, run.em_y);
  cairo_set_font_matrix(cr, &size);
  // The text behind each glyph comes from the face's own character map, so it copies out as shown.
  cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
  run.glyphs.clear();
}

// Nothing shows on the paper for these.
bool blank(char32_t g) { return g <= U' ' || g == U'\u007F' || g == U'\u00A0'; }

}  // namespace

void draw_page(cairo_t* cr, const Page& page, const Faces& faces) {
  for (const Rule& r : page.rules) {
    if (r.width <= 0 || r.height <= 0) continue;
    const double black = std::min<int>(r.shade, 100) / 100.0;
    cairo_set_source_rgb(cr, 1 - black, 1 - black, 1 - black);
    cairo_rectangle(cr, r.x, r.top, r.width, r.height);
    cairo_fill(cr);
  }
  const FaceMetrics& m = faces.metrics();
  Frames frames;
  std::vector<GlyphRun> runs(1);
  std::vector<Underline> underlines;
  for (const Cell& c : page.cells) {
    if (c.width <= 0 || c.height < 0) continue;
    const bool shows = !blank(c.glyph);
    if (!shows && !(c.style & kUnderline)) continue;
    if (c.style & kUnderline) add_underline(c, m, underlines);
    if (!shows || frames.take(c)) continue;
    const CellSize s = cell_size(c, m);
    const unsigned style = c.style & (kBold | kItalic);
    GlyphRun* run = &runs.back();
    if (style != run->style || s.em_x != run->em_x || s.em_y != run->em_y) {
      if (!run->glyphs.empty()) run = &runs.emplace_back();
      run->style = style;
      run->em_x = s.em_x;
      run->em_y = s.em_y;
    }
    run->glyphs.push_back(
        {faces.glyph_index(style, c.glyph), static_cast<double>(c.x), c.top + s.baseline});
  }
  frames.draw(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (GlyphRun& run : runs) show(cr, faces, run);
  for (const Underline& u : underlines) cairo_rectangle(cr, u.x, u.y, u.width, u.height);
  if (!underlines.empty()) cairo_fill(cr);
}

}  // namespace de91::emulator
