// Which form a format's field numbers belong to, and the names that stand for them.
#include <cctype>
#include <filesystem>

#include "forms/value_records.h"
#include "p91asm.h"

namespace de91::p91asm {

namespace {

// Formats shared by a group of forms carry the group's print name; their fields start as the
// first member's.
struct SharedFormat {
  std::string_view name;
  int first_type;
};
constexpr SharedFormat kSharedFormats[] = {
    {"MABDF", 3}, {"MAENTSL", 6}, {"MABDRDNR", 10}, {"MAENTSLN", 12}};

// Special names that switch the values to another form of the group, with that form's type.
struct FormSwitch {
  std::string_view name;
  int type;
};
constexpr FormSwitch kFormSwitches[] = {
    {"MABD", 3},    {"MAF625", 4},  {"MAF12", 5},   {"MAE1", 6},    {"MAE2", 7},
    {"MAE3", 8},    {"MANTSL", 9},  {"MABDNR", 10}, {"MARDNR", 11}, {"MAENR1", 12},
    {"MAENR2", 13}, {"MAENR3", 14}, {"MANTSLNR", 15}};

// Special names that place a value, with the fewest characters each places.
struct SpecialValue {
  std::string_view name;
  int least;
};
constexpr SpecialValue kSpecialValues[] = {
    {"NAME", 0}, {"YNAME", 0}, {"SNAME", 0}, {"ADDR", 0}, {"ADR1", 0}, {"CITY", 0},
    {"SSN", 11}, {"SSSN", 11}, {"PNAME", 0}, {"PFIRM", 0}, {"P2", 0},  {"P7", 0},  {"P10", 0}};
constexpr int kUnknownSpecialWidth = 8;  // an unknown name places eight blanks

constexpr std::string_view kGraphicPrefix = "DOT";

std::string bound_name(const FieldBinding& b) {
  std::string n = b.name ? b.name : "";
  if (b.index >= 0) n += "[" + std::to_string(b.index) + "]";
  return n;
}

}  // namespace

int format_form(std::string_view code) {
  for (const SharedFormat& s : kSharedFormats) {
    if (code == s.name) return s.first_type;
  }
  return form_type_of(code);
}

int switch_form(std::string_view special) {
  for (const FormSwitch& s : kFormSwitches) {
    if (special == s.name) return s.type;
  }
  return 0;
}

bool known_special(std::string_view special) {
  for (const SpecialValue& s : kSpecialValues) {
    if (special == s.name) return true;
  }
  return switch_form(special) != 0;
}

int special_width(std::string_view special) {
  for (const SpecialValue& s : kSpecialValues) {
    if (special == s.name) return s.least;
  }
  return switch_form(special) ? 0 : kUnknownSpecialWidth;
}

int form_field_count(int type) { return binding_of(type).count; }

int field_by_name(int type, std::string_view name) {
  BindingList list = binding_of(type);
  for (int f = 0; f < list.count; ++f) {
    if (bound_name(list.fields[f]) == name) return f;
  }
  return -1;
}

std::string field_name(int type, int f) {
  BindingList list = binding_of(type);
  if (f < 0 || f >= list.count) return {};
  std::string n = bound_name(list.fields[f]);
  // A name bound to several fields (the LIST header on each page) stands for its first.
  return field_by_name(type, n) == f ? n : std::string();
}

int field_width(int type, int f) {
  BindingList list = binding_of(type);
  if (f < 0 || f >= list.count) return 0;
  const FieldBinding& b = list.fields[f];
  switch (b.kind) {
    case FieldKind::text: return b.chars;
    case FieldKind::character: return 1;
    case FieldKind::number: return 0;
  }
  return 0;
}

std::string form_of_file_name(const std::string& path) {
  std::string stem = std::filesystem::path(path).stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (format_form(stem)) return stem;
  if (stem.size() > kGraphicPrefix.size() && stem.starts_with(kGraphicPrefix) &&
      format_form(std::string_view(stem).substr(kGraphicPrefix.size())))
    return stem.substr(kGraphicPrefix.size());
  return {};
}

std::string form_code_of(int type) {
  return type > 0 && type < kFormTypes ? form_code[type] : "";
}

}  // namespace de91::p91asm
