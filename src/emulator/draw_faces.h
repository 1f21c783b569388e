// The four DejaVu Sans Mono faces the pages are drawn with, loaded by path through FreeType so
// that the drawing does not depend on the machine's font configuration.
#pragma once

#include <cairo-ft.h>
#include <cairo.h>

#include <string>

namespace de91::emulator {

// Where Debian's fonts-dejavu-core puts the faces.
inline constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";

// Measures of the regular face, in ems.
struct FaceMetrics {
  double advance = 0.6;            // the width of every character
  double line_top = 0.94;          // top of the full-height box-drawing line above the baseline
  double line_bottom = 0.25;       // its bottom below the baseline
  double underline_offset = 0.04;  // centre of the underline below the baseline
  double underline_thickness = 0.04;
};

class Faces {
 public:
  Faces() = default;
  ~Faces();
  Faces(const Faces&) = delete;
  Faces& operator=(const Faces&) = delete;

  // Loads the four faces from `dir` (empty: kDefaultFontDir); false with the reason.
  bool load(const std::string& dir, std::string& error);

  // The face of Style bits kBold and kItalic.
  cairo_font_face_t* face(unsigned style) const { return faces_[style & 3]; }
  // The glyph of a character in that face; 0 (the missing-glyph box) when it has none.
  unsigned long glyph_index(unsigned style, char32_t c) const;
  const FaceMetrics& metrics() const { return metrics_; }

 private:
  cairo_font_face_t* faces_[4] = {};
  FT_Face ft_[4] = {};
  FaceMetrics metrics_;
  // The glyphs of the first 256 characters and of the box-drawing block (U+2500 ... U+25FF) of
  // each face, looked up once: a sheet asks for the same few a thousand times. 0: not yet.
  static constexpr char32_t kBoxBlock = 0x2500;
  mutable unsigned long low_[4][256] = {}, box_[4][256] = {};
};

}  // namespace de91::emulator
