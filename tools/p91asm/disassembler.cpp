// Format bytes back into the source language, read as the interpreter reads a played section.
// Whatever the assembler would not write the same way comes out as `bytes`.
#include <array>
#include <cctype>

#include "p91asm.h"
#include "platform/platform.h"

namespace de91::p91asm {

namespace {

constexpr const char* kIndent = "  ";

bool plain_word(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// A character operand: 'c', or its number when it has no character of its own.
std::string char_operand(uint8_t b) {
  if (b < ' ' || b == 127) return std::to_string(b);
  std::string s = "'";
  if (b == '\'' || b == '\\') s += '\\';
  platform::append_utf8(s, platform::cp437_to_unicode(b));
  return s + "'";
}

class Dumper {
 public:
  Dumper(std::string_view bytes, int form) : b_(bytes) { forms_.fill(form); }

  std::string run() {
    while (i_ < b_.size()) item();
    end_line();
    return out_;
  }

 private:
  uint8_t at(size_t k) const { return static_cast<uint8_t>(b_[k]); }
  bool marker_at(size_t k) const {
    return k + 1 < b_.size() && at(k) == kSlash && at(k + 1) == kSlash;
  }
  bool after_slash() const { return i_ > 0 && at(i_ - 1) == kSlash; }

  void stmt(const std::string& s) {
    if (!cur_.empty()) cur_ += ' ';
    cur_ += s;
  }
  void end_line() {
    if (cur_.empty()) return;
    out_ += kIndent + cur_ + "\n";
    cur_.clear();
  }
  // Bytes [i_, to) as numbers.
  void raw(size_t to) {
    std::string s = "bytes";
    for (; i_ < to; ++i_) s += " " + std::to_string(at(i_));
    stmt(s);
  }

  int form() const { return forms_[static_cast<uint8_t>(section_)]; }

  // Whether placing n more characters keeps the line within the buffer, as the assembler
  // demands; if so they are counted.
  bool fits(int n) {
    if (section_ == kGraphicSection) return true;
    if (used_ + n > kLineColumns) return false;
    used_ += n;
    return true;
  }

  void item() {
    uint8_t c = at(i_);
    if (marker_at(i_)) {
      bool ours = i_ + 2 < b_.size() && at(i_ + 2) >= '1' && at(i_ + 2) <= '4' && !after_slash();
      if (!ours) {
        raw(std::min(i_ + 3, b_.size()));
        return;
      }
      end_line();
      section_ = static_cast<char>(at(i_ + 2));
      used_ = 0;
      out_ += std::string("section ") + section_ + "\n";
      i_ += 3;
      return;
    }
    if (!section_) {
      size_t j = i_;
      while (j < b_.size() && !marker_at(j)) ++j;
      raw(j);
      return;
    }
    if (c >= kFirstCommand) {
      command(c);
    } else if (c < ' ') {
      if (!fits(1)) return raw(i_ + 1);
      stmt("chr " + std::to_string(c));
      ++i_;
    } else if (c == kSlash && after_slash()) {
      raw(i_ + 1);
    } else {
      text();
    }
  }

  void text() {
    size_t j = i_;
    while (j < b_.size() && at(j) >= ' ' && at(j) < kFirstCommand && !marker_at(j)) ++j;
    std::string_view run = b_.substr(i_, j - i_);
    std::string plain;
    for (char ch : run) {
      auto b = static_cast<uint8_t>(ch);
      plain += is_word_code(b) ? std::string(word_of(b)) : std::string(1, ch);
    }
    bool packs = pack_words(plain) == run;
    if (!fits(static_cast<int>(plain.size()))) return raw(j);
    i_ = j;
    if (packs && cur_.empty() && j < b_.size() && at(j) == kEndOfLine && plain.back() != ' ') {
      out_ += kIndent + std::string("|") + render_text(run, false, false) + "\n";
      ++i_;
      used_ = 0;
      return;
    }
    stmt((packs ? "\"" : "raw \"") + render_text(run, !packs, true) + "\"");
  }

  // The name after a special value or laser image command, or false when the assembler would
  // not write it back the same way.
  bool name(std::string& n, size_t& end) {
    end = b_.find(static_cast<char>(kNameEnd), i_ + 1);
    if (end == std::string_view::npos) return false;
    n = std::string(b_.substr(i_ + 1, end - i_ - 1));
    if (n.empty() || n.size() + 1 > static_cast<size_t>(kNameRoom)) return false;
    for (char ch : n) {
      if (static_cast<uint8_t>(ch) < ' ') return false;
    }
    return true;
  }
  static std::string quoted_name(const std::string& n) {
    std::string s = "\"";
    for (char ch : n) {
      if (ch == '"' || ch == '\\') s += '\\';
      platform::append_utf8(s, platform::cp437_to_unicode(static_cast<uint8_t>(ch)));
    }
    return s + "\"";
  }

  std::string field_operand(int f) const {
    std::string n = form() ? field_name(form(), f) : std::string();
    return n.empty() ? std::to_string(f) : n;
  }
  bool field_fits(int f) const { return !form() || f < form_field_count(form()); }

  void command(uint8_t c) {
    size_t left = b_.size() - i_ - 1;
    auto operand = [&](size_t k) { return at(i_ + k); };
    auto done = [&](const std::string& s, size_t length) {
      stmt(s);
      i_ += length;
    };
    // Operands with "//" among them are refused: a skipped section would read a marker there.
    size_t end_of_command = command_end(c);
    if (b_.substr(i_, end_of_command - i_).find("//") != std::string_view::npos)
      return raw(end_of_command);
    switch (c) {
      case kCarriageReturn:
        used_ = 0;
        return done("cr", 1);
      case kEndOfLine:
        used_ = 0;
        done("eol", 1);
        return end_line();
      case kPageEnd:
        used_ = 0;
        end_line();
        done("endpage", 1);
        return end_line();
      case kReset: return done("reset", 1);
      case kNop: return done("nop", 1);
      case kUnderlineOn: return done("underline on", 1);
      case kUnderlineOff: return done("underline off", 1);
      case kColumn:
        if (left < 1 || operand(1) < first_column(section_) || operand(1) > kLineColumns) break;
        if (section_ != kGraphicSection) used_ = operand(1) - 1;
        return done("col " + std::to_string(operand(1)), 2);
      case kField:
      case kValue:
        if (left < 1 || !field_fits(operand(1)) || !fits(field_width(form(), operand(1)))) break;
        return done((c == kField ? "field " : "value ") + field_operand(operand(1)), 2);
      case kCheck: {
        if (left < 3 || !field_fits(operand(1)) || !fits(1)) break;
        std::string s = "check " + field_operand(operand(1)) + " " + char_operand(operand(3));
        if (operand(2) != kCheckSpare) s += " " + char_operand(operand(2));
        return done(s, 4);
      }
      case kPageStart: {
        if (left < 1) break;
        uint8_t p = operand(1);
        if (p < ' ' || p == 127) break;
        end_line();
        used_ = 0;
        bool bare = p < 128 && std::isalnum(p);
        done("page " + (bare ? std::string(1, static_cast<char>(p)) : char_operand(p)), 2);
        return end_line();
      }
      case kRepeat:
        if (left < 2 || !fits(operand(2) + 1)) break;
        return done("repeat " + char_operand(operand(1)) + " " + std::to_string(operand(2) + 1), 3);
      case kSpecial:
      case kLaser: {
        std::string n;
        size_t end;
        if (!name(n, end)) break;
        if (c == kSpecial && !fits(special_width(n))) break;
        bool bare = c == kSpecial ? known_special(n) : plain_word(n);
        // A form switch and a laser image stand on lines of their own.
        int to = c == kSpecial ? switch_form(n) : 0;
        bool alone = c == kLaser || to;
        if (alone) end_line();
        stmt((c == kSpecial ? "special " : "laser ") + (bare ? n : quoted_name(n)));
        i_ = end + 1;
        if (to) forms_[static_cast<uint8_t>(section_)] = to;
        if (alone) end_line();
        return;
      }
      default:
        for (const CodeCommand& k : kCodeCommands) {
          if (k.byte == c) return done(std::string("code ") + k.letter, 1);
        }
        if (is_send_byte(c)) return done("send " + std::to_string(c), 1);
        break;
    }
    // An operand the assembler refuses, or the file ends inside the command.
    raw(command_end(c));
  }

  // Where the command at i_ with its operands ends (the end of the file at the latest).
  size_t command_end(uint8_t c) const {
    size_t length = 1 + static_cast<size_t>(operand_bytes(c));
    if (takes_name(c)) {
      size_t end = b_.find(static_cast<char>(kNameEnd), i_ + 1);
      length = end == std::string_view::npos ? b_.size() - i_ : end - i_ + 1;
    }
    return std::min(i_ + length, b_.size());
  }

  std::string_view b_;
  size_t i_ = 0;
  std::string out_, cur_;
  char section_ = 0;
  std::array<int, 256> forms_;
  int used_ = 0;  // columns of the line placed so far, counted as the assembler counts them
};

}  // namespace

std::string disassemble(std::string_view bytes, const std::string& form, const std::string& title) {
  std::string out = "# " + title + "\n";
  int type = form.empty() ? 0 : format_form(form);
  if (type) out += "form " + form + "\n";
  return out + Dumper(bytes, type).run();
}

}  // namespace de91::p91asm
