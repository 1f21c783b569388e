#include "forms/forms.h"

namespace de91 {

void set_addr(int t) {
  actd = dsupp;
  actt = tsupp;
  databytes = (t >= 0 && t < kFormTypes) ? form[t].fldsize : 0;
  if (t <= 0 || t >= kFormTypes) {
    actd = duser;
    actt = tuser;
    actp = puser;
    return;
  }
  actp = form_flags(t);
  if (t <= 2) {
    dataptr = &fMA1;
    return;
  }
  dataptr = &u;
  swap_data(t);
}

}  // namespace de91
