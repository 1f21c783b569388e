// Field numbers of Form 1 and the marked-box test shared by the Form 1 computations.
#pragma once

#include <string_view>

#include "forms/value_records.h"

namespace de91 {

// The Form 1 field number of record field `name`.
constexpr int ma1_field(std::string_view name) {
  return records::field_index<xMA1>(name) - records::kMA1First;
}

// A check box counts as marked when it holds "X".
constexpr bool marked(char box) { return box == 'X'; }

}  // namespace de91
