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
  // Held apart from actd: a value written through a character pointer could be taken to change it.
  const table1a* const fields = actd;
  for (const table1a* d = fields; d != fields + count; ++d) {
    if (d->uval == nullptr) continue;
    const int kind = field_kind(d->dcode);
    if (kind > kKindI) {
      *d->dval() = 0;
    } else if (kind == kKindI) {
      *d->ival() = 0;
    } else if (kind == kKindA) {
      std::memset(d->sval(), ' ', d->len);
      d->sval()[d->len] = '\0';
    } else {
      *d->sval() = kind == kKindB ? ' ' : '_';
    }
  }
}

}  // namespace de91
