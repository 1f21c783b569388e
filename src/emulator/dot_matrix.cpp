// Epson ESC/P and the IBM Proprinter set: a print head moving along a line of continuous paper,
// the paper moving up a line at a time.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "emulator/emulator.h"
#include "emulator/page_builder.h"
#include "platform/platform.h"

namespace de91::emulator {

namespace {

constexpr int32_t kLineLeft = kUnitsPerInch / 4;    // column 1's left edge on the sheet
constexpr int32_t kLineWidth = 8 * kUnitsPerInch;   // the printable line: 80 columns at pica
constexpr int32_t kLineHeight = kUnitsPerInch / 6;  // the font's height, whatever the spacing
constexpr int32_t kTabColumns = 8;                   // the power-on tab stops

// What sets each dot-matrix printer apart. ORDER: Printer (its first four).
struct Model {
  bool epson;          // ESC/P; the IBM Proprinter set otherwise
  // Character widths; 0 where the printer has no such pitch.
  int32_t pica, elite, fifteen, condensed, condensed_elite;
  int32_t fine_step;   // ESC 3 n and ESC J n move n of these
  int32_t a_step;      // ESC A n sets n of these
  int a_most;          // the largest n of ESC A
};
constexpr Model kModels[] = {
    // Epson 9-pin: condensed 17.16 cpi; n/216 and n/72 inch.
    {true, 1080, 900, 0, 629, 0, 50, 150, 85},
    // Epson 24-pin: condensed 17.14 cpi, 15 cpi, elite condensed 20 cpi; n/180 and n/60 inch.
    {true, 1080, 900, 720, 630, 540, 60, 180, 127},
    // IBM Proprinter II: condensed 17.1 cpi; n/216 inch, ESC A n/72 kept for ESC 2.
    {false, 1080, 900, 0, 632, 0, 50, 150, 85},
    // IBM Proprinter X24E / XL24E: as the II, with elite condensed at 20 cpi.
    {false, 1080, 900, 0, 632, 540, 50, 150, 85},
};

// Bit-image densities of ESC * m (Epson): the width of a column, the bytes of one.
struct BitImageMode {
  uint8_t m;
  int32_t column;
  uint8_t bytes;
  bool only24;  // a 24-pin mode
};
constexpr BitImageMode kBitImageModes[] = {
    {0, 180, 1, false}, {1, 90, 1, false},  {2, 90, 1, false},  {3, 45, 1, false},
    {4, 135, 1, false}, {5, 150, 1, false}, {6, 120, 1, false}, {32, 180, 3, true},
    {33, 90, 3, true},  {38, 120, 3, true}, {39, 60, 3, true},  {40, 30, 3, true},
};

// What a byte prints on a character table, looked up once for every byte.
struct TableByte {
  char32_t glyph = U' ';
  uint8_t style = 0;     // kItalic for the upper half of the italic table
  bool foreign = false;  // not code page 437's character of the byte
  bool control = false;  // a control code (on the italic table 128-159 and 255 too)
};
using CharacterTable = std::array<TableByte, 256>;

CharacterTable make_character_table(bool italic) {
  CharacterTable table;
  for (int byte = 0; byte < 256; ++byte) {
    TableByte& t = table[static_cast<size_t>(byte)];
    const int low = italic && ((byte >= 0x80 && byte < 0xA0) || byte == 0xFF) ? byte & 0x7F : byte;
    if (low < 0x20 || low == 0x7F) {
      t.control = true;
    } else if (byte < 0x80) {
      t.glyph = static_cast<char32_t>(byte);
    } else if (italic) {
      t.glyph = static_cast<char32_t>(byte - 0x80);
      t.foreign = true;
      t.style = kItalic;
    } else {
      t.glyph = platform::cp437_to_unicode(static_cast<uint8_t>(byte));
    }
  }
  return table;
}

// What a handler took of the bytes after ESC and its code letter.
struct Taken {
  size_t operands = 0;
  bool known = true;  // false: the code is counted as unknown (its bytes are still taken)
};
constexpr Taken kShort = {SIZE_MAX, false};  // the bytes end inside the code

// An on/off operand: 0 or 1, as a byte or as a digit.
std::optional<bool> switch_operand(uint8_t n) {
  if (n == 0 || n == '0') return false;
  if (n == 1 || n == '1') return true;
  return std::nullopt;
}

class DotMatrix {
 public:
  DotMatrix(Printer printer, PageBuilder& pages)
      : printer_(printer), model_(kModels[static_cast<int>(printer)]), pages_(pages) {}

  void run(std::string_view bytes);

  // Control codes.
  void CR();
  void LF();
  void FF();
  void BS();
  void HT();
  void SI() { st_.condensed = true; }
  void DC2();
  void SO() { st_.line_double_width = true; }
  void DC4() { st_.line_double_width = false; }

  // Escape codes: each takes the bytes after ESC and its letter.
  Taken esc_at(std::string_view);
  Taken esc_P(std::string_view);
  Taken esc_M(std::string_view);
  Taken esc_g(std::string_view);
  Taken esc_colon(std::string_view);
  Taken esc_SI(std::string_view);
  Taken esc_SO(std::string_view);
  Taken esc_minus(std::string_view rest);
  Taken esc_E(std::string_view);
  Taken esc_F(std::string_view);
  Taken esc_G(std::string_view);
  Taken esc_H(std::string_view);
  Taken esc_W(std::string_view rest);
  Taken esc_4(std::string_view);
  Taken esc_5(std::string_view);
  Taken esc_percent(std::string_view rest);
  Taken esc_t(std::string_view rest);
  Taken esc_0(std::string_view);
  Taken esc_1(std::string_view);
  Taken esc_2(std::string_view);
  Taken esc_3(std::string_view rest);
  Taken esc_A(std::string_view rest);
  Taken esc_J(std::string_view rest);
  Taken esc_C(std::string_view rest);
  Taken esc_N(std::string_view rest);
  Taken esc_O(std::string_view);
  Taken esc_x(std::string_view rest);
  Taken esc_l(std::string_view rest);
  Taken esc_Q(std::string_view rest);
  Taken esc_dollar(std::string_view rest);
  Taken esc_bang(std::string_view rest);
  Taken esc_star(std::string_view rest);
  Taken esc_K(std::string_view rest) { return bit_image(180, rest); }
  Taken esc_L(std::string_view rest) { return bit_image(90, rest); }
  Taken esc_Y(std::string_view rest) { return bit_image(90, rest); }
  Taken esc_Z(std::string_view rest) { return bit_image(45, rest); }
  Taken ibm_esc_X(std::string_view rest);
  Taken ibm_esc_5(std::string_view rest);

 private:
  // The settings ESC @ puts back.
  struct Settings {
    bool condensed = false, elite = false, fifteen = false;
    bool double_width = false, line_double_width = false;
    bool emphasized = false, double_strike = false, italic = false, underline = false;
    bool graphics_table = false;  // Epson ESC t 1: code page 437 above 127 instead of italics
    int32_t spacing = kUnitsPerInch / 6;
    int32_t stored_spacing = kUnitsPerInch / 6;  // IBM: ESC A's, for ESC 2
    int32_t left_margin = 0, right_margin = kLineWidth;
    int32_t page_length = kSheetHeight;
    int32_t skip = 0;  // skip over perforation: the lines left blank above the page's end
    bool auto_line_feed = false;  // IBM ESC 5 1: CR moves the paper up too
  };

  size_t escape(std::string_view bytes, size_t at);
  // The 8-dot bit images, `column` wide a column: n1 n2 and n1 + 256 n2 columns of one byte.
  Taken bit_image(int32_t column, std::string_view rest);
  void control(uint8_t c, std::string_view bytes, size_t at);
  // Prints the bytes from bytes[at] on up to the first one that does not print; where it is.
  size_t print(std::string_view bytes, size_t at);
  const CharacterTable& character_table();
  void feed(int64_t amount);
  void set_page_length(int64_t length);
  int32_t pitch_width() const;
  int32_t advance() const;
  bool italic_table() const { return model_.epson && !st_.graphics_table; }

  Printer printer_;
  const Model& model_;
  PageBuilder& pages_;
  Settings st_;
  int64_t x_ = 0;  // from the line's left end
  int64_t y_ = 0;  // the top of the line, from the top of the sheet
  std::optional<CharacterTable> tables_[2];  // the graphics table (code page 437), the italic one
};

// Which printers an escape code is for: bits 1 << Printer.
constexpr uint8_t kEpson = 1 << 0 | 1 << 1, kEpson24 = 1 << 1, kIbm = 1 << 2 | 1 << 3,
                  kIbm24 = 1 << 3, kAll = kEpson | kIbm;

struct EscCode {
  uint8_t code;
  uint8_t printers;
  Taken (DotMatrix::*run)(std::string_view rest);
};
constexpr EscCode kEscCodes[] = {
    {'@', kEpson, &DotMatrix::esc_at},     {'P', kEpson, &DotMatrix::esc_P},
    {'M', kEpson, &DotMatrix::esc_M},      {'g', kEpson24, &DotMatrix::esc_g},
    {':', kIbm, &DotMatrix::esc_colon},    {0x0F, kAll, &DotMatrix::esc_SI},
    {0x0E, kAll, &DotMatrix::esc_SO},      {'-', kAll, &DotMatrix::esc_minus},
    {'E', kAll, &DotMatrix::esc_E},        {'F', kAll, &DotMatrix::esc_F},
    {'G', kAll, &DotMatrix::esc_G},        {'H', kAll, &DotMatrix::esc_H},
    {'W', kAll, &DotMatrix::esc_W},        {'4', kEpson, &DotMatrix::esc_4},
    {'5', kEpson, &DotMatrix::esc_5},      {'5', kIbm, &DotMatrix::ibm_esc_5},
    {'%', kIbm24, &DotMatrix::esc_percent}, {'t', kEpson, &DotMatrix::esc_t},
    {'0', kAll, &DotMatrix::esc_0},        {'1', kAll, &DotMatrix::esc_1},
    {'2', kAll, &DotMatrix::esc_2},        {'3', kAll, &DotMatrix::esc_3},
    {'A', kAll, &DotMatrix::esc_A},        {'J', kAll, &DotMatrix::esc_J},
    {'C', kAll, &DotMatrix::esc_C},        {'N', kAll, &DotMatrix::esc_N},
    {'O', kAll, &DotMatrix::esc_O},        {'x', kEpson, &DotMatrix::esc_x},
    {'l', kEpson, &DotMatrix::esc_l},      {'Q', kEpson, &DotMatrix::esc_Q},
    {'$', kEpson, &DotMatrix::esc_dollar}, {'!', kEpson, &DotMatrix::esc_bang},
    {'*', kEpson, &DotMatrix::esc_star},   {'K', kAll, &DotMatrix::esc_K},
    {'L', kAll, &DotMatrix::esc_L},        {'Y', kAll, &DotMatrix::esc_Y},
    {'Z', kAll, &DotMatrix::esc_Z},        {'X', kIbm, &DotMatrix::ibm_esc_X},
};

constexpr uint8_t kEsc = 0x1B;

void DotMatrix::run(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    uint8_t b = static_cast<uint8_t>(bytes[at]);
    // On the italic table, 128-159 and 255 are the control codes of their low seven bits.
    if (italic_table() && ((b >= 0x80 && b < 0xA0) || b == 0xFF)) b &= 0x7F;
    if (b == kEsc) {
      at = escape(bytes, at);
    } else if (b < 0x20 || b == 0x7F) {
      control(b, bytes, at);
      ++at;
    } else {
      at = print(bytes, at);
    }
  }
}

size_t DotMatrix::escape(std::string_view bytes, size_t at) {
  if (at + 1 >= bytes.size()) {
    pages_.unknown(bytes.substr(at), at);
    return bytes.size();
  }
  const uint8_t code = static_cast<uint8_t>(bytes[at + 1]);
  const uint8_t mine = static_cast<uint8_t>(1u << static_cast<int>(printer_));
  for (const EscCode& e : kEscCodes) {
    if (e.code != code || !(e.printers & mine)) continue;
    const Taken t = (this->*e.run)(bytes.substr(at + 2));
    if (t.operands == kShort.operands) {
      pages_.unknown(bytes.substr(at), at);
      return bytes.size();
    }
    if (!t.known) pages_.unknown(bytes.substr(at, 2 + t.operands), at);
    return at + 2 + t.operands;
  }
  pages_.unknown(bytes.substr(at, 2), at);
  return at + 2;
}

void DotMatrix::control(uint8_t c, std::string_view bytes, size_t at) {
  switch (c) {
    case 0x0D: return CR();
    case 0x0A: return LF();
    case 0x0C: return FF();
    case 0x08: return BS();
    case 0x09: return HT();
    case 0x0F: return SI();
    case 0x12: return DC2();
    case 0x0E: return SO();
    case 0x14: return DC4();
    default: pages_.unknown(bytes.substr(at, 1), at);
  }
}

int32_t DotMatrix::pitch_width() const {
  if (st_.fifteen && model_.fifteen) return model_.fifteen;
  if (st_.elite) return st_.condensed && model_.condensed_elite ? model_.condensed_elite
                                                                : model_.elite;
  return st_.condensed ? model_.condensed : model_.pica;
}

int32_t DotMatrix::advance() const {
  return pitch_width() * (st_.double_width || st_.line_double_width ? 2 : 1);
}

const CharacterTable& DotMatrix::character_table() {
  std::optional<CharacterTable>& table = tables_[italic_table() ? 1 : 0];
  if (!table) table = make_character_table(italic_table());
  return *table;
}

// The pitch, the style and the line stay the same along the bytes: no control code or escape
// sequence comes between them.
size_t DotMatrix::print(std::string_view bytes, size_t at) {
  const CharacterTable& table = character_table();
  const int32_t width = advance();
  Cell like;
  if (st_.emphasized || st_.double_strike) like.style |= kBold;
  if (st_.italic) like.style |= kItalic;
  if (st_.underline) like.style |= kUnderline;
  if (st_.double_width || st_.line_double_width) like.style |= kDoubleWidth;
  like.width = width;
  like.height = kLineHeight;
  like.top = saturated(y_);
  LineOfCells line(pages_, like);
  int64_t x = x_;
  const char* const start = bytes.data();
  const char* const end = start + bytes.size();
  const char* b = start + at;
  auto printing = [&](const char* c) {
    return c != end && !table[static_cast<uint8_t>(*c)].control;
  };
  while (printing(b)) {
    // The cells that can neither pass the right margin nor leave the printable area go without
    // those checks.
    const size_t room = line.room(kLineLeft + x, width, kLineLeft + st_.right_margin);
    if (room > 0) {
      const char* const stop = printing_run_end(b, end, room, table);
      Cell* cell = line.put(static_cast<size_t>(stop - b));
      for (; b != stop; ++b, ++cell) {
        const uint8_t byte = static_cast<uint8_t>(*b);
        const TableByte& t = table[byte];
        cell->x = static_cast<int32_t>(kLineLeft + x);
        cell->glyph = t.glyph;
        cell->byte = byte;
        cell->style |= t.style;
        cell->foreign = t.foreign;
        x += width;
      }
      continue;
    }
    const uint8_t byte = static_cast<uint8_t>(*b);
    const TableByte& t = table[byte];
    Cell cell = like;
    cell.x = saturated(kLineLeft + x);
    cell.glyph = t.glyph;
    cell.byte = byte;
    cell.style |= t.style;
    cell.foreign = t.foreign;
    pages_.put(cell, x + width > st_.right_margin);
    x = saturated(x + width);
    ++b;
  }
  x_ = x;
  return static_cast<size_t>(b - start);
}

void DotMatrix::feed(int64_t amount) {
  y_ = saturated(y_ + amount);
  if (st_.skip > 0 && y_ >= st_.page_length - st_.skip) {
    if (pages_.marked()) pages_.count(Overflow::perforation);
    pages_.eject();
    y_ = 0;
  }
}

void DotMatrix::set_page_length(int64_t length) {
  st_.page_length = saturated(length);
  st_.skip = 0;
  pages_.set_bottom(std::min(st_.page_length, kSheetHeight));
}

void DotMatrix::CR() {
  x_ = st_.left_margin;
  if (st_.auto_line_feed) LF();
}

void DotMatrix::LF() {
  feed(st_.spacing);
  x_ = st_.left_margin;
  st_.line_double_width = false;
}

void DotMatrix::FF() {
  pages_.eject();
  y_ = 0;
  x_ = st_.left_margin;
  st_.line_double_width = false;
}

void DotMatrix::BS() { x_ = std::max<int64_t>(st_.left_margin, x_ - advance()); }

void DotMatrix::HT() {
  const int64_t tab = int64_t{kTabColumns} * pitch_width();
  const int64_t next = st_.left_margin + ((x_ - st_.left_margin) / tab + 1) * tab;
  if (next <= st_.right_margin) x_ = next;
}

void DotMatrix::DC2() {
  st_.condensed = false;
  if (!model_.epson) st_.elite = false;
}

Taken DotMatrix::esc_at(std::string_view) {
  st_ = Settings{};
  set_page_length(st_.page_length);
  return {};
}

Taken DotMatrix::esc_P(std::string_view) {
  st_.elite = st_.fifteen = false;
  return {};
}

Taken DotMatrix::esc_M(std::string_view) {
  st_.elite = true;
  st_.fifteen = false;
  return {};
}

Taken DotMatrix::esc_g(std::string_view) {
  st_.fifteen = true;
  st_.elite = false;
  return {};
}

Taken DotMatrix::esc_colon(std::string_view) {
  st_.elite = true;
  return {};
}

Taken DotMatrix::esc_SI(std::string_view) {
  SI();
  return {};
}

Taken DotMatrix::esc_SO(std::string_view) {
  SO();
  return {};
}

Taken DotMatrix::esc_minus(std::string_view rest) {
  if (rest.empty()) return kShort;
  const auto on = switch_operand(static_cast<uint8_t>(rest[0]));
  if (!on) return {1, false};
  st_.underline = *on;
  return {1, true};
}

Taken DotMatrix::esc_E(std::string_view) {
  st_.emphasized = true;
  return {};
}

Taken DotMatrix::esc_F(std::string_view) {
  st_.emphasized = false;
  return {};
}

Taken DotMatrix::esc_G(std::string_view) {
  st_.double_strike = true;
  return {};
}

Taken DotMatrix::esc_H(std::string_view) {
  st_.double_strike = false;
  return {};
}

Taken DotMatrix::esc_W(std::string_view rest) {
  if (rest.empty()) return kShort;
  const auto on = switch_operand(static_cast<uint8_t>(rest[0]));
  if (!on) return {1, false};
  st_.double_width = *on;
  if (!*on) st_.line_double_width = false;
  return {1, true};
}

Taken DotMatrix::esc_4(std::string_view) {
  st_.italic = true;
  return {};
}

Taken DotMatrix::esc_5(std::string_view) {
  st_.italic = false;
  return {};
}

Taken DotMatrix::esc_percent(std::string_view rest) {
  if (rest.empty()) return kShort;
  if (rest[0] != 'G' && rest[0] != 'H') return {1, false};
  st_.italic = rest[0] == 'G';
  return {1, true};
}

Taken DotMatrix::esc_t(std::string_view rest) {
  if (rest.empty()) return kShort;
  const auto graphics = switch_operand(static_cast<uint8_t>(rest[0]));
  if (!graphics) return {1, false};
  st_.graphics_table = *graphics;
  return {1, true};
}

Taken DotMatrix::esc_0(std::string_view) {
  st_.spacing = kUnitsPerInch / 8;
  return {};
}

Taken DotMatrix::esc_1(std::string_view) {
  st_.spacing = kUnitsPerInch * 7 / 72;
  return {};
}

Taken DotMatrix::esc_2(std::string_view) {
  st_.spacing = model_.epson ? kUnitsPerInch / 6 : st_.stored_spacing;
  return {};
}

Taken DotMatrix::esc_3(std::string_view rest) {
  if (rest.empty()) return kShort;
  st_.spacing = static_cast<uint8_t>(rest[0]) * model_.fine_step;
  return {1, true};
}

Taken DotMatrix::esc_A(std::string_view rest) {
  if (rest.empty()) return kShort;
  const int n = static_cast<uint8_t>(rest[0]);
  if (n > model_.a_most) return {1, false};
  (model_.epson ? st_.spacing : st_.stored_spacing) = n * model_.a_step;
  return {1, true};
}

Taken DotMatrix::esc_J(std::string_view rest) {
  if (rest.empty()) return kShort;
  feed(static_cast<uint8_t>(rest[0]) * model_.fine_step);
  return {1, true};
}

Taken DotMatrix::esc_C(std::string_view rest) {
  if (rest.empty()) return kShort;
  const int n = static_cast<uint8_t>(rest[0]);
  if (n != 0) {
    set_page_length(int64_t{n} * st_.spacing);
    return {1, true};
  }
  if (rest.size() < 2) return kShort;
  const int inches = static_cast<uint8_t>(rest[1]);
  if (inches < 1 || inches > 22) return {2, false};
  set_page_length(int64_t{inches} * kUnitsPerInch);
  return {2, true};
}

Taken DotMatrix::esc_N(std::string_view rest) {
  if (rest.empty()) return kShort;
  const int64_t skip = int64_t{static_cast<uint8_t>(rest[0])} * st_.spacing;
  if (rest[0] == 0 || skip >= st_.page_length) return {1, false};
  st_.skip = static_cast<int32_t>(skip);
  return {1, true};
}

Taken DotMatrix::esc_O(std::string_view) {
  st_.skip = 0;
  return {};
}

Taken DotMatrix::esc_x(std::string_view rest) {
  if (rest.empty()) return kShort;
  return {1, switch_operand(static_cast<uint8_t>(rest[0])).has_value()};
}

Taken DotMatrix::esc_l(std::string_view rest) {
  if (rest.empty()) return kShort;
  const int64_t left = int64_t{static_cast<uint8_t>(rest[0])} * pitch_width();
  if (left >= st_.right_margin) return {1, false};
  st_.left_margin = static_cast<int32_t>(left);
  return {1, true};
}

Taken DotMatrix::esc_Q(std::string_view rest) {
  if (rest.empty()) return kShort;
  const int64_t right = int64_t{static_cast<uint8_t>(rest[0])} * pitch_width();
  if (right <= st_.left_margin || right > kLineWidth) return {1, false};
  st_.right_margin = static_cast<int32_t>(right);
  return {1, true};
}

Taken DotMatrix::esc_dollar(std::string_view rest) {
  if (rest.size() < 2) return kShort;
  const int64_t sixtieths =
      static_cast<uint8_t>(rest[0]) + 256 * int64_t{static_cast<uint8_t>(rest[1])};
  const int64_t x = st_.left_margin + sixtieths * (kUnitsPerInch / 60);
  if (x > st_.right_margin) return {2, false};
  x_ = x;
  return {2, true};
}

Taken DotMatrix::esc_bang(std::string_view rest) {
  if (rest.empty()) return kShort;
  const int n = static_cast<uint8_t>(rest[0]);
  st_.elite = n & 1;
  st_.fifteen = false;
  st_.condensed = n & 4;
  st_.emphasized = n & 8;
  st_.double_strike = n & 16;
  st_.double_width = n & 32;
  st_.italic = n & 64;
  st_.underline = n & 128;
  // Proportional spacing (2) takes character widths the emulator does not have.
  return {1, (n & 2) == 0};
}

Taken DotMatrix::esc_star(std::string_view rest) {
  if (rest.empty()) return kShort;
  const uint8_t m = static_cast<uint8_t>(rest[0]);
  for (const BitImageMode& mode : kBitImageModes) {
    if (mode.m != m || (mode.only24 && printer_ != Printer::epson24)) continue;
    if (rest.size() < 3) return kShort;
    const size_t columns = static_cast<uint8_t>(rest[1]) + 256u * static_cast<uint8_t>(rest[2]);
    const size_t data = columns * mode.bytes;
    if (rest.size() < 3 + data) return kShort;
    x_ = saturated(x_ + static_cast<int64_t>(columns) * mode.column);
    return {3 + data, false};  // the image is not drawn
  }
  return {0, false};
}

Taken DotMatrix::bit_image(int32_t column, std::string_view rest) {
  if (rest.size() < 2) return kShort;
  const size_t columns = static_cast<uint8_t>(rest[0]) + 256u * static_cast<uint8_t>(rest[1]);
  if (rest.size() < 2 + columns) return kShort;
  x_ = saturated(x_ + static_cast<int64_t>(columns) * column);
  return {2 + columns, false};  // the image is not drawn
}

Taken DotMatrix::ibm_esc_X(std::string_view rest) {
  if (rest.size() < 2) return kShort;
  const int first = static_cast<uint8_t>(rest[0]), last = static_cast<uint8_t>(rest[1]);
  const int64_t left = first == 0 ? st_.left_margin : int64_t{first - 1} * pitch_width();
  const int64_t right = last == 0 ? st_.right_margin : int64_t{last} * pitch_width();
  if (left >= right || right > kLineWidth) return {2, false};
  st_.left_margin = static_cast<int32_t>(left);
  st_.right_margin = static_cast<int32_t>(right);
  return {2, true};
}

Taken DotMatrix::ibm_esc_5(std::string_view rest) {
  if (rest.empty()) return kShort;
  const auto on = switch_operand(static_cast<uint8_t>(rest[0]));
  if (!on) return {1, false};
  st_.auto_line_feed = *on;
  return {1, true};
}

}  // namespace

void lay_out_dot_matrix(std::string_view bytes, Printer printer, PageBuilder& pages) {
  DotMatrix(printer, pages).run(bytes);
}

}  // namespace de91::emulator
