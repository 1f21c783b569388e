// Where a calculator result goes when it is transferred into the current field.
#include "forms/forms.h"
#include "screen/screen.h"

namespace de91 {

namespace {
constexpr int kSupportPresent = 29;  // "Entry not permitted. Supporting form present."
constexpr uint8_t kLinkBits = 0x7F;
}  // namespace

void store_calculator_result(int t, int fld, int32_t value) {
  if (t < 0 || t >= kFormTypes) return;
  set_addr(t);
  if (actd == nullptr || fld < 0 || fld > form[t].dsize || fld >= kMaxScreenItems) return;
  const table1a& d = actd[fld];
  if (d.uval == nullptr) return;
  // The line's value comes from its supporting form, as for typing into it.
  if (actp != nullptr && (actp[fld] & kLinkBits) != 0) {
    message(kSupportPresent);
    return;
  }
  switch (decode_type(d.dcode)) {
    case '$':
    case 'Z':
    case 'X':
      *d.dval() = value;
      return;
    case 'N':
      *d.dval() = value / 100;  // whole units, truncated towards zero
      return;
    default:
      return;
  }
}

}  // namespace de91
