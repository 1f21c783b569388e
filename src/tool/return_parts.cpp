/*
 * Turns form bindings, loaded instances and raw bytes into the names, labels and text shared by
 * return handling. The field helpers fetch the binding by type at each call, while make_current
 * changes the shared form state and the trailer helpers read save_trailer.
 */
#include "tool/return_parts.h"

#include "forms/forms.h"
#include "screen/screen.h"
#include "storage/storage.h"

namespace de91::tool {

bool trailer_set() {
  for (uint8_t b : save_trailer)
    if (b != 0) return true;
  return false;
}

std::string trailer_text() {
  constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : save_trailer) {
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

int field_total(int t) {
  // dsize counts from zero, so 11 means 12 fields; a binding of 10 then cuts that to 10.
  int n = form[t].dsize + 1;
  int bound = binding_of(t).count;
  if (n > bound) n = bound;
  return n < kMaxScreenItems ? n : kMaxScreenItems;
}

std::string field_name(int t, int k) {
  BindingList b = binding_of(t);
  if (k < 0 || k >= b.count || b.fields[k].name == nullptr) return {};
  std::string name = b.fields[k].name;
  // A negative index marks a field without a subscript.
  if (b.fields[k].index >= 0) name += "[" + std::to_string(b.fields[k].index) + "]";
  return name;
}

// k must be a valid index into the binding, as only j is bounded here.
bool repeats_earlier(int t, int k) {
  BindingList b = binding_of(t);
  for (int j = 0; j < k && j < b.count; ++j)
    if (b.fields[j].offset == b.fields[k].offset) return true;
  return false;
}

bool make_current(int t, int inst) {
  // The screen loads first; if it fails, the data load is skipped.
  if (!load_forms(t) || !load_data(t, inst)) return false;
  set_addr(t);
  return frminmem == t;
}

std::string instance_label(int t, int copy) {
  return std::string(form_code[t]) + " copy " + std::to_string(copy);
}

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    // Unsigned, so UTF-8 bytes from 0x80 up don't compare below 0x20 and pass through unchanged.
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

}  // namespace de91::tool
