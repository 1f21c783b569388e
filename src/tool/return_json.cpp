// Reading a return from JSON: each form added as the program adds it, linked to its parent.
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

namespace {

constexpr uint8_t kLinkBits = 0x7F;
constexpr int kMaxLevel = 9;
constexpr int32_t kCopySpace = 20000;  // free bytes the work drive needs before copies are added
constexpr std::string_view kTopKeys[] = {"description", "forms", "trailer", "results", "passes",
                                         "whole_dol"};
constexpr int kTrailerDigits = 2 * sizeof save_trailer;
constexpr std::string_view kRecordKeys[] = {"form", "copy", "parent", "fields", "overrides"};
// The place of a record's key in kRecordKeys, -1 for a key that is none of them: told by its
// length first, so that a key is compared with one or two of known length.
inline int record_key(std::string_view key) {
  switch (key.size()) {
    case 4: return key == "form" ? 0 : key == "copy" ? 1 : -1;
    case 6: return key == "parent" ? 2 : key == "fields" ? 3 : -1;
    case 9: return key == "overrides" ? 4 : -1;
    default: return -1;
  }
}
static_assert(kRecordKeys[0] == "form" && kRecordKeys[1] == "copy" && kRecordKeys[2] == "parent" &&
              kRecordKeys[3] == "fields" && kRecordKeys[4] == "overrides");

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
    // The top keys in one pass: each a known one, and the first value of each read here.
    Value description, trailer, forms;
    if (!doc.each_member([&](std::string_view key, const Value& value) {
          Value* slot = key == "forms"         ? &forms
                        : key == "description" ? &description
                        : key == "trailer"     ? &trailer
                                               : nullptr;
          if (slot != nullptr) {
            if (!slot->present()) *slot = value;
            return true;
          }
          return known_key(key, kTopKeys) || fail("unknown key \"" + std::string(key) + "\"");
        }))
      return false;
    zap_values();
    zap_table4();
    ctr5 = 0;
    frminmem = 0;
    datainbuff = 0;
    overrides_.clear();
    if (const Value& d = description; d.present()) {
      std::string bytes, why;
      if (!d.is_string()) return fail("key \"description\": must be a text");
      if (!utf8_to_cp437_exact(d.text(), bytes, why)) return fail("key \"description\": " + why);
      if (bytes.size() > kDescChars)
        return fail("key \"description\": is longer than " + std::to_string(kDescChars) +
                    " characters");
      pad_into(cdesc, bytes, kDescChars);
    }
    std::memset(save_trailer, 0, sizeof save_trailer);
    if (const Value& tr = trailer; tr.present() && (!tr.is_string() || !trailer_from(tr.text())))
      return fail("key \"trailer\": must be the trailer's " + std::to_string(kTrailerDigits) +
                  " hexadecimal digits, such as \"00000000\"");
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
    return true;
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
  const TypeNames& names = names_of_type(t);
  return fields.each_member([&](std::string_view name, const Value& value) {
    const std::span<const NamedField> ks = names.find(name);
    if (ks.empty()) return fail("unknown field \"" + std::string(name) + "\"");
    for (const NamedField& f : ks) {
      const table1a& d = dsupp[f.field];
      if (d.uval == nullptr)
        return fail("field \"" + std::string(name) + "\": has no place in the record");
      // A short amount text into an amount field, as most values are, is stored inline, as
      // store_short_amount stores it.
      int32_t hundredths = 0;
      if (takes_short_amount(d) && value.is_string() && short_amount(value.text(), hundredths))
        *d.dval() = hundredths;
      else if (!store_field_value(d, value.input(), why))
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
