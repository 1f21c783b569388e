// Text of a format: source characters to format bytes with the screen files' word dictionary,
// and back.
#include <cstdio>
#include <cstring>

#include "p91asm.h"
#include "platform/platform.h"
#include "screen/screen_format.h"

namespace de91::p91asm {

namespace {

// One UTF-8 character at text[i], advancing i; -1 on a malformed sequence.
long next_char(std::string_view text, size_t& i) {
  // Read as unsigned, because a plain char may be signed and bytes from 0x80 up would then fail
  // the range tests below. The caller must pass i inside the text.
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t lead = byte(i++);
  if (lead < 0x80) return lead;
  size_t more;
  long u, least;
  // Leads 0xC0 and 0xC1 are left out since they could only spell characters below 0x80, which have
  // a one-byte form.
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, u = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, u = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, u = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  for (; more > 0; --more, ++i) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return -1;
    u = (u << 6) | (byte(i) & 0x3F);
  }
  // Refuses overlong spellings, values past the end of Unicode and surrogates. The bytes E0 80 AF,
  // for instance, add up to 0x2F, below the least value 0x800 for three bytes.
  if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return -1;
  return u;
}

bool escapable(char c) { return c == '\\' || c == '"' || c == '\'' || c == '{'; }

// Compares byte for byte, case included, and skips codes without a word. Callers read 0 as "not
// found".
int dictionary_code(std::string_view word) {
  for (int code = scrfmt::kDictFirst; code <= scrfmt::kDictLast; ++code) {
    const char* w = scrfmt::kDictionary[code - scrfmt::kDictFirst];
    if (w && word == w) return code;
  }
  return 0;
}

void put_utf8_of(std::string& out, uint8_t b) {
  platform::append_utf8(out, platform::cp437_to_unicode(b));
}

}  // namespace

// The range test comes first because the cast would wrap: -1 would be looked up as 255.
bool is_word_code(int b) { return b >= 0 && b <= 255 && scrfmt::is_dictionary_code(static_cast<uint8_t>(b)); }

const char* word_of(int b) { return is_word_code(b) ? scrfmt::kDictionary[b - scrfmt::kDictFirst] : ""; }

// Bytes below 32 pass here too, so a caller that wants printable text must test for them itself,
// as encode_text does.
bool is_text_byte(int b) { return b >= 0 && b < kFirstCommand && !is_word_code(b); }

std::string pack_words(std::string_view cp437) {
  std::string out;
  for (size_t i = 0; i < cp437.size();) {
    int best = 0;
    size_t length = 0;
    for (int code = scrfmt::kDictFirst; code <= scrfmt::kDictLast; ++code) {
      const char* word = scrfmt::kDictionary[code - scrfmt::kDictFirst];
      if (!word) continue;
      size_t n = std::strlen(word);
      // Only a strictly longer word replaces the best so far, so equal lengths keep the lowest
      // code and an empty word is not chosen. Near the end substr gives just what is left, which
      // cannot equal a longer word. The choice is made afresh at each position, without looking
      // ahead for a shorter total.
      if (n > length && cp437.substr(i, n) == word) {
        best = code;
        length = n;
      }
    }
    if (best) {
      out += static_cast<char>(best);
      i += length;
    } else {
      out += cp437[i++];
    }
  }
  return out;
}

bool encode_text(std::string_view source, bool pack, std::string& out, std::string& why) {
  out.clear();
  std::string plain;
  // Plain characters wait here so that packing sees whole stretches. They must go out before an
  // explicit word's code is added, or the order would change; this also means no packed word spans
  // a {word}.
  auto flush = [&] {
    out += pack ? pack_words(plain) : plain;
    plain.clear();
  };
  for (size_t i = 0; i < source.size();) {
    char c = source[i];
    if (c == '\\') {
      if (i + 1 >= source.size() || !escapable(source[i + 1])) {
        why = "only \\\\, \\\", \\' and \\{ may be written with a backslash";
        return false;
      }
      plain += source[i + 1];
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t close = source.find('}', i + 1);
      if (close == std::string_view::npos) {
        why = "'{' without its '}' (write \\{ for the character itself)";
        return false;
      }
      // The text between the braces is taken raw, so escapes have no meaning inside it.
      std::string_view word = source.substr(i + 1, close - i - 1);
      int code = dictionary_code(word);
      if (!code) {
        why = "{" + std::string(word) + "} is not a dictionary word";
        return false;
      }
      flush();
      out += static_cast<char>(code);
      i = close + 1;
      continue;
    }
    long u = next_char(source, i);
    if (u < 0) {
      why = "malformed UTF-8";
      return false;
    }
    // The value -2 sets control characters apart from those without a CP437 code, and is tested
    // first so that they get their own message.
    int b = u < 0x20 || u == 0x7F ? -2 : platform::unicode_to_cp437(static_cast<char32_t>(u));
    if (b == -2) {
      why = "control character " + std::to_string(u) + " in a text (write chr N)";
      return false;
    }
    if (b < 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "character U+%04lX has no CP437 code", u);
      why = buf;
      return false;
    }
    // A character can have a CP437 byte and still be unprintable here, because the format gives
    // that byte another meaning: U+2584 is byte 220, which equals kFirstCommand.
    if (b < 0x20 || !is_text_byte(b)) {
      why = "character byte " + std::to_string(b) +
            (is_word_code(b) ? std::string(" reads as the dictionary word \"") + word_of(b) + "\""
                             : std::string(" reads as a command or a control character")) +
            " and cannot be printed as text";
      return false;
    }
    plain += static_cast<char>(b);
  }
  flush();
  return true;
}

// With explicit_words the braces pin each dictionary code, so encoding gives the same bytes
// whether or not it packs. Spelled-out words return as codes only where packing picks the same
// ones.
std::string render_text(std::string_view bytes, bool explicit_words, bool quoted) {
  std::string out;
  for (char ch : bytes) {
    auto b = static_cast<uint8_t>(ch);
    if (is_word_code(b)) {
      if (explicit_words) out += "{";
      out += word_of(b);
      if (explicit_words) out += "}";
    } else if (ch == '\\' || ch == '{' || (quoted && ch == '"')) {
      out += '\\';
      out += ch;
    } else {
      put_utf8_of(out, b);
    }
  }
  return out;
}

// The bytes of a quoted name or character: escapes resolved, characters in CP437.
bool plain_bytes(std::string_view source, std::string& out, std::string& why) {
  out.clear();
  for (size_t i = 0; i < source.size();) {
    size_t len = 1;
    if (source[i] == '\\') {
      if (i + 1 >= source.size() || !escapable(source[i + 1])) {
        why = "only \\\\, \\\", \\' and \\{ may be written with a backslash";
        return false;
      }
      out += source[i + 1];
      i += 2;
      continue;
    }
    while (i + len < source.size() && (static_cast<uint8_t>(source[i + len]) & 0xC0) == 0x80) ++len;
    // The slice holds a lead byte and the continuation bytes after it, such as the two bytes C3
    // A9. Surplus continuation bytes are swept in as well, and char_byte then refuses the slice.
    int b = char_byte(source.substr(i, len));
    if (b < 0) {
      why = "a character without a CP437 code";
      return false;
    }
    // Unlike encode_text, this keeps bytes that double as dictionary words or commands.
    out += static_cast<char>(b);
    i += len;
  }
  return true;
}

int char_byte(std::string_view utf8) {
  size_t i = 0;
  if (utf8.empty()) return -1;
  long u = next_char(utf8, i);
  // The whole string must be used up by one character, so "ab" gives -1.
  if (u < 0 || i != utf8.size()) return -1;
  return platform::unicode_to_cp437(static_cast<char32_t>(u));
}

}  // namespace de91::p91asm
