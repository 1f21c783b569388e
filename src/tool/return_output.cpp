// Writing the return in memory as JSON, and the packings and states the change check between
// passes compares.
#include "tool/return_json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string.h>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/type_letter.h"
#include "shell/shell.h"
#include "storage/storage.h"
#include "tool/field_names.h"
#include "tool/return_parts.h"
#include "util/util.h"

namespace de91::tool {

bool return_to_json(json& out, std::string& error) {
  out = json::object();
  out["description"] = stored_text_utf8(cdesc, kDescChars);
  json forms = json::array();
  for (int i = 0; i <= ctr5 && i < kMaxInstances; ++i) {
    const table5 a = actforms[i];
    int t = a.aform;
    if (!valid_type(t)) continue;
    if (!make_current(t, i)) {
      error = "the values of " + instance_label(t, a.copy) + " cannot be loaded";
      return false;
    }
    json rec = json::object();
    rec["form"] = form_code[t];
    rec["copy"] = a.copy;
    if (i > 0 && valid_type(a.supf)) {
      json parent = json::object();
      parent["form"] = form_code[a.supf];
      parent["copy"] = a.supc;
      parent["line"] = field_name(a.supf, a.supl);
      if (a.supl2 != a.supl) parent["line2"] = field_name(a.supf, a.supl2);
      rec["parent"] = parent;
    }
    json fields = json::object();
    json overrides = json::array();
    for (int k = 0; k < field_total(t); ++k) {
      const table1a& d = dsupp[k];
      if (d.uval == nullptr) continue;
      std::string name = field_name(t, k);
      bool repeat = repeats_earlier(t, k);
      bool marked = actp != nullptr && (actp[k] & kOverride) != 0;
      if (!repeat) fields[name] = field_value(d);
      if (marked && std::find(overrides.begin(), overrides.end(), json(name)) == overrides.end())
        overrides.push_back(name);
    }
    rec["fields"] = fields;
    if (!overrides.empty()) rec["overrides"] = overrides;
    forms.push_back(rec);
  }
  out["forms"] = forms;
  if (trailer_set()) out["trailer"] = trailer_text();
  return true;
}

namespace {

constexpr size_t kPackingRoom = 16 * 1024;  // a typical return packs into less

// Writes v in decimal just before `end` (20 bytes at most); where it begins.
char* number_before(char* end, long long v) {
  char* p = end;
  auto u = static_cast<unsigned long long>(v);
  if (v < 0) u = 0ULL - u;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u > 0);
  if (v < 0) *--p = '-';
  return p;
}

// Writes v in decimal at the end of buf (24 bytes); the number of characters.
size_t number_text(char (&buf)[24], long long v) {
  return static_cast<size_t>(buf + sizeof buf - number_before(buf + sizeof buf, v));
}

void append_number(std::string& out, long long v) {
  char buf[24];
  size_t n = number_text(buf, v);
  out.append(buf + sizeof buf - n, n);
}

// The length of a stored text up to its terminator, at most width, without trailing blanks.
size_t trimmed_length(const char* text, size_t width) {
  const void* end = std::memchr(text, '\0', width);
  size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : width;
  // Eight bytes at a time from the end; the first word not all blanks tells its last non-blank.
  constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  while (n >= sizeof kBlanks) {
    uint64_t word;
    std::memcpy(&word, text + n - sizeof word, sizeof word);
    uint64_t other = word ^ kBlanks;
    if (other != 0) {
      int blank_bits = std::endian::native == std::endian::little ? std::countl_zero(other)
                                                                  : std::countr_zero(other);
      return n - static_cast<size_t>(blank_bits / 8);
    }
    n -= sizeof kBlanks;
  }
  if (n > 0 && width >= sizeof kBlanks && std::endian::native == std::endian::little) {
    // Fewer than eight left: the field's first word, its bytes from n on taken as blanks.
    uint64_t word;
    std::memcpy(&word, text, sizeof word);
    uint64_t other = (word ^ kBlanks) & ~(~0ULL << (8 * n));
    return other == 0 ? 0 : sizeof word - static_cast<size_t>(std::countl_zero(other) / 8);
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

constexpr size_t kNumberRoom = 24;  // a number or quoted amount, and spare for a copy

// Writes v in decimal at p, with room for kNumberRoom bytes there; the end.
char* digits_at(char* p, long long v) {
  char tmp[2 * kNumberRoom] = {};
  char* end = tmp + kNumberRoom;
  const char* q = number_before(end, v);
  // A copy of fixed size, which is cheaper than one of the text's length.
  std::memcpy(p, q, kNumberRoom);
  return p + (end - q);
}

// The decimal digits of 0 to 99, two each.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int v = 0; v < 100; ++v) {
    pairs[2 * v] = static_cast<char>('0' + v / 10);
    pairs[2 * v + 1] = static_cast<char>('0' + v % 10);
  }
  return pairs;
}();

// Writes v in decimal just before `end`, two digits at a time.
void digits_before(char* end, uint32_t v) {
  for (; v >= 100; v /= 100) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (v % 100)], 2);
  }
  if (v >= 10)
    std::memcpy(end - 2, &kDigitPairs[2 * v], 2);
  else
    end[-1] = static_cast<char>('0' + v);
}

size_t decimal_length(uint32_t v) {
  size_t n = 1;
  for (; v >= 100; v /= 100) n += 2;
  return v >= 10 ? n + 1 : n;
}

// Writes hundredths at p as a quoted amount text with two decimals (see amount_text), with room
// for kNumberRoom bytes there; the end.
char* amount_at(char* p, int32_t hundredths) {
  if (hundredths == 0) {
    // Most amounts of a return are empty.
    std::memcpy(p, "\"0.00\"", 6);
    return p + 6;
  }
  *p++ = '"';
  if (hundredths < 0) *p++ = '-';
  const uint32_t v = hundredths < 0 ? 0U - static_cast<uint32_t>(hundredths)
                                    : static_cast<uint32_t>(hundredths);
  const uint32_t whole = v / 100;
  p += decimal_length(whole);
  digits_before(p, whole);
  p[0] = '.';
  std::memcpy(p + 1, &kDigitPairs[2 * (v % 100)], 2);
  p[3] = '"';
  return p + 4;
}

// The bytes JSON writes as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c <= 0x7E; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

// Writes the n bytes at s quoted at p, with room for n + 2 bytes there, when all of them are
// plain; the end, or null when one is not.
char* plain_text_at(char* p, const char* s, size_t n) {
  *p++ = '"';
  for (size_t k = 0; k < n; ++k) {
    if (!kPlainBytes[static_cast<unsigned char>(s[k])]) return nullptr;
    p[k] = s[k];
  }
  p[n] = '"';
  return p + n + 1;
}

// JSON text as the library dumps it with an indent of two spaces, or compact on one line,
// written straight from the values, without a document in between, into a plain buffer.
class JsonText {
 public:
  static constexpr size_t kLeadRoom = 32;  // the bytes copied from kLead, from comma or newline
  explicit JsonText(bool one_line = false) : one_line_(one_line) {}
  void begin(char bracket) {
    put(bracket);
    if (depth_ < kDeepest) filled_[depth_] = false;
    ++depth_;
  }
  void end(char bracket) {
    --depth_;
    if (!one_line_ && depth_ >= 0 && depth_ < kDeepest && filled_[depth_]) {
      size_t blanks = static_cast<size_t>(depth_) * 2;
      put(kLead + 1, 1 + blanks);
    }
    put(bracket);
  }
  // Starts the next element of the array or member of the object being written.
  void next() { at_ = static_cast<size_t>(lead(0) - buf_.get()); }
  // A key of letters, digits and brackets, which needs no escapes; written in place, where the
  // length of a literal key is known.
  [[gnu::always_inline]] void key(std::string_view k) {
    char* p = lead(k.size() + 4);
    *p++ = '"';
    std::memcpy(p, k.data(), k.size());
    p += k.size();
    std::memcpy(p, "\": ", 3);
    at_ = static_cast<size_t>(p + key_end_ - buf_.get());
  }
  // A text known to need no escapes: a form code.
  void plain(std::string_view s) {
    room(s.size() + 2);
    char* p = buf_.get() + at_;
    *p = '"';
    std::memcpy(p + 1, s.data(), s.size());
    p[1 + s.size()] = '"';
    at_ += s.size() + 2;
  }
  void text(std::string_view s) {
    // An escape takes at most six bytes for one.
    room(s.size() * 6 + 2);
    char* p = buf_.get() + at_;
    *p++ = '"';
    for (char ch : s) {
      auto c = static_cast<unsigned char>(ch);
      if (c >= 0x20 && c != '"' && c != '\\') {
        *p++ = ch;
        continue;
      }
      *p++ = '\\';
      switch (c) {
        case '"': *p++ = '"'; break;
        case '\\': *p++ = '\\'; break;
        case '\b': *p++ = 'b'; break;
        case '\f': *p++ = 'f'; break;
        case '\n': *p++ = 'n'; break;
        case '\r': *p++ = 'r'; break;
        case '\t': *p++ = 't'; break;
        default: {
          constexpr char kHex[] = "0123456789abcdef";
          std::memcpy(p, "u00", 3);
          p[3] = kHex[c >> 4];
          p[4] = kHex[c & 15];
          p += 5;
        }
      }
    }
    *p++ = '"';
    at_ = static_cast<size_t>(p - buf_.get());
  }
  void number(long long v) {
    room(kNumberRoom);
    at_ = static_cast<size_t>(digits_at(buf_.get() + at_, v) - buf_.get());
  }
  // Hundredths as a quoted amount text with two decimals (see amount_text).
  void amount(int32_t hundredths) {
    room(kNumberRoom);
    at_ = static_cast<size_t>(amount_at(buf_.get() + at_, hundredths) - buf_.get());
  }
  void put(char c) {
    room(1);
    buf_[at_++] = c;
  }
  // The whole text, its pieces in turn.
  template <class Take>
  void each_piece(Take&& take) const {
    for (const Piece& piece : pieces_) take(std::string_view(piece.bytes.get(), piece.size));
    take(std::string_view(buf_.get(), at_));
  }
  size_t size() const { return written_ + at_; }
  bool one_line() const { return one_line_; }
  // Room for n bytes after the text, where the caller writes them.
  char* claim(size_t n) {
    room(n);
    return buf_.get() + at_;
  }
  // Takes what the caller wrote up to `end` into the text.
  void claimed(const char* end) { at_ = static_cast<size_t>(end - buf_.get()); }
  // Copies what goes before a member of the object being written into `lead`, its comma first,
  // with blanks after it to kLeadRoom + 1 bytes; its length with the comma.
  size_t member_lead(char (&lead)[kLeadRoom + 1]) const {
    std::memcpy(lead, kLead, sizeof lead);
    if (one_line_) return 1;
    return 2 + static_cast<size_t>(depth_ < kDeepest ? depth_ : kDeepest) * 2;
  }
  // Notes that the object being written has a member, which the caller wrote.
  void took_member() {
    if (depth_ > 0 && depth_ <= kDeepest) filled_[depth_ - 1] = true;
  }

 private:
  static constexpr int kDeepest = 8;
  // The separator and indent of any depth, and blanks beyond for a copy of fixed size.
  static constexpr const char* kLead = ",\n                                ";
  static constexpr size_t kPieceRoom = 32 * 1024;  // a typical return's text fits in one piece

  // Writes the separator and indent of the next member or element with room for `more` bytes
  // after it; where the writing goes on.
  char* lead(size_t more) {
    bool filled = depth_ > 0 && depth_ <= kDeepest && filled_[depth_ - 1];
    if (depth_ > 0 && depth_ <= kDeepest) filled_[depth_ - 1] = true;
    size_t blanks = static_cast<size_t>(depth_ < kDeepest ? depth_ : kDeepest) * 2;
    room(kLeadRoom + more);
    char* p = buf_.get() + at_;
    if (one_line_) {
      *p = ',';
      return p + (filled ? 1 : 0);
    }
    std::memcpy(p, kLead + (filled ? 0 : 1), kLeadRoom);
    return p + (filled ? 2 : 1) + blanks;
  }
  void room(size_t n) {
    if (at_ + n > size_) grow(n);
  }
  // A text that outgrows its buffer goes on in a new one, the full one kept as it is rather than
  // copied into a bigger one.
  [[gnu::noinline]] void grow(size_t n) {
    if (at_ > 0) {
      written_ += at_;
      pieces_.push_back({std::move(buf_), at_});
    }
    size_ = std::max(n, kPieceRoom);
    buf_.reset(new char[size_]);
    at_ = 0;
  }
  void put(const char* p, size_t n) {
    room(n);
    std::memcpy(buf_.get() + at_, p, n);
    at_ += n;
  }
  struct Piece {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
  };
  std::vector<Piece> pieces_;  // the text before buf_'s
  size_t written_ = 0;         // their bytes
  std::unique_ptr<char[]> buf_;
  size_t size_ = 0;
  size_t at_ = 0;
  int depth_ = 0;
  bool filled_[kDeepest] = {};
  bool one_line_;
  size_t key_end_ = one_line_ ? 2 : 3;  // the bytes of '":' or '": ' after a key
};

// A packing written into a plain buffer; finish() puts it into `out`.
class Packing {
 public:
  explicit Packing(std::string& out) : out_(out) {}
  void word(int32_t v) {
    room(sizeof v);
    std::memcpy(buf_.get() + at_, &v, sizeof v);
    at_ += sizeof v;
  }
  // A stored text without its terminator: every other byte has a character of its own, so two
  // compare as their UTF-8 forms do.
  void text(const char* t, size_t n) {
    room(sizeof(int32_t) + n);
    auto len = static_cast<int32_t>(n);
    std::memcpy(buf_.get() + at_, &len, sizeof len);
    std::memcpy(buf_.get() + at_ + sizeof len, t, n);
    at_ += sizeof len + n;
  }
  // A one-character field, whose NUL shows as the blank does.
  void character(char c) {
    room(1);
    buf_[at_++] = c == '\0' ? ' ' : c;
  }
  void name(const std::string& n) { text(n.data(), n.size()); }
  void finish() { out_.assign(buf_.get(), at_); }

 private:
  void room(size_t n) {
    if (at_ + n <= size_) return;
    size_t size = std::max({size_ * 2, at_ + n, kPackingRoom});
    std::unique_ptr<char[]> bigger(new char[size]);
    if (at_ > 0) std::memcpy(bigger.get(), buf_.get(), at_);
    buf_ = std::move(bigger);
    size_ = size;
  }
  std::string& out_;
  std::unique_ptr<char[]> buf_;
  size_t size_ = 0;
  size_t at_ = 0;
};

// The largest value record of any type.
constexpr size_t largest_record() {
  size_t most = 0;
  for (int t = 1; t < kFormTypes; ++t) most = std::max<size_t>(most, record_size(t));
  return most;
}

// The value record set_addr selects for type t: the main form's, else the working union.
const char* value_base(int t) {
  return t <= 2 ? reinterpret_cast<const char*>(&fMA1) : reinterpret_cast<const char*>(&u);
}

constexpr size_t kKeyCopy = 32;  // the bytes a copy of fixed size takes of a key; none is longer

constexpr size_t decimal_digits(int v) {
  size_t n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// A bound field's key as the text writes it with an indent: quoted, a colon and a blank.
constexpr size_t key_length(const FieldBinding& f) {
  size_t n = 4;
  if (f.name == nullptr) return n;
  for (const char* c = f.name; *c != '\0'; ++c) ++n;
  return f.index >= 0 ? n + 2 + decimal_digits(f.index) : n;
}

constexpr int kBoundFields = [] {
  int n = 0;
  for (int t = 0; t < kFormTypes; ++t) n += binding_of(t).count;
  return n;
}();

constexpr size_t kKeyChars = [] {
  size_t n = kKeyCopy;
  for (int t = 0; t < kFormTypes; ++t)
    for (int k = 0; k < binding_of(t).count; ++k) n += key_length(binding_of(t).fields[k]);
  return n;
}();

// The keys of every type's bound fields, entry first[t] + k for field k of type t, each followed
// by the next and the last by blanks, so that a copy of kKeyCopy bytes stays inside the text;
// and whether an earlier field of the type is stored in the same place.
struct KeyTable {
  std::array<char, kKeyChars> text{};
  std::array<uint32_t, kBoundFields> at{};
  std::array<uint8_t, kBoundFields> len{};
  std::array<bool, kBoundFields> repeat{};
  std::array<int, kFormTypes> first{};
};

constexpr KeyTable make_key_table() {
  KeyTable keys;
  size_t at = 0;
  int e = 0;
  for (int t = 0; t < kFormTypes; ++t) {
    const BindingList b = binding_of(t);
    keys.first[t] = e;
    for (int k = 0; k < b.count; ++k, ++e) {
      const FieldBinding& f = b.fields[k];
      keys.at[e] = static_cast<uint32_t>(at);
      keys.text[at++] = '"';
      if (f.name != nullptr) {
        for (const char* c = f.name; *c != '\0'; ++c) keys.text[at++] = *c;
        if (f.index >= 0) {
          keys.text[at++] = '[';
          size_t n = decimal_digits(f.index);
          for (int v = f.index; n > 0; v /= 10) keys.text[at + --n] = static_cast<char>('0' + v % 10);
          at += decimal_digits(f.index);
          keys.text[at++] = ']';
        }
      }
      keys.text[at++] = '"';
      keys.text[at++] = ':';
      keys.text[at++] = ' ';
      keys.len[e] = static_cast<uint8_t>(at - keys.at[e]);
      // As the walks have it: a place past every record is never taken.
      if (f.offset < largest_record())
        for (int j = 0; j < k && !keys.repeat[e]; ++j) keys.repeat[e] = b.fields[j].offset == f.offset;
    }
  }
  while (at < keys.text.size()) keys.text[at++] = ' ';
  return keys;
}

constexpr KeyTable kKeys = make_key_table();

// What a slot takes from the binding of its field, entry first[t] + k for field k of type t.
constexpr auto kSlotOf = [] {
  std::array<FormLayouts::Slot, kBoundFields> slots{};
  for (int t = 0; t < kFormTypes; ++t) {
    const BindingList b = binding_of(t);
    for (int k = 0; k < b.count; ++k) {
      const int e = kKeys.first[t] + k;
      FormLayouts::Slot& s = slots[e];
      s.name = b.fields[k].name;
      s.index = b.fields[k].index;
      s.key = kKeys.text.data() + kKeys.at[e];
      s.key_len = kKeys.len[e];
      s.field = static_cast<uint16_t>(k);
      s.repeat = kKeys.repeat[e];
    }
  }
  return slots;
}();

static_assert([] {
  for (int e = 0; e < kBoundFields; ++e)
    if (kKeys.len[e] > kKeyCopy) return false;
  return true;
}());

// Records what the field table of type t's screen gives its bound fields, whose places lie in
// the value record at base.
void learn_layout(int t, const table1a* fields, const char* base, FormLayouts::Type& lay) {
  lay.slots.clear();
  const int total = field_total(t);
  lay.value_span = record_size(t);
  lay.flag_span = static_cast<uint16_t>(total > 0 ? total : 0);
  lay.slots.reserve(lay.flag_span);
  lay.known = true;
  if (base == nullptr) return;
  // field_total keeps every field within the binding.
  const FormLayouts::Slot* of = kSlotOf.data() + kKeys.first[t];
  for (int k = 0; k < total; ++k) {
    const table1a& d = fields[k];
    if (d.uval == nullptr) continue;
    FormLayouts::Slot& s = lay.slots.emplace_back(of[k]);
    s.offset = static_cast<uint32_t>(static_cast<const char*>(d.uval) - base);
    s.type = type_letter(d.dcode);
    s.len = d.len;
  }
}

// Where the walks read an instance: its value record and its flag bytes.
struct InstanceBytes {
  const char* values = nullptr;
  const uint8_t* flags = nullptr;
};

// Brings instance i of type t in for reading: its values and flag bytes, and its screen only
// while the type's layout is still to be learnt or the copy has to come from the work file.
// Values already in memory are read where they lie, the main form's record, the working union
// or the type's own area, rather than moved into the working union first; null values when
// they cannot be brought in.
InstanceBytes instance_record(FormLayouts& layouts, int t, int i) {
  FormLayouts::Type& lay = layouts.types[t];
  int in_memory = form[t].copyinmem;
  bool transfer = form[t].maxcopy > 1 && in_memory != 0 && in_memory != i;
  if (!lay.known && !transfer) {
    // Learnt from the screen where it lies, front or cache: bringing it to the front costs more.
    static table1a fields[kMaxScreenItems];
    if (copy_screen_fields(t, fields)) learn_layout(t, fields, value_base(t), lay);
  }
  if (!lay.known || transfer) {
    if (!make_current(t, i)) return {};
    if (!lay.known) learn_layout(t, dsupp, static_cast<const char*>(dataptr), lay);
    return {static_cast<const char*>(dataptr), actp};
  }
  if (!load_data(t, i)) return {};
  if (t <= 2 || datainbuff == t) return {value_base(t), form_flags(t)};
  // set_addr moves whole records between the working union and the areas, and gives the union
  // to the first type it is set for.
  auto whole = [](int type) { return form[type].fldsize >= record_size(type); };
  if (datainbuff == 0 || !whole(t) || !whole(datainbuff)) {
    set_addr(t);
    return {static_cast<const char*>(dataptr), actp};
  }
  return {static_cast<const char*>(value_area(t)), form_flags(t)};
}

// Leaves the last instance's screen in front and its values where set_addr puts them, as a walk
// bringing in every screen would.
void finish_walk(int last_type) {
  if (last_type <= 0) return;
  if (frminmem != last_type && !load_forms(last_type)) return;
  set_addr(last_type);
}

// Walks the instances in order, each with its values brought in: visit(instance, its row, its
// type, its bytes, the type's layout). False with `error` when an instance's values cannot be
// brought in; at the end the last instance's screen is in front.
template <class Visit>
bool walk_instances(FormLayouts& layouts, std::string& error, Visit&& visit) {
  int last_type = 0;
  for (int i = 0; i <= ctr5 && i < kMaxInstances; ++i) {
    const table5 a = actforms[i];
    int t = a.aform;
    if (!valid_type(t)) continue;
    const InstanceBytes bytes = instance_record(layouts, t, i);
    if (bytes.values == nullptr) {
      error = "the values of " + instance_label(t, a.copy) + " cannot be loaded";
      return false;
    }
    last_type = t;
    visit(i, a, t, bytes, layouts.types[t]);
  }
  finish_walk(last_type);
  return true;
}

int16_t short_at(const char* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

int32_t word_at(const char* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A stored text as UTF-8; printable ASCII, most texts of a return, is the same in both.
void write_stored_text(JsonText& j, std::string_view text) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7E) return j.text(platform::cp437_to_utf8(text));
  }
  j.text(text);
}

// The bytes of a text field its JSON value stands for (see field_text_utf8): up to the
// terminator without trailing blanks, or a leading zero byte and what follows it.
std::string_view field_text(const char* p, size_t len) {
  if (len == 0 || p[0] != '\0') return {p, trimmed_length(p, len)};
  return {p, 1 + trimmed_length(p + 1, len - 1)};
}

void write_field_text(JsonText& j, std::string_view text) {
  if (text.empty() || text[0] != '\0') return write_stored_text(j, text);
  j.text(std::string(1, '\0') + platform::cp437_to_utf8(text.substr(1)));
}

void write_slot_value(JsonText& j, const FormLayouts::Slot& s, const char* p) {
  switch (s.type) {
    case 'A': write_field_text(j, field_text(p, s.len)); break;
    case 'B':
    case 'Y': write_stored_text(j, std::string_view(p, 1)); break;
    case 'I': j.number(short_at(p)); break;
    case 'N': j.number(word_at(p)); break;
    default: j.amount(word_at(p));
  }
}

// Writes the members of an instance's "fields" object from its value record: each slot not
// repeating an earlier one, its key from the layout and its value, texts of plain bytes and
// numbers straight into the text, any other value as write_slot_value writes it.
void write_fields(JsonText& j, const FormLayouts::Type& lay, const char* record) {
  char lead[JsonText::kLeadRoom + 1];
  const size_t lead_len = j.member_lead(lead);
  const size_t key_cut = j.one_line() ? 1 : 0;  // the blank after the colon
  size_t skip = 1;                              // the first member has no comma before it
  for (const FormLayouts::Slot& s : lay.slots) {
    if (s.repeat) continue;
    char* p = j.claim(JsonText::kLeadRoom + kKeyCopy + kNumberRoom + 2 + s.len);
    std::memcpy(p, lead + skip, JsonText::kLeadRoom);
    p += lead_len - skip;
    skip = 0;
    std::memcpy(p, s.key, kKeyCopy);
    p += s.key_len - key_cut;
    const char* v = record + s.offset;
    char* end = nullptr;
    switch (s.type) {
      case 'A':
        if (s.len == 0 || v[0] != '\0') end = plain_text_at(p, v, trimmed_length(v, s.len));
        break;
      case 'B':
      case 'Y': end = plain_text_at(p, v, 1); break;
      case 'I': end = digits_at(p, short_at(v)); break;
      case 'N': end = digits_at(p, word_at(v)); break;
      default: end = amount_at(p, word_at(v));
    }
    if (end != nullptr) {
      j.claimed(end);
      continue;
    }
    j.claimed(p);
    write_slot_value(j, s, v);
  }
  if (skip == 0) j.took_member();
}

std::string slot_name(const FormLayouts::Slot& s) {
  std::string name = s.name != nullptr ? s.name : "";
  if (s.name != nullptr && s.index >= 0) {
    name += '[';
    append_number(name, s.index);
    name += ']';
  }
  return name;
}

// The names of the marked fields of an instance with these flag bytes, each once, in field
// order.
std::vector<std::string> marked_names(const FormLayouts::Type& lay, const uint8_t* flags) {
  std::vector<std::string> names;
  if (flags == nullptr) return names;
  for (const FormLayouts::Slot& s : lay.slots) {
    if ((flags[s.field] & kOverride) == 0) continue;
    std::string n = slot_name(s);
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(std::move(n));
  }
  return names;
}

bool any_marked(const FormLayouts::Type& lay, const uint8_t* flags) {
  if (flags == nullptr) return false;
  // Most instances have no mark at all, which their flag bytes tell eight at a time.
  constexpr uint64_t kMarks = 0x8080808080808080ULL;
  static_assert(kOverride == 0x80);
  uint64_t marks = 0;
  size_t k = 0;
  for (; k + sizeof marks <= lay.flag_span; k += sizeof marks) {
    uint64_t word;
    std::memcpy(&word, flags + k, sizeof word);
    marks |= word & kMarks;
  }
  for (; k < lay.flag_span; ++k) marks |= flags[k] & kOverride;
  if (marks == 0) return false;
  for (const FormLayouts::Slot& s : lay.slots)
    if ((flags[s.field] & kOverride) != 0) return true;
  return false;
}

// Whether two slots' values would pack alike: texts up to their terminator without trailing
// blanks, a one-character field's NUL as its blank, 'I' as a short, the others as a word.
bool same_value(const FormLayouts::Slot& s, const char* a, const char* b) {
  switch (s.type) {
    case 'A': return field_text(a, s.len) == field_text(b, s.len);
    case 'B':
    case 'Y': return (*a == '\0' ? ' ' : *a) == (*b == '\0' ? ' ' : *b);
    case 'I': return short_at(a) == short_at(b);
    default: return word_at(a) == word_at(b);
  }
}

// The second parent line as the packing names it: "-" when the instance hangs on one line.
std::string second_line_name(int supf, int supl, int supl2) {
  return supl2 != supl ? field_name(supf, supl2) : std::string("-");
}

// The description's bytes, then the results and the trailer, at the start of a state's bytes.
constexpr size_t kResultsAt = kDescChars;
constexpr size_t kTrailerAt = kResultsAt + sizeof(int32_t) * std::size(kResults);
constexpr size_t kHeadBytes = kTrailerAt + sizeof save_trailer;
constexpr size_t kStateRoom = 16 * 1024;  // a typical return's state fits

// The whole text into j; false as write_return_json.
bool write_json(JsonText& j, const JsonTail& tail, FormLayouts& layouts, std::string& error) {
  j.begin('{');
  j.key("description");
  j.text(stored_text_utf8(cdesc, kDescChars));
  j.key("forms");
  j.begin('[');
  const bool walked = walk_instances(layouts, error, [&](int i, const table5& a, int t,
                                                         const InstanceBytes& bytes,
                                                         const FormLayouts::Type& lay) {
    j.next();
    j.begin('{');
    j.key("form");
    j.plain(form_code[t]);
    j.key("copy");
    j.number(a.copy);
    if (i > 0 && valid_type(a.supf)) {
      j.key("parent");
      j.begin('{');
      j.key("form");
      j.plain(form_code[a.supf]);
      j.key("copy");
      j.number(a.supc);
      j.key("line");
      j.text(field_name(a.supf, a.supl));
      if (a.supl2 != a.supl) {
        j.key("line2");
        j.text(field_name(a.supf, a.supl2));
      }
      j.end('}');
    }
    j.key("fields");
    j.begin('{');
    write_fields(j, lay, bytes.values);
    j.end('}');
    if (any_marked(lay, bytes.flags)) {
      j.key("overrides");
      j.begin('[');
      for (const std::string& n : marked_names(lay, bytes.flags)) {
        j.next();
        j.text(n);
      }
      j.end(']');
    }
    j.end('}');
  });
  if (!walked) return false;
  j.end(']');
  if (trailer_set()) {
    j.key("trailer");
    j.text(trailer_text());
  }
  if (tail.whole_dol) {
    j.key("whole_dol");
    j.text("Y");
  }
  if (tail.results) {
    j.key("results");
    j.begin('{');
    for (const ResultField& f : kResults) {
      j.key(f.name);
      j.amount(fMA1.*f.value);
    }
    j.end('}');
  }
  if (tail.passes >= 0) {
    j.key("passes");
    j.number(tail.passes);
  }
  j.end('}');
  return true;
}

}  // namespace

bool write_return_json(std::string& out, const JsonTail& tail, std::string& error) {
  FormLayouts layouts;
  return write_return_json(out, tail, layouts, error);
}

bool write_return_json(std::string& out, const JsonTail& tail, FormLayouts& layouts,
                       std::string& error) {
  JsonText j;
  if (!write_json(j, tail, layouts, error)) return false;
  out.reserve(out.size() + j.size());
  j.each_piece([&](std::string_view piece) { out.append(piece); });
  return true;
}

bool write_return_json(FILE* out, const JsonTail& tail, FormLayouts& layouts, std::string& error,
                       bool one_line) {
  JsonText j(one_line);
  if (!write_json(j, tail, layouts, error)) return false;
  j.each_piece([&](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
  std::fputc('\n', out);
  return true;
}

bool return_values(std::string& out, std::string& error) {
  FormLayouts layouts;
  return return_values(out, layouts, error);
}

bool return_values(std::string& out, FormLayouts& layouts, std::string& error) {
  Packing pack(out);
  pack.text(cdesc, trimmed_length(cdesc, kDescChars));
  for (const ResultField& f : kResults) pack.word(fMA1.*f.value);
  pack.text(reinterpret_cast<const char*>(save_trailer), sizeof save_trailer);
  const bool walked = walk_instances(layouts, error, [&](int i, const table5& a, int t,
                                                         const InstanceBytes& bytes,
                                                         const FormLayouts::Type& lay) {
    pack.word(t);
    pack.word(a.copy);
    if (i > 0 && valid_type(a.supf)) {
      pack.word(a.supf);
      pack.word(a.supc);
      pack.name(field_name(a.supf, a.supl));
      pack.name(a.supl2 != a.supl ? field_name(a.supf, a.supl2) : std::string("-"));
    } else {
      pack.word(0);
    }
    // The fields of a type and their kinds follow from its screen, so the values alone suffice.
    for (const FormLayouts::Slot& s : lay.slots) {
      if (s.repeat) continue;
      const char* p = bytes.values + s.offset;
      switch (s.type) {
        case 'A': {
          std::string_view text = field_text(p, s.len);
          pack.text(text.data(), text.size());
          break;
        }
        case 'B':
        case 'Y': pack.character(*p); break;
        case 'I': pack.word(short_at(p)); break;
        default: pack.word(word_at(p));
      }
    }
    if (any_marked(lay, bytes.flags))
      for (const std::string& n : marked_names(lay, bytes.flags)) pack.name(n);
    pack.word(-1);
  });
  if (!walked) return false;
  pack.finish();
  return true;
}

char* ReturnState::extend(size_t n) {
  if (size_ + n > room_) {
    size_t room = std::max({room_ * 2, size_ + n, kStateRoom});
    std::unique_ptr<char[]> bigger(new char[room]);
    if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    room_ = room;
  }
  char* at = bytes_.get() + size_;
  size_ += n;
  return at;
}

bool ReturnState::take(FormLayouts& layouts, std::string& error) {
  entries_.clear();
  size_ = 0;
  // Room for the most every instance can take from the start, so that a large return's bytes
  // are not copied again as they grow.
  const size_t instances = static_cast<size_t>(std::clamp(ctr5 + 1, 0, kMaxInstances));
  extend(kHeadBytes + instances * (largest_record() + kMaxScreenItems));
  size_ = 0;
  char* head = extend(kHeadBytes);
  std::memcpy(head, cdesc, kDescChars);
  for (size_t k = 0; k < std::size(kResults); ++k)
    std::memcpy(head + kResultsAt + k * sizeof(int32_t), &(fMA1.*kResults[k].value),
                sizeof(int32_t));
  std::memcpy(head + kTrailerAt, save_trailer, sizeof save_trailer);
  return walk_instances(layouts, error, [&](int i, const table5& a, int t,
                                            const InstanceBytes& bytes,
                                            const FormLayouts::Type& lay) {
    Entry& e = entries_.emplace_back();
    e.type = t;
    e.copy = a.copy;
    e.parent = i > 0 && valid_type(a.supf);
    if (e.parent) {
      e.supf = a.supf;
      e.supc = a.supc;
      e.supl = a.supl;
      e.supl2 = a.supl2;
    }
    e.values = size_;
    char* at = extend(lay.value_span + lay.flag_span);
    std::memcpy(at, bytes.values, lay.value_span);
    if (bytes.flags != nullptr)
      std::memcpy(at + lay.value_span, bytes.flags, lay.flag_span);
    else
      std::memset(at + lay.value_span, 0, lay.flag_span);
  });
}

// The packing is a sequence that parses one way only: the description and the results, then for
// each instance its type (never 0), copy, parent section, the values of its type's slots, its
// marked names and an end mark (-1, never a name's length). So two packings are equal exactly
// when each part is: the same number of instances, and in turn the same type, copy, parent type,
// copy and line names, the same packed value in every slot and the same list of marked names.
// Equal bytes give equal parts, since a part is read from these bytes only; where the bytes
// differ, the part is compared as the packing renders it.
bool ReturnState::same_as(const ReturnState& other, const FormLayouts& layouts) const {
  if (entries_.size() != other.entries_.size() || size_ < kHeadBytes ||
      other.size_ < kHeadBytes)
    return false;
  const char* desc = bytes_.get();
  const char* other_desc = other.bytes_.get();
  size_t n = trimmed_length(desc, kDescChars);
  if (n != trimmed_length(other_desc, kDescChars) || std::memcmp(desc, other_desc, n) != 0 ||
      std::memcmp(desc + kResultsAt, other_desc + kResultsAt, kHeadBytes - kResultsAt) != 0)
    return false;
  for (size_t k = 0; k < entries_.size(); ++k) {
    const Entry& e = entries_[k];
    if (!valid_type(e.type) || !same_entry(e, other, other.entries_[k], layouts.types[e.type]))
      return false;
  }
  return true;
}

bool ReturnState::same_entry(const Entry& a, const ReturnState& other, const Entry& b,
                             const FormLayouts::Type& lay) const {
  if (a.type != b.type || a.copy != b.copy || a.parent != b.parent) return false;
  if (a.parent) {
    if (a.supf != b.supf || a.supc != b.supc) return false;
    if ((a.supl != b.supl || a.supl2 != b.supl2) &&
        (field_name(a.supf, a.supl) != field_name(b.supf, b.supl) ||
         second_line_name(a.supf, a.supl, a.supl2) != second_line_name(b.supf, b.supl, b.supl2)))
      return false;
  }
  const char* va = bytes_.get() + a.values;
  const char* vb = other.bytes_.get() + b.values;
  if (std::memcmp(va, vb, lay.value_span) != 0) {
    for (const FormLayouts::Slot& s : lay.slots)
      if (!s.repeat && !same_value(s, va + s.offset, vb + s.offset)) return false;
  }
  const auto* fa = reinterpret_cast<const uint8_t*>(va + lay.value_span);
  const auto* fb = reinterpret_cast<const uint8_t*>(vb + lay.value_span);
  if (std::memcmp(fa, fb, lay.flag_span) == 0) return true;
  bool marks_alike = true;
  for (const FormLayouts::Slot& s : lay.slots)
    if (((fa[s.field] ^ fb[s.field]) & kOverride) != 0) marks_alike = false;
  return marks_alike || marked_names(lay, fa) == marked_names(lay, fb);
}

json results_json() {
  json r = json::object();
  for (const ResultField& f : kResults) r[f.name] = amount_text(fMA1.*f.value);
  return r;
}

}  // namespace de91::tool
