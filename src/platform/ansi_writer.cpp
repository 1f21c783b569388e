#include <cstring>

#include "platform/console_backend.h"

namespace de91::platform::detail {

namespace {

// DOS colour numbers run blue, green, red; ANSI ones red, green, blue.
constexpr int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Foreground and background both black: the cell shows nothing.
bool invisible(uint8_t attr) { return (attr & 0x77) == 0; }

}  // namespace

std::string AnsiWriter::sgr(uint8_t attr) const {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  bool blink = attr & 0x80;
  std::string s = "\x1b[0";
  switch (colors_) {
    case Colors::sixteen:
      s += ";" + std::to_string(fg < 8 ? 30 + kDosToAnsi[fg] : 90 + kDosToAnsi[fg - 8]);
      s += ";" + std::to_string(40 + kDosToAnsi[bg]);
      break;
    case Colors::eight:
      if (fg >= 8) s += ";1";
      s += ";" + std::to_string(30 + kDosToAnsi[fg & 7]);
      s += ";" + std::to_string(40 + kDosToAnsi[bg]);
      break;
    case Colors::none:
      // As a monochrome adapter shows them: a light background is reverse video, foreground 1 on
      // black is underlined, the intensity bit is bold.
      if (bg != 0 && ((fg & 7) == 0 || bg > (fg & 7))) s += ";7";
      else if ((fg & 7) == 1 && bg == 0) s += ";4";
      if (fg & 8) s += ";1";
      break;
  }
  if (blink) s += ";5";
  s += "m";
  return s;
}

std::string AnsiWriter::render(const uint8_t* cells, int cursor_row, int cursor_col,
                               bool cursor_visible) {
  std::string out;
  bool full = !valid_;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    attr_ = -1;
    row_ = col_ = -1;
    valid_ = true;
  }
  bool hid = false;
  constexpr size_t kRowBytes = kCols * 2;
  for (int r = 0; r < kRows; ++r) {
    // Most rows are as they were sent; a row compared whole is skipped at once.
    size_t row_at = static_cast<size_t>(r) * kRowBytes;
    if (!full && std::memcmp(cells + row_at, sent_ + row_at, kRowBytes) == 0) continue;
    for (int c = 0; c < kCols; ++c) {
      int i = (r * kCols + c) * 2;
      uint8_t ch = cells[i], at = cells[i + 1];
      if (!full && sent_[i] == ch && sent_[i + 1] == at) continue;
      if (!hid && shown_visible_ != 0) {
        out += "\x1b[?25l";
        shown_visible_ = 0;
        hid = true;
      }
      if (row_ != r) {
        out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
      } else if (col_ != c) {
        out += "\x1b[" + std::to_string(c + 1) + "G";
      }
      row_ = r;
      if (attr_ != at) {
        out += sgr(at);
        attr_ = at;
      }
      char32_t u = (ch == 0 || (colors_ == Colors::none && invisible(at))) ? U' ' : cp437_to_unicode(ch);
      append_utf8(out, u);
      // Without auto-wrap the cursor stays on the last column.
      col_ = c + 1 < kCols ? c + 1 : -1;
      sent_[i] = ch;
      sent_[i + 1] = at;
    }
  }
  if (cursor_visible) {
    if (cursor_row != shown_row_ || cursor_col != shown_col_ || row_ != cursor_row ||
        col_ != cursor_col) {
      out += "\x1b[" + std::to_string(cursor_row + 1) + ";" + std::to_string(cursor_col + 1) + "H";
      row_ = cursor_row;
      col_ = cursor_col;
    }
    if (shown_visible_ != 1) out += "\x1b[?25h";
    shown_visible_ = 1;
  } else if (shown_visible_ != 0) {
    out += "\x1b[?25l";
    shown_visible_ = 0;
  }
  shown_row_ = cursor_row;
  shown_col_ = cursor_col;
  return out;
}

std::string small_terminal_notice(int rows, int cols) {
  return "\x1b[0m\x1b[H\x1b[2J\x1b[?25l" "DE91 needs a terminal of at least 80 columns and 25 lines;\r\n"
         "this one has " + std::to_string(cols) + " columns and " + std::to_string(rows) +
         " lines.\r\nMake the window larger and the screen comes back.";
}

}  // namespace de91::platform::detail
