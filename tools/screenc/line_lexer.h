// Words, numbers and quoted texts of one source line.
#pragma once

#include <string>
#include <string_view>

namespace de91::screenc {

class LineLexer {
 public:
  explicit LineLexer(std::string_view text) : s_(text) {}

  bool at_end() {
    skip();
    return pos_ >= s_.size();
  }
  bool peek(char c) {
    skip();
    return pos_ < s_.size() && s_[pos_] == c;
  }
  bool punct(char c) {
    if (!peek(c)) return false;
    ++pos_;
    return true;
  }
  // A decimal number of at most 6 digits.
  bool number(int& value) {
    skip();
    size_t start = pos_;
    value = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9' && pos_ - start < 6)
      value = value * 10 + (s_[pos_++] - '0');
    return pos_ > start && (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9');
  }
  // "R,C" (blanks allowed around the comma).
  bool position(int& row, int& col) { return number(row) && punct(',') && number(col); }
  // The run of characters up to the next blank.
  std::string_view word() {
    skip();
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '\t') ++pos_;
    return s_.substr(start, pos_ - start);
  }
  // A text in double quotes; \" and \\ stand for " and \. False with the reason in `why`.
  bool quoted(std::string& out, std::string& why) {
    out.clear();
    if (!punct('"')) {
      why = "expected a text in double quotes";
      return false;
    }
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      if (c == '\\') {
        if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\\')) {
          why = "only \\\" and \\\\ may follow a backslash";
          return false;
        }
        c = s_[pos_++];
      }
      out += c;
    }
    why = "text without its closing quote";
    return false;
  }
  std::string_view rest() {
    skip();
    return s_.substr(pos_);
  }

 private:
  void skip() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace de91::screenc
