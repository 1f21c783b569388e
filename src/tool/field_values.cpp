#include "tool/field_values.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/platform.h"
#include "screen/type_letter.h"
#include "util/util.h"

namespace de91::tool {

namespace {

// What a 32-bit value holds and a 16-bit one, alike on both sides of 0.
constexpr int64_t kMost = kAmountLimit;
constexpr int64_t kShortMost = std::numeric_limits<int16_t>::max();

// The CP437 code of a character, the glyphs of the codes below 32 included; -1 when none.
int cp437_code(char32_t u) {
  // Real control characters such as a newline are refused here, although the loop below can return
  // codes under 32 for the glyphs CP437 shows there.
  if (u < 0x20) return -1;
  int c = platform::unicode_to_cp437(u);
  if (c >= 0) return c;
  // Starts at 1 because a zero byte would end a stored text.
  for (int k = 1; k < 0x20; ++k)
    if (platform::cp437_to_unicode(static_cast<uint8_t>(k)) == u) return k;
  return -1;
}

std::string describe_char(char32_t u) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
  std::string s = buf;
  if (u >= 0x20) {
    s += " \"";
    platform::append_utf8(s, u);
    s += "\"";
  }
  return s;
}

bool whole_number(const FieldInput& value, int64_t least, int64_t most, int64_t& out) {
  if (value.kind == FieldInput::Kind::whole) {
    if (value.whole > static_cast<uint64_t>(most)) return false;
    out = static_cast<int64_t>(value.whole);
    return true;
  }
  if (value.kind != FieldInput::Kind::integer) return false;
  out = value.integer;
  return out >= least && out <= most;
}

// Whether a text is ASCII but its control characters (0x20 to 0x7F), as most texts of a return
// are: eight bytes at a time, a byte below 0x20 or from 0x80 on marking its word.
bool ascii_text(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const char* p = text.data();
  size_t n = text.size();
  for (; n >= sizeof(uint64_t); p += sizeof(uint64_t), n -= sizeof(uint64_t)) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if (((w | ((w - 0x20 * kOnes) & ~w)) & kHighs) != 0) return false;
  }
  if (n >= sizeof(uint32_t)) {
    // The last four to seven bytes as two words of four, which overlap where fewer than eight.
    constexpr uint32_t kOnes4 = 0x01010101u, kHighs4 = 0x80808080u;
    uint32_t head, tail;
    std::memcpy(&head, p, sizeof head);
    std::memcpy(&tail, p + n - sizeof tail, sizeof tail);
    auto off = [&](uint32_t w) { return ((w | ((w - 0x20 * kOnes4) & ~w)) & kHighs4) != 0; };
    return !off(head) && !off(tail);
  }
  bool ascii = true;
  for (; n > 0; ++p, --n) ascii = ascii && static_cast<unsigned char>(*p) - 0x20u < 0x60u;
  return ascii;
}

}  // namespace

bool utf8_to_cp437_exact(std::string_view text, std::string& out, std::string& error) {
  // ASCII but its control characters has the same codes in both.
  if (ascii_text(text)) {
    out.assign(text);
    return true;
  }
  out.clear();
  for (size_t i = 0; i < text.size();) {
    long u = platform::decode_utf8(text, i);
    if (u < 0) {
      error = "is not UTF-8";
      return false;
    }
    int c = cp437_code(static_cast<char32_t>(u));
    if (c < 0) {
      error = (u < 0x20 ? "holds the control character " : "holds the character ") +
              describe_char(static_cast<char32_t>(u)) +
              (u < 0x20 ? "" : ", which has no CP437 form");
      return false;
    }
    out += static_cast<char>(c);
  }
  return true;
}

std::string stored_text_utf8(const char* text, int width) {
  size_t n = 0;
  while (n < static_cast<size_t>(width) && text[n] != '\0') ++n;
  while (n > 0 && text[n - 1] == ' ') --n;
  return platform::cp437_to_utf8(std::string_view(text, n));
}

std::string field_text_utf8(const char* text, int width) {
  if (width <= 0 || text[0] != '\0') return stored_text_utf8(text, width);
  return std::string(1, '\0') + stored_text_utf8(text + 1, width - 1);
}

std::string amount_text(int32_t hundredths) {
  // Widened to 64 bits so that negating the lowest 32-bit value cannot overflow.
  int64_t v = hundredths;
  bool negative = v < 0;
  if (negative) v = -v;
  // Written from the right: two decimals, the point, then at least one whole digit.
  char buf[24];
  // For -1205 the digits 5 and 0, the point, then 2 and 1 go in from the right, and the sign last:
  // "-12.05". A value of 5 gives "0.05", since the loop writes one whole digit even when none is
  // left.
  char* p = buf + sizeof buf;
  *--p = static_cast<char>('0' + v % 10);
  *--p = static_cast<char>('0' + v / 10 % 10);
  *--p = '.';
  v /= 100;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  if (negative) *--p = '-';
  return std::string(p, static_cast<size_t>(buf + sizeof buf - p));
}

bool amount_form(std::string_view text, int64_t& hundredths) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  // At least one whole digit, the point, then exactly two decimals.
  if (end - p < 4 || end[-3] != '.') return false;
  // Nine digits or fewer stay below the limit, with no check of it on the way.
  static_assert(kMost >= 999'999'999);
  if (end - p <= 10) {
    int32_t v = 0;
    if (!short_amount(text, v)) return false;
    hundredths = v;
    return true;
  }
  int64_t v = 0;
  auto digit = [&](char c) {
    const auto d = static_cast<unsigned>(c - '0');
    // Beyond the limit any further digit keeps it beyond.
    if (v <= kMost) v = v * 10 + d;
    return d <= 9;
  };
  for (const char* q = p; q < end - 3; ++q)
    if (!digit(*q)) return false;
  if (!digit(end[-2]) || !digit(end[-1])) return false;
  hundredths = negative ? -v : v;
  return true;
}

bool parse_amount(std::string_view text, int32_t& hundredths) {
  int64_t v = 0;
  if (!amount_form(text, v) || v < -kMost || v > kMost) return false;
  hundredths = static_cast<int32_t>(v);
  return true;
}

json field_value(const table1a& d) {
  switch (decode_type(d.dcode)) {
    case 'A':
      return field_text_utf8(d.sval(), d.len);
    case 'B':
    case 'Y':
      return platform::cp437_to_utf8(std::string_view(d.sval(), 1));
    case 'I':
      return *d.ival();
    case 'N':
      return *d.dval();
    default:
      return amount_text(*d.dval());
  }
}

FieldInput field_input(const json& value) {
  FieldInput in;
  if (value.is_string()) {
    in.kind = FieldInput::Kind::text;
    in.text = value.get_ref<const std::string&>();
  } else if (value.is_number_unsigned()) {
    in.kind = FieldInput::Kind::whole;
    in.whole = value.get<uint64_t>();
  } else if (value.is_number_integer()) {
    in.kind = FieldInput::Kind::integer;
    in.integer = value.get<int64_t>();
  }
  return in;
}

bool store_field_value(const table1a& d, const json& value, std::string& error) {
  return store_field_value(d, field_input(value), error);
}

namespace {

// Stores a text into a text (A) or one-character (B Y) field, as store_field_value.
bool store_text(const table1a& d, char type, std::string_view text, std::string& error) {
  const bool emptied = type == 'A' && !text.empty() && text[0] == '\0';
  if (emptied) text.remove_prefix(1);
  // A text of ASCII but its control characters is stored as it is, as it has the same codes in
  // CP437.
  std::string converted;
  std::string_view bytes = text;
  if (!ascii_text(text)) {
    if (!utf8_to_cp437_exact(text, converted, error)) return false;
    bytes = converted;
  }
  if (type == 'A') {
    const size_t lead = emptied ? 1 : 0;
    if (lead + bytes.size() > d.len) {
      error = "is longer than the field's " + std::to_string(d.len) + " characters";
      return false;
    }
    std::memset(d.sval(), ' ', d.len);
    if (emptied) d.sval()[0] = '\0';
    std::memcpy(d.sval() + lead, bytes.data(), bytes.size());
    d.sval()[d.len] = '\0';
    return true;
  }
  if (bytes.size() > 1) {
    error = "must be a one-character text";
    return false;
  }
  *d.sval() = bytes.empty() ? (type == 'Y' ? '_' : ' ') : bytes[0];
  return true;
}

bool store_whole(const table1a& d, char type, const FieldInput& value, std::string& error) {
  int64_t most = type == 'I' ? kShortMost : kMost;
  int64_t least = -most;
  int64_t v = 0;
  if (!whole_number(value, least, most, v)) {
    error = "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    return false;
  }
  if (type == 'I')
    *d.ival() = static_cast<int16_t>(v);
  else
    *d.dval() = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool store_field_value(const table1a& d, const FieldInput& value, std::string& error) {
  const char type = type_letter(d.dcode);
  const bool is_text = value.kind == FieldInput::Kind::text;
  switch (type) {
    case 'A':
    case 'B':
    case 'Y':
      if (!is_text) {
        error = type == 'A' ? "must be a text" : "must be a one-character text";
        return false;
      }
      return store_text(d, type, value.text, error);
    case 'I':
    case 'N':
      return store_whole(d, type, value, error);
    default: {
      int64_t v = 0;
      if (!is_text || !amount_form(value.text, v)) {
        error = "must be an amount text with exactly two decimals, such as \"-12.50\"";
        return false;
      }
      if (v < -kMost || v > kMost) {
        error = "is beyond what an amount holds, -21474836.47 to 21474836.47";
        return false;
      }
      *d.dval() = static_cast<int32_t>(v);
      return true;
    }
  }
}

}  // namespace de91::tool
