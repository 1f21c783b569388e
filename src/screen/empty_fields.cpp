// Emptying every field of a form: the values a new form starts with.
#include <cstring>

#include "screen/form_tables.h"
#include "screen/screen.h"
#include "screen/type_letter.h"

namespace de91 {

void init_input(int type) {
  if (type < 0 || type >= kFormTypes || actd == nullptr) return;
  int count = form[type].dsize + 1;
  if (count > kMaxScreenItems) count = kMaxScreenItems;
  if (count <= 0) return;
  if (actp) std::memset(actp, 0, static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const table1a& d = actd[i];
    if (d.uval == nullptr) continue;
    switch (field_kind(d.dcode)) {
      case kKindA:
        std::memset(d.sval(), ' ', d.len);
        d.sval()[d.len] = '\0';
        break;
      case kKindB:
        *d.sval() = ' ';
        break;
      case kKindY:
        *d.sval() = '_';
        break;
      case kKindI:
        *d.ival() = 0;
        break;
      default:
        *d.dval() = 0;
        break;
    }
  }
}

}  // namespace de91
