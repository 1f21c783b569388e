// What the reading of a return from JSON and its writing and comparing share: the override mark,
// the description's width, the summary results, the trailer's text, a form's bound fields and
// their names, bringing an instance in, and a text quoted as JSON writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/value_records.h"

namespace de91::tool {

inline constexpr uint8_t kOverride = 0x80;  // a flag byte's override mark
inline constexpr size_t kDescChars = 25;

// A form type of the forms list (not the system form).
inline bool valid_type(int t) { return t > 0 && t < kFormTypes; }

// The summary results of the main form, by their JSON names.
struct ResultField {
  const char* name;
  int32_t xMA1::*value;
};
inline constexpr ResultField kResults[] = {
    {"tottax", &xMA1::tottax}, {"overpaid", &xMA1::overpaid}, {"balancedue", &xMA1::balancedue},
    {"owe", &xMA1::owe},       {"refund", &xMA1::refund},     {"penalty", &xMA1::penalty},
    {"credit", &xMA1::credit}};

// The trailer's bytes are written only when one of them is not 0, as a saved return seldom has.
bool trailer_set();
// The trailer's bytes in file order, two hexadecimal digits each.
std::string trailer_text();
// How many fields of type t's screen are bound: the screen's fields, no more than its binding.
int field_total(int t);
// The record field name of field k of type t ("line2", "lamt[3]"); empty when it has none.
std::string field_name(int t, int k);
// True when an earlier field of type t is stored in the same place as field k.
bool repeats_earlier(int t, int k);
// Puts type t's screen and instance inst's values and flag bytes in front.
bool make_current(int t, int inst);
// "SCHB copy 2", as messages name an instance.
std::string instance_label(int t, int copy);
// A text as JSON writes it, quoted and with its escapes, as the library dumps one.
std::string quoted(std::string_view s);

}  // namespace de91::tool
