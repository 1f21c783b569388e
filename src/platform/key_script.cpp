// Key scripts: the keys of a test run written as text, with key names in angle brackets.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace de91::platform {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// "<key:NNN>" with NNN from 1 to 255, else -1.
int numbered_key(std::string_view token) {
  constexpr std::string_view prefix = "<key:";
  if (token.size() <= prefix.size() + 1) return -1;
  if (!same_ignoring_case(token.substr(0, prefix.size()), prefix)) return -1;
  std::string_view digits = token.substr(prefix.size(), token.size() - prefix.size() - 1);
  if (digits.size() > 3) return -1;
  int code = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return -1;
    code = code * 10 + (d - '0');
  }
  return code >= 1 && code <= 255 ? code : -1;
}

// The code of a bracketed name, read back through the names key::name gives; -1 when unknown.
int named_key(std::string_view token) {
  if (int code = numbered_key(token); code > 0) return code;
  for (int code = 1; code <= 255; ++code) {
    if (same_ignoring_case(key::name(code), token)) return code;
  }
  return -1;
}

// Length of the UTF-8 character whose lead byte is at text[i]: the lead byte and the
// continuation bytes after it, at most four in all.
size_t utf8_length(std::string_view text, size_t i) {
  size_t n = 1;
  while (n < 4 && i + n < text.size() && (static_cast<uint8_t>(text[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

bool parse_key_script(std::string_view text, std::vector<ScriptItem>& items, std::string& error) {
  for (size_t i = 0; i < text.size();) {
    const char ch = text[i];
    const auto byte = static_cast<uint8_t>(ch);
    if (ch == '\r' || ch == '\n') {
      ++i;
    } else if (ch == '<') {
      size_t end = text.find_first_of("<>\r\n", i + 1);
      if (end == std::string_view::npos || text[end] != '>') {
        error = std::string(text.substr(i, end == std::string_view::npos ? end : end - i));
        return false;
      }
      std::string_view token = text.substr(i, end + 1 - i);
      if (same_ignoring_case(token, "<dump>")) {
        items.push_back({ScriptItem::dump, 0});
      } else if (same_ignoring_case(token, "<dump-attr>")) {
        items.push_back({ScriptItem::dump_attr, 0});
      } else if (int code = named_key(token); code > 0) {
        items.push_back({ScriptItem::key, code});
      } else {
        error = std::string(token);
        return false;
      }
      i = end + 1;
    } else if (byte == 0) {
      error = "<key:0>";
      return false;
    } else if (byte < 0x80) {
      items.push_back({ScriptItem::key, byte});
      ++i;
    } else {
      size_t n = utf8_length(text, i);
      std::string_view character = text.substr(i, n);
      std::string cp = utf8_to_cp437(character);
      if (cp.size() != 1 || cp[0] == '?') {
        error = std::string(character);
        return false;
      }
      items.push_back({ScriptItem::key, static_cast<uint8_t>(cp[0])});
      i += n;
    }
  }
  return true;
}

}  // namespace de91::platform
