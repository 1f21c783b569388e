// The total of an itemised list, carried into the line of the form it supports.
#include <cstdint>

#include "calc/calc.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kListAmounts = 45;

// The sum of the list's amounts, held at the limit when it lies beyond.
int32_t list_sum(const xLIST& list) {
  int64_t sum = 0;
  for (int k = 0; k < kListAmounts; ++k) sum += list.lamt[k];
  return saturate(sum);
}

// The value of a screen field when it holds a 32-bit number, else null.
int32_t* number_value(const table1a& d) {
  char type = decode_type(d.dcode);
  if (type == 'A' || type == 'B' || type == 'Y' || type == 'I') return nullptr;
  return d.dval();
}

// Field fld of the form on screen when it holds a 32-bit number, else null.
int32_t* number_field(int t, int fld) {
  if (fld < 0 || fld > form[t].dsize || fld >= kMaxScreenItems) return nullptr;
  return number_value(actd[fld]);
}

}  // namespace

void calc_LIST(int f) {
  if (f < 1 || f > ctr5 || f >= kMaxInstances || actforms[f].aform != kListForm) return;
  set_addr(kListForm);
  u.fLIST.ltot = list_sum(u.fLIST);
  int32_t savetot = u.fLIST.ltot;

  int parent = parent_instance(f);
  if (parent < 0) return;
  int t = actforms[parent].aform;
  int supl = actforms[f].supl;
  // The parent's screen is brought to the front only when neither the front nor the screen
  // cache holds it: its field is all that is read of it.
  table1a line_field;
  if (current_form_field(t, supl, line_field)) {
    if (load_data(t, parent))
      if (int32_t* line = number_value(line_field)) *line = savetot;
  } else if (load_forms(t) && load_data(t, parent)) {
    if (int32_t* line = number_field(t, supl)) *line = savetot;
  }
  load_forms(kListForm);
  load_data(kListForm, f);
}

}  // namespace de91
