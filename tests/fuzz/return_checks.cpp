/*
 * Validates the in-memory return in two passes, stopping at the first mismatch. The first counts
 * instances by type and looks for each parent; the second holds those counts against the type
 * table and walks each type's copy chain.
 */
#include "return_checks.h"

#include "forms/forms.h"

namespace de91::fuzz {

bool return_consistent() {
  if (ctr5 < 0 || ctr5 >= kMaxInstances) return false;
  int counted[kFormTypes] = {};
  if (actforms[0].aform == 0) {
    if (ctr5 != 0) return false;
    for (int t = 3; t < kFormTypes; ++t)
      if (form[t].inuse != 0) return false;
    return true;
  }
  if (actforms[0].aform != 1 && actforms[0].aform != 2) return false;
  for (int i = 1; i <= ctr5; ++i) {
    const table5& a = actforms[i];
    if (a.aform < 3 || a.aform >= kFormTypes || a.lvl > 9) return false;
    ++counted[a.aform];
    bool parent = false;
    // Only earlier instances are searched, so a parent stored later counts as missing.
    for (int j = 0; j < i; ++j) parent |= actforms[j].aform == a.supf && actforms[j].copy == a.supc;
    if (!parent) return false;
  }
  for (int t = 3; t < kFormTypes; ++t) {
    const table4& f = form[t];
    if (f.inuse != counted[t]) return false;
    if (f.inuse == 0) continue;
    int c = f.firstcpy;
    for (int k = 1; k <= f.inuse; ++k) {
      if (c > ctr5 || actforms[c].aform != t || actforms[c].copy != k) return false;
      if (k < f.inuse) {
        // Links must rise strictly, so the walk cannot circle.
        if (actforms[c].nextcpy <= c) return false;
        c = actforms[c].nextcpy;
      }
    }
    if (c != f.lastcpy || actforms[c].nextcpy != c) return false;
    // Instance 0 is a main form, so a copyinmem of 0 fails here for a type in use.
    if (f.copyinmem > ctr5 || actforms[f.copyinmem].aform != t) return false;
  }
  return true;
}

}  // namespace de91::fuzz
