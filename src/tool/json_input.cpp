#include "tool/json_input.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace de91::tool {

namespace {

// Where a level lies, as a message names it: "forms[0].fields", empty for the top. `object`
// tells a level's kind, `key` the member of an object being read and `elements` the elements of
// an array read before the one being read; the innermost level is left out.
template <class Levels, class Key>
std::string place_of(const Levels& levels, Key key) {
  std::string place;
  for (size_t k = 0; k + 1 < levels.size(); ++k) {
    const auto& l = levels[k];
    if (l.object) {
      if (!place.empty()) place += '.';
      place += key(l);
    } else {
      place += '[' + std::to_string(l.elements) + ']';
    }
  }
  return place;
}

std::string twice_message(std::string_view key, const std::string& place) {
  return "key \"" + std::string(key) + "\" appears twice" + (place.empty() ? "" : " in " + place);
}

// An object or array the library's parser is inside of.
struct LibraryLevel {
  bool object = false;
  std::unordered_set<std::string> keys;
  std::string key;
  size_t elements = 0;
};

// The text parsed by the library, with its messages for text that is not JSON.
bool library_parse(const std::string& text, json& doc, std::string& error) {
  std::vector<LibraryLevel> levels;
  std::string twice;
  auto element_read = [&] {
    if (!levels.empty() && !levels.back().object) ++levels.back().elements;
  };
  json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        levels.emplace_back();
        levels.back().object = event == json::parse_event_t::object_start;
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        levels.pop_back();
        element_read();
        break;
      case json::parse_event_t::key: {
        LibraryLevel& l = levels.back();
        l.key = parsed.get<std::string>();
        if (!l.keys.insert(l.key).second && twice.empty())
          twice = twice_message(l.key, place_of(levels, [](const LibraryLevel& v) { return v.key; }));
        break;
      }
      case json::parse_event_t::value:
        element_read();
        break;
    }
    return true;
  };
  try {
    doc = json::parse(text, watch);
  } catch (const json::exception& e) {
    // A syntax error, or a number beyond a double, which the library reports apart.
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  if (!twice.empty()) {
    error = twice;
    return false;
  }
  return true;
}

}  // namespace

// A strict reader of JSON text into a flat list of tokens, then into a document. It takes what
// the library takes and reads it into the same values, except for what a return never holds (a
// byte order mark, nesting deeper than kDeepest, a zero byte after the value), which it leaves
// to the library, as it does any text that is not JSON, for the library's message.
class JsonReader {
 public:
  // Reads the document's source into it.
  explicit JsonReader(JsonDocument& doc)
      : begin_(doc.source_.data()),
        p_(begin_),
        end_(begin_ + doc.source_.size()),
        tokens_(doc.tokens_),
        chars_(doc.chars_),
        source_(doc.source_) {
    tokens_.clear();
    chars_.clear();
    // A value takes two bytes at the least.
    tokens_.reserve(doc.source_.size() / 2 + 1);
  }

  // Reads the whole text; false when the reader leaves the text to the library.
  bool read() {
    space();
    if (!value(0)) return false;
    space();
    return p_ == end_;
  }
  // The message for the first key an object repeats, empty when none does.
  const std::string& twice() const { return twice_; }
  void build(json& doc) const { build(doc, 0); }

 private:
  static constexpr int kDeepest = 128;
  using Kind = JsonDocument::Kind;
  using Token = JsonDocument::Token;
  // The keys of an object a short search over its earlier keys checks; those of a larger one
  // go through the table of keys.
  static constexpr uint32_t kFewKeys = 16;
  struct Level {
    bool object = false;
    uint32_t key = 0;    // an object's member being read: its key's token
    size_t elements = 0;
    uint32_t keys = 0;                  // an object's keys noted
    uint32_t few[kFewKeys]{};          // the tokens of its first keys
    uint64_t signatures[kFewKeys]{};  // and their signatures
  };
  // A key of an object, in the table of the keys read so far.
  struct Seen {
    uint32_t object = 0;  // its object's token, plus 1; 0 for an empty slot
    uint32_t key = 0;
    uint64_t signature = 0;
  };

  // The bytes that stand for themselves in a text: printable ASCII but the quote and backslash.
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
  }();
  static constexpr std::array<bool, 256> kSpace = [] {
    std::array<bool, 256> space{};
    for (char c : {' ', '\n', '\r', '\t'}) space[static_cast<uint8_t>(c)] = true;
    return space;
  }();

  void space() {
    const char* p = p_;
    while (p < end_ && kSpace[static_cast<uint8_t>(*p)]) ++p;
    p_ = p;
  }
  // Skips the bytes that stand for themselves in a text.
  void plain() {
    const char* p = p_;
    while (p < end_ && kPlain[static_cast<uint8_t>(*p)]) ++p;
    p_ = p;
  }
  uint32_t push(Kind kind) {
    tokens_.emplace_back();
    tokens_.back().kind = kind;
    return static_cast<uint32_t>(tokens_.size() - 1);
  }
  std::string_view text_of(const Token& t) const {
    return {(t.decoded ? chars_ : source_).data() + t.at, t.size};
  }

  bool value(int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(depth + 1);
      case '[': return array(depth + 1);
      case '"': return text(Kind::text);
      case 't': return literal("true", Kind::yes);
      case 'f': return literal("false", Kind::no);
      case 'n': return literal("null", Kind::null);
      default: return number();
    }
  }

  bool literal(std::string_view word, Kind kind) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    push(kind);
    return true;
  }

  bool object(int depth) {
    if (depth > kDeepest) return false;
    ++p_;
    const uint32_t at = push(Kind::object);
    levels_.emplace_back();
    levels_.back().object = true;
    space();
    uint32_t members = 0;
    if (p_ < end_ && *p_ == '}') {
      ++p_;
    } else {
      for (;;) {
        if (p_ == end_ || *p_ != '"' || !text(Kind::key)) return false;
        const auto key = static_cast<uint32_t>(tokens_.size() - 1);
        levels_.back().key = key;
        note_key(at, key);
        space();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        space();
        if (!value(depth)) return false;
        ++members;
        space();
        if (p_ == end_) return false;
        if (*p_ == '}') {
          ++p_;
          break;
        }
        if (*p_ != ',') return false;
        ++p_;
        space();
      }
    }
    tokens_[at].size = members;
    tokens_[at].at = static_cast<uint32_t>(tokens_.size());
    levels_.pop_back();
    return true;
  }

  bool array(int depth) {
    if (depth > kDeepest) return false;
    ++p_;
    const uint32_t at = push(Kind::array);
    levels_.emplace_back();
    space();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
    } else {
      for (;;) {
        if (!value(depth)) return false;
        ++levels_.back().elements;
        space();
        if (p_ == end_) return false;
        if (*p_ == ']') {
          ++p_;
          break;
        }
        if (*p_ != ',') return false;
        ++p_;
        space();
      }
    }
    tokens_[at].size = static_cast<uint32_t>(levels_.back().elements);
    tokens_[at].at = static_cast<uint32_t>(tokens_.size());
    levels_.pop_back();
    return true;
  }

  // A key's length with its first and last four bytes: keys that differ in them differ, so that
  // most keys are told apart without comparing them.
  static uint64_t signature_of(std::string_view key) {
    uint64_t sig = key.size();
    if (key.size() >= 4) {
      uint32_t first = 0, last = 0;
      std::memcpy(&first, key.data(), sizeof first);
      std::memcpy(&last, key.data() + key.size() - sizeof last, sizeof last);
      return sig ^ (static_cast<uint64_t>(first) << 8) ^ (static_cast<uint64_t>(last) << 32);
    }
    for (size_t i = 0; i < key.size(); ++i)
      sig ^= static_cast<uint64_t>(static_cast<uint8_t>(key[i])) << (8 * (i + 1));
    return sig;
  }
  static size_t hash_of(uint64_t signature, uint32_t object) {
    // The product's high half, which every bit of the signature reaches, folded onto its low.
    const uint64_t h = (signature ^ (static_cast<uint64_t>(object) << 40)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ h >> 32);
  }

  // The message for a key the object being read already has, unless one was noted before.
  void note_twice(std::string_view name) {
    if (twice_.empty())
      twice_ = twice_message(name, place_of(levels_, [this](const Level& l) {
                               return std::string(text_of(tokens_[l.key]));
                             }));
  }

  // Notes key token `key` of object token `object`, the object being read, noting the first
  // key an object repeats.
  void note_key(uint32_t object, uint32_t key) {
    Level& l = levels_.back();
    const std::string_view name = text_of(tokens_[key]);
    const uint64_t signature = signature_of(name);
    if (l.keys < kFewKeys) {
      for (uint32_t j = 0; j < l.keys; ++j)
        if (l.signatures[j] == signature && text_of(tokens_[l.few[j]]) == name)
          return note_twice(name);
      l.few[l.keys] = key;
      l.signatures[l.keys++] = signature;
      return;
    }
    if (l.keys == kFewKeys)
      for (uint32_t j = 0; j < kFewKeys; ++j) enter_key(object, l.few[j], l.signatures[j]);
    ++l.keys;
    enter_key(object, key, signature);
  }

  // Enters key token `key` of object token `object` in the table of keys, noting it when the
  // object already has it.
  void enter_key(uint32_t object, uint32_t key, uint64_t signature) {
    if (2 * (keys_ + 1) > seen_.size()) grow_seen();
    const size_t mask = seen_.size() - 1;
    for (size_t i = hash_of(signature, object) & mask;; i = (i + 1) & mask) {
      Seen& s = seen_[i];
      if (s.object == 0) {
        s = {object + 1, key, signature};
        ++keys_;
        return;
      }
      if (s.object == object + 1 && s.signature == signature) {
        const std::string_view name = text_of(tokens_[key]);
        if (text_of(tokens_[s.key]) == name) return note_twice(name);
      }
    }
  }

  void grow_seen() {
    std::vector<Seen> old = std::move(seen_);
    // First sized for a member in every eight bytes of the text, which a return never passes.
    const size_t first = std::bit_ceil(std::max<size_t>(256, static_cast<size_t>(end_ - begin_) / 8));
    seen_.assign(old.empty() ? first : 2 * old.size(), Seen{});
    const size_t mask = seen_.size() - 1;
    for (const Seen& s : old) {
      if (s.object == 0) continue;
      size_t i = hash_of(s.signature, s.object - 1) & mask;
      while (seen_[i].object != 0) i = (i + 1) & mask;
      seen_[i] = s;
    }
  }

  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hexadecimal digits after "\u".
  bool hex4(unsigned& code) {
    if (end_ - p_ < 4) return false;
    code = 0;
    for (int k = 0; k < 4; ++k) {
      int d = hex_value(p_[k]);
      if (d < 0) return false;
      code = code << 4 | static_cast<unsigned>(d);
    }
    p_ += 4;
    return true;
  }

  void put_utf8(unsigned code) {
    if (code < 0x80) {
      chars_ += static_cast<char>(code);
    } else if (code < 0x800) {
      chars_ += static_cast<char>(0xC0 | code >> 6);
      chars_ += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      chars_ += static_cast<char>(0xE0 | code >> 12);
      chars_ += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      chars_ += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      chars_ += static_cast<char>(0xF0 | code >> 18);
      chars_ += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      chars_ += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      chars_ += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // An escape after its backslash, decoded into chars_.
  bool escape() {
    if (p_ == end_) return false;
    char c = *p_++;
    switch (c) {
      case '"': chars_ += '"'; return true;
      case '\\': chars_ += '\\'; return true;
      case '/': chars_ += '/'; return true;
      case 'b': chars_ += '\b'; return true;
      case 'f': chars_ += '\f'; return true;
      case 'n': chars_ += '\n'; return true;
      case 'r': chars_ += '\r'; return true;
      case 't': chars_ += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned code = 0;
    if (!hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    put_utf8(code);
    return true;
  }

  // The length of the well-formed UTF-8 sequence of more than one byte at p_, 0 when there is
  // none: no overlong forms, surrogates or codes beyond U+10FFFF.
  size_t multibyte() const {
    auto byte = [&](ptrdiff_t k) {
      return k < end_ - p_ ? static_cast<uint8_t>(p_[k]) : uint8_t{0};
    };
    auto in = [](uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; };
    const uint8_t b0 = byte(0);
    if (in(b0, 0xC2, 0xDF)) return in(byte(1), 0x80, 0xBF) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
      uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
      return in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
      uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
      return in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
  }

  // A quoted text at p_ as a token of the kind: its bytes in the source when it has no escapes,
  // else decoded into chars_.
  bool text(Kind kind) {
    ++p_;
    const char* start = p_;
    for (;;) {
      plain();
      if (p_ == end_) return false;
      auto c = static_cast<uint8_t>(*p_);
      if (c == '"') {
        Token& t = tokens_[push(kind)];
        t.at = static_cast<uint32_t>(start - begin_);
        t.size = static_cast<uint32_t>(p_ - start);
        ++p_;
        return true;
      }
      if (c < 0x80) break;
      size_t n = multibyte();
      if (n == 0) return false;
      p_ += n;
    }
    if (*p_ != '\\') return false;
    const size_t at = chars_.size();
    chars_.append(start, static_cast<size_t>(p_ - start));
    for (;;) {
      const char* run = p_;
      plain();
      chars_.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) return false;
      auto c = static_cast<uint8_t>(*p_);
      if (c == '"') {
        ++p_;
        break;
      }
      if (c == '\\') {
        ++p_;
        if (!escape()) return false;
        continue;
      }
      if (c < 0x20) return false;
      size_t n = multibyte();
      if (n == 0) return false;
      chars_.append(p_, n);
      p_ += n;
    }
    Token& t = tokens_[push(kind)];
    t.decoded = true;
    t.at = static_cast<uint32_t>(at);
    t.size = static_cast<uint32_t>(chars_.size() - at);
    return true;
  }

  // A number as the library reads it: a whole number without a sign as unsigned, one with a
  // minus as signed, and either of them beyond its range and every other number as a double.
  bool number() {
    const char* start = p_;
    auto digit = [&] { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; };
    bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    if (!digit()) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (digit()) ++p_;
    }
    bool whole = true;
    if (p_ < end_ && *p_ == '.') {
      ++p_;
      if (!digit()) return false;
      while (digit()) ++p_;
      whole = false;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digit()) return false;
      while (digit()) ++p_;
      whole = false;
    }
    Token& t = tokens_[push(Kind::real)];
    if (whole) {
      uint64_t v = 0;
      bool fits = true;
      for (const char* q = start + (negative ? 1 : 0); q < p_; ++q) {
        auto d = static_cast<uint64_t>(*q - '0');
        if (v > (UINT64_MAX - d) / 10) {
          fits = false;
          break;
        }
        v = v * 10 + d;
      }
      if (fits && !negative) {
        t.kind = Kind::whole;
        t.number.whole = v;
        return true;
      }
      if (fits && v <= static_cast<uint64_t>(INT64_MAX) + 1) {
        t.kind = Kind::integer;
        t.number.integer = static_cast<int64_t>(0 - v);
        return true;
      }
    }
    const std::string digits(start, p_);
    double d = std::strtod(digits.c_str(), nullptr);
    if (!std::isfinite(d)) return false;
    t.number.real = d;
    return true;
  }

  // The value of token i into v; the token after it.
  size_t build(json& v, size_t i) const {
    const Token& t = tokens_[i++];
    switch (t.kind) {
      case Kind::null: v = nullptr; break;
      case Kind::no: v = false; break;
      case Kind::yes: v = true; break;
      case Kind::integer: v = t.number.integer; break;
      case Kind::whole: v = t.number.whole; break;
      case Kind::real: v = t.number.real; break;
      case Kind::text:
      case Kind::key: v = std::string(text_of(t)); break;
      case Kind::array: {
        v = json::array();
        auto& elements = v.get_ref<json::array_t&>();
        elements.reserve(t.size);
        for (uint32_t k = 0; k < t.size; ++k) {
          elements.emplace_back();
          i = build(elements.back(), i);
        }
        break;
      }
      case Kind::object: {
        v = json::object();
        auto& members = v.get_ref<json::object_t&>();
        members.reserve(t.size);
        for (uint32_t k = 0; k < t.size; ++k) {
          members.emplace_back(std::string(text_of(tokens_[i++])), json());
          i = build(members.back().second, i);
        }
        break;
      }
    }
    return i;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::vector<Token>& tokens_;
  std::string& chars_;
  const std::string& source_;
  std::vector<Level> levels_;
  std::vector<Seen> seen_;
  size_t keys_ = 0;
  std::string twice_;
};

bool parse_json(const std::string& text, json& doc, std::string& error) {
  JsonDocument read;
  read.source_ = text;
  JsonReader reader(read);
  if (!reader.read()) return library_parse(text, doc, error);
  if (!reader.twice().empty()) {
    error = reader.twice();
    return false;
  }
  reader.build(doc);
  return true;
}

bool JsonDocument::read_source(std::string& error) {
  from_library_ = false;
  library_ = json();
  JsonReader reader(*this);
  bool read = reader.read();
  if (read && !reader.twice().empty()) {
    error = reader.twice();
    return false;
  }
  if (read) return true;
  tokens_.clear();
  chars_.clear();
  if (!library_parse(source_, library_, error)) return false;
  from_library_ = true;
  return true;
}

bool parse_json(const std::string& text, JsonDocument& doc, std::string& error) {
  doc.source_ = text;
  return doc.read_source(error);
}

bool read_json_file(const std::string& path, JsonDocument& doc, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot read the file: " + std::string(std::strerror(errno));
    return false;
  }
  std::string& text = doc.source_;
  text.clear();
  char buf[16 * 1024];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  const int why = errno;
  std::fclose(f);
  if (failed) {
    error = "cannot read the file: " + std::string(std::strerror(why));
    return false;
  }
  return doc.read_source(error);
}

JsonDocument::Value JsonDocument::Value::member(std::string_view key) const {
  Value found;
  if (!is_object()) return found;
  each_member([&](std::string_view k, Value v) {
    if (k != key) return true;
    found = v;
    return false;
  });
  return found;
}

}  // namespace de91::tool
