// Emptying every field of a form: the values a new form starts with.
#include <cstring>

#include "forms/forms.h"
#include "screen/screen.h"

namespace de91 {

void init_input(int type) {
  if (type < 0 || type >= kFormTypes || actd == nullptr) return;
  int count = form[type].dsize + 1;
  if (count > kMaxScreenItems) count = kMaxScreenItems;
  for (int i = 0; i < count; ++i) {
    if (actp) actp[i] = 0;
    const table1a& d = actd[i];
    if (d.uval == nullptr) continue;
    switch (decode_type(d.dcode)) {
      case 'A':
        std::memset(d.sval(), ' ', d.len);
        d.sval()[d.len] = '\0';
        break;
      case 'B':
        *d.sval() = ' ';
        break;
      case 'Y':
        *d.sval() = '_';
        break;
      case 'I':
        *d.ival() = 0;
        break;
      default:
        *d.dval() = 0;
        break;
    }
  }
}

}  // namespace de91
