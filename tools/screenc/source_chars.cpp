/*
 * Converts source text to screen bytes in three steps: UTF-8 to code points, each code point to
 * its CP437 byte, then a check that a record can hold that byte. screen_char builds on plain_char,
 * and screen_text runs it over a whole text, stopping at the first refusal with the reason left in
 * `why`.
 */
#include <cstdio>

#include "platform/platform.h"
#include "screen/screen_format.h"
#include "screenc.h"

namespace de91::screenc {

namespace {

std::string code_point(char32_t u) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
  return buf;
}

}  // namespace

bool decode_utf8(std::string_view text, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t lead = byte(i++);
    if (lead < 0x80) {
      out += lead;
      continue;
    }
    size_t more;
    char32_t u, least;
    // C0 and C1 could only begin overlong forms, and F5 upward only values above U+10FFFF, so none
    // of them counts as a lead byte. Stray continuation bytes end in the final else as well.
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1, u = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2, u = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3, u = lead & 0x07u, least = 0x10000;
    } else {
      return false;
    }
    for (; more > 0; --more, ++i) {
      if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return false;
      u = (u << 6) | (byte(i) & 0x3Fu);
    }
    // The lead byte does not rule out every overlong form: E0 80 80 decodes to 0, below the 0x800
    // a three-byte sequence must reach.
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
    out += u;
  }
  return true;
}

int plain_char(char32_t u, std::string& why) {
  if (u == '\t') {
    why = "tab character (columns are counted in blanks)";
    return -1;
  }
  if (u < 0x20 || u == 0x7F) {
    why = "control character " + code_point(u) + " (write the character it shows instead)";
    return -1;
  }
  int b = platform::unicode_to_cp437(u);
  if (b < 0) {
    why = "character " + code_point(u) + " has no CP437 code";
    return -1;
  }
  return b;
}

int screen_char(char32_t u, std::string& why) {
  int b = plain_char(u, why);
  if (b < 0) return -1;
  if (b == 0 || b == scrfmt::kItemEnd) {
    why = "character " + code_point(u) + " is byte " + std::to_string(b) +
          ", which a screen text cannot hold";
    return -1;
  }
  if (scrfmt::is_dictionary_code(static_cast<uint8_t>(b))) {
    why = "character " + code_point(u) + " is byte " + std::to_string(b) +
          ", which reads as the dictionary word \"" + scrfmt::kDictionary[b - scrfmt::kDictFirst] +
          "\"";
    return -1;
  }
  return b;
}

bool screen_text(std::u32string_view text, std::string& cp437, std::string& why) {
  // After a refusal cp437 still holds the characters converted before it, so callers must go by
  // the result.
  cp437.clear();
  for (char32_t u : text) {
    int b = screen_char(u, why);
    if (b < 0) return false;
    cp437 += static_cast<char>(b);
  }
  return true;
}

}  // namespace de91::screenc
