// What an instance needs when it is opened or left: a LIST's header line and the identifying
// text the forms lists show.
#include <cstdio>
#include <cstring>

#include "forms/forms.h"

namespace de91 {

namespace {

constexpr int kHeaderWidth = 40;
constexpr int kFormidWidth = 20;

// Copies up to `width` characters of text into dst and pads it with blanks to `width`.
void put_padded(char* dst, const char* text, int width) {
  int i = 0;
  for (; i < width && text[i]; ++i) dst[i] = text[i];
  for (; i < width; ++i) dst[i] = ' ';
  dst[width] = '\0';
}

}  // namespace

void init_LIST(int inst) {
  if (inst < 0 || inst >= kMaxInstances) return;
  const table5& a = actforms[inst];
  const char* desc = a.supf < kFormTypes && form[a.supf].longdesc ? form[a.supf].longdesc : "";
  char header[128];
  std::snprintf(header, sizeof header, "%s Line %.3s", desc, a.suplabel);
  swap_data(kListForm);
  put_padded(u.fLIST.lsupp, header, kHeaderWidth);
}

void init_form(int t, int inst) {
  if (t == kListForm) init_LIST(inst);
}

void set_formid(int t, int inst) {
  if (inst < 0 || inst >= kMaxInstances) return;
  char* id = actforms[inst].formid;
  if (t == kListForm && form[t].maxcopy > 1) {
    swap_data(kListForm);
    char desc[kFormidWidth + 1];
    std::memcpy(desc, u.fLIST.ldesc, kFormidWidth);
    desc[kFormidWidth] = '\0';
    put_padded(id, desc, kFormidWidth);
  } else {
    put_padded(id, "", kFormidWidth);
  }
}

}  // namespace de91
