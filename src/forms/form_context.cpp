#include "forms/forms.h"

namespace de91 {

void set_addr(int t) {
  if (t <= 0 || t >= kFormTypes) {
    databytes = t == 0 ? form[0].fldsize : 0;
    actd = duser;
    actt = tuser;
    actp = puser;
    return;
  }
  actd = dsupp;
  actt = tsupp;
  databytes = form[t].fldsize;
  actp = form_flags(t);
  if (t <= 2) {
    dataptr = &fMA1;
    return;
  }
  dataptr = &u;
  // The union holds type t's values already when t was the last type set.
  if (datainbuff != t) swap_data(t);
}

}  // namespace de91
