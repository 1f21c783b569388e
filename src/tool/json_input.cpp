#include "tool/json_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        end_(begin_ + doc.source_.size()),
        last16_(doc.source_.size() >= 16 ? reinterpret_cast<uintptr_t>(end_) - 16 : 0),
        chars_(doc.chars_),
        source_(doc.source_),
        doc_(doc) {
    // Every value begins at a byte of its own, even in a text cut short.
    const size_t most = doc.source_.size() + 1;
    if (doc.tokens_room_ < most) {
      doc.tokens_.reset(new Token[most]);
      doc.tokens_room_ = most;
    }
    tokens_ = doc.tokens_.get();
    next_ = tokens_;
    doc.tokens_used_ = 0;
    chars_.clear();
  }
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  // Reads the whole text into the document; false when the reader leaves it to the library.
  bool read() {
    const bool whole = read_all();
    doc_.tokens_used_ = whole ? used() : 0;
    return whole;
  }
  // The message for the first key an object repeats, empty when none does.
  const std::string& twice() const { return twice_; }
  void build(json& doc) const { build(doc, 0); }

 private:
  // Reads the whole text in one pass, each value, key and separator in turn, with the containers
  // open around it in levels. The source is a string, whose byte at its end is a zero byte: a
  // byte no check takes for what it looks for, so that a check for one byte needs no check of
  // the end before it. Blanks are skipped where a byte other than the one expected is met, and
  // the one blank a bracket, colon or comma most often has is stepped over at once. The members
  // of an object are read in a loop of their own while their values are not containers. The
  // place in the text, the next token and the innermost level are kept here, where they stay in
  // registers, and handed to next_ and top_ only around the calls that read or write those.
  bool read_all() {
    const char* p = begin_;
    Token* next = next_;
    Level* top = top_;
  value:
    // A value at p, or the blanks before it.
    switch (*p) {
      case ' ':
      case '\n':
      case '\r':
      case '\t':
        p = blanks(p);
        goto value;
      case '{':
      object:
        if (top == levels_.data() + kDeepest) return false;
        open(top, next, true);
        p = step(p);
        space(p);
        if (*p != '}') goto members;
        ++p;
        close(*--top, next, 0);
        break;
      case '[':
        if (top == levels_.data() + kDeepest) return false;
        open(top, next, false);
        ++p;
        space(p);
        if (*p != ']') goto value;
        ++p;
        close(*--top, next, 0);
        break;
      case '"':
        p = text(p, next, Kind::text);
        if (p == nullptr) return false;
        break;
      default:
        next_ = next;
        p = scalar(p);
        next = next_;
        if (p == nullptr) return false;
    }
  after:
    // After a value: a separator, the end of its container, or the end of the text.
    for (;;) {
      if (top == levels_.data()) {
        space(p);
        next_ = next;
        return p == end_;
      }
      Level& l = top[-1];
      const char c = *p;
      if (c == ',') {
        p = step(p);
        if (l.object) goto members;
        ++l.elements;
        goto value;
      }
      if (c == l.closer) {
        ++p;
        --top;
        close(l, next, l.object ? l.keys : static_cast<uint32_t>(l.elements) + 1);
        continue;
      }
      if (c == ' ') {
        ++p;
        continue;
      }
      if (!kSpace[static_cast<uint8_t>(c)]) return false;
      p = blanks(p);
    }
  members:
    // A member of the innermost object at p, or the blanks before it: its key, its colon and,
    // while it is no container, its value, then the comma or bracket after it, and the next
    // key's opening quote, most often after a comma and a space.
    if (*p != '"') {
      space(p);
      if (*p != '"') return false;
    }
    for (;;) {
      Level& l = top[-1];
      // A key without escapes, as most are, noted with its bytes in the source, and most
      // often its colon right after it, then the one space a colon most often has.
      const char* const start = p + 1;
      const char* const end = plain(start);
      Token* const key = next;
      std::string_view name;
      if (*end == '"' && end[1] == ':') [[likely]] {
        put(next++, Kind::key, static_cast<uint32_t>(start - begin_),
            static_cast<uint32_t>(end - start));
        name = {start, static_cast<size_t>(end - start)};
        p = end + 2 + (end[2] == ' ');
      } else {
        if (*end == '"') {
          put(next++, Kind::key, static_cast<uint32_t>(start - begin_),
              static_cast<uint32_t>(end - start));
          name = {start, static_cast<size_t>(end - start)};
          p = end + 1;
        } else {
          next_ = next;
          p = text_beyond(start, end, Kind::key);
          next = next_;
          if (p == nullptr) return false;
          name = text_of(*key);
        }
        space(p);
        if (*p != ':') return false;
        p += p[1] == ' ' ? 2 : 1;
      }
      // A key whose mark no earlier key has is new; only one that has is searched for, as is
      // every key of a large object, whose marks are all set.
      const uint64_t mark = uint64_t{1} << (mix_of(name) >> 26);
      if ((l.marks & mark) == 0) [[likely]] {
        l.marks |= mark;
      } else {
        top_ = top;
        note_other(l, key, name);
      }
      ++l.keys;
      const char v = *p;
      if (v == '"') [[likely]] {
        p = text(p, next, Kind::text);
        if (p == nullptr) return false;
      } else if (v == '{') {
        goto object;
      } else if (v == '[' || kSpace[static_cast<uint8_t>(v)]) {
        goto value;
      } else {
        next_ = next;
        p = scalar(p);
        next = next_;
        if (p == nullptr) return false;
      }
      for (;;) {
        const char c = *p;
        if (c == ',') [[likely]] {
          if (p[1] == ' ' && p[2] == '"') [[likely]] {
            p += 2;
            break;
          }
          p = step(p);
          space(p);
          if (*p != '"') return false;
          break;
        }
        if (c == '}') {
          ++p;
          top = &l;
          close(l, next, l.keys);
          goto after;
        }
        // One space, most often before a bracket, stepped over here.
        if (c == ' ') {
          ++p;
          continue;
        }
        if (!kSpace[static_cast<uint8_t>(c)]) return false;
        p = blanks(p);
      }
    }
  }
  static constexpr size_t kDeepest = 128;
  using Kind = JsonDocument::Kind;
  using Token = JsonDocument::Token;
  // The keys of an object a short search over its earlier keys checks; those of a larger one
  // go through the table of keys once a key's mark is one an earlier key has.
  static constexpr uint32_t kFewKeys = 16;
  // An object or array open around the value being read, left unset until it is opened.
  struct Level {
    bool object;
    char closer;      // the bracket that closes it
    bool large;       // an object whose keys are in the table of keys
    Token* token;     // its token
    size_t elements;  // an array's elements read before the one being read
    uint32_t keys;    // an object's keys read
    uint64_t marks;   // a bit for each of its keys, by its length and end; all once it is large
  };
  // A key of an object, in the table of the keys of the large objects open.
  struct Seen {
    uint32_t object = 0;  // its object's token
    uint32_t key = 0;
    uint64_t signature = 0;
    uint32_t round = 0;  // the round it was entered in; a slot of an earlier one is empty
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

  // Past the bracket or comma at p and the one space or the line's end and indent after it,
  // which most often follow it.
  [[gnu::always_inline]] const char* step(const char* p) const {
    if (p[1] == ' ') return p + 2;
    if (p[1] == '\n') return indent(p + 2);
    return p + 1;
  }
  // The first byte from p on, where a line starts, that is not a blank: past the spaces of its
  // indent sixteen at a time where SSE2 is there.
  [[gnu::noinline]] const char* indent(const char* p) const {
#if defined(__SSE2__)
    while (reinterpret_cast<uintptr_t>(p) <= last16_) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const auto other =
          ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(' ')))) &
          0xFFFFu;
      if (other != 0) {
        p += std::countr_zero(other);
        return kSpace[static_cast<uint8_t>(*p)] ? blanks(p) : p;
      }
      p += 16;
    }
#endif
    return blanks(p);
  }
  [[gnu::always_inline]] void space(const char*& p) const {
    if (kSpace[static_cast<uint8_t>(*p)]) p = blanks(p);
  }
  // The first byte from p on that is not a blank; the spaces that indent a line sixteen at a
  // time where SSE2 is there.
  [[gnu::noinline]] const char* blanks(const char* p) const {
    for (;;) {
      const char c = *p;
      if (!kSpace[static_cast<uint8_t>(c)]) return p;
      ++p;
#if defined(__SSE2__)
      if (c == '\n') {
        while (reinterpret_cast<uintptr_t>(p) <= last16_) {
          const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
          const auto other = ~static_cast<unsigned>(
                                 _mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(' ')))) &
                             0xFFFFu;
          if (other != 0) {
            p += std::countr_zero(other);
            break;
          }
          p += 16;
        }
      }
#endif
    }
  }

  // The high bit of each of the eight bytes of w that does not stand for itself in a text; the
  // lowest one set marks the first such byte, whatever the bits above it.
  static uint64_t stops(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto zero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    return (w & kHigh) | ((w - 0x20 * kOnes) & ~w & kHigh) | zero(w ^ ('"' * kOnes)) |
           zero(w ^ ('\\' * kOnes));
  }
  // The first byte from p on that does not stand for itself in a text, or the end; sixteen or
  // eight bytes at a time while as many are left.
  [[gnu::always_inline]] const char* plain(const char* p) const {
#if defined(__SSE2__)
    const __m128i flip = _mm_set1_epi8(0x02), backslash = _mm_set1_epi8('\\');
    const __m128i bang = _mm_set1_epi8('!');
    while (reinterpret_cast<uintptr_t>(p) <= last16_) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // With bit 1 flipped the quote becomes a blank, and it, a control character and a byte of
      // a character of several bytes are the bytes below '!' as signed bytes.
      const __m128i low = _mm_cmplt_epi8(_mm_xor_si128(b, flip), bang);
      const __m128i stop = _mm_or_si128(low, _mm_cmpeq_epi8(b, backslash));
      if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(stop)); m != 0)
        return p + std::countr_zero(m);
      p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
      while (end_ - p >= 8) {
        uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        if (const uint64_t s = stops(w); s != 0) return p + std::countr_zero(s) / 8;
        p += 8;
      }
    }
    while (kPlain[static_cast<uint8_t>(*p)]) ++p;
    return p;
  }
  // Token t, every member set: its kind, whether it was decoded and its size in one word, its
  // first byte, or a number of 0, in the next.
  [[gnu::always_inline]] static void put(Token* t, Kind kind, uint32_t at = 0, uint32_t size = 0,
                                         bool decoded = false) {
    static_assert(offsetof(Token, kind) == 0 && offsetof(Token, decoded) == 1 &&
                  offsetof(Token, size) == 4 && offsetof(Token, at) == 8 &&
                  offsetof(Token, number) == 8 && sizeof(Token) == 16);
    const uint64_t head = static_cast<uint64_t>(kind) | uint64_t{decoded} << 8 |
                          uint64_t{size} << 32;
    const uint64_t first = at;
    auto* bytes = reinterpret_cast<unsigned char*>(t);
    std::memcpy(bytes, &head, sizeof head);
    std::memcpy(bytes + 8, &first, sizeof first);
  }
  // The next token, for the reading out of read_all, every member set.
  Token& push(Kind kind, uint32_t at = 0, uint32_t size = 0, bool decoded = false) {
    put(next_, kind, at, size, decoded);
    return *next_++;
  }
  std::string_view text_of(const Token& t) const {
    return {(t.decoded ? chars_ : source_).data() + t.at, t.size};
  }
  uint32_t used() const { return index(next_); }
  uint32_t index(const Token* t) const { return static_cast<uint32_t>(t - tokens_); }

  bool literal(const char*& p, std::string_view word, Kind kind) {
    if (static_cast<size_t>(end_ - p) < word.size() || std::string_view(p, word.size()) != word)
      return false;
    p += word.size();
    push(kind);
    return true;
  }

  // Opens an object or array whose bracket was just read: a level past `top` and its token
  // at `next`.
  [[gnu::always_inline]] void open(Level*& top, Token*& next, bool object) {
    Level& l = *top++;
    l.object = object;
    l.closer = object ? '}' : ']';
    l.token = next;
    l.elements = 0;
    l.keys = 0;
    l.large = false;
    l.marks = 0;
    put(next++, object ? Kind::object : Kind::array);
  }

  // The end of container `l`, the innermost, of `size` members or elements: its size and the
  // token past it, `next`.
  [[gnu::always_inline]] void close(const Level& l, const Token* next, uint32_t size) {
    Token& t = *l.token;
    t.size = size;
    t.at = index(next);
    if (l.large) close_large();
  }

  // Once no large object is open, the table of keys starts a new round, empty.
  [[gnu::noinline]] void close_large() {
    if (--large_ != 0) return;
    ++round_;
    keys_ = 0;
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
  [[gnu::noinline]] void note_twice(std::string_view name) {
    if (twice_.empty())
      twice_ = twice_message(
          name, place_of(std::span<const Level>(levels_.data(), top_), [this](const Level& l) {
            // The member being read of a level around another is the key before the other.
            return std::string(text_of((&l)[1].token[-1]));
          }));
  }

  // Notes key token `key`, named `name`, of object `l`, the innermost level, whose mark an
  // earlier key has: by a search over its earlier keys while it has few, else in the table of
  // keys, which takes its earlier keys once it has more.
  [[gnu::noinline]] void note_other(Level& l, const Token* key, std::string_view name) {
    if (!l.large) {
      if (l.keys < kFewKeys) return note_few(l, name);
      l.large = true;
      l.marks = ~uint64_t{0};
      ++large_;
      for (uint32_t k = 0, i = index(l.token) + 1; k < l.keys; ++k, i = doc_.after(i + 1))
        enter_key(index(l.token), &tokens_[i]);
    }
    enter_key(index(l.token), key);
  }

  // A key's length with its last four bytes, mixed so that the top bits reach all of them.
  [[gnu::always_inline]] static uint32_t mix_of(std::string_view key) {
    uint32_t last = 0;
    if (key.size() >= sizeof last) {
      std::memcpy(&last, key.data() + key.size() - sizeof last, sizeof last);
    } else if (!key.empty()) {
      // Its first, middle and last bytes, which tell apart the keys of one length below four.
      auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(key[i])); };
      last = byte(0) | byte(key.size() / 2) << 8 | byte(key.size() - 1) << 16;
    }
    return (last ^ static_cast<uint32_t>(key.size()) << 27) * 0x9E3779B1u;
  }

  // Notes the key named `name` of object `l` when one of its earlier keys, each before its
  // value, is named so too. Each earlier member is whole, its token past it set.
  void note_few(const Level& l, std::string_view name) {
    for (uint32_t k = 0, i = index(l.token) + 1; k < l.keys; ++k, i = doc_.after(i + 1)) {
      const Token& t = tokens_[i];
      if (t.size == name.size() && text_of(t) == name) return note_twice(name);
    }
  }

  // Enters key `token` of object token `object` in the table of keys, noting it when the
  // object already has it.
  void enter_key(uint32_t object, const Token* token) {
    const uint32_t key = static_cast<uint32_t>(token - tokens_);
    const uint64_t signature = signature_of(text_of(*token));
    if (2 * (keys_ + 1) > seen_.size()) grow_seen();
    const size_t mask = seen_.size() - 1;
    for (size_t i = hash_of(signature, object) & mask;; i = (i + 1) & mask) {
      Seen& s = seen_[i];
      if (s.round != round_) {
        s = {object, key, signature, round_};
        ++keys_;
        return;
      }
      if (s.object == object && s.signature == signature) {
        const std::string_view name = text_of(tokens_[key]);
        if (text_of(tokens_[s.key]) == name) return note_twice(name);
      }
    }
  }

  void grow_seen() {
    std::vector<Seen> old = std::move(seen_);
    // First sized for the keys of a large list, twice as many slots as keys.
    seen_.assign(old.empty() ? 256 : 2 * old.size(), Seen{});
    const size_t mask = seen_.size() - 1;
    for (const Seen& s : old) {
      if (s.round != round_) continue;
      size_t i = hash_of(s.signature, s.object) & mask;
      while (seen_[i].round == round_) i = (i + 1) & mask;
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
  bool hex4(const char*& p, unsigned& code) const {
    if (end_ - p < 4) return false;
    code = 0;
    for (int k = 0; k < 4; ++k) {
      int d = hex_value(p[k]);
      if (d < 0) return false;
      code = code << 4 | static_cast<unsigned>(d);
    }
    p += 4;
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
  bool escape(const char*& p) {
    if (p == end_) return false;
    char c = *p++;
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
    if (!hex4(p, code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (end_ - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
      p += 2;
      if (!hex4(p, low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    put_utf8(code);
    return true;
  }

  // The length of the well-formed UTF-8 sequence of more than one byte at p, 0 when there is
  // none: no overlong forms, surrogates or codes beyond U+10FFFF.
  size_t multibyte(const char* p) const {
    auto byte = [&](ptrdiff_t k) {
      return k < end_ - p ? static_cast<uint8_t>(p[k]) : uint8_t{0};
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

  // A quoted text at p as token `next` of the kind: its bytes in the source when it has no
  // escapes, else decoded into chars_. The byte past it, null when it is not one.
  [[gnu::always_inline]] const char* text(const char* p, Token*& next, Kind kind) {
    const char* const start = p + 1;
    const char* const end = plain(start);
    if (*end != '"') {
      next_ = next;
      p = text_beyond(start, end, kind);
      next = next_;
      return p;
    }
    put(next++, kind, static_cast<uint32_t>(start - begin_), static_cast<uint32_t>(end - start));
    return end + 1;
  }

  // The rest of a text from `start` whose first byte from p on does not stand for itself and is
  // not its closing quote: a character of several bytes, an escape, or what ends the reading.
  // The text as the next token; the byte past it, null when it is not one.
  [[gnu::noinline]] const char* text_beyond(const char* start, const char* p, Kind kind) {
    for (;;) {
      if (p == end_) return nullptr;
      const auto c = static_cast<uint8_t>(*p);
      if (c == '"') {
        push(kind, static_cast<uint32_t>(start - begin_), static_cast<uint32_t>(p - start));
        return p + 1;
      }
      if (c < 0x80) break;
      const size_t n = multibyte(p);
      if (n == 0) return nullptr;
      p = plain(p + n);
    }
    if (*p != '\\' || !escaped(p, start, kind)) return nullptr;
    return p;
  }

  // The rest of a text from its first escape at p on, the text from `start` decoded into chars_.
  bool escaped(const char*& p, const char* start, Kind kind) {
    const size_t at = chars_.size();
    chars_.append(start, static_cast<size_t>(p - start));
    for (;;) {
      const char* run = p;
      p = plain(p);
      chars_.append(run, static_cast<size_t>(p - run));
      if (p == end_) return false;
      const auto c = static_cast<uint8_t>(*p);
      if (c == '"') {
        ++p;
        break;
      }
      if (c == '\\') {
        ++p;
        if (!escape(p)) return false;
        continue;
      }
      if (c < 0x20) return false;
      const size_t n = multibyte(p);
      if (n == 0) return false;
      chars_.append(p, n);
      p += n;
    }
    push(kind, static_cast<uint32_t>(at), static_cast<uint32_t>(chars_.size() - at), true);
    return true;
  }

  // A value at p other than a text or container, a literal or a number, as the next token; the
  // byte past it, null when it is not one.
  [[gnu::noinline]] const char* scalar(const char* p) {
    bool read = false;
    switch (*p) {
      case 't': read = literal(p, "true", Kind::yes); break;
      case 'f': read = literal(p, "false", Kind::no); break;
      case 'n': read = literal(p, "null", Kind::null); break;
      default: read = number(p);
    }
    return read ? p : nullptr;
  }

  // A number as the library reads it: a whole number without a sign as unsigned, one with a
  // minus as signed, and either of them beyond its range and every other number as a double.
  bool number(const char*& at) {
    const char* p = at;
    const char* start = p;
    auto digit = [&] { return p < end_ && *p >= '0' && *p <= '9'; };
    bool negative = p < end_ && *p == '-';
    if (negative) ++p;
    if (!digit()) return false;
    if (*p == '0') {
      ++p;
    } else {
      while (digit()) ++p;
    }
    bool whole = true;
    if (p < end_ && *p == '.') {
      ++p;
      if (!digit()) return false;
      while (digit()) ++p;
      whole = false;
    }
    if (p < end_ && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p < end_ && (*p == '+' || *p == '-')) ++p;
      if (!digit()) return false;
      while (digit()) ++p;
      whole = false;
    }
    at = p;
    Token& t = push(Kind::real);
    if (whole) {
      uint64_t v = 0;
      bool fits = true;
      for (const char* q = start + (negative ? 1 : 0); q < p; ++q) {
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
    const std::string digits(start, p);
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
  const char* end_;
  // The last byte from which sixteen are in the text, 0 when it has fewer.
  uintptr_t last16_;
  Token* tokens_ = nullptr;
  // The next token to write: a pointer, which no store of a token's members can change.
  Token* next_ = nullptr;
  std::string& chars_;
  const std::string& source_;
  JsonDocument& doc_;
  std::array<Level, kDeepest> levels_;
  Level* top_ = levels_.data();  // past the innermost level open
  std::vector<Seen> seen_;
  size_t keys_ = 0;     // the keys in the table this round
  uint32_t round_ = 1;  // the table's round, 0 being no round's
  size_t large_ = 0;    // the large objects open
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the file: " + std::string(std::strerror(errno));
    return false;
  }
  std::string& text = doc.source_;
  text.clear();
  // Room for the whole file as its size tells, and a byte more to see its end in one read.
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
  const size_t first = sized ? static_cast<size_t>(st.st_size) + 1 : 16 * 1024;
  size_t used = 0;
  int why = 0;
  for (;;) {
    if (text.size() == used) text.resize(used == 0 ? first : 2 * used);
    const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    if (n > 0) {
      used += static_cast<size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      why = errno;
      break;
    }
  }
  ::close(fd);
  text.resize(used);
  if (why != 0) {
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
