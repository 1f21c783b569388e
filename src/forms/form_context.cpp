#include <cstring>

#include "forms/forms.h"

namespace de91 {

table4 form[kFormTypes];

table1a* actd = duser;
textitem* actt = tuser;
uint8_t* actp = nullptr;
void* dataptr = nullptr;
uint16_t databytes = 0;
int datainbuff = 0;
int saved = 1;

uint8_t puser[kMaxScreenItems];

namespace {
// One flag byte per possible field of each tax form type; types 1 and 2 share the main form's.
uint8_t type_flags[kFormTypes][kMaxScreenItems];
}  // namespace

uint8_t* form_flags(int type) {
  if (type <= 0 || type >= kFormTypes) return puser;
  return type_flags[type == 2 ? 1 : type];
}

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
  if (t <= 2) return;
  swap_data(t);
}

int swap_data(int t) {
  datainbuff = t;
  return t;
}

void adr_form(int) {}

}  // namespace de91
