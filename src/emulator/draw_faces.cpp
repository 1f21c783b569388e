#include "emulator/draw_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ERRORS_H

#include "emulator/emulator.h"

namespace de91::emulator {
namespace {

// The face files, by the Style bits kBold and kItalic.
constexpr const char* kFaceFiles[4] = {
    "DejaVuSansMono.ttf",
    "DejaVuSansMono-Bold.ttf",
    "DejaVuSansMono-Oblique.ttf",
    "DejaVuSansMono-BoldOblique.ttf",
};
static_assert(kBold == 1 && kItalic == 2);

// The vertical line of box drawing: it spans the whole line of the face.
constexpr char32_t kFullHeightLine = U'\u2502';

// One FreeType for the life of the process: cairo keeps a face in its caches after the last
// drawing lets it go, and closes it later, so the library must outlive every drawing.
FT_Library freetype() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

// Closes the FreeType face when cairo lets its font face go.
const cairo_user_data_key_t kFtFaceKey = {};
void done_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// The measures of a face in ems; false when it holds no letters.
bool measure(FT_Face face, FaceMetrics& m) {
  const double em = face->units_per_EM;
  if (em <= 0 || FT_Load_Char(face, 'M', FT_LOAD_NO_SCALE) != 0) return false;
  const double advance = static_cast<double>(face->glyph->metrics.horiAdvance);
  if (advance <= 0) return false;
  m.advance = advance / em;
  double top = face->ascender, bottom = -face->descender;
  if (FT_Get_Char_Index(face, kFullHeightLine) != 0 &&
      FT_Load_Char(face, kFullHeightLine, FT_LOAD_NO_SCALE) == 0) {
    const FT_Glyph_Metrics& g = face->glyph->metrics;
    top = static_cast<double>(g.horiBearingY);
    bottom = static_cast<double>(g.height - g.horiBearingY);
  }
  if (top + bottom <= 0) return false;
  m.line_top = top / em;
  m.line_bottom = bottom / em;
  if (face->underline_thickness > 0) {
    m.underline_offset = -face->underline_position / em;
    m.underline_thickness = face->underline_thickness / em;
  }
  return true;
}

}  // namespace

Faces::~Faces() {
  for (cairo_font_face_t* f : faces_)
    if (f) cairo_font_face_destroy(f);
}

bool Faces::load(const std::string& dir, std::string& error) {
  FT_Library library = freetype();
  if (!library) {
    error = "FreeType cannot start";
    return false;
  }
  const std::string folder = dir.empty() ? kDefaultFontDir : dir;
  for (int i = 0; i < 4; ++i) {
    const std::string path = folder + "/" + kFaceFiles[i];
    FT_Face face = nullptr;
    FT_Error status = FT_New_Face(library, path.c_str(), 0, &face);
    if (status != 0) {
      error = "cannot load the font " + path +
              (status == FT_Err_Cannot_Open_Resource ? ": it cannot be opened"
                                                     : ": FreeType does not read it as a font");
      return false;
    }
    FaceMetrics m;
    if (!measure(face, m)) {
      FT_Done_Face(face);
      error = "the font " + path + " has no letters to measure";
      return false;
    }
    if (i == 0) metrics_ = m;
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(cf, &kFtFaceKey, face, done_face) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(cf);
      FT_Done_Face(face);
      error = "cairo cannot use the font " + path;
      return false;
    }
    faces_[i] = cf;
    ft_[i] = face;
  }
  return true;
}

unsigned long Faces::glyph_index(unsigned style, char32_t c) const {
  unsigned long* known = c < 256                                    ? &low_[style & 3][c]
                         : (c >= kBoxBlock && c < kBoxBlock + 256) ? &box_[style & 3][c - kBoxBlock]
                                                                   : nullptr;
  if (known && *known) return *known;
  const unsigned long g = FT_Get_Char_Index(ft_[style & 3], c);
  if (known) *known = g;
  return g;
}

}  // namespace de91::emulator
