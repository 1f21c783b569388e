// PCL 5 of the HP LaserJet and DeskJet: a cursor on a logical page, whose vertical position is
// the baseline of the text printed there, and the page printed whole at a form feed.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "emulator/emulator.h"
#include "emulator/page_builder.h"
#include "emulator/pcl_sequence.h"
#include "emulator/symbol_sets.h"
#include "platform/platform.h"

namespace de91::emulator {

namespace {

// The logical page of letter paper, upright: a quarter inch in from the left edge, 8 inches wide.
constexpr int32_t kLogicalLeft = kUnitsPerInch / 4;
constexpr int32_t kLogicalWidth = 8 * kUnitsPerInch;
constexpr int32_t kDecipoint = kUnitsPerInch / 720;
constexpr int32_t kHalfInch = kUnitsPerInch / 2;
constexpr int32_t kPowerOnPitch = 1000;  // pitches in characters per 100 inches
constexpr int32_t kPowerOnTopMargin = kHalfInch;
constexpr int kCursorStackDepth = 20;
constexpr int64_t kValueScale = 10000;  // PclParameter::value is in ten-thousandths

// The units of measure ESC & u # D takes, in dots per inch.
constexpr int32_t kUnitsOfMeasure[] = {96,  100, 120, 144, 150,  160,  180,  200,  225,
                                       240, 288, 300, 360, 400,  450,  480,  600,  720,
                                       800, 900, 1200, 1440, 1800, 2400, 3600, 7200};
// The lines per inch ESC & l # D takes.
constexpr int kLinesPerInch[] = {1, 2, 3, 4, 5, 6, 8, 12, 16, 24, 48};

// a * b / c rounded half away from zero.
int64_t scaled(int64_t a, int64_t b, int64_t c) {
  const int64_t p = a * b;
  return (p >= 0 ? p + c / 2 : p - c / 2) / c;
}

// A fixed font's advance and line height follow its pitch: Courier 12 point at 10 pitch, 10
// point at 12, 24 at 5; the 16.67-pitch font is the 8.5 point Line Printer.
int32_t pitch_advance(int32_t pitch) {
  return static_cast<int32_t>(scaled(kUnitsPerInch, 100, pitch));
}
int32_t pitch_line_height(int32_t pitch) {
  if (pitch >= 1650 && pitch <= 1680) return kUnitsPerInch * 85 / 720;
  return static_cast<int32_t>(scaled(kUnitsPerInch / 6, kPowerOnPitch, pitch));
}

struct Font {
  SymbolSet set = SymbolSet::roman8;
  int32_t pitch = kPowerOnPitch;
  bool italic = false, bold = false;
};

struct Position {
  int64_t x = 0, y = 0;
};

class Pcl {
 public:
  explicit Pcl(PageBuilder& pages) : pages_(pages) { reset(); }

  void run(std::string_view bytes);

  // Control codes.
  void CR();
  void LF();
  void FF();
  void BS();
  void HT();
  void SO();
  void SI();

  // Two-character escape sequences.
  void reset();                 // ESC E
  void clear_margins();         // ESC 9
  void half_line_feed();        // ESC =

  // Parameterized escape sequences, each one parameter; false when the emulator does not follow
  // the printer there.
  bool orientation(const PclParameter& p);          // & l # O
  bool lines_per_inch(const PclParameter& p);       // & l # D
  bool vertical_motion_index(const PclParameter& p);  // & l # C
  bool top_margin(const PclParameter& p);           // & l # E
  bool text_length(const PclParameter& p);          // & l # F
  bool perforation_skip(const PclParameter& p);     // & l # L
  bool page_length(const PclParameter& p);          // & l # P
  bool page_size(const PclParameter& p);            // & l # A
  bool paper_source(const PclParameter& p);         // & l # H
  bool copies(const PclParameter& p);               // & l # X
  bool simplex_duplex(const PclParameter& p);       // & l # S
  bool horizontal_decipoints(const PclParameter& p);  // & a # H
  bool vertical_decipoints(const PclParameter& p);  // & a # V
  bool horizontal_columns(const PclParameter& p);   // & a # C
  bool vertical_rows(const PclParameter& p);        // & a # R
  bool left_margin(const PclParameter& p);          // & a # L
  bool right_margin(const PclParameter& p);         // & a # M
  bool horizontal_motion_index(const PclParameter& p);  // & k # H
  bool pitch_mode(const PclParameter& p);           // & k # S
  bool line_termination(const PclParameter& p);     // & k # G
  bool underline_on(const PclParameter& p);         // & d # D
  bool underline_off(const PclParameter& p);        // & d @
  bool end_of_line_wrap(const PclParameter& p);     // & s # C
  bool push_pop_position(const PclParameter& p);    // & f # S
  bool unit_of_measure(const PclParameter& p);      // & u # D
  bool horizontal_units(const PclParameter& p);     // * p # X
  bool vertical_units(const PclParameter& p);       // * p # Y
  bool rectangle_width_units(const PclParameter& p);   // * c # A
  bool rectangle_height_units(const PclParameter& p);  // * c # B
  bool rectangle_width_decipoints(const PclParameter& p);   // * c # H
  bool rectangle_height_decipoints(const PclParameter& p);  // * c # V
  bool pattern_id(const PclParameter& p);           // * c # G
  bool fill_rectangle(const PclParameter& p);       // * c # P
  bool start_raster(const PclParameter& p);         // * r # A
  bool end_raster(const PclParameter& p);           // * r B, * r C
  bool raster_setting(const PclParameter& p);       // * t # R, * r # T S F, * b # M Y
  bool raster_data(const PclParameter& p);          // * b # W
  bool symbol_set(const PclParameter& p);           // ( # X, ) # X
  bool spacing(const PclParameter& p);              // ( s # P
  bool pitch(const PclParameter& p);                // ( s # H
  bool height(const PclParameter& p);               // ( s # V
  bool style(const PclParameter& p);                // ( s # S
  bool stroke_weight(const PclParameter& p);        // ( s # B
  bool typeface(const PclParameter& p);             // ( s # T

 private:
  // The settings ESC E puts back.
  struct Settings {
    Font fonts[2];  // primary, secondary
    int active = 0;
    int32_t hmi = pitch_advance(kPowerOnPitch);
    int32_t vmi = kUnitsPerInch / 6;
    int32_t top_margin = kPowerOnTopMargin;
    int32_t text_length = 60 * (kUnitsPerInch / 6);
    bool perforation_skip = true;
    int32_t left_margin = 0, right_margin = kLogicalWidth;
    bool wrap = false;
    int line_termination = 0;  // 1 and 3: CR adds LF; 2 and 3: LF and FF add CR
    bool underline = false;
    int32_t dots_per_inch = 300;  // the unit of measure
    int32_t rectangle_width = 0, rectangle_height = 0;
    int64_t pattern = 0;
    bool raster = false;  // inside a raster graphic
    std::array<Position, kCursorStackDepth> stack{};
    int stacked = 0;
  };

  void escape(std::string_view bytes, size_t at, size_t& next);
  // A byte the active font prints: no control code (DEL prints in PC-8 alone).
  bool prints(uint8_t byte) { return !symbol_sets_[st_.fonts[st_.active].set][byte].control; }
  // Prints the bytes from bytes[at] on up to the first one that does not print; where it is.
  size_t print(std::string_view bytes, size_t at);
  void line_feed(int64_t amount);
  void new_page_format();
  void font_changed(int which);
  void set_x(int64_t x) { cur_.x = std::clamp<int64_t>(x, 0, kLogicalWidth); }
  void set_y(int64_t y) {
    cur_.y = std::clamp<int64_t>(y, -st_.top_margin, kSheetHeight - st_.top_margin);
  }
  int64_t first_line() const { return st_.vmi * 3 / 4; }
  // The top of a cell of the height on the cursor's line.
  int32_t line_top(int32_t height) const {
    return saturated(st_.top_margin + cur_.y - height * 3 / 4);
  }
  int64_t dots(const PclParameter& p) const {
    return scaled(p.value, kUnitsPerInch, kValueScale * st_.dots_per_inch);
  }
  Font& font_of_sequence() { return st_.fonts[parameterized_ == ')' ? 1 : 0]; }
  int font_index_of_sequence() const { return parameterized_ == ')' ? 1 : 0; }

  PageBuilder& pages_;
  Settings st_;
  Position cur_;  // x from the logical page's left edge, y (the baseline) from the top margin
  PclSequence sequence_;
  char parameterized_ = 0;  // of the sequence being carried out
  SymbolSetTables symbol_sets_;
};

struct PclCode {
  char parameterized, group, letter;  // letter 0: any letter
  bool (Pcl::*run)(const PclParameter& p);
};
constexpr PclCode kPclCodes[] = {
    {'&', 'l', 'O', &Pcl::orientation},
    {'&', 'l', 'D', &Pcl::lines_per_inch},
    {'&', 'l', 'C', &Pcl::vertical_motion_index},
    {'&', 'l', 'E', &Pcl::top_margin},
    {'&', 'l', 'F', &Pcl::text_length},
    {'&', 'l', 'L', &Pcl::perforation_skip},
    {'&', 'l', 'P', &Pcl::page_length},
    {'&', 'l', 'A', &Pcl::page_size},
    {'&', 'l', 'H', &Pcl::paper_source},
    {'&', 'l', 'X', &Pcl::copies},
    {'&', 'l', 'S', &Pcl::simplex_duplex},
    {'&', 'a', 'H', &Pcl::horizontal_decipoints},
    {'&', 'a', 'V', &Pcl::vertical_decipoints},
    {'&', 'a', 'C', &Pcl::horizontal_columns},
    {'&', 'a', 'R', &Pcl::vertical_rows},
    {'&', 'a', 'L', &Pcl::left_margin},
    {'&', 'a', 'M', &Pcl::right_margin},
    {'&', 'k', 'H', &Pcl::horizontal_motion_index},
    {'&', 'k', 'S', &Pcl::pitch_mode},
    {'&', 'k', 'G', &Pcl::line_termination},
    {'&', 'd', 'D', &Pcl::underline_on},
    {'&', 'd', '@', &Pcl::underline_off},
    {'&', 's', 'C', &Pcl::end_of_line_wrap},
    {'&', 'f', 'S', &Pcl::push_pop_position},
    {'&', 'u', 'D', &Pcl::unit_of_measure},
    {'*', 'p', 'X', &Pcl::horizontal_units},
    {'*', 'p', 'Y', &Pcl::vertical_units},
    {'*', 'c', 'A', &Pcl::rectangle_width_units},
    {'*', 'c', 'B', &Pcl::rectangle_height_units},
    {'*', 'c', 'H', &Pcl::rectangle_width_decipoints},
    {'*', 'c', 'V', &Pcl::rectangle_height_decipoints},
    {'*', 'c', 'G', &Pcl::pattern_id},
    {'*', 'c', 'P', &Pcl::fill_rectangle},
    {'*', 't', 'R', &Pcl::raster_setting},
    {'*', 'r', 'A', &Pcl::start_raster},
    {'*', 'r', 'B', &Pcl::end_raster},
    {'*', 'r', 'C', &Pcl::end_raster},
    {'*', 'r', 'T', &Pcl::raster_setting},
    {'*', 'r', 'S', &Pcl::raster_setting},
    {'*', 'r', 'F', &Pcl::raster_setting},
    {'*', 'b', 'M', &Pcl::raster_setting},
    {'*', 'b', 'Y', &Pcl::raster_setting},
    {'*', 'b', 'W', &Pcl::raster_data},
    {'(', 0, 0, &Pcl::symbol_set},
    {')', 0, 0, &Pcl::symbol_set},
    {'(', 's', 'P', &Pcl::spacing},
    {')', 's', 'P', &Pcl::spacing},
    {'(', 's', 'H', &Pcl::pitch},
    {')', 's', 'H', &Pcl::pitch},
    {'(', 's', 'V', &Pcl::height},
    {')', 's', 'V', &Pcl::height},
    {'(', 's', 'S', &Pcl::style},
    {')', 's', 'S', &Pcl::style},
    {'(', 's', 'B', &Pcl::stroke_weight},
    {')', 's', 'B', &Pcl::stroke_weight},
    {'(', 's', 'T', &Pcl::typeface},
    {')', 's', 'T', &Pcl::typeface},
};

constexpr uint8_t kEsc = 0x1B;

void Pcl::run(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const uint8_t b = static_cast<uint8_t>(bytes[at]);
    size_t next = at + 1;
    switch (b) {
      case kEsc: escape(bytes, at, next); break;
      case 0x0D: CR(); break;
      case 0x0A: LF(); break;
      case 0x0C: FF(); break;
      case 0x08: BS(); break;
      case 0x09: HT(); break;
      case 0x0E: SO(); break;
      case 0x0F: SI(); break;
      default:
        if (prints(b)) {
          next = print(bytes, at);
        } else {
          pages_.unknown(bytes.substr(at, 1), at);
        }
    }
    at = next;
  }
}

void Pcl::escape(std::string_view bytes, size_t at, size_t& next) {
  read_pcl_sequence(bytes, at, sequence_);
  next = at + sequence_.length;
  const std::string_view code = bytes.substr(at, sequence_.length);
  if (sequence_.kind == PclSequence::Kind::two_character) {
    switch (sequence_.final) {
      case 'E': return reset();
      case '9': return clear_margins();
      case '=': return half_line_feed();
      default: return pages_.unknown(code, at);
    }
  }
  if (sequence_.kind == PclSequence::Kind::malformed) return pages_.unknown(code, at);
  parameterized_ = sequence_.parameterized;
  bool known = true;
  for (const PclParameter& p : sequence_.parameters) {
    const PclCode* found = nullptr;
    for (const PclCode& c : kPclCodes) {
      if (c.parameterized == sequence_.parameterized && c.group == sequence_.group &&
          (c.letter == p.letter || c.letter == 0)) {
        found = &c;
        break;
      }
    }
    if (!found || !(this->*found->run)(p)) known = false;
  }
  if (!known) pages_.unknown(code, at);
}

// The font, the style and the line of a cell stay the same along the bytes: no control code or
// escape sequence comes between them (an end-of-line wrap moves the line).
size_t Pcl::print(std::string_view bytes, size_t at) {
  const Font& font = st_.fonts[st_.active];
  const SymbolSetTable& table = symbol_sets_[font.set];
  const int32_t hmi = st_.hmi;
  // Past this on the sheet a cell wraps to the next line: the right margin when the line wraps,
  // else nowhere.
  const int64_t wrap_right = st_.wrap ? kLogicalLeft + st_.right_margin : INT64_MAX;
  Cell like;
  like.height = pitch_line_height(font.pitch);
  if (font.bold) like.style |= kBold;
  if (font.italic) like.style |= kItalic;
  if (st_.underline) like.style |= kUnderline;
  like.top = line_top(like.height);
  LineOfCells line(pages_, like);
  int64_t x = cur_.x;
  const char* const start = bytes.data();
  const char* const end = start + bytes.size();
  const char* b = start + at;
  auto printing = [&](const char* c) {
    return c != end && !table[static_cast<uint8_t>(*c)].control;
  };
  while (printing(b)) {
    // The cells that can neither wrap nor leave the printable area go without those checks.
    const size_t room = line.room(kLogicalLeft + x, hmi, wrap_right);
    if (room > 0) {
      const char* const stop = printing_run_end(b, end, room, table);
      Cell* cell = line.put(static_cast<size_t>(stop - b));
      for (; b != stop; ++b, ++cell) {
        const uint8_t byte = static_cast<uint8_t>(*b);
        const PrintedByte& p = table[byte];
        const int32_t width = p.glyph.prints ? hmi : 0;
        cell->x = static_cast<int32_t>(kLogicalLeft + x);
        cell->width = width;
        cell->glyph = p.glyph.glyph;
        cell->byte = byte;
        cell->foreign = p.glyph.foreign;
        x += width;
      }
      continue;
    }
    const PrintedByte& p = table[static_cast<uint8_t>(*b)];
    const int32_t width = p.glyph.prints ? hmi : 0;
    if (st_.wrap && width > 0 && x + width > st_.right_margin && x > st_.left_margin) {
      cur_.x = x;
      CR();
      line_feed(st_.vmi);
      x = cur_.x;
      like.top = line_top(like.height);
      line = LineOfCells(pages_, like);
    }
    Cell cell = like;
    cell.x = saturated(kLogicalLeft + x);
    cell.width = width;
    cell.glyph = p.glyph.glyph;
    cell.byte = static_cast<uint8_t>(*b);
    cell.foreign = p.glyph.foreign;
    pages_.put(cell, false);
    x = saturated(x + width);
    ++b;
  }
  cur_.x = x;
  return static_cast<size_t>(b - start);
}

void Pcl::line_feed(int64_t amount) {
  cur_.y = saturated(cur_.y + amount);
  const bool past_text = st_.perforation_skip && cur_.y > st_.text_length;
  if (past_text || cur_.y > kSheetHeight - st_.top_margin) {
    if (pages_.marked()) {
      pages_.count(Overflow::perforation);
      pages_.eject();
    }
    cur_.y = first_line();
  }
}

void Pcl::new_page_format() {
  if (pages_.marked()) pages_.eject();
  st_.top_margin = kPowerOnTopMargin;
  const int32_t length = kSheetHeight - 2 * kHalfInch;
  st_.text_length = st_.vmi > 0 ? length / st_.vmi * st_.vmi : length;
  st_.left_margin = 0;
  st_.right_margin = kLogicalWidth;
  cur_ = {0, first_line()};
}

void Pcl::font_changed(int which) {
  if (which == st_.active) st_.hmi = pitch_advance(st_.fonts[which].pitch);
}

void Pcl::CR() {
  cur_.x = st_.left_margin;
  if (st_.line_termination == 1 || st_.line_termination == 3) line_feed(st_.vmi);
}

void Pcl::LF() {
  if (st_.line_termination >= 2) cur_.x = st_.left_margin;
  line_feed(st_.vmi);
}

void Pcl::FF() {
  if (st_.line_termination >= 2) cur_.x = st_.left_margin;
  if (pages_.marked()) pages_.eject();
  cur_.y = first_line();
}

void Pcl::BS() {
  if (cur_.x > st_.left_margin) cur_.x = std::max<int64_t>(st_.left_margin, cur_.x - st_.hmi);
}

void Pcl::HT() {
  const int64_t tab = int64_t{8} * st_.hmi;
  if (tab <= 0) return;
  const int64_t from = std::max<int64_t>(0, cur_.x - st_.left_margin);
  set_x(st_.left_margin + (from / tab + 1) * tab);
}

void Pcl::SO() {
  st_.active = 1;
  font_changed(1);
}

void Pcl::SI() {
  st_.active = 0;
  font_changed(0);
}

void Pcl::reset() {
  if (pages_.marked()) pages_.eject();
  st_ = Settings{};
  cur_ = {0, first_line()};
}

void Pcl::clear_margins() {
  st_.left_margin = 0;
  st_.right_margin = kLogicalWidth;
}

void Pcl::half_line_feed() { line_feed(st_.vmi / 2); }

bool Pcl::orientation(const PclParameter& p) {
  if (p.value != 0) return false;  // landscape is not laid out
  new_page_format();
  return true;
}

bool Pcl::lines_per_inch(const PclParameter& p) {
  for (int lpi : kLinesPerInch) {
    if (p.value == lpi * kValueScale) {
      st_.vmi = kUnitsPerInch / lpi;
      return true;
    }
  }
  return false;
}

bool Pcl::vertical_motion_index(const PclParameter& p) {
  if (p.value < 0) return false;
  const int64_t vmi = scaled(p.value, kUnitsPerInch / 48, kValueScale);
  st_.vmi = static_cast<int32_t>(std::min<int64_t>(kSheetHeight, vmi));
  return true;
}

bool Pcl::top_margin(const PclParameter& p) {
  const int64_t top = p.whole() * st_.vmi;
  if (p.value < 0 || !p.integral() || top > kSheetHeight) return false;
  st_.top_margin = static_cast<int32_t>(top);
  const int64_t length = std::max<int64_t>(0, kSheetHeight - top - kHalfInch);
  st_.text_length = static_cast<int32_t>(st_.vmi > 0 ? length / st_.vmi * st_.vmi : length);
  return true;
}

bool Pcl::text_length(const PclParameter& p) {
  const int64_t length = p.whole() * st_.vmi;
  if (p.value <= 0 || !p.integral() || st_.top_margin + length > kSheetHeight) return false;
  st_.text_length = static_cast<int32_t>(length);
  return true;
}

bool Pcl::perforation_skip(const PclParameter& p) {
  if (p.value != 0 && p.value != kValueScale) return false;
  st_.perforation_skip = p.value != 0;
  return true;
}

bool Pcl::page_length(const PclParameter& p) {
  if (p.whole() * st_.vmi != kSheetHeight) return false;  // only letter paper is laid out
  new_page_format();
  return true;
}

bool Pcl::page_size(const PclParameter& p) {
  if (p.value != 2 * kValueScale) return false;  // 2: letter
  new_page_format();
  return true;
}

bool Pcl::paper_source(const PclParameter& p) {
  if (p.value < 0) return false;
  if (pages_.marked()) pages_.eject();
  cur_.y = first_line();
  return true;
}

bool Pcl::copies(const PclParameter& p) { return p.value == kValueScale; }

bool Pcl::simplex_duplex(const PclParameter& p) { return p.value == 0; }

bool Pcl::horizontal_decipoints(const PclParameter& p) {
  const int64_t d = scaled(p.value, kDecipoint, kValueScale);
  set_x(p.signed_ ? cur_.x + d : d);
  return true;
}

bool Pcl::vertical_decipoints(const PclParameter& p) {
  const int64_t d = scaled(p.value, kDecipoint, kValueScale);
  set_y(p.signed_ ? cur_.y + d : d);
  return true;
}

bool Pcl::horizontal_columns(const PclParameter& p) {
  const int64_t d = scaled(p.value, st_.hmi, kValueScale);
  set_x(p.signed_ ? cur_.x + d : d);
  return true;
}

// Row 0 is the first line below the top margin: its baseline three quarters of a line down.
bool Pcl::vertical_rows(const PclParameter& p) {
  const int64_t d = scaled(p.value, st_.vmi, kValueScale);
  set_y(p.signed_ ? cur_.y + d : d + first_line());
  return true;
}

bool Pcl::left_margin(const PclParameter& p) {
  const int64_t left = p.whole() * st_.hmi;
  if (p.value < 0 || left >= st_.right_margin) return false;
  st_.left_margin = static_cast<int32_t>(left);
  if (cur_.x < left) cur_.x = left;
  return true;
}

// The right margin is at the right edge of the column.
bool Pcl::right_margin(const PclParameter& p) {
  const int64_t right = std::min<int64_t>(kLogicalWidth, (p.whole() + 1) * st_.hmi);
  if (p.value < 0 || right <= st_.left_margin) return false;
  st_.right_margin = static_cast<int32_t>(right);
  return true;
}

bool Pcl::horizontal_motion_index(const PclParameter& p) {
  if (p.value < 0) return false;
  st_.hmi = static_cast<int32_t>(
      std::min<int64_t>(kLogicalWidth, scaled(p.value, kUnitsPerInch / 120, kValueScale)));
  return true;
}

bool Pcl::pitch_mode(const PclParameter& p) {
  int32_t pitch = 0;
  if (p.value == 0) pitch = 1000;
  if (p.value == 2 * kValueScale) pitch = 1667;
  if (p.value == 4 * kValueScale) pitch = 1200;
  if (pitch == 0) return false;
  st_.fonts[0].pitch = pitch;
  font_changed(0);
  return true;
}

bool Pcl::line_termination(const PclParameter& p) {
  if (p.value < 0 || p.value > 3 * kValueScale || !p.integral()) return false;
  st_.line_termination = static_cast<int>(p.whole());
  return true;
}

bool Pcl::underline_on(const PclParameter& p) {
  if (p.value != 0 && p.value != 3 * kValueScale) return false;  // fixed or floating
  st_.underline = true;
  return true;
}

bool Pcl::underline_off(const PclParameter&) {
  st_.underline = false;
  return true;
}

bool Pcl::end_of_line_wrap(const PclParameter& p) {
  if (p.value != 0 && p.value != kValueScale) return false;
  st_.wrap = p.value == 0;
  return true;
}

bool Pcl::push_pop_position(const PclParameter& p) {
  if (p.value == 0) {
    if (st_.stacked < kCursorStackDepth) st_.stack[st_.stacked++] = cur_;
    return true;
  }
  if (p.value == kValueScale) {
    if (st_.stacked > 0) cur_ = st_.stack[--st_.stacked];
    return true;
  }
  return false;
}

bool Pcl::unit_of_measure(const PclParameter& p) {
  for (int32_t dpi : kUnitsOfMeasure) {
    if (p.value == dpi * kValueScale) {
      st_.dots_per_inch = dpi;
      return true;
    }
  }
  return false;
}

bool Pcl::horizontal_units(const PclParameter& p) {
  set_x(p.signed_ ? cur_.x + dots(p) : dots(p));
  return true;
}

bool Pcl::vertical_units(const PclParameter& p) {
  set_y(p.signed_ ? cur_.y + dots(p) : dots(p));
  return true;
}

bool Pcl::rectangle_width_units(const PclParameter& p) {
  if (p.value < 0) return false;
  st_.rectangle_width = saturated(dots(p));
  return true;
}

bool Pcl::rectangle_height_units(const PclParameter& p) {
  if (p.value < 0) return false;
  st_.rectangle_height = saturated(dots(p));
  return true;
}

bool Pcl::rectangle_width_decipoints(const PclParameter& p) {
  if (p.value < 0) return false;
  st_.rectangle_width = saturated(scaled(p.value, kDecipoint, kValueScale));
  return true;
}

bool Pcl::rectangle_height_decipoints(const PclParameter& p) {
  if (p.value < 0) return false;
  st_.rectangle_height = saturated(scaled(p.value, kDecipoint, kValueScale));
  return true;
}

bool Pcl::pattern_id(const PclParameter& p) {
  st_.pattern = p.whole();
  return true;
}

// 0 fills black, 1 white (it erases), 2 the gray of the shading percent, 3 a cross-hatch,
// drawn as a mid gray. The user-defined patterns (4, 5) are not laid out.
bool Pcl::fill_rectangle(const PclParameter& p) {
  uint8_t shade = 0;
  switch (p.whole()) {
    case 0: shade = 100; break;
    case 1: shade = 0; break;
    case 2: shade = static_cast<uint8_t>(std::clamp<int64_t>(st_.pattern, 0, 100)); break;
    case 3: shade = 50; break;
    default: return false;
  }
  if (!p.integral()) return false;
  if (st_.rectangle_width > 0 && st_.rectangle_height > 0) {
    Rule rule;
    rule.x = saturated(kLogicalLeft + cur_.x);
    rule.top = saturated(st_.top_margin + cur_.y);
    rule.width = st_.rectangle_width;
    rule.height = st_.rectangle_height;
    rule.shade = shade;
    pages_.put(rule);
  }
  return true;
}

// A raster graphic is not drawn: it counts as one unknown code, at its start.
bool Pcl::start_raster(const PclParameter&) {
  if (st_.raster) return true;
  st_.raster = true;
  return false;
}

bool Pcl::end_raster(const PclParameter&) {
  st_.raster = false;
  return true;
}

bool Pcl::raster_setting(const PclParameter&) { return true; }

bool Pcl::raster_data(const PclParameter& p) { return start_raster(p); }

bool Pcl::symbol_set(const PclParameter& p) {
  // @ selects a default font and X a font by its number: neither is laid out.
  if (p.letter == '@' || p.letter == 'X' || p.value < 0 || !p.integral()) return false;
  font_of_sequence().set = symbol_set_named(p.whole(), p.letter);
  return true;
}

// Proportional fonts have character widths the emulator does not have.
bool Pcl::spacing(const PclParameter& p) { return p.value == 0; }

bool Pcl::pitch(const PclParameter& p) {
  if (p.value <= 0) return false;
  font_of_sequence().pitch = static_cast<int32_t>(std::clamp<int64_t>(p.value / 100, 10, 57600));
  font_changed(font_index_of_sequence());
  return true;
}

// A fixed font's height follows its pitch.
bool Pcl::height(const PclParameter& p) { return p.value > 0; }

// The style's posture: 1 italic, 2 alternate italic.
bool Pcl::style(const PclParameter& p) {
  if (p.value < 0 || !p.integral()) return false;
  const int64_t posture = p.whole() % 4;
  font_of_sequence().italic = posture == 1 || posture == 2;
  return true;
}

bool Pcl::stroke_weight(const PclParameter& p) {
  if (p.value < -7 * kValueScale || p.value > 7 * kValueScale || !p.integral()) return false;
  font_of_sequence().bold = p.value >= kValueScale;
  return true;
}

bool Pcl::typeface(const PclParameter& p) { return p.value >= 0; }

}  // namespace

void lay_out_pcl(std::string_view bytes, PageBuilder& pages) { Pcl(pages).run(bytes); }

}  // namespace de91::emulator
