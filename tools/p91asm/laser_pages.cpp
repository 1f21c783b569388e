// A format's drawn pages cell by cell, played as the line buffer of the drawn mode fills, and
// the image names of its data-only pages.
#include "laser_image.h"
#include "p91asm.h"

namespace de91::p91asm {

namespace {

constexpr uint8_t kEmphasizedOn = 233;    // code E
constexpr uint8_t kEmphasizedOff = 234;   // code F
constexpr uint8_t kDoubleStrikeOn = 235;  // code G, printed bold as E

class PagePlayer {
 public:
  PagePlayer(std::string_view bytes, int form) : in_(bytes), form_(form) {}

  FormatPages play() {
    while (at_ < in_.size()) {
      if (byte(at_) == kSlash && at_ + 1 < in_.size() && byte(at_ + 1) == kSlash) {
        section_ = static_cast<char>(byte(at_ + 2));
        at_ += 3;
        continue;
      }
      if (section_ != '1' && section_ != '2') {
        ++at_;  // a skipped section is read a byte at a time
        continue;
      }
      item(next());
    }
    return std::move(out_);
  }

 private:
  uint8_t byte(size_t i) const { return i < in_.size() ? static_cast<uint8_t>(in_[i]) : 0; }
  uint8_t next() { return at_ < in_.size() ? static_cast<uint8_t>(in_[at_++]) : 0; }
  std::string name() {
    std::string n;
    while (at_ < in_.size() && in_[at_] != static_cast<char>(kNameEnd)) n += in_[at_++];
    if (at_ < in_.size()) ++at_;
    return n;
  }
  bool drawing() const { return section_ == '1'; }

  DrawnPage& page() {
    if (!open_) {
      out_.drawn.push_back(DrawnPage{});
      open_ = true;
      row_ = 0;
    }
    return out_.drawn.back();
  }

  void place(uint8_t ch, bool value) {
    DrawnPage& p = page();
    if (pcol_ >= 0 && pcol_ < kDrawnColumns) {
      if (p.rows.size() <= static_cast<size_t>(row_)) p.rows.resize(static_cast<size_t>(row_) + 1);
      DrawnCell& c = p.rows[static_cast<size_t>(row_)][static_cast<size_t>(pcol_)];
      c = DrawnCell{value ? static_cast<uint8_t>(' ') : ch, value, bold_};
    }
    ++pcol_;
  }
  void place_value(int width) {
    for (int i = 0; i < width; ++i) place(' ', true);
  }

  void item(uint8_t b) {
    if (b < kFirstCommand) {
      if (!drawing()) return;
      if (is_word_code(b)) {
        for (const char* w = word_of(b); *w; ++w) place(static_cast<uint8_t>(*w), false);
      } else {
        place(b, false);
      }
      return;
    }
    switch (b) {
      case kCarriageReturn:
        pcol_ = 0;
        return;
      case kEndOfLine:
        if (drawing()) {
          page();
          ++row_;
        }
        pcol_ = 0;
        return;
      case kColumn:
        pcol_ = next() - 1;
        return;
      case kField:
      case kValue: {
        int f = next();
        if (drawing()) place_value(field_width(form_, f));
        return;
      }
      case kCheck:
        next();
        next();
        next();
        if (drawing()) place_value(1);
        return;
      case kSpecial: {
        std::string n = name();
        if (int to = switch_form(n)) {
          form_ = to;
        } else if (drawing()) {
          place_value(special_width(n));
        }
        return;
      }
      case kPageStart:
        page_start(next());
        return;
      case kPageEnd:
        if (drawing()) open_ = false;
        named_open_ = false;
        pcol_ = 0;
        return;
      case kRepeat: {
        uint8_t c = next();
        int n = next() + 1;
        if (drawing())
          for (int i = 0; i < n; ++i) place(c, false);
        return;
      }
      case kLaser: {
        std::string n = name();
        if (!drawing()) laser(n);
        return;
      }
      case kEmphasizedOn:
      case kDoubleStrikeOn:
        bold_ = true;
        return;
      case kEmphasizedOff:
      case kReset:
        bold_ = false;
        return;
      default:
        return;  // other codes and bytes sent as they are change nothing drawn
    }
  }

  void page_start(uint8_t p) {
    pcol_ = 0;
    if (drawing()) {
      open_ = false;
      page().page = p;
      return;
    }
    out_.named.push_back(NamedPage{p, {}});
    named_open_ = true;
    if (!pending_.empty()) {
      out_.named.back().image = pending_;
      pending_.clear();
    }
  }

  // The first image a data-only page names is its own; one named before any page start goes to
  // the next page.
  void laser(const std::string& n) {
    if (!named_open_) {
      if (pending_.empty()) pending_ = n;
      return;
    }
    if (out_.named.back().image.empty()) out_.named.back().image = n;
  }

  std::string_view in_;
  size_t at_ = 0;
  int form_;
  char section_ = 0;
  FormatPages out_;
  bool open_ = false;        // a drawn page is being filled
  bool named_open_ = false;  // a data-only page is open
  std::string pending_;
  int row_ = 0;
  int pcol_ = 0;
  bool bold_ = false;
};

}  // namespace

FormatPages read_format_pages(std::string_view bytes, int form) {
  return PagePlayer(bytes, form).play();
}

}  // namespace de91::p91asm
