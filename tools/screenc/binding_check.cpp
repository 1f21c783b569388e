// A form screen against the binding of its form: the field numbers its fields take must be the
// record fields the program binds them to.
#include <algorithm>

#include "forms/value_records.h"
#include "screen/screen_format.h"
#include "screenc.h"

namespace de91::screenc {

namespace {

constexpr int kTypeA = 0;
constexpr int kTypeB = 1;
constexpr int kTypeY = 2;
constexpr int kTypeI = 3;
constexpr int kMostFaults = 10;  // per screen; the rest would only repeat one shifted field

// The record field's name as a screen's name= gives it: "lamt[3]" for an array element.
std::string bound_name(const FieldBinding& b) {
  std::string n = b.name;
  if (b.index >= 0) n += "[" + std::to_string(b.index) + "]";
  return n;
}

// For an array element the bare array name is accepted as well.
bool name_fits(const std::string& given, const FieldBinding& b) {
  return given.empty() || given == bound_name(b) || (b.index >= 0 && given == b.name);
}

// What the field would have to be to hold its record field; empty when it can.
std::string kind_fault(const Item& f, const FieldBinding& b) {
  switch (b.kind) {
    case FieldKind::text:
      if (f.type != kTypeA || f.width != b.chars)
        return "an A field of width " + std::to_string(b.chars);
      return {};
    case FieldKind::character:
      if (f.type != kTypeB && f.type != kTypeY) return "a B or Y field";
      return {};
    case FieldKind::number:
      if (f.type < kTypeI) return "a number field (I N $ % Z @ X)";
      return {};
  }
  return {};
}

std::string shown(const Item& f) {
  return std::string(1, scrfmt::kTypeLetters[f.type]) + " " + std::to_string(f.width);
}

}  // namespace

void check_binding(const std::string& list_file, int type, const FormType& t, Diagnostics& diag) {
  // The program binds by type number: only a form listed under its own type's code is one of
  // the system's forms (other lists, such as the test sets, may reuse the codes freely).
  if (type <= 0 || type >= kFormTypes || t.name != form_code[type] || !t.has_screen) return;
  BindingList binding = binding_of(type);
  const std::vector<Item>& fields = t.record.fields;
  int count = static_cast<int>(fields.size());
  if (count != binding.count) {
    diag.error(list_file, t.line,
               t.name + ": the screen defines " + std::to_string(count) +
                   " fields, the form binds " + std::to_string(binding.count));
  }
  int faults = 0;
  auto fault = [&](const Item& f, const std::string& message) {
    if (++faults <= kMostFaults) diag.error(t.screen_file, f.line, message);
  };
  for (int k = 0; k < std::min(count, binding.count); ++k) {
    const Item& f = fields[static_cast<size_t>(k)];
    const FieldBinding& b = binding.fields[k];
    std::string where = "field " + std::to_string(k) + " ";
    std::string need = kind_fault(f, b);
    if (!name_fits(f.name, b))
      fault(f, where + "is bound to " + bound_name(b) + ", not to " + f.name);
    else if (!need.empty())
      fault(f, where + "(" + shown(f) + ") is bound to " + bound_name(b) + ", which needs " + need);
  }
  if (faults > kMostFaults) {
    diag.error(list_file, t.line,
               t.name + ": " + std::to_string(faults - kMostFaults) +
                   " further faults of this screen are not listed");
  }
}

}  // namespace de91::screenc
