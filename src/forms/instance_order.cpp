// The rows of the instance list and of the copy lists: which instances, in which order.
#include "forms/forms.h"

namespace de91 {

uint16_t formseq[100];
int fctr = -1;
char dr[kMaxInstances];

namespace {

constexpr int kEndOfSeq = 255;

bool valid_type(int t) { return t > 0 && t < kFormTypes; }

// Appends the copies of type t, in chain order, that `keep` accepts; the new last index.
template <typename Keep>
int append_copies(uint16_t* list, int last, int t, Keep keep) {
  if (!valid_type(t) || list == nullptr) return last;
  int inst = form[t].firstcpy;
  for (int k = 0; k < form[t].inuse && last + 1 < kMaxInstances; ++k) {
    if (inst < 0 || inst > ctr5 || inst >= kMaxInstances) break;
    if (keep(inst)) list[++last] = static_cast<uint16_t>(inst);
    if (actforms[inst].nextcpy == inst) break;
    inst = actforms[inst].nextcpy;
  }
  return last;
}

}  // namespace

int sort_forms(uint16_t* list) {
  int last = -1;
  for (int i = 0; display_seq[i] != kEndOfSeq; ++i) {
    int t = display_seq[i];
    if (t == 1 || t == 2) {
      if (actforms[0].aform == t && list) list[++last] = 0;
      continue;
    }
    last = append_copies(list, last, t, [](int) { return true; });
  }
  return last;
}

void reset_stat(char* marks) {
  fctr = sort_forms(formseq);
  if (marks == nullptr) return;
  for (int i = 0; i < kMaxInstances; ++i) marks[i] = ' ';
}

void get_supforms(int parent, int t, int fld) {
  fctr = -1;
  if (parent < 0 || parent > ctr5 || parent >= kMaxInstances) return;
  const table5& p = actforms[parent];
  fctr = append_copies(formseq, -1, t, [&](int inst) {
    const table5& a = actforms[inst];
    return a.supf == p.aform && a.supc == p.copy && (a.supl == fld || a.supl2 == fld);
  });
}

void get_allcopies(int t) { fctr = append_copies(formseq, -1, t, [](int) { return true; }); }

}  // namespace de91
