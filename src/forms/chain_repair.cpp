// Compacting the instance table after a deletion, with every instance reference renumbered.
#include "forms/forms.h"

namespace de91 {

// Renumbers references after row s has been closed up: with s = 3, a 5 becomes 4 and a 2 stays.
// Zero, meaning none, and 255 are left alone.
void reset_ptrs(int s) {
  auto shift = [s](uint8_t& ref_no) {
    if (ref_no >= s && ref_no <= 254 && ref_no > 0) --ref_no;
  };
  for (int i = 0; i <= ctr5 && i < kMaxInstances; ++i) shift(actforms[i].nextcpy);
  for (table4& t : form) {
    shift(t.firstcpy);
    shift(t.lastcpy);
    shift(t.copyinmem);
  }
}

void final_adj() {
  int old = ctr5 < kMaxInstances ? ctr5 : kMaxInstances - 1;
  int removed = 0;
  int s = 0;
  for (int exam = 0; exam <= old; ++exam) {
    // s moves on only past a filled row. After a gap is closed the next row sits at the same s and
    // is looked at again, so neighbouring gaps are all removed.
    if (actforms[s].aform != 0) {
      ++s;
      continue;
    }
    for (int j = s; j < old; ++j) actforms[j] = actforms[j + 1];
    actforms[old] = table5{};
    reset_ptrs(s);
    ++removed;
  }
  if (removed == 0) return;
  ctr5 = old - removed;
  // The parents' flag bytes still hold the old numbers, so they are rewritten once ctr5 is right.
  reset_supp();
}

void reset_supp() {
  for (int i = 1; i <= ctr5 && i < kMaxInstances; ++i) {
    const table5& a = actforms[i];
    if (a.supf == 0 || a.supf >= kFormTypes) continue;
    int p = track_chain(a.supf, a.supc);
    set_addr(a.supf);
    load_data(a.supf, p);
    uint8_t* flags = form_flags(a.supf);
    if (a.supl < kMaxScreenItems) flags[a.supl] = static_cast<uint8_t>(i);
    if (a.supl2 < kMaxScreenItems) flags[a.supl2] = static_cast<uint8_t>(i);
  }
}

}  // namespace de91
