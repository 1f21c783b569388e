// The fields of a form type a record field name stands for ("line2", "lamt[3]"), looked up in
// tables sorted at compile time from the form bindings, without building a name per field.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "forms/value_records.h"

namespace de91::tool {

// One bound field under its record field's name and element (-1 for a plain field).
struct NamedField {
  std::string_view name;
  int index = -1;
  uint16_t field = 0;
};

// The field numbers of type t that `name` stands for, in ascending order: more than one for a
// field repeated on several pages, none for a name the type's binding does not hold.
std::span<const NamedField> fields_named(int t, std::string_view name);

}  // namespace de91::tool
