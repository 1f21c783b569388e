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
#include "util/util.h"

namespace de91::tool {

namespace {

constexpr uint8_t kOverride = 0x80;
constexpr uint8_t kLinkBits = 0x7F;
constexpr int kMaxLevel = 9;
constexpr int32_t kCopySpace = 20000;  // free bytes the work drive needs before copies are added
constexpr size_t kDescChars = 25;

struct ResultField {
  const char* name;
  int32_t xMA1::*value;
};
constexpr ResultField kResults[] = {
    {"tottax", &xMA1::tottax}, {"overpaid", &xMA1::overpaid}, {"balancedue", &xMA1::balancedue},
    {"owe", &xMA1::owe},       {"refund", &xMA1::refund},     {"penalty", &xMA1::penalty},
    {"credit", &xMA1::credit}};

constexpr std::string_view kTopKeys[] = {"description", "forms", "trailer", "results", "passes",
                                         "whole_dol"};
constexpr int kTrailerDigits = 2 * sizeof save_trailer;
constexpr std::string_view kRecordKeys[] = {"form", "copy", "parent", "fields", "overrides"};
// The place of a record's key in kRecordKeys, -1 for a key that is none of them: told by its
// length first, so that a key is compared with one or two of known length.
int record_key(std::string_view key) {
  switch (key.size()) {
    case 4: return key == "form" ? 0 : key == "copy" ? 1 : -1;
    case 6: return key == "parent" ? 2 : key == "fields" ? 3 : -1;
    case 9: return key == "overrides" ? 4 : -1;
    default: return -1;
  }
}
static_assert(kRecordKeys[0] == "form" && kRecordKeys[1] == "copy" && kRecordKeys[2] == "parent" &&
              kRecordKeys[3] == "fields" && kRecordKeys[4] == "overrides");

bool valid_type(int t) { return t > 0 && t < kFormTypes; }

// The attach table's end, and that every form in it hangs on a main form itself, so that a row
// leads to the main form of a return exactly when its parent is that form.
constexpr int kEndOfRef = 255;
constexpr bool every_parent_main() {
  for (const ref_row& r : ref) {
    if (r.supform == kEndOfRef) return true;
    if (r.parent != 1 && r.parent != 2) return false;
  }
  return false;
}
static_assert(every_parent_main());

// Where a type hangs on a main form, as get_xref_ptr finds it: the main form, and the first and
// last of the fields it hangs on; none where it does not attach.
struct Attach {
  int parent = 0, first = 0, last = 0;
};
constexpr auto kAttach = [] {
  std::array<std::array<Attach, kFormTypes>, 3> out{};
  for (int main_form = 1; main_form <= 2; ++main_form)
    for (const ref_row& r : ref) {
      if (r.supform == kEndOfRef) break;
      if (r.parent != main_form || r.supform >= kFormTypes) continue;
      Attach& a = out[main_form][r.supform];
      if (a.first == 0) a.first = r.field_no;
      a.parent = r.parent;
      a.last = r.field_no;
    }
  return out;
}();
// Where type t hangs on this return's main form.
const Attach& attach(int t) {
  const int m = actforms[0].aform;
  return kAttach[m == 1 || m == 2 ? m : 0][t];
}

// A form code's characters as one word, the first in the lowest byte, so that a code is found
// by a hash of its word.
constexpr size_t kCodeBytes = sizeof(uint64_t);
constexpr uint64_t code_word(std::string_view code) {
  uint64_t w = 0;
  for (size_t i = 0; i < code.size() && i < kCodeBytes; ++i)
    w |= uint64_t{static_cast<unsigned char>(code[i])} << (8 * i);
  return w;
}
// The same from two loads of four bytes, which overlap for a code shorter than a word.
uint64_t loaded_code_word(std::string_view code) {
  const size_t n = code.size();
  if (std::endian::native != std::endian::little || n < 4) return code_word(code);
  uint32_t head, tail;
  std::memcpy(&head, code.data(), sizeof head);
  std::memcpy(&tail, code.data() + n - sizeof tail, sizeof tail);
  return head | uint64_t{tail} << (8 * (n - sizeof tail));
}
struct CodeWord {
  uint64_t word = 0;
  size_t size = 0;
};
constexpr std::array<CodeWord, kFormTypes> kCodeWords = [] {
  std::array<CodeWord, kFormTypes> words{};
  for (int t = 0; t < kFormTypes; ++t) {
    const std::string_view code = form_code[t];
    if (code.size() > kCodeBytes) throw "a form code longer than a word";
    words[t] = {code_word(code), code.size()};
  }
  return words;
}();
// The slot of a code's word among 2^kCodeHashBits: the top bits of its product with kCodeHash,
// the first odd multiplier from a fixed start that gives every form code a slot of its own.
constexpr int kCodeHashBits = 6;
constexpr size_t code_slot(uint64_t word, uint64_t multiplier) {
  return static_cast<size_t>((word * multiplier) >> (64 - kCodeHashBits));
}
constexpr uint64_t kCodeHash = [] {
  for (uint64_t m = 0x9E3779B97F4A7C15u;; m += 2) {
    bool taken[size_t{1} << kCodeHashBits] = {};
    bool apart = true;
    for (int t = 1; t < kFormTypes && apart; ++t) {
      const size_t slot = code_slot(kCodeWords[t].word, m);
      apart = !taken[slot];
      taken[slot] = true;
    }
    if (apart) return m;
  }
}();
constexpr auto kCodeSlots = [] {
  std::array<uint8_t, size_t{1} << kCodeHashBits> slots{};
  for (int t = 1; t < kFormTypes; ++t)
    slots[code_slot(kCodeWords[t].word, kCodeHash)] = static_cast<uint8_t>(t);
  return slots;
}();
int type_of_code(std::string_view code) {
  if (code.empty() || code.size() > kCodeBytes) return 0;
  const uint64_t w = loaded_code_word(code);
  const int t = kCodeSlots[code_slot(w, kCodeHash)];
  return t != 0 && kCodeWords[t].word == w && kCodeWords[t].size == code.size() ? t : 0;
}

// The trailer's bytes are written only when one of them is not 0, as a saved return seldom has.
bool trailer_set() {
  for (uint8_t b : save_trailer)
    if (b != 0) return true;
  return false;
}

// The trailer's bytes in file order, two hexadecimal digits each.
std::string trailer_text() {
  constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : save_trailer) {
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The trailer's bytes from its text; false when it is not kTrailerDigits hexadecimal digits.
bool trailer_from(std::string_view text) {
  if (text.size() != kTrailerDigits) return false;
  uint8_t bytes[sizeof save_trailer];
  for (size_t k = 0; k < sizeof bytes; ++k) {
    int hi = hex_digit(text[2 * k]), lo = hex_digit(text[2 * k + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[k] = static_cast<uint8_t>(hi << 4 | lo);
  }
  std::memcpy(save_trailer, bytes, sizeof bytes);
  return true;
}

// Text into a fixed-width field: blank-padded to `width`, then the terminator.
void pad_into(char* dst, std::string_view text, size_t width) {
  size_t n = text.size() < width ? text.size() : width;
  std::memset(dst, ' ', width);
  std::memcpy(dst, text.data(), n);
  dst[width] = '\0';
}

template <size_t N>
bool known_key(std::string_view key, const std::string_view (&keys)[N]) {
  for (std::string_view k : keys)
    if (key == k) return true;
  return false;
}

// How many fields of type t's screen are bound: the screen's fields, no more than its binding.
int field_total(int t) {
  int n = form[t].dsize + 1;
  int bound = binding_of(t).count;
  if (n > bound) n = bound;
  return n < kMaxScreenItems ? n : kMaxScreenItems;
}

// The record field name of field k of type t ("line2", "lamt[3]"); empty when it has none.
std::string field_name(int t, int k) {
  BindingList b = binding_of(t);
  if (k < 0 || k >= b.count || b.fields[k].name == nullptr) return {};
  std::string name = b.fields[k].name;
  if (b.fields[k].index >= 0) name += "[" + std::to_string(b.fields[k].index) + "]";
  return name;
}

// True when an earlier field of type t is stored in the same place as field k.
bool repeats_earlier(int t, int k) {
  BindingList b = binding_of(t);
  for (int j = 0; j < k && j < b.count; ++j)
    if (b.fields[j].offset == b.fields[k].offset) return true;
  return false;
}

// Puts type t's screen and instance inst's values and flag bytes in front.
bool make_current(int t, int inst) {
  if (!load_forms(t) || !load_data(t, inst)) return false;
  set_addr(t);
  return frminmem == t;
}

std::string instance_label(int t, int copy) {
  return std::string(form_code[t]) + " copy " + std::to_string(copy);
}

// A value of the library's document seen as a JsonDocument::Value is, so that one importer
// reads both.
class LibraryValue {
 public:
  LibraryValue() = default;
  explicit LibraryValue(const json& v) : v_(&v) {}
  bool present() const { return v_ != nullptr; }
  bool is_null() const { return v_ == nullptr || v_->is_null(); }
  bool is_object() const { return present() && v_->is_object(); }
  bool is_array() const { return present() && v_->is_array(); }
  bool is_string() const { return present() && v_->is_string(); }
  bool is_integer() const { return present() && v_->is_number_integer(); }
  std::string_view text() const { return v_->get_ref<const std::string&>(); }
  int64_t as_integer() const { return v_->get<int64_t>(); }
  size_t size() const { return present() ? v_->size() : 0; }
  std::string dump() const { return v_->dump(); }
  FieldInput input() const { return field_input(*v_); }
  LibraryValue member(std::string_view key) const {
    if (!is_object()) return {};
    auto it = v_->find(key);
    return it == v_->end() ? LibraryValue() : LibraryValue(*it);
  }
  template <class Visit>
  bool each_member(Visit&& visit) const {
    for (const auto& [key, value] : v_->items())
      if (!visit(std::string_view(key), LibraryValue(value))) return false;
    return true;
  }
  template <class Visit>
  bool each_element(Visit&& visit) const {
    for (size_t i = 0; i < v_->size(); ++i)
      if (!visit(i, LibraryValue((*v_)[i]))) return false;
    return true;
  }

 private:
  const json* v_ = nullptr;
};

// A text as JSON writes it, quoted and with its escapes, as the library dumps one.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

// A value of the document the strict reader reads, with what the importer asks of one.
class TokenValue {
 public:
  TokenValue() = default;
  explicit TokenValue(JsonDocument::Value v) : v_(v) {}
  bool present() const { return v_.present(); }
  bool is_null() const { return v_.is_null(); }
  bool is_object() const { return v_.is_object(); }
  bool is_array() const { return v_.is_array(); }
  bool is_string() const { return v_.is_string(); }
  bool is_integer() const { return v_.is_integer(); }
  std::string_view text() const { return v_.text(); }
  int64_t as_integer() const {
    return v_.is_unsigned() ? static_cast<int64_t>(v_.whole()) : v_.integer();
  }
  size_t size() const { return v_.size(); }
  // What the library dumps of a text or a whole number, the only values a message quotes.
  std::string dump() const {
    if (v_.is_string()) return quoted(v_.text());
    if (v_.is_unsigned()) return std::to_string(v_.whole());
    return std::to_string(v_.integer());
  }
  FieldInput input() const {
    FieldInput in;
    if (v_.is_string()) {
      in.kind = FieldInput::Kind::text;
      in.text = v_.text();
    } else if (v_.is_unsigned()) {
      in.kind = FieldInput::Kind::whole;
      in.whole = v_.whole();
    } else if (v_.is_integer()) {
      in.kind = FieldInput::Kind::integer;
      in.integer = v_.integer();
    }
    return in;
  }
  TokenValue member(std::string_view key) const { return TokenValue(v_.member(key)); }
  template <class Visit>
  bool each_member(Visit&& visit) const {
    return v_.each_member(
        [&](std::string_view key, JsonDocument::Value value) { return visit(key, TokenValue(value)); });
  }
  template <class Visit>
  bool each_element(Visit&& visit) const {
    return v_.each_element(
        [&](size_t i, JsonDocument::Value value) { return visit(i, TokenValue(value)); });
  }

 private:
  JsonDocument::Value v_;
};

// An instance table with no instance, copied over the table in one piece.
const table5 kNoInstances[kMaxInstances]{};

// Reads one JSON return into memory, one record at a time, as the program adds forms.
template <class Value>
class Importer {
 public:
  bool run(const Value& doc, std::string& error);

 private:
  // A record's parent as given: its members, each the first under its key, and the first key
  // that is none of theirs.
  struct Parent {
    Value given, form, copy, line, line2;
    std::string_view unknown;
    bool has_unknown = false;
  };


  bool fail(const std::string& what) {
    error_ = place_ == Place::none ? what : where() + ": " + what;
    return false;
  }
  // The record a message names: "forms[2]", with its form code once it is known, or with its
  // instance ("forms[2] (MAE1 copy 1)") once it has one.
  std::string where() const {
    std::string w = "forms[" + std::to_string(record_) + "]";
    if (place_ == Place::code) w += " (" + std::string(code_) + ")";
    if (place_ == Place::instance) w += " (" + instance_label(type_, copy_) + ")";
    return w;
  }
  template <size_t N>
  bool known_keys(const Value& object, const std::string_view (&keys)[N], const char* prefix) {
    return object.each_member([&](std::string_view key, const Value&) {
      return known_key(key, keys) || fail(prefix + std::string("unknown key \"") +
                                          std::string(key) + "\"");
    });
  }
  bool import(const Value& doc);
  bool read_record(const Value& rec, size_t index);
  static Parent read_parent(const Value& given);
  bool start_main_form(int t);
  bool add_supporting(int t, const Value& copy, const Parent& parent, int& inst);
  int append_copy(int t, int parent, int fld);
  bool open_instance(int t, int inst);
  bool fill_instance(int t, int inst, const Value& fields, const Value& overrides);
  bool fill_held();
  bool holds(int t, const Parent& parent) const;
  bool find_parent(int t, const Parent& parent, int& inst, int& fld);
  bool store_fields(int t, const Value& fields);
  bool note_overrides(int t, int inst, const Value& names);
  bool apply_overrides();
  bool bring_in(int t, int inst);
  bool make_current(int t, int inst) {
    if (!load_forms(t) || !bring_in(t, inst)) return false;
    set_addr(t);
    return frminmem == t;
  }
  int32_t work_space();

  enum class Place : uint8_t { none, record, code, instance };
  Place place_ = Place::none;
  size_t record_ = 0;
  std::string_view code_;
  int type_ = 0, copy_ = 0;
  std::string error_;
  std::vector<std::pair<int, std::vector<int>>> overrides_;
  // Whether forms hung on the main form are added while the main form's screen is in front and
  // filled after, each with its screen brought in once, rather than each filled as it is added.
  // Either way every form is filled in the order of the records; a record that fails that way is
  // read again record by record, for the message it gives then.
  bool hold_ = true;
  struct Held {
    int type = 0;
    int inst = 0;
    Value fields, overrides;
  };
  std::vector<Held> held_;
  // The work drive's free bytes as last asked, good until a copy is written out there.
  bool space_known_ = false;
  int32_t space_ = 0;
};

template <class Value>
bool Importer<Value>::run(const Value& doc, std::string& error) {
  hold_ = true;
  bool ok = import(doc);
  if (!ok) {
    hold_ = false;
    ok = import(doc);
  }
  if (!ok) error = error_;
  return ok;
}

template <class Value>
bool Importer<Value>::import(const Value& doc) {
  place_ = Place::none;
  held_.clear();
  held_.reserve(kMaxInstances);
  space_known_ = false;
  return [&] {
    if (!doc.is_object()) return fail("the return must be a JSON object");
    if (!known_keys(doc, kTopKeys, "")) return false;
    zap_values();
    zap_table4();
    std::copy(std::begin(kNoInstances), std::end(kNoInstances), std::begin(actforms));
    ctr5 = 0;
    frminmem = 0;
    datainbuff = 0;
    overrides_.clear();
    if (const Value d = doc.member("description"); d.present()) {
      std::string bytes, why;
      if (!d.is_string()) return fail("key \"description\": must be a text");
      if (!utf8_to_cp437_exact(d.text(), bytes, why)) return fail("key \"description\": " + why);
      if (bytes.size() > kDescChars)
        return fail("key \"description\": is longer than " + std::to_string(kDescChars) +
                    " characters");
      pad_into(cdesc, bytes, kDescChars);
    }
    std::memset(save_trailer, 0, sizeof save_trailer);
    if (const Value tr = doc.member("trailer");
        tr.present() && (!tr.is_string() || !trailer_from(tr.text())))
      return fail("key \"trailer\": must be the trailer's " + std::to_string(kTrailerDigits) +
                  " hexadecimal digits, such as \"00000000\"");
    const Value forms = doc.member("forms");
    if (!forms.is_array() || forms.size() == 0)
      return fail("key \"forms\": must be a list of forms, the main form first");
    if (!forms.each_element([&](size_t i, const Value& rec) {
          place_ = Place::record;
          record_ = i;
          return read_record(rec, i);
        }))
      return false;
    if (!fill_held()) return false;
    place_ = Place::none;
    if (!apply_overrides()) return false;
    return make_current(actforms[0].aform, 0) || fail("the main form cannot be loaded");
  }();
}

template <class Value>
bool Importer<Value>::read_record(const Value& rec, size_t index) {
  if (!rec.is_object()) return fail("must be a JSON object");
  // The record's members in one pass, in the order of kRecordKeys.
  Value members[std::size(kRecordKeys)];
  if (!rec.each_member([&](std::string_view key, const Value& value) {
        const int k = record_key(key);
        if (k < 0) return fail("unknown key \"" + std::string(key) + "\"");
        if (!members[k].present()) members[k] = value;
        return true;
      }))
    return false;
  const Value &form_key = members[0], &copy = members[1], &parent = members[2],
              &fields = members[3], &overrides = members[4];
  if (!form_key.is_string()) return fail("key \"form\": must be a form code such as \"MA1\"");
  const std::string_view code = form_key.text();
  int t = type_of_code(code);
  if (!valid_type(t)) return fail("unknown form code \"" + std::string(code) + "\"");
  place_ = Place::code;
  code_ = code;
  if (copy.present() && !copy.is_integer()) return fail("key \"copy\": must be a whole number");
  if (fields.present() && !fields.is_object())
    return fail("key \"fields\": must be an object of field names and values");
  if (overrides.present() && !overrides.is_array())
    return fail("key \"overrides\": must be a list of field names");
  bool main_form = t == 1 || t == 2;
  if (index == 0 && !main_form) return fail("the first form must be the main form, MA1 or MA1NR");
  if (index > 0 && main_form)
    return fail("a return has one main form, and forms[0] is " +
                std::string(form_code[actforms[0].aform]));
  if (main_form && copy.present() && copy.as_integer() != 1)
    return fail("key \"copy\": the main form is copy 1");
  if (main_form && parent.present()) return fail("key \"parent\": the main form has none");
  if (main_form) return start_main_form(t) && fill_instance(t, ctr5, fields, overrides);
  const Parent up = read_parent(parent);
  const bool hold = holds(t, up);
  if (!hold && !fill_held()) return false;
  int inst = 0;
  if (!add_supporting(t, copy, up, inst)) return false;
  if (hold) {
    held_.push_back({t, inst, fields, overrides});
    return true;
  }
  return open_instance(t, inst) && fill_instance(t, inst, fields, overrides);
}

template <class Value>
typename Importer<Value>::Parent Importer<Value>::read_parent(const Value& given) {
  Parent p;
  p.given = given;
  if (!given.is_object()) return p;
  given.each_member([&](std::string_view key, const Value& value) {
    Value* slot = key == "form"    ? &p.form
                  : key == "copy"  ? &p.copy
                  : key == "line"  ? &p.line
                  : key == "line2" ? &p.line2
                                   : nullptr;
    if (slot == nullptr) {
      if (!p.has_unknown) p.unknown = key;
      p.has_unknown = true;
    } else if (!slot->present()) {
      *slot = value;
    }
    return true;
  });
  return p;
}

// Brings copy inst of type t into memory. The copy it takes the place of is written out to the
// work file then, which the free space of the work drive is asked again after.
template <class Value>
bool Importer<Value>::bring_in(int t, int inst) {
  const int in_memory = form[t].copyinmem;
  if (form[t].maxcopy > 1 && in_memory != 0 && in_memory != inst) space_known_ = false;
  return load_data(t, inst) != 0;
}

template <class Value>
int32_t Importer<Value>::work_space() {
  if (!space_known_) {
    space_ = diskspc(d_work[0]);
    space_known_ = true;
  }
  return space_;
}

// A LIST's header line: the description of the form it supports and the label of its line,
// blank-padded.
void put_list_header(const table5& a) {
  constexpr size_t kWidth = sizeof u.fLIST.lsupp - 1;
  const char* desc = a.supf < kFormTypes && form[a.supf].longdesc ? form[a.supf].longdesc : "";
  char* out = u.fLIST.lsupp;
  size_t n = 0;
  auto put = [&](const char* text, size_t most) {
    const size_t k = std::min(::strnlen(text, most), kWidth - n);
    std::memcpy(out + n, text, k);
    n += k;
  };
  put(desc, kWidth);
  put(" Line ", kWidth);
  put(a.suplabel, sizeof a.suplabel - 1);
  std::memset(out + n, ' ', kWidth - n);
  out[kWidth] = '\0';
}

// Brings in the screen and values of instance inst, just added, and empties them.
template <class Value>
bool Importer<Value>::open_instance(int t, int inst) {
  load_forms(t);
  // A copy never written out that comes in place of another is emptied as it comes in.
  const int in_memory = form[t].copyinmem;
  const bool emptied = form[t].maxcopy > 1 && in_memory != 0 && in_memory != inst &&
                       actforms[inst].diskadr < 0;
  if (!bring_in(t, inst)) return fail("the temporary work file failed");
  swap_data(t);
  if (!emptied) init_input(t);
  if (t == kListForm) put_list_header(actforms[inst]);
  return true;
}

// Stores the fields of instance inst, whose screen is in front, and notes its override marks.
template <class Value>
bool Importer<Value>::fill_instance(int t, int inst, const Value& fields, const Value& overrides) {
  place_ = Place::instance;
  type_ = t;
  copy_ = actforms[inst].copy;
  if (fields.present() && !store_fields(t, fields)) return false;
  set_formid(t, inst);
  return !overrides.present() || note_overrides(t, inst, overrides);
}

// Whether the record of type t can be held: it hangs on the main form, and filling it later
// writes no copy out to the work file, its type having no copy in memory nor held.
template <class Value>
bool Importer<Value>::holds(int t, const Parent& parent) const {
  if (!hold_) return false;
  if (form[t].maxcopy > 1) {
    if (form[t].copyinmem != 0) return false;
    for (const Held& h : held_)
      if (h.type == t) return false;
  }
  if (t != kListForm) return true;
  if (!parent.form.is_string()) return false;
  const int pt = type_of_code(parent.form.text());
  return pt == 1 || pt == 2;
}

// Fills the forms added and held so far, in their order.
template <class Value>
bool Importer<Value>::fill_held() {
  for (const Held& h : held_)
    if (!open_instance(h.type, h.inst) || !fill_instance(h.type, h.inst, h.fields, h.overrides))
      return false;
  held_.clear();
  return true;
}

template <class Value>
bool Importer<Value>::start_main_form(int t) {
  fMA1 = xMA1{};
  if (form[t].scroffset == 0 || !load_forms(t))
    return fail("the screen of " + std::string(form_code[t]) + " cannot be read");
  init_input(t);
  table5& m = actforms[0];
  m.aform = static_cast<uint8_t>(t);
  m.copy = 1;
  std::memcpy(m.suplabel, "   ", sizeof m.suplabel);
  pad_into(m.formid, "", sizeof m.formid - 1);
  m.diskadr = -1;
  return true;
}

template <class Value>
bool Importer<Value>::add_supporting(int t, const Value& copy, const Parent& parent, int& inst) {
  int next_copy = form[t].inuse + 1;
  if (copy.present() && copy.as_integer() != next_copy)
    return fail("key \"copy\": is " + copy.dump() + " where the next copy of " + form_code[t] +
                " is " + std::to_string(next_copy));
  if (form[t].scroffset == 0)
    return fail("form " + std::string(form_code[t]) + " is not available");
  // Whether the form attaches, as ok_to_add_form tells for a form that is not a main form.
  if (t != kListForm && attach(t).parent == 0)
    return fail(std::string(form_code[t]) + " does not attach to " + form_code[actforms[0].aform]);
  if (ctr5 + 1 >= kMaxInstances)
    return fail("a return holds at most " + std::to_string(kMaxInstances) + " forms");
  if (form[t].inuse >= form[t].maxcopy)
    return fail("a return holds at most " + std::to_string(form[t].maxcopy) + " of " +
                form_code[t]);
  if (form[t].maxcopy > 1 && work_space() < kCopySpace)
    return fail("not enough temporary work space for another copy");
  int above = 0, fld = 0;
  if (!find_parent(t, parent, above, fld)) return false;
  if (actforms[above].lvl >= kMaxLevel)
    return fail("its parent is " + std::to_string(kMaxLevel) + " forms deep and takes no more");
  inst = append_copy(t, above, fld);
  return inst >= 0 || fail("the form cannot be added");
}

// Adds the next copy of type t under instance `parent` on its field fld, as the program adds a
// form on a line, once the checks above have let it; its instance, or -1 when there is no such
// parent.
template <class Value>
int Importer<Value>::append_copy(int t, int parent, int fld) {
  if (parent < 0 || parent > ctr5 || parent >= kMaxInstances) return -1;
  const Attach& x = attach(t);
  int f1 = x.first, f2 = x.last;
  if (x.parent == 0) f1 = f2 = fld;
  const table5 par = actforms[parent];
  const int pt = par.aform;
  // The parent's copy in memory, for its link to the new copy; its screen is needed only for the
  // label of its line, which the screen's copy in the cache gives as well.
  table1a line;
  if (form[pt].copyinmem != parent || !screen_field(pt, fld, line)) {
    load_forms(pt);
    bring_in(pt, parent);
    set_addr(pt);
    line = frminmem == pt && fld >= 0 && fld <= form[pt].dsize && fld < kMaxScreenItems
               ? dsupp[fld]
               : table1a{};
  }
  const int n = ++ctr5;
  table4& ft = form[t];
  table5& a = actforms[n];
  a = table5{};
  a.aform = static_cast<uint8_t>(t);
  a.copy = ++ft.inuse;
  a.supf = static_cast<uint8_t>(pt);
  a.supc = par.copy;
  a.supl = static_cast<uint8_t>(f1);
  a.supl2 = static_cast<uint8_t>(f2);
  std::memcpy(a.suplabel, "   ", sizeof a.suplabel);
  if (const char* label = line.label)
    for (size_t i = 0; i + 1 < sizeof a.suplabel && label[i] != '\0'; ++i) a.suplabel[i] = label[i];
  a.nextcpy = static_cast<uint8_t>(n);
  a.lvl = static_cast<uint8_t>(par.lvl + 1);
  pad_into(a.formid, "", sizeof a.formid - 1);
  a.diskadr = -1;
  uint8_t* flags = form_flags(pt);
  if (f1 < kMaxScreenItems) flags[f1] = static_cast<uint8_t>(n);
  if (f2 < kMaxScreenItems) flags[f2] = static_cast<uint8_t>(n);
  if (ft.lastcpy != 0) actforms[ft.lastcpy].nextcpy = static_cast<uint8_t>(n);
  if (a.copy == 1) ft.firstcpy = static_cast<uint8_t>(n);
  ft.lastcpy = static_cast<uint8_t>(n);
  return n;
}

template <class Value>
bool Importer<Value>::find_parent(int t, const Parent& parent, int& inst, int& fld) {
  if (!parent.given.is_null() && !parent.given.is_object())
    return fail("key \"parent\": must be an object with the parent's form, copy and line");
  if (parent.has_unknown)
    return fail("key \"parent\": unknown key \"" + std::string(parent.unknown) + "\"");
  const std::pair<const char*, const Value*> texts[] = {
      {"form", &parent.form}, {"line", &parent.line}, {"line2", &parent.line2}};
  for (const auto& [key, v] : texts)
    if (v->present() && !v->is_string())
      return fail("key \"parent." + std::string(key) + "\": must be a text");
  if (parent.copy.present() && !parent.copy.is_integer())
    return fail("key \"parent.copy\": must be a whole number");
  auto text = [](const Value& v) { return v.present() ? v.text() : std::string_view(); };
  const int64_t pcopy = parent.copy.present() ? parent.copy.as_integer() : 1;
  const std::string_view pcode = text(parent.form), line = text(parent.line),
                         line2 = text(parent.line2);

  if (t != kListForm) {
    const Attach& x = attach(t);
    const int p = x.parent, f1 = x.first, f2 = x.last;
    bool agrees = (pcode.empty() || pcode == form_code[p]) && pcopy == 1 &&
                  (line.empty() || line == field_name(p, f1)) &&
                  (line2.empty() || line2 == field_name(p, f2));
    if (!agrees) {
      std::string where = std::string(form_code[p]) + " " + field_name(p, f1) +
                          (f2 != f1 ? " and " + field_name(p, f2) : std::string());
      return fail("key \"parent\": " + std::string(form_code[t]) + " hangs on " + where +
                  ", not on " + std::string(pcode.empty() ? form_code[p] : pcode) + " copy " +
                  std::to_string(pcopy) + (line.empty() ? "" : " " + std::string(line)) +
                  (line2.empty() ? "" : " and " + std::string(line2)));
    }
    inst = 0;
    fld = f1;
    return true;
  }

  if (pcode.empty() || line.empty())
    return fail("key \"parent\": a LIST needs the form and line it supports");
  const std::string pname(pcode), lname(line);
  int pt = type_of_code(pcode);
  if (!valid_type(pt)) return fail("key \"parent.form\": unknown form code \"" + pname + "\"");
  bool exists = (pt == 1 || pt == 2) ? pt == actforms[0].aform && pcopy == 1
                                     : pcopy >= 1 && pcopy <= form[pt].inuse;
  if (!exists)
    return fail("key \"parent\": " + pname + " copy " + std::to_string(pcopy) +
                " is not among the forms before it");
  inst = track_chain(pt, static_cast<int>(pcopy));
  std::span<const NamedField> lines = fields_named(pt, line);
  if (lines.empty())
    return fail("key \"parent.line\": " + pname + " has no field \"" + lname + "\"");
  fld = lines.front().field;
  if (!line2.empty() && line2 != line)
    return fail("key \"parent.line2\": a LIST hangs on one line, " + lname);
  if (!make_current(pt, inst)) return fail("the values of its parent cannot be loaded");
  if (dsupp[fld].supform != kListForm)
    return fail("key \"parent.line\": " + pname + " " + lname + " takes no supporting list");
  if (actp != nullptr && (actp[fld] & kLinkBits) != 0)
    return fail("key \"parent.line\": " + pname + " " + lname + " already has its supporting list");
  return true;
}

template <class Value>
bool Importer<Value>::store_fields(int t, const Value& fields) {
  std::string why;
  return fields.each_member([&](std::string_view name, const Value& value) {
    std::span<const NamedField> ks = fields_named(t, name);
    if (ks.empty()) return fail("unknown field \"" + std::string(name) + "\"");
    const FieldInput input = value.input();
    for (const NamedField& f : ks) {
      const table1a& d = dsupp[f.field];
      if (d.uval == nullptr)
        return fail("field \"" + std::string(name) + "\": has no place in the record");
      if (!store_field_value(d, input, why))
        return fail("field \"" + std::string(name) + "\": " + why);
    }
    return true;
  });
}

template <class Value>
bool Importer<Value>::note_overrides(int t, int inst, const Value& names) {
  std::vector<int> ks;
  if (!names.each_element([&](size_t, const Value& n) {
        if (!n.is_string()) return fail("key \"overrides\": must be a list of field names");
        std::span<const NamedField> more = fields_named(t, n.text());
        if (more.empty()) return fail("key \"overrides\": unknown field " + n.dump());
        for (const NamedField& f : more) ks.push_back(f.field);
        return true;
      }))
    return false;
  overrides_.emplace_back(inst, std::move(ks));
  return true;
}

// The override marks go on last, so that linking a supporting form to a marked line does not
// clear a mark the return had with the link.
template <class Value>
bool Importer<Value>::apply_overrides() {
  for (const auto& [inst, ks] : overrides_) {
    int t = actforms[inst].aform;
    if (!make_current(t, inst) || actp == nullptr) return fail("the work file failed");
    for (int k : ks) actp[k] = static_cast<uint8_t>(actp[k] | kOverride);
  }
  return true;
}

// The whole-dollar setting of a return, as whole_dollars_of.
template <class Value>
bool whole_dollars_in(const Value& doc, char& setting, std::string& error) {
  setting = 'N';
  const Value w = doc.member("whole_dol");
  if (!w.present()) return true;
  if (!w.is_string() || (w.text() != "Y" && w.text() != "N")) {
    error = "key \"whole_dol\": must be \"Y\" or \"N\"";
    return false;
  }
  setting = w.text()[0];
  return true;
}

}  // namespace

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

bool return_from_json(const json& doc, std::string& error) {
  Importer<LibraryValue> importer;
  return importer.run(LibraryValue(doc), error);
}

bool return_from_json(const JsonDocument& doc, std::string& error) {
  if (const json* library = doc.library()) return return_from_json(*library, error);
  Importer<TokenValue> importer;
  return importer.run(TokenValue(doc.root()), error);
}

bool whole_dollars_of(const json& doc, char& setting, std::string& error) {
  return whole_dollars_in(LibraryValue(doc), setting, error);
}

bool whole_dollars_of(const JsonDocument& doc, char& setting, std::string& error) {
  if (const json* library = doc.library()) return whole_dollars_of(*library, setting, error);
  return whole_dollars_in(TokenValue(doc.root()), setting, error);
}

}  // namespace de91::tool
