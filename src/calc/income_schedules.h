// The steps that the partnership and the estate-and-trust schedules share between the resident
// and the nonresident record; each returns the amount that goes to the main form.
#pragma once

#include <cstdint>

#include "util/util.h"

namespace de91 {

template <typename Rec>
int32_t partnership_income(Rec& s) {
  s.line3 = saturate(int64_t{s.line1} + s.line2);
  s.line6 = saturate(int64_t{s.line4} + s.line5);
  s.line7 = saturate(int64_t{s.line3} - s.line6);
  return s.line7;
}

template <typename Rec>
int32_t estate_trust_income(Rec& s) {
  s.line3 = saturate(int64_t{s.line1} + s.line2);
  s.line5 = saturate(int64_t{s.line3} - s.line4);
  s.line8 = saturate(int64_t{s.line6} + s.line7);
  s.line9 = saturate(int64_t{s.line5} - s.line8);
  return s.line9;
}

}  // namespace de91
